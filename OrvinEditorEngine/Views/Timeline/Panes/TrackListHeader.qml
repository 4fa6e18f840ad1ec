// The title row above the track headers: "Tracks" and the count, the add button and the options
// menu. Everything comes from TrackListHeaderItem.
import QtQuick
import QtQuick.Controls
import OrvinEditor.Timeline

TrackListHeaderItem {
    id: header

    Rectangle { anchors.fill: parent; color: header.dark ? Qt.rgba(0.118, 0.118, 0.122, 1) : "white" }
    Rectangle {
        y: parent.height - 1; width: parent.width; height: 1
        color: header.dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.12)
    }
    Rectangle {
        x: parent.width - 1; width: 1; height: parent.height
        color: header.dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(0, 0, 0, 0.12)
    }

    Row {
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 5
        Accessible.name: header.accessibleTitle
        Text {
            text: "Tracks"
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: header.dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)
        }
        Text {
            objectName: "trackCount"
            text: header.trackCount
            font.pixelSize: 12
            font.family: "DejaVu Sans Mono"
            color: header.dark ? Qt.rgba(1, 1, 1, 0.3) : Qt.rgba(0, 0, 0, 0.3)
        }
    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 5
        // The buttons' words in the appearance's secondary level, not the style's black.
        palette.buttonText: header.dark ? Qt.rgba(1, 1, 1, 0.7) : Qt.rgba(0, 0, 0, 0.6)
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        ToolButton {
            objectName: "addButton"
            visible: header.canAddTrack
            width: 22; height: 22
            text: "+"
            font.pixelSize: 14
            font.bold: true
            ToolTip.visible: hovered
            ToolTip.text: "Add Audio Files"
            Accessible.name: "Add Audio Files"
            onClicked: header.addTrack()
        }
        ToolButton {
            id: optionsButton
            objectName: "optionsButton"
            width: 22; height: 22
            text: "\u2026"
            font.pixelSize: 14
            font.bold: true
            ToolTip.visible: hovered
            ToolTip.text: "Track list options"
            Accessible.name: "Track list options"
            // Under the button, wherever the pointer is (a key press clicks it too).
            onClicked: options.popup(optionsButton, 0, optionsButton.height)
        }
    }

    EditorMenu {
        id: options
        objectName: "optionsMenu"
        MenuItem { text: "Add Audio Files\u2026"; visible: header.canAddTrack; height: visible ? implicitHeight : 0; onTriggered: header.addTrack() }
        MenuSeparator { visible: header.canAddTrack; height: visible ? implicitHeight : 0 }
        MenuItem { text: header.removeTitle; enabled: header.canRemove; onTriggered: header.removeSelectedTracks() }
        MenuSeparator {}
        MenuItem { text: "Clear All Mutes"; enabled: header.hasAnyMute; onTriggered: header.clearAllMutes() }
        MenuItem { text: "Clear All Solos"; enabled: header.hasAnySolo; onTriggered: header.clearAllSolos() }
    }
}
