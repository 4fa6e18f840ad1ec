import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The update card: the new version and what the user has now, the release notes (scrolling past
// 180 points), the reminder to restart Pro Tools and "Download <version>". Shown in the toolbar
// item's pop-up and in the blocking view.
Column {
    id: card
    objectName: "PanelUpdateCard"
    property QtObject theme
    property QtObject updates
    property string displayName: "Orvin Panel"
    signal download()
    spacing: 14

    Column {
        width: parent.width
        spacing: 3
        PanelLabel {
            objectName: "updateCardTitle"
            width: parent.width
            theme: card.theme
            font.bold: true
            textFormat: Text.PlainText
            text: card.displayName + " " + (card.updates ? card.updates.version : "")
        }
        PanelLabel {
            width: parent.width
            theme: card.theme
            secondary: true
            textFormat: Text.PlainText
            text: "You have " + (card.updates ? card.updates.installedVersion : "") + "."
        }
    }
    Flickable {
        objectName: "updateCardNotes"
        visible: card.updates !== null && card.updates.notes.length > 0
        width: parent.width
        height: Math.min(180, notesText.implicitHeight)
        contentHeight: notesText.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        PanelLabel {
            id: notesText
            width: parent.width
            theme: card.theme
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            text: card.updates ? card.updates.notes : ""
        }
    }
    Row {
        width: parent.width
        spacing: 6
        PanelIcon { symbol: "arrow.clockwise"; width: 12; height: 12 }
        PanelLabel {
            width: parent.width - 18
            theme: card.theme
            secondary: true
            font.pixelSize: 11
            wrapMode: Text.WordWrap
            text: "After installing, restart Pro Tools to use the new version."
        }
    }
    OrvinCTAButton {
        objectName: "updateDownloadButton"
        width: parent.width
        theme: card.theme
        text: "Download " + (card.updates ? card.updates.version : "")
        onClicked: card.download()
    }
}
