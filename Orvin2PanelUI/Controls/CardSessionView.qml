import QtQuick
import Orvin2.Panel

// A titled card holding a group of settings: the title in secondary semibold, 16 points above the
// content, on a rounded surface (radius 20) as wide as offered; its height is the content's.
Item {
    id: card
    property QtObject theme
    property string title
    default property alias content: body.data

    implicitHeight: column.implicitHeight + 32
    implicitWidth: column.implicitWidth + 32

    SurfaceShapeItem {
        anchors.fill: parent
        kind: SurfaceShapeItem.RoundedRect
        cornerRadius: 20
        color: Qt.rgba(1, 1, 1, 0.05)
    }
    Column {
        id: column
        x: 16
        y: 16
        width: card.width - 32
        spacing: 16
        PanelLabel {
            theme: card.theme
            secondary: true
            font.pixelSize: 15
            font.weight: Font.DemiBold
            text: card.title
        }
        Column {
            id: body
            width: parent.width
            spacing: 8
        }
    }
}
