import QtQuick
import Orvin2.Panel

// A horizontal rule interrupted by a short centred text ("Or" above the Google sign-in button):
// two 1-point rules in `color` at 30 % opacity stretching either side of the text.
Item {
    id: divider
    property QtObject theme
    property string text
    property color color: "white"

    implicitHeight: label.implicitHeight
    implicitWidth: label.implicitWidth + 40

    Rectangle {
        objectName: "leadingRule"
        anchors.left: parent.left
        anchors.right: label.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        height: 1
        color: Qt.rgba(divider.color.r, divider.color.g, divider.color.b, divider.color.a * 0.3)
    }
    PanelLabel {
        id: label
        anchors.centerIn: parent
        theme: divider.theme
        secondary: true
        font.pixelSize: 11
        font.weight: Font.Light
        wrapMode: Text.NoWrap
        text: divider.text
    }
    Rectangle {
        anchors.left: label.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        height: 1
        color: Qt.rgba(divider.color.r, divider.color.g, divider.color.b, divider.color.a * 0.3)
    }
}
