import QtQuick
import Orvin2.Panel

// Makes the view it fills a target for files: a drop hands `filesDropped` the existing local files
// whose type `allowedTypes` allows (MIME types, "audio/*" for a whole media type; none: any file
// or folder), in order, with the drop point in the area's own coordinates. Web links, dropped text
// that is no file URL and files removed before delivery are never delivered; a drop that leaves
// nothing is refused and reports nothing. `isTargeted` follows a hovering drag.
DropArea {
    id: area
    property var allowedTypes: []
    readonly property bool isTargeted: containsDrag
    signal filesDropped(var urls, point at)

    onDropped: drop => {
        const accepted = ControlRules.acceptedFiles(drop.hasUrls ? drop.urls : [],
                                                    drop.hasText ? drop.text : "", area.allowedTypes)
        if (accepted.length === 0) {
            drop.accepted = false
            return
        }
        drop.acceptProposedAction()
        area.filesDropped(accepted, Qt.point(drop.x, drop.y))
    }
}
