import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The print editor's audio formats: one row per format of the print's own (file type, then the
// MP3 quality or the sample rate and bit depth, and a remove button) and "Add custom audio format".
// Without rows the print is bounced in the session's formats. At most two rows show at once (44
// points for one, 88 for more); further rows scroll.
Column {
    id: section
    objectName: "printEditorAudio"
    property QtObject theme
    property QtObject editor
    spacing: 10

    Flickable {
        id: formatList
        objectName: "formatList"
        readonly property int count: section.editor ? section.editor.formats.length : 0
        visible: count > 0
        width: parent.width
        height: (10 + 34) * Math.min(count, 2)
        contentHeight: formatRows.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: formatList.count > 2 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }
        Column {
            id: formatRows
            width: formatList.width
            spacing: 10
    Repeater {
        model: section.editor ? section.editor.formats : []
        delegate: Row {
            id: formatRow
            required property int index
            required property var modelData
            objectName: "formatRow:" + index
            height: 34
            spacing: 8
            OrvinPicker {
                objectName: "formatType"
                width: 90
                theme: section.theme
                items: [0, 1, 2]
                itemTitle: function(choice) { return section.editor.fileTypeTitles[choice] }
                selectedItem: formatRow.modelData.fileType
                onPicked: (item) => section.editor.setFormatField(formatRow.index, "fileType", item)
            }
            OrvinPicker {
                objectName: "formatQuality"
                visible: formatRow.modelData.fileType === 2
                width: 150
                theme: section.theme
                items: [0, 1, 2]
                itemTitle: function(choice) { return section.editor.qualityTitles[choice] }
                selectedItem: formatRow.modelData.quality
                onPicked: (item) => section.editor.setFormatField(formatRow.index, "quality", item)
            }
            OrvinPicker {
                objectName: "formatRate"
                visible: formatRow.modelData.fileType !== 2
                width: 72
                theme: section.theme
                items: [0, 1, 2, 3, 4, 5]
                itemTitle: function(choice) { return section.editor.sampleRateTitles[choice] }
                selectedItem: formatRow.modelData.sampleRate
                onPicked: (item) => section.editor.setFormatField(formatRow.index, "sampleRate", item)
            }
            OrvinPicker {
                objectName: "formatDepth"
                visible: formatRow.modelData.fileType !== 2
                width: 78
                theme: section.theme
                items: [0, 1, 2]
                itemTitle: function(choice) { return section.editor.bitDepthTitles[choice] }
                selectedItem: formatRow.modelData.bitDepth
                onPicked: (item) => section.editor.setFormatField(formatRow.index, "bitDepth", item)
            }
            PanelIcon {
                objectName: "removeFormat"
                anchors.verticalCenter: parent.verticalCenter
                symbol: "minus.circle"
                size: 14
                opacity: 0.6
                Accessible.role: Accessible.Button
                Accessible.name: "Remove this format"
                ToolTip.visible: removeArea.containsMouse
                ToolTip.delay: 600
                ToolTip.text: "Remove this format"
                MouseArea {
                    id: removeArea
                    anchors.fill: parent
                    anchors.margins: -4
                    hoverEnabled: true
                    onClicked: section.editor.removeFormat(formatRow.index)
                }
            }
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
        Accessible.role: Accessible.Button
        Accessible.name: "Add custom audio format"
        ToolTip.visible: addArea.containsMouse
        ToolTip.delay: 600
        ToolTip.text: "Add a custom audio format for this print"
        MouseArea {
            id: addArea
            anchors.fill: parent
            hoverEnabled: true
            onClicked: section.editor.addFormat()
        }
    }
}
