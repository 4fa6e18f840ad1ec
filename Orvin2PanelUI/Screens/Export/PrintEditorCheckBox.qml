import QtQuick
import Orvin2.Panel

// The picking lists' check box: empty, partly ("−", faded) or fully ticked ("✓") in the accent.
// `selection` is a PickingSelection (0 nothing shown, 1 none, 2 some, 3 all selected).
Rectangle {
    id: box
    property QtObject theme
    property int selection: 1
    readonly property bool filled: selection >= 2
    opacity: selection === 2 ? 0.6 : 1
    width: 14
    height: 14
    radius: 3
    color: filled ? (theme ? theme.accent : "#ff6b3d") : "transparent"
    border.width: filled ? 0 : 1
    border.color: theme ? theme.secondaryText : "#99ffffff"
    PanelLabel {
        anchors.centerIn: parent
        theme: box.theme
        visible: box.filled
        font.pixelSize: 10
        font.weight: Font.Bold
        color: "white"
        text: box.selection === 3 ? "\u2713" : "\u2212"
    }
}
