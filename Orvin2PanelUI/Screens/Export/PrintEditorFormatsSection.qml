import QtQuick
import Orvin2.Panel

// The print editor's audio formats: one row per format of the print's own (file type, then the
// MP3 quality or the sample rate and bit depth, and a remove button) and "Add custom audio format".
// Without rows the print is bounced in the session's formats.
Column {
    id: section
    objectName: "printEditorAudio"
    property QtObject theme
    property QtObject editor
    spacing: 10

    Repeater {
        model: section.editor ? section.editor.formats : []
        delegate: Row {
            id: formatRow
            required property int index
            required property var modelData
            objectName: "formatRow:" + index
            spacing: 8
            OrvinPicker {
                objectName: "formatType"
                width: 90
                theme: section.theme
                items: [0, 1, 2]
                itemTitle: function(choice) { return section.editor.fileTypeTitles[choice] }
                selectedItem: formatRow.modelData.fileType
                onSelectedItemChanged: if (selectedItem !== formatRow.modelData.fileType)
                                           section.editor.setFormatField(formatRow.index, "fileType", selectedItem)
            }
            OrvinPicker {
                objectName: "formatQuality"
                visible: formatRow.modelData.fileType === 2
                width: 150
                theme: section.theme
                items: [0, 1, 2]
                itemTitle: function(choice) { return section.editor.qualityTitles[choice] }
                selectedItem: formatRow.modelData.quality
                onSelectedItemChanged: if (selectedItem !== formatRow.modelData.quality)
                                           section.editor.setFormatField(formatRow.index, "quality", selectedItem)
            }
            OrvinPicker {
                objectName: "formatRate"
                visible: formatRow.modelData.fileType !== 2
                width: 72
                theme: section.theme
                items: [0, 1, 2, 3, 4, 5]
                itemTitle: function(choice) { return section.editor.sampleRateTitles[choice] }
                selectedItem: formatRow.modelData.sampleRate
                onSelectedItemChanged: if (selectedItem !== formatRow.modelData.sampleRate)
                                           section.editor.setFormatField(formatRow.index, "sampleRate", selectedItem)
            }
            OrvinPicker {
                objectName: "formatDepth"
                visible: formatRow.modelData.fileType !== 2
                width: 78
                theme: section.theme
                items: [0, 1, 2]
                itemTitle: function(choice) { return section.editor.bitDepthTitles[choice] }
                selectedItem: formatRow.modelData.bitDepth
                onSelectedItemChanged: if (selectedItem !== formatRow.modelData.bitDepth)
                                           section.editor.setFormatField(formatRow.index, "bitDepth", selectedItem)
            }
            PanelLabel {
                objectName: "removeFormat"
                anchors.verticalCenter: parent.verticalCenter
                theme: section.theme
                secondary: true
                text: "\u2296"
                font.pixelSize: 15
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -4
                    onClicked: section.editor.removeFormat(formatRow.index)
                }
            }
        }
    }
    PanelLabel {
        objectName: "addFormat"
        theme: section.theme
        font.pixelSize: 12
        color: section.theme ? section.theme.accent : "#ff6b3d"
        text: "+ Add custom audio format"
        MouseArea {
            anchors.fill: parent
            onClicked: section.editor.addFormat()
        }
    }
}
