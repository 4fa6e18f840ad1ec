import QtQuick
import Orvin2.Panel

// How a view enters and leaves: it fades, and unless reduce motion is on it also moves in from an
// edge (`edge`: "top", "bottom", "leading", "trailing" or "" for a plain fade) or grows from
// `fromScale`. The view binds `visible` to `present` (true until the fade out has ended), `opacity`
// to `opacity` and takes `dx`, `dy` and `scale`, e.g.
//     visible: fade.present; opacity: fade.opacity; transform: Translate { y: fade.dy }
//     FadeMotion { id: fade; shown: model.hasNotice; edge: "top"; reduceMotion: theme.reduceMotion }
// The first state is taken as it stands; `animates` false makes every change land at once, and so
// does `changesAnimate` false for the changes made while it is (a layout change its host makes
// without animation). `easesOut` runs the fade on the move's ease-out curve, for an owner that
// animates the change with an ease-out. enter() replays the entrance of a view that stays shown
// while its content is replaced.
QtObject {
    id: motion
    property bool shown: false
    property bool reduceMotion: false
    property string edge: ""
    property real distance: 12
    property real fromScale: 1
    property int duration: 250
    property bool animates: false
    property bool changesAnimate: true
    property bool easesOut: false
    // With reduce motion the view comes and goes at once, without the fade either.
    property bool stillWithReduceMotion: false
    readonly property bool present: shown || fading.running
    readonly property bool moves: !reduceMotion

    property real opacity: shown ? 1 : 0
    // 0 in place, 1 at the edge the view comes from.
    property real away: shown || !moves ? 0 : 1
    readonly property real dx: edge === "trailing" ? away * distance : edge === "leading" ? -away * distance : 0
    readonly property real dy: edge === "top" ? -away * distance : edge === "bottom" ? away * distance : 0
    readonly property real scale: 1 - away * (1 - fromScale)

    Component.onCompleted: animates = true

    // Plays the entrance again from the edge (a view whose content was just replaced); for a
    // `shown` that is not bound.
    function enter() {
        if (!animates) return
        animates = false
        shown = false
        animates = true
        shown = true
    }

    Behavior on opacity {
        enabled: motion.animates && motion.changesAnimate && !(motion.reduceMotion && motion.stillWithReduceMotion)
        NumberAnimation {
            id: fading
            duration: motion.duration
            easing.type: motion.easesOut ? Easing.OutCubic : Easing.InOutQuad
        }
    }
    Behavior on away {
        enabled: motion.animates && motion.changesAnimate && motion.moves
        NumberAnimation { duration: motion.duration; easing.type: Easing.OutCubic }
    }
}
