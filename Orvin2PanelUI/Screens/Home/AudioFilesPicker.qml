import QtQuick
import QtQuick.Controls
import Qt.labs.folderlistmodel
import Orvin2.Panel

// The drop zone's picker: one window listing a folder's audio files and sub-folders (hidden entries
// left out, folders first), where any number of files and folders are chosen together, which the
// system's dialog cannot do. A click selects or deselects an entry, a double click on a folder
// opens it, "Open" hands the chosen items over in the listed order and closes; "Cancel" or closing
// the window hands nothing over. It opens in `startFolder`, else in `fallbackFolder`.
Window {
    id: picker
    objectName: "AudioFilesPicker"
    property QtObject theme
    property url startFolder
    // Where it opens without a start folder.
    property url fallbackFolder
    // The chosen items' URLs (as text), in the order they were chosen.
    property var chosen: []
    readonly property alias folder: entries.folder
    signal picked(var urls)

    title: "Choose Audio Files"
    width: 560
    height: 420
    modality: Qt.WindowModal
    transientParent: null
    color: theme ? theme.settingsSurface : "#2a2a2a"

    function show() {
        picker.chosen = []
        entries.folder = String(picker.startFolder).length > 0 ? picker.startFolder
                                                              : picker.fallbackFolder
        picker.visible = true
        picker.requestActivate()
    }
    function isChosen(url) {
        return picker.chosen.indexOf(String(url)) >= 0
    }
    function toggle(url) {
        const text = String(url)
        const at = picker.chosen.indexOf(text)
        const next = picker.chosen.slice()
        if (at >= 0) next.splice(at, 1)
        else next.push(text)
        picker.chosen = next
    }
    function openFolder(url) {
        picker.chosen = []
        entries.folder = url
    }
    function accept() {
        const urls = []
        for (let i = 0; i < entries.count; ++i) {
            const url = entries.get(i, "fileUrl")
            if (picker.isChosen(url)) urls.push(url)
        }
        picker.visible = false
        if (urls.length > 0) picker.picked(urls)
    }
    function audioPatterns() {
        const filters = ControlRules.pickerNameFilters(["audio/*"])
        if (filters.length === 0) return []
        const match = /\(([^)]*)\)/.exec(filters[0])
        return match ? match[1].split(" ").filter(p => p.length > 0) : []
    }

    FolderListModel {
        id: entries
        showDirs: true
        showDirsFirst: true
        showHidden: false
        showDotAndDotDot: false
        sortCaseSensitive: false
        nameFilters: picker.audioPatterns()
    }

    Item {
        anchors.fill: parent
        anchors.margins: 14

        Row {
            id: pathRow
            width: parent.width
            spacing: 8
            Rectangle {
                objectName: "pickerUp"
                width: 26
                height: 26
                radius: 6
                color: Qt.rgba(1, 1, 1, 0.08)
                Accessible.role: Accessible.Button
                Accessible.name: "Enclosing folder"
                PanelIcon {
                    anchors.centerIn: parent
                    symbol: "chevron.left"
                    size: 14
                }
                TapHandler {
                    onTapped: picker.openFolder(entries.parentFolder)
                }
            }
            PanelLabel {
                objectName: "pickerFolder"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 34
                theme: picker.theme
                secondary: true
                text: decodeURIComponent(String(entries.folder).replace(/^file:\/\//, ""))
                wrapMode: Text.NoWrap
                elide: Text.ElideMiddle
            }
        }
        Rectangle {
            anchors.top: pathRow.bottom
            anchors.topMargin: 10
            anchors.bottom: buttons.top
            anchors.bottomMargin: 10
            width: parent.width
            radius: 8
            color: Qt.rgba(0, 0, 0, 0.18)
            clip: true

            ListView {
                id: list
                objectName: "pickerEntries"
                anchors.fill: parent
                anchors.margins: 4
                model: entries
                ScrollBar.vertical: ScrollBar {}
                delegate: Rectangle {
                    required property string fileName
                    required property url fileUrl
                    required property bool fileIsDir
                    objectName: "pickerEntry:" + fileName
                    width: list.width
                    height: 28
                    radius: 6
                    color: picker.isChosen(fileUrl)
                           ? Qt.rgba(picker.theme ? picker.theme.accent.r : 1, picker.theme ? picker.theme.accent.g : 0.42,
                                     picker.theme ? picker.theme.accent.b : 0.24, 0.35)
                           : "transparent"
                    Accessible.role: Accessible.ListItem
                    Accessible.name: fileName
                    Row {
                        x: 8
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        PanelIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: fileIsDir ? "folder" : "waveform"
                            size: 16
                        }
                        PanelLabel {
                            anchors.verticalCenter: parent.verticalCenter
                            width: list.width - 48
                            theme: picker.theme
                            text: fileName
                            wrapMode: Text.NoWrap
                            elide: Text.ElideMiddle
                        }
                    }
                    TapHandler {
                        onTapped: picker.toggle(fileUrl)
                        onDoubleTapped: if (fileIsDir) picker.openFolder(fileUrl)
                    }
                }
            }
        }
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            spacing: 8
            OrvinCTAButton {
                objectName: "pickerCancel"
                theme: picker.theme
                primary: false
                text: "Cancel"
                onClicked: picker.visible = false
            }
            OrvinCTAButton {
                objectName: "pickerOpen"
                theme: picker.theme
                text: "Open"
                enabled: picker.chosen.length > 0
                onClicked: picker.accept()
            }
        }
    }
}
