import QtQuick
import Orvin2.Panel

// The small feedback of a control on one property (a hover fill, a star's opacity): an ease-out of
// AppMotion's micro-feedback length unless `duration` says another, or an ease-in-out with
// `easesInOut`; none with reduce motion. Numbers and colours alike.
Behavior {
    id: behavior
    property bool reduceMotion: false
    property int duration: PanelMotion.microFeedbackDuration
    property bool easesInOut: false
    readonly property bool running: ease.running
    enabled: !reduceMotion
    PropertyAnimation {
        id: ease
        duration: behavior.duration
        easing.type: Easing.BezierSpline
        easing.bezierCurve: behavior.easesInOut ? [0.42, 0, 0.58, 1, 1, 1] : [0, 0, 0.58, 1, 1, 1]
    }
}
