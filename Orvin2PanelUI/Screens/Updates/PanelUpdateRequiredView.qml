import QtQuick
import Orvin2.Panel

// In place of every screen while the published update is mandatory: "Update required", the
// sentence naming the version to install and the update card; the toolbar stays above it.
Item {
    id: notice
    objectName: "PanelUpdateRequiredView"
    property QtObject theme
    property QtObject updates
    property string displayName

    // A block of one size, centred: header and card sit at its top and what they leave stays empty
    // below them, so the heading does not move with the length of the notes.
    Item {
        id: block
        objectName: "updateRequiredBlock"
        anchors.centerIn: parent
        width: 340
        height: 495

        Column {
            objectName: "updateRequiredColumn"
            x: 23; y: 23
            width: block.width - 46
            spacing: 20
            Column {
                width: parent.width
                spacing: 12
                Rectangle {
                    width: 47; height: 47; radius: 10
                    color: Qt.rgba(1, 1, 1, 0.18 * 0.5)
                    PanelIcon { anchors.centerIn: parent; symbol: "arrow.down.circle"; width: 25; height: 25 }
                }
                Column {
                    width: parent.width
                    spacing: 4
                    PanelLabel {
                        width: parent.width
                        theme: notice.theme
                        font.pixelSize: 26
                        font.bold: true
                        text: "Update required"
                    }
                    PanelLabel {
                        objectName: "updateRequiredSentence"
                        width: parent.width
                        theme: notice.theme
                        secondary: true
                        wrapMode: Text.WordWrap
                        textFormat: Text.PlainText
                        text: "This version of the " + notice.displayName + " can no longer be used. Install "
                              + (notice.updates ? notice.updates.version : "") + " to continue."
                    }
                }
            }
            Rectangle {
                width: parent.width
                height: requiredCard.implicitHeight + 40
                radius: 20
                color: Qt.rgba(0.11, 0.11, 0.12, 0.92)
                PanelUpdateCard {
                    id: requiredCard
                    x: 20; y: 20
                    width: parent.width - 40
                    theme: notice.theme
                    updates: notice.updates
                    displayName: notice.displayName
                    onDownload: notice.updates.openDownload()
                }
            }
        }
    }
}
