import QtQuick
import Orvin2.Panel

// A section that folds away: its content keeps its natural height (measured, the last positive
// height kept) and the section is that tall while `expanded`, 0 and clipped otherwise. With
// `animated` its height follows the panel's structural spring (at once with `reduceMotion`); the
// first measurement always lands at once. With `animatesContent` false only the fold itself runs on
// the spring: while the section stands open, a change of the content's height is followed at once,
// for content that moves its own parts (a list growing on its own spring, an inner fold), which a
// second spring over it would trail and clip.
Item {
    id: collapsible
    property bool expanded: true
    default property alias content: holder.data
    property real contentHeight: 0
    property bool animated: false
    property bool reduceMotion: false
    property bool measured: false
    property bool animatesContent: true
    // The fold is moving.
    readonly property bool folding: height !== implicitHeight

    implicitHeight: expanded ? contentHeight : 0
    clip: true
    StructuralBehavior on height {
        animates: collapsible.animated && collapsible.measured && (collapsible.animatesContent || fold.moves)
        reduceMotion: collapsible.reduceMotion
    }

    // The height is written here rather than bound, so that whether a change is a fold is known
    // before the spring is asked to take it.
    QtObject {
        id: fold
        property bool ready: false
        property bool placedExpanded: false
        property real placedHeight: 0
        property bool moves: false

        function place() {
            if (!ready) return
            const target = collapsible.expanded ? collapsible.contentHeight : 0
            const starts = collapsible.expanded !== placedExpanded
            if (!starts && target === placedHeight) return
            // A fold under way keeps its spring while the content changes under it.
            const running = collapsible.height !== placedHeight
            placedExpanded = collapsible.expanded
            placedHeight = target
            moves = starts || running
            collapsible.height = target
        }
    }
    onExpandedChanged: fold.place()
    onContentHeightChanged: fold.place()
    Component.onCompleted: {
        fold.placedExpanded = expanded
        fold.placedHeight = implicitHeight
        height = implicitHeight
        fold.ready = true
    }

    Item {
        id: holder
        width: collapsible.width
        height: childrenRect.height
        onHeightChanged: {
            if (height > 0 && height !== collapsible.contentHeight) collapsible.contentHeight = height
            if (height > 0 && !collapsible.measured) Qt.callLater(() => collapsible.measured = true)
        }
    }
}
