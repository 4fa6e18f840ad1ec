import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The print editor's track column: a filter, the select-all box over what is shown, and the
// session's tracks in their folder outline, each with its check box; a folder's arrow closes it.
// Rows are `editor.tracks` (keyed), so a row lives as long as its track.
Column {
    id: column
    objectName: "printEditorTracks"
    property QtObject theme
    property QtObject editor
    spacing: 8

    Row {
        spacing: 8
        height: 20
        MouseArea {
            objectName: "selectAllTracks"
            width: 14
            height: 14
            anchors.verticalCenter: parent.verticalCenter
            onClicked: column.editor.toggleShownTracks()
            PrintEditorCheckBox {
                theme: column.theme
                selection: column.editor ? column.editor.trackSelection : 0
            }
        }
        PanelLabel {
            theme: column.theme
            font.weight: Font.DemiBold
            text: "Tracks"
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    PanelTextField {
        objectName: "trackFilter"
        width: column.width
        theme: column.theme
        placeholderText: "Filter tracks"
        text: column.editor ? column.editor.trackFilter : ""
        onTextEdited: column.editor.trackFilter = text
    }
    ListView {
        objectName: "trackList"
        width: column.width
        height: column.height - y
        clip: true
        model: column.editor ? column.editor.tracks : null
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        delegate: Item {
            id: trackRow
            required property string name
            required property int depth
            required property bool isFolder
            required property bool selected
            required property bool closed
            objectName: "trackRow:" + name
            width: ListView.view.width
            height: 26
            MouseArea {
                anchors.fill: parent
                onClicked: (mouse) => column.editor.clickTrack(trackRow.name, (mouse.modifiers & Qt.ShiftModifier) !== 0)
            }
            Row {
                x: 4 + trackRow.depth * 16
                spacing: 6
                anchors.verticalCenter: parent.verticalCenter
                PrintEditorCheckBox {
                    anchors.verticalCenter: parent.verticalCenter
                    theme: column.theme
                    selection: trackRow.selected ? 3 : 1
                }
                PanelLabel {
                    objectName: "folderDisclosure"
                    visible: trackRow.isFolder
                    width: 12
                    anchors.verticalCenter: parent.verticalCenter
                    theme: column.theme
                    secondary: true
                    text: trackRow.closed ? "\u25B8" : "\u25BE"
                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -4
                        onClicked: column.editor.toggleFolderClosed(trackRow.name)
                    }
                }
                PanelLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    theme: column.theme
                    wrapMode: Text.NoWrap
                    text: trackRow.name
                }
            }
        }
    }
}
