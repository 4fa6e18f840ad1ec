import QtQuick
import Orvin2.Panel

// The rounded card that frames the account form, the code step and each group of text fields: its
// content in a column `spacing` apart, inset `padding`, as wide as it is given; a thick dark fill,
// or `tint` where one is given (the field groups).
Rectangle {
    id: card
    property QtObject theme
    property real padding: 20
    property real spacing: 17
    property color tint: "transparent"
    default property alias content: column.data
    // How the content's rows give way to one that comes or goes (none: they jump).
    property alias move: column.move
    property alias add: column.add

    implicitHeight: column.implicitHeight + 2 * padding
    radius: 20
    color: tint.a > 0 ? tint : Qt.rgba(0.11, 0.11, 0.12, 0.92)
    border.width: tint.a > 0 ? 0 : 1
    border.color: Qt.rgba(1, 1, 1, 0.08)

    Column {
        id: column
        x: card.padding
        y: card.padding
        width: card.width - 2 * card.padding
        spacing: card.spacing
    }
}
