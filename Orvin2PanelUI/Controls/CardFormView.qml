import QtQuick
import Orvin2.Panel

// An untitled card (the sign-in form and its groups of fields use it as their card chrome): its
// content centred in a column `spacing` apart, `padding` inside a rounded rectangle of
// `cornerRadius` filled with a thick translucent surface, as wide as offered. `tint` would colour a
// glass background, which this platform does not draw: two cards differing only in tint look alike.
Item {
    id: card
    property QtObject theme
    property real cornerRadius: 20
    property real spacing: 12
    property real padding: 20
    property color tint: "transparent"
    default property alias content: column.data

    implicitHeight: column.implicitHeight + 2 * padding
    implicitWidth: column.implicitWidth + 2 * padding

    SurfaceShapeItem {
        anchors.fill: parent
        kind: SurfaceShapeItem.RoundedRect
        cornerRadius: card.cornerRadius
        color: Qt.rgba(0.16, 0.16, 0.16, 0.92)
    }
    Column {
        id: column
        x: card.padding
        y: card.padding
        width: card.width - 2 * card.padding
        spacing: card.spacing
    }
}
