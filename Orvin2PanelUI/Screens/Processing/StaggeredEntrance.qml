import QtQuick
import Orvin2.Panel

// The queue screens' entrances, given to one item (`target`): it fades in (opacity 0 to 1) and,
// unless `titleOnly`, rises 8 points into place, `index` × 0.04 s after `shown` turns true, with
// the screen spring; leaving is the same way back. With reduce motion the rise goes and the fade
// is an ease-in-out of 0.25 s after the same delay. A title (`titleOnly`) fades in 0.22 s,
// without delay, or at once with reduce motion.
Item {
    id: entrance
    property Item target
    property int index: 0
    property bool shown: false
    property bool reduceMotion: false
    property bool titleOnly: false
    readonly property int delay: titleOnly ? 0 : index * 40
    property real progress: shown ? 1 : 0
    readonly property real rise: titleOnly || reduceMotion ? 0 : (1 - progress) * 8
    visible: false

    Behavior on progress {
        enabled: !(entrance.titleOnly && entrance.reduceMotion)
        SequentialAnimation {
            PauseAnimation { duration: entrance.delay }
            NumberAnimation {
                duration: entrance.titleOnly ? 220 : (entrance.reduceMotion ? 250 : 450)
                easing.type: entrance.titleOnly ? Easing.OutQuad
                                                : (entrance.reduceMotion ? Easing.InOutQuad : Easing.OutBack)
                easing.overshoot: 0.7
            }
        }
    }
    Binding {
        when: entrance.target !== null
        target: entrance.target
        property: "opacity"
        value: Math.max(0, Math.min(1, entrance.progress))
    }
    Translate {
        id: offset
        y: entrance.rise
    }
    onTargetChanged: if (target) target.transform = [offset]
    Component.onCompleted: if (target) target.transform = [offset]
}
