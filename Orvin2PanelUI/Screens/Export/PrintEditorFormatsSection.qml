import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The print editor's audio formats: one row per format of the print's own (file type, then the
// MP3 quality or the sample rate and bit depth, and a remove button) and "Add custom audio format".
// Without rows the print is bounced in the session's formats. At most two rows show at once (44
// points for one, 88 for more); further rows scroll. The list comes in from the top as it fades in
// and leaves the same way; as entries come and go the list's height and the add button below it
// move on the structural spring, and a row switched to or from MP3 cross-fades its menus as the
// remove button glides to its new place (all of it at once with reduce motion).
Item {
    id: section
    objectName: "printEditorAudio"
    property QtObject theme
    property QtObject editor
    readonly property bool reduceMotion: theme !== null && theme.reduceMotion
    readonly property int count: editor ? editor.formats.length : 0
    // The room the list takes above the add button, its 10 points of spacing included.
    property real listRoom: count > 0 ? (10 + 34) * Math.min(count, 2) + 10 : 0
    StructuralBehavior on listRoom { reduceMotion: section.reduceMotion }

    implicitHeight: listRoom + addFormat.height
    height: implicitHeight

    Flickable {
        id: formatList
        objectName: "formatList"
        visible: listFade.present
        opacity: listFade.opacity
        transform: Translate { y: listFade.dy }
        FadeMotion { id: listFade; shown: section.count > 0; edge: "top"; reduceMotion: section.reduceMotion }
        width: parent.width
        height: Math.max(section.listRoom - 10, 0)
        contentHeight: formatRows.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: section.count > 2 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }
        Column {
            id: formatRows
            width: formatList.width
            spacing: 10
            // One row per entry, kept while the entries change, so that a row can move as its
            // own entry changes (a whole new list of entries would make every row anew).
            Repeater {
                model: section.count
                // Placed by hand rather than by a positioner, so that the remove button follows
                // the menus' place as it glides, frame by frame.
                delegate: Item {
                    id: formatRow
                    required property int index
                    // The entry; a row whose entry has just gone draws nothing.
                    readonly property var modelData: section.editor && index < section.editor.formats.length
                                                     ? section.editor.formats[index] : ({})
                    visible: index < section.count
                    readonly property bool isMP3: modelData.fileType === 2
                    objectName: "formatRow:" + index
                    width: Math.min(formatRows.width, 400)
                    height: 34
                    OrvinPicker {
                        id: fileType
                        objectName: "formatType"
                        width: 90
                        theme: section.theme
                        items: [0, 1, 2]
                        itemTitle: function(choice) { return section.editor.fileTypeTitles[choice] }
                        selectedItem: formatRow.modelData.fileType
                        onPicked: (item) => section.editor.setFormatField(formatRow.index, "fileType", item)
                    }
                    // The quality menu, or the rate and depth menus, in one place: the one going
                    // fades out as the other fades in, and the place takes the new width.
                    Item {
                        id: details
                        objectName: "formatDetails"
                        x: fileType.width + 8
                        height: parent.height
                        width: formatRow.isMP3 ? quality.width : rateAndDepth.width
                        StructuralBehavior on width { reduceMotion: section.reduceMotion }
                        OrvinPicker {
                            id: quality
                            objectName: "formatQuality"
                            visible: qualityFade.present
                            opacity: qualityFade.opacity
                            enabled: formatRow.isMP3
                            FadeMotion { id: qualityFade; shown: formatRow.isMP3; reduceMotion: section.reduceMotion }
                            width: 150
                            theme: section.theme
                            items: [0, 1, 2]
                            itemTitle: function(choice) { return section.editor.qualityTitles[choice] }
                            selectedItem: formatRow.modelData.quality
                            onPicked: (item) => section.editor.setFormatField(formatRow.index, "quality", item)
                        }
                        Row {
                            id: rateAndDepth
                            visible: rateAndDepthFade.present
                            opacity: rateAndDepthFade.opacity
                            enabled: !formatRow.isMP3
                            FadeMotion { id: rateAndDepthFade; shown: !formatRow.isMP3; reduceMotion: section.reduceMotion }
                            spacing: 8
                            OrvinPicker {
                                objectName: "formatRate"
                                width: 72
                                theme: section.theme
                                items: [0, 1, 2, 3, 4, 5]
                                itemTitle: function(choice) { return section.editor.sampleRateTitles[choice] }
                                selectedItem: formatRow.modelData.sampleRate
                                onPicked: (item) => section.editor.setFormatField(formatRow.index, "sampleRate", item)
                            }
                            OrvinPicker {
                                objectName: "formatDepth"
                                width: 78
                                theme: section.theme
                                items: [0, 1, 2]
                                itemTitle: function(choice) { return section.editor.bitDepthTitles[choice] }
                                selectedItem: formatRow.modelData.bitDepth
                                onPicked: (item) => section.editor.setFormatField(formatRow.index, "bitDepth", item)
                            }
                        }
                    }
                    PanelIcon {
                        objectName: "removeFormat"
                        x: details.x + details.width + 8
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "minus.circle"
                        size: 14
                        opacity: 0.6
                        Accessible.role: Accessible.Button
                        Accessible.name: "Remove this format"
                        Accessible.onPressAction: section.editor.removeFormat(formatRow.index)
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
    // "Add custom audio format" with the plus symbol, in the accent colour.
    Item {
        id: addFormat
        objectName: "addFormat"
        y: section.listRoom
        width: addLabel.width
        height: addLabel.height
        readonly property color accent: section.theme ? section.theme.accent : "#ff6b3d"
        Accessible.role: Accessible.Button
        Accessible.name: "Add custom audio format"
        Accessible.onPressAction: section.editor.addFormat()
        ToolTip.visible: addArea.containsMouse
        ToolTip.delay: 600
        ToolTip.text: "Add a custom audio format for this print"
        Row {
            id: addLabel
            spacing: 6
            PanelIcon {
                objectName: "addFormatSymbol"
                anchors.verticalCenter: parent.verticalCenter
                symbol: "plus"
                size: 11
                color: addFormat.accent
            }
            PanelLabel {
                anchors.verticalCenter: parent.verticalCenter
                theme: section.theme
                font.pixelSize: 12
                color: addFormat.accent
                text: "Add custom audio format"
            }
        }
        MouseArea {
            id: addArea
            anchors.fill: parent
            hoverEnabled: true
            onClicked: section.editor.addFormat()
        }
    }
}
