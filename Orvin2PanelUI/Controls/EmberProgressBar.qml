import QtQuick
import Orvin2.Panel

// The thin capsule bar of a running operation: a faint track over the whole width and the share
// done (clamped to 0...1) filled in the accent from the leading edge. A new share springs in with
// response 0.5 s and a damping fraction of 1 (no overshoot), or lands at once with reduce motion
// on. The share is what moves, not the fill's width: a bar that is laid out anew (its percentage
// grew a digit, its card changed width) keeps its fill at the share at once.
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
        id: fill
        objectName: "progressFill"
        property real share: bar.clamped
        readonly property var motion: PanelMotion.spring(0.5, 1)
        height: parent.height
        width: parent.width * share
        radius: height / 2
        color: bar.theme ? bar.theme.accent : "#ff6b3d"
        Behavior on share {
            enabled: !(bar.theme && bar.theme.reduceMotion)
            SpringAnimation { spring: fill.motion.spring; damping: fill.motion.damping; epsilon: 0.001 }
        }
    }
}
