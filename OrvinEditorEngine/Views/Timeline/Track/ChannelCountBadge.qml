// A mono track's one ring, or a stereo track's two overlapping rings.
import QtQuick

Row {
    id: badge
    property bool isStereo: false
    spacing: -3
    Accessible.role: Accessible.StaticText
    Accessible.name: isStereo ? "Stereo" : "Mono"

    Repeater {
        model: badge.isStereo ? 2 : 1
        delegate: Rectangle {
            width: 7
            height: 7
            radius: 3.5
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(0.5, 0.5, 0.5, 1)
        }
    }
}
