import QtQuick
import Orvin2.Panel

// A view's width class as it moves: `shown` follows the PanelLayoutWidth `source`, and `animates`
// tells whether the change that brought it should run on the structural spring (as the source says
// for that change, without reduce motion) or land at once. `animates` is set before `shown`
// changes, so a StructuralBehavior { animates: motion.animates } on a value computed from `shown`
// always sees the right flag. Without a source, `shown` is `fallback`.
QtObject {
    id: motion
    property QtObject source: null
    property int fallback: 0
    property bool reduceMotion: false
    property bool animates: false
    property int shown: fallback

    readonly property Connections follower: Connections {
        target: motion.source
        function onLayoutWidthChanged() { motion.follow() }
    }
    onSourceChanged: follow()
    onFallbackChanged: if (!source) shown = fallback

    function follow() {
        if (!source) {
            shown = fallback
            return
        }
        animates = source.animated && !reduceMotion
        shown = source.layoutWidth
    }
}
