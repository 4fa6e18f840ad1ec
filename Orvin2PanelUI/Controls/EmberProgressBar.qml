import QtQuick
import Orvin2.Panel

// The thin capsule bar of a running operation: a faint track over the whole width and the share
// done (clamped to 0...1) filled in the accent from the leading edge. The fill springs to a new
// width without overshoot, or jumps there with reduce motion on.
Item {
    id: bar
    property QtObject theme
    property real value: 0
    readonly property real clamped: ControlRules.clampedFraction(value)
    readonly property color primaryText: theme ? theme.primaryText : "white"

    implicitHeight: 8
    implicitWidth: 120
    Accessible.role: Accessible.ProgressBar
    Accessible.name: "Overall progress"
    Accessible.description: ControlRules.percentSpoken(value)

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(bar.primaryText.r, bar.primaryText.g, bar.primaryText.b, 0.18 * 0.3)
    }
    Rectangle {
        objectName: "progressFill"
        height: parent.height
        width: parent.width * bar.clamped
        radius: height / 2
        color: bar.theme ? bar.theme.accent : "#ff6b3d"
        Behavior on width {
            enabled: !(bar.theme && bar.theme.reduceMotion)
            SpringAnimation { spring: 4; damping: 1; epsilon: 0.25 }
        }
    }
}
