import QtQuick
import Orvin2.Panel

// A section that folds away: its content keeps its natural height (measured, the last positive
// height kept) and the section is that tall while `expanded`, 0 and clipped otherwise. It animates
// nothing itself.
Item {
    id: collapsible
    property bool expanded: true
    default property alias content: holder.data
    property real contentHeight: 0

    implicitHeight: expanded ? contentHeight : 0
    height: implicitHeight
    clip: true

    Item {
        id: holder
        width: collapsible.width
        height: childrenRect.height
        onHeightChanged: if (height > 0 && height !== collapsible.contentHeight) collapsible.contentHeight = height
    }
}
