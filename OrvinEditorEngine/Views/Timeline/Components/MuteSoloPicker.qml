// Two cells, "M" and "S", with one rounded highlight that slides under the active cell. It only
// calls its two actions; the state it shows comes back through `selection` (0 none, 1 mute, 2 solo)
// and `column` (0 under "M", 1 under "S").
import QtQuick

Item {
    id: picker

    property int selection: 0
    property int column: 0
    property real cellWidth: 22
    property real cellHeight: 20
    property real cornerRadius: 6
    signal mute()
    signal solo()

    implicitWidth: 2 * cellWidth
    implicitHeight: cellHeight

    Rectangle {
        anchors.fill: parent
        radius: picker.cornerRadius
        color: Qt.rgba(0.5, 0.5, 0.5, 0.12)
        border.width: 1
        border.color: Qt.rgba(0.5, 0.5, 0.5, 0.12)
    }

    Rectangle {
        objectName: "highlight"
        x: picker.cellWidth * picker.column + 2
        y: 2
        width: picker.cellWidth - 4
        height: picker.cellHeight - 4
        radius: picker.cornerRadius - 2
        color: picker.selection === 2 ? Qt.rgba(1, 0.8, 0, 0.9) : Qt.rgba(1, 0.58, 0, 0.9)
        opacity: picker.selection === 0 ? 0 : 1
        Behavior on x { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
        Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
        Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.InOutQuad } }
    }

    Row {
        Repeater {
            model: ["M", "S"]
            delegate: Item {
                required property int index
                required property string modelData
                width: picker.cellWidth
                height: picker.cellHeight
                Text {
                    anchors.centerIn: parent
                    text: modelData
                    font.pixelSize: 10
                    font.bold: true
                    color: picker.selection === index + 1 ? "black" : Qt.rgba(0.5, 0.5, 0.5, 1)
                    Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.InOutQuad } }
                }
                MouseArea {
                    objectName: index === 0 ? "muteCell" : "soloCell"
                    anchors.fill: parent
                    onClicked: index === 0 ? picker.mute() : picker.solo()
                }
            }
        }
    }
}
