import QtQuick
import Orvin2.Panel

// The picking lists' check box: "square" in the secondary colour while nothing is ticked,
// "minus.square.fill" in the accent, faded, while some is, and "checkmark.square.fill" in the accent
// while all is. `selection` is a PickingSelection (0 nothing shown, 1 none, 2 some, 3 all selected).
// The box keeps 14 points square in its row; the symbol's drawing fills that square.
Item {
    id: box
    property QtObject theme
    property int selection: 1
    readonly property bool filled: selection >= 2
    opacity: selection === 2 ? 0.6 : 1
    width: 14
    height: 14
    PanelIcon {
        objectName: "checkSymbol"
        anchors.centerIn: parent
        size: 18
        symbol: box.selection === 3 ? "checkmark.square.fill" : box.selection === 2 ? "minus.square.fill" : "square"
        color: box.filled ? (box.theme ? box.theme.accent : "#ff6b3d") : (box.theme ? box.theme.secondaryText : "#99ffffff")
    }
}
