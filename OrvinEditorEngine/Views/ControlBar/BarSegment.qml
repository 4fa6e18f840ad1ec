import QtQuick

// A group of the control bar's controls on its rounded surface: the content in a row, 2 points
// apart, padded 8 points sideways and 4 points above and below.
Rectangle {
    id: segment
    property color foreground: "#f2f2f5"
    default property alias content: row.data
    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 8
    radius: 8
    color: Qt.rgba(foreground.r, foreground.g, foreground.b, 0.06)
    border.width: 1
    border.color: Qt.rgba(foreground.r, foreground.g, foreground.b, 0.08)

    Row {
        id: row
        x: 8
        y: 4
        spacing: 2
    }
}
