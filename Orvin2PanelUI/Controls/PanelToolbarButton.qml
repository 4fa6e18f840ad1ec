import QtQuick
import Orvin2.Panel

// An icon-only toolbar button: its text stays its accessible name and its tooltip-free help.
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
    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        enabled: button.enabled
        onTapped: button.clicked()
    }
}
