import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The bottom bar's small symbol button (its back button; the editor's home button too): the symbol
// in a 16-point frame on a plain bordered button, `help` (else `name`) as its tooltip, `name` as its
// spoken label.
Rectangle {
    id: button
    property QtObject theme
    property string systemImage
    property string name
    property string help
    signal clicked()

    implicitWidth: 38
    implicitHeight: 28
    radius: 6
    color: Qt.rgba(1, 1, 1, tap.pressed ? 0.16 : 0.10)
    opacity: enabled ? 1 : 0.5
    Accessible.role: Accessible.Button
    Accessible.name: name
    Accessible.description: help.length > 0 ? help : name
    Accessible.onPressAction: if (enabled) button.clicked()
    ToolTip.text: help.length > 0 ? help : name
    // A press puts the help away until the pointer leaves, as the platform's help does.
    property bool helpPutAway: false
    ToolTip.visible: helpProbe.hovered && !helpPutAway && ToolTip.text.length > 0
    ToolTip.delay: 600

    HoverProbe {
        id: helpProbe
        target: button
        onHoveredChanged: if (!hovered) button.helpPutAway = false
    }

    PanelIcon {
        anchors.centerIn: parent
        symbol: button.systemImage
        size: 16
    }
    TapHandler {
        id: tap
        onTapped: {
            button.helpPutAway = true
            button.clicked()
        }
    }
}
