import QtQuick
import Orvin2.Panel

// A yellow-tinted box listing several warnings, with an optional button that resolves them. With
// no messages it shows nothing and takes no space.
Item {
    id: banner
    property QtObject theme
    property var messages: []
    // Shown when not empty; `perform` runs when it is pressed.
    property string actionTitle
    property string actionHelp
    signal perform()

    visible: messages.length > 0
    implicitHeight: visible ? row.implicitHeight + 24 : 0
    height: implicitHeight

    SurfaceShapeItem {
        anchors.fill: parent
        kind: SurfaceShapeItem.RoundedRect
        cornerRadius: 10
        color: Qt.rgba(1, 0.8, 0, 0.1)
    }
    SurfaceShapeItem {
        anchors.fill: parent
        kind: SurfaceShapeItem.RoundedRect
        cornerRadius: 10
        color: Qt.rgba(1, 0.8, 0, 0.35)
        lineWidth: 1
    }
    Row {
        id: row
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 12
        Column {
            spacing: 8
            width: row.width - (resolve.visible ? resolve.width + row.spacing : 0)
            Repeater {
                model: banner.messages
                delegate: InlineWarningLabel {
                    required property string modelData
                    theme: banner.theme
                    width: parent.width
                    message: modelData
                }
            }
        }
        OrvinChromeButton {
            id: resolve
            objectName: "warningAction"
            visible: banner.actionTitle.length > 0
            theme: banner.theme
            text: banner.actionTitle
            anchors.verticalCenter: parent.verticalCenter
            onClicked: banner.perform()
        }
    }
}
