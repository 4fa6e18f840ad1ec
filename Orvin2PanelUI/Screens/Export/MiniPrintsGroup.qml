import QtQuick
import Orvin2.Panel

// A group of print rows as the compact prints list draws it: one rounded, faintly tinted block,
// 6 points below what precedes it. Off (`isOn` false), it is a plain column of its rows, with no
// padding and no background.
Item {
    id: group
    property bool isOn: false
    property QtObject theme
    default property alias rows: rowsColumn.data

    readonly property color primaryColor: theme ? theme.primaryText : "white"

    implicitHeight: (isOn ? 6 : 0) + rowsColumn.height
    height: implicitHeight

    Item {
        id: block
        y: group.isOn ? 6 : 0
        width: group.width
        height: rowsColumn.height
        clip: group.isOn
        Rectangle {
            objectName: "miniGroupBackground"
            visible: group.isOn
            anchors.fill: parent
            radius: 10
            color: Qt.rgba(group.primaryColor.r, group.primaryColor.g, group.primaryColor.b, 0.04)
        }
        Column {
            id: rowsColumn
            width: group.width
        }
    }
}
