import QtQuick
import Orvin2.Panel

// A section that folds away: its content keeps its natural height (measured, the last positive
// height kept) and the section is that tall while `expanded`, 0 and clipped otherwise. With
// `animated` its height follows the panel's structural spring (at once with `reduceMotion`); the
// first measurement always lands at once.
Item {
    id: collapsible
    property bool expanded: true
    default property alias content: holder.data
    property real contentHeight: 0
    property bool animated: false
    property bool reduceMotion: false
    property bool measured: false
    // The fold is moving.
    readonly property bool folding: height !== implicitHeight

    implicitHeight: expanded ? contentHeight : 0
    height: implicitHeight
    clip: true
    StructuralBehavior on height { animates: collapsible.animated && collapsible.measured; reduceMotion: collapsible.reduceMotion }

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
