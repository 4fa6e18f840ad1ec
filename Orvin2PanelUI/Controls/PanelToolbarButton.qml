import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// An icon-only toolbar button: its text is its accessible name, its help (else its text) the
// tooltip shown while the pointer rests on it and its accessible description.
Item {
    id: button
    property QtObject theme
    property string symbol
    property string text
    property string help
    signal clicked()

    implicitWidth: 28
    implicitHeight: 28
    opacity: enabled ? 1 : 0.4
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.description: help
    ToolTip.text: help.length > 0 ? help : text
    // Shown while disabled too (the help then says why); a press puts it away until the pointer
    // leaves, as the platform's help does.
    property bool helpPutAway: false
    ToolTip.visible: helpProbe.hovered && !helpPutAway && ToolTip.text.length > 0
    ToolTip.delay: 600

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: theme ? theme.tertiaryFill : "#33ffffff"
        visible: hover.hovered && button.enabled
    }
    PanelIcon {
        anchors.centerIn: parent
        symbol: button.symbol
        size: 17
    }
    HoverProbe {
        id: helpProbe
        target: button
        onHoveredChanged: if (!hovered) button.helpPutAway = false
    }
    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        enabled: button.enabled
        onTapped: {
            button.helpPutAway = true
            button.clicked()
        }
    }
}
