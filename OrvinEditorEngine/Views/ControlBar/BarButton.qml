import QtQuick
import QtQuick.Controls

// A control bar button: a symbol in a 26 by 24 point cell whose whole rectangle takes the click,
// its help as its text and tooltip. As a toggle (`isOn` bound) it shows white on the accent colour
// while on. Disabled it is dimmed to 35 % and neither highlights nor shows the pointing hand.
AbstractButton {
    id: button
    property string symbol
    property string help
    property bool isOn: false
    property bool isSecondary: false
    property color foreground: "#f2f2f5"
    property color secondaryForeground: "#8cf2f2f5"
    property color accent: "#ff6b3d"
    property bool reduceMotion: false
    // What assistive tools call it; its help when empty.
    property string accessibleLabel
    readonly property bool hovering: hover.hovered && enabled

    text: help
    implicitWidth: 26
    implicitHeight: 24
    opacity: enabled ? 1 : 0.35
    focusPolicy: Qt.NoFocus
    Accessible.name: accessibleLabel.length > 0 ? accessibleLabel : help
    ToolTip.visible: hover.hovered && help.length > 0
    ToolTip.delay: 800
    ToolTip.text: help

    background: Rectangle {
        x: 2
        y: 2
        width: button.width - 4
        height: button.height - 4
        radius: 5
        color: button.isOn ? Qt.rgba(button.accent.r, button.accent.g, button.accent.b, button.pressed ? 0.75 : 1)
             : button.pressed ? Qt.rgba(button.foreground.r, button.foreground.g, button.foreground.b, 0.16)
             : button.hovering ? Qt.rgba(button.foreground.r, button.foreground.g, button.foreground.b, 0.08)
             : "transparent"
        Behavior on color { enabled: !button.reduceMotion && !button.pressed; ColorAnimation { duration: 120; easing.type: Easing.OutQuad } }
    }
    contentItem: Item {
        BarGlyph {
            anchors.centerIn: parent
            symbol: button.symbol
            color: button.isOn ? "white" : button.isSecondary ? button.secondaryForeground : button.foreground
        }
    }
    HoverHandler {
        id: hover
        cursorShape: button.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
