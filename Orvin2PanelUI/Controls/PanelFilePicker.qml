import QtQuick
import QtQuick.Controls
import Qt.labs.folderlistmodel
import Orvin2.Panel

// The panel's own file picker, in the panel's colours, in place of the system's dialogs: one window
// listing a folder (shown by its path above the list, "~" standing for the home folder) with its
// sub-folders first and hidden entries left out. Every folder row ends in an arrow that opens the
// folder on a single click; a double click on a folder row opens it too.
//
// `mode` says what is chosen:
// - "files": any number of files and folders together, which the system's dialog cannot do; a
//   click selects or deselects an entry.
// - "file": one file matching `nameFilters`; a click selects it instead of the one chosen before (a
//   double click also accepts it), a click on a folder row opens the folder.
// - "folder": one folder; only folders are listed, a click selects one, and accepting without a
//   selection chooses the listed folder itself.
// - "save": a file to write: the name field below the list starts with `fileName`, a click on a
//   listed file takes its name, and `defaultSuffix` is added to a name without a suffix of its own.
//   A name that would lead out of the listed folder (a "/", "." or "..") cannot be accepted; the
//   accept button reads "Replace" while the named file exists. With `fileTypes`, a pop-up below
//   the name offers them in their order, the first chosen when the picker shows: the saved name
//   ends in the chosen type's suffix (in place of another offered type's, and always, so a name
//   with a dot of its own keeps its type too), a change of type changes the suffix typed in the
//   field, and only files of the chosen type are listed.
// The accept button (`acceptLabel`) hands the chosen items over through `picked(urls)`, in the
// listed order, and closes; "Cancel" or closing the window hands nothing over. It opens in
// `startFolder`, else in the home folder, and reads that folder afresh each time it shows. A
// `message` shows under the folder's path; with `canCreateFolders` "New Folder" asks for a name and
// makes that folder in the listed one, selected.
Window {
    id: picker
    property QtObject theme
    property string mode: "files"
    // Name patterns of the files listed ("*.ptx"); every file when empty. Folders are always listed.
    property var nameFilters: []
    property string acceptLabel: "Open"
    // The icon of a listed file.
    property string fileSymbol: "waveform"
    // Where it opens; the home folder when empty.
    property url startFolder
    // In the "save" mode: the name proposed when the picker shows, and the suffix a typed name gets
    // when it has none.
    property string fileName
    property string defaultSuffix
    // In the "save" mode: the file types offered ({"label", "suffix"}), in order; empty: none to
    // choose, `defaultSuffix` and `nameFilters` serve.
    property var fileTypes: []
    property int chosenType: 0
    readonly property string chosenSuffix: saves && fileTypes.length > 0 ? String(fileTypes[Math.min(chosenType, fileTypes.length - 1)].suffix) : ""
    // A line saying what to choose, under the folder's path; none when empty.
    property string message
    property bool canCreateFolders: false
    // The name field asks for a new folder's name (rather than a file's, in the "save" mode).
    property bool namesFolder: false
    // The chosen items' URLs (as text), in the order they were chosen.
    property var chosen: []
    // The folder listed. Kept here rather than read back from the model, whose change notice does
    // not come for the first folder it is given.
    property url folder
    // The home folder's path when the picker was shown: the listed folder reads "~" for it.
    property string homePath
    readonly property bool choosesOne: mode !== "files"
    readonly property bool saves: mode === "save"
    // The file the "save" mode writes, or an empty URL while the typed name names none.
    readonly property url savedFile: !saves ? ""
                                     : chosenSuffix.length > 0 ? ControlRules.savedFile(folder, typedName(nameField.text), "")
                                     : ControlRules.savedFile(folder, nameField.text, defaultSuffix)
    // Read again whenever the listing changes or the picker shows.
    readonly property bool replaces: (entries.count, shownCount, saves && String(savedFile).length > 0 && ControlRules.isExistingFile(savedFile))
    property int shownCount: 0
    signal picked(var urls)

    width: 560
    height: 420
    minimumWidth: 300
    minimumHeight: 260
    modality: Qt.WindowModal
    transientParent: null
    color: theme ? theme.settingsSurface : "#2a2a2a"
    // Tooltips in the panel's colours, as in the panel itself.
    palette.toolTipBase: theme ? theme.settingsSurface : "#1f1f1f"
    palette.toolTipText: theme ? theme.primaryText : "#f2f2f5"
    PanelToolTipLook { theme: picker.theme }

    readonly property color textColor: theme ? theme.primaryText : "#f2f2f5"
    readonly property color quietTextColor: theme ? theme.secondaryText : "#8cf2f2f5"
    readonly property color accentColor: theme ? theme.accent : "#ff6b3d"

    function show() {
        picker.chosen = []
        const home = ControlRules.homeFolder()
        picker.homePath = picker.localPath(home)
        // The listing model keeps the folder it last read and relies on change notices: it misses a
        // folder replaced by another of the same name (nobody watches the new one) and can miss a
        // change that comes while it is still reading the folder. Letting go of the folder first
        // makes it read the one shown now.
        picker.folder = ""
        picker.folder = String(picker.startFolder).length > 0 ? picker.startFolder : home
        nameField.text = picker.fileName
        picker.chosenType = 0
        picker.namesFolder = false
        picker.shownCount += 1
        picker.visible = true
        picker.requestActivate()
        if (picker.saves) {
            nameField.forceActiveFocus()
            nameField.selectAll()
        }
    }
    // `text` ending in the chosen type's suffix, in place of another offered type's; a name the
    // picker refuses ("", ".", "..", one with a "/") is left for savedFile to refuse.
    function typedName(text) {
        const name = text.trim()
        if (name.length === 0 || name === "." || name === ".." || name.indexOf("/") >= 0) return name
        return picker.withoutOfferedSuffix(name) + "." + picker.chosenSuffix
    }
    function withoutOfferedSuffix(name) {
        for (let i = 0; i < picker.fileTypes.length; ++i) {
            const ending = "." + String(picker.fileTypes[i].suffix).toLowerCase()
            if (name.length > ending.length && name.toLowerCase().endsWith(ending)) return name.slice(0, name.length - ending.length)
        }
        return name
    }
    // Another type chosen: a suffix of an offered type typed in the field becomes the new one's.
    function chooseType(index) {
        const typed = nameField.text
        const bare = picker.withoutOfferedSuffix(typed.trim())
        picker.chosenType = index
        if (bare !== typed.trim()) nameField.text = bare + "." + picker.chosenSuffix
    }
    function localPath(url) {
        return decodeURIComponent(String(url).replace(/^file:\/\//, ""))
    }
    // A folder's path as the picker shows it, the home folder written "~".
    function shownPath(url) {
        const path = picker.localPath(url)
        if (picker.homePath.length === 0) return path
        if (path === picker.homePath) return "~"
        return path.startsWith(picker.homePath + "/") ? "~" + path.slice(picker.homePath.length) : path
    }
    function isChosen(url) {
        return picker.chosen.indexOf(String(url)) >= 0
    }
    function select(url, isDir) {
        if ((picker.mode === "file" || picker.saves) && isDir) {
            picker.openFolder(url)
            return
        }
        if (picker.saves) {
            nameField.text = decodeURIComponent(String(url).replace(/^.*\//, ""))
            return
        }
        const text = String(url)
        if (picker.choosesOne) {
            picker.chosen = [text]
            return
        }
        const at = picker.chosen.indexOf(text)
        const next = picker.chosen.slice()
        if (at >= 0) next.splice(at, 1)
        else next.push(text)
        picker.chosen = next
    }
    function askFolderName() {
        picker.namesFolder = true
        nameField.text = "New Folder"
        nameField.forceActiveFocus()
        nameField.selectAll()
    }
    // Makes the named folder in the listed one and selects it; a name that cannot be made stays to
    // be changed.
    function makeFolder() {
        const made = ControlRules.madeFolder(picker.folder, nameField.text)
        if (String(made).length === 0) return
        picker.namesFolder = false
        nameField.text = picker.fileName
        picker.chosen = [String(made)]
    }
    function openFolder(url) {
        picker.chosen = []
        picker.folder = url
    }
    readonly property bool canAccept: saves ? String(savedFile).length > 0 : chosen.length > 0 || mode === "folder"
    function accept() {
        if (!picker.canAccept) return
        if (picker.saves) {
            const file = picker.savedFile
            picker.visible = false
            picker.picked([file])
            return
        }
        const urls = []
        // A folder just made may not be listed yet; what was chosen stands.
        if (picker.choosesOne && picker.chosen.length > 0) urls.push(picker.chosen[0])
        else for (let i = 0; i < entries.count; ++i) {
            const url = entries.get(i, "fileUrl")
            if (picker.isChosen(url)) urls.push(url)
        }
        if (urls.length === 0 && picker.mode === "folder") urls.push(picker.folder)
        picker.visible = false
        if (urls.length > 0) picker.picked(urls)
    }

    Shortcut {
        sequence: "Escape"
        onActivated: picker.visible = false
    }

    FolderListModel {
        id: entries
        folder: picker.folder
        showDirs: true
        showFiles: picker.mode !== "folder"
        showDirsFirst: true
        showHidden: false
        showDotAndDotDot: false
        sortCaseSensitive: false
        nameFilters: picker.chosenSuffix.length > 0 ? ["*." + picker.chosenSuffix] : picker.nameFilters
    }

    // The picker stands for the system's open and save panels: a window of its own, attached to no
    // panel window, so it keeps the panel's cursors itself (a foreign cursor gives way over it).
    StandardCursorGuard {
        anchors.fill: parent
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
                color: picker.textColor
                font.weight: Font.DemiBold
                text: picker.shownPath(picker.folder)
                wrapMode: Text.NoWrap
                elide: Text.ElideMiddle
            }
        }
        PanelLabel {
            id: messageLine
            objectName: "pickerMessage"
            anchors.top: pathRow.bottom
            anchors.topMargin: visible ? 8 : 0
            width: parent.width
            height: visible ? implicitHeight : 0
            visible: picker.message.length > 0
            theme: picker.theme
            secondary: true
            text: picker.message
        }
        Rectangle {
            anchors.top: messageLine.bottom
            anchors.topMargin: 10
            anchors.bottom: nameRow.top
            anchors.bottomMargin: 10
            width: parent.width
            radius: 8
            color: Qt.rgba(0, 0, 0, 0.18)
            clip: true

            PanelLabel {
                objectName: "pickerEmpty"
                anchors.centerIn: parent
                visible: entries.status === FolderListModel.Ready && entries.count === 0
                theme: picker.theme
                secondary: true
                text: picker.mode === "folder" ? "No folders here" : "Nothing to choose here"
            }
            ListView {
                id: list
                objectName: "pickerEntries"
                anchors.fill: parent
                anchors.margins: 4
                model: entries
                ScrollBar.vertical: ScrollBar {}
                delegate: Rectangle {
                    id: row
                    required property string fileName
                    required property url fileUrl
                    required property bool fileIsDir
                    readonly property bool isChosen: picker.isChosen(fileUrl)
                    objectName: "pickerEntry:" + fileName
                    width: list.width
                    height: 28
                    radius: 6
                    color: isChosen ? Qt.rgba(picker.accentColor.r, picker.accentColor.g, picker.accentColor.b, 0.35)
                                    : "transparent"
                    Accessible.role: Accessible.ListItem
                    Accessible.name: fileName
                    Accessible.selected: isChosen
                    TapHandler {
                        onTapped: picker.select(row.fileUrl, row.fileIsDir)
                        onDoubleTapped: {
                            if (row.fileIsDir) picker.openFolder(row.fileUrl)
                            else if (picker.mode === "file" || picker.saves) picker.accept()
                        }
                    }
                    PanelIcon {
                        id: kindIcon
                        x: 8
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: row.fileIsDir ? "folder" : picker.fileSymbol
                        size: 16
                    }
                    PanelLabel {
                        anchors.left: kindIcon.right
                        anchors.leftMargin: 8
                        anchors.right: opener.left
                        anchors.rightMargin: 6
                        anchors.verticalCenter: parent.verticalCenter
                        theme: picker.theme
                        color: picker.textColor
                        text: row.fileName
                        wrapMode: Text.NoWrap
                        elide: Text.ElideMiddle
                    }
                    // Opens the folder on one click, also in the modes where a click on the row selects it.
                    Rectangle {
                        id: opener
                        objectName: "pickerOpenFolder:" + row.fileName
                        visible: row.fileIsDir
                        anchors.right: parent.right
                        anchors.rightMargin: 2
                        anchors.verticalCenter: parent.verticalCenter
                        width: visible ? 24 : 0
                        height: 24
                        radius: 5
                        color: openerArea.containsMouse ? Qt.rgba(1, 1, 1, 0.10) : "transparent"
                        Accessible.role: Accessible.Button
                        Accessible.name: "Open " + row.fileName
                        PanelIcon {
                            anchors.centerIn: parent
                            symbol: "chevron.right"
                            size: 12
                        }
                        // Takes the press, so the row under it neither selects nor opens on this click.
                        MouseArea {
                            id: openerArea
                            anchors.fill: parent
                            hoverEnabled: true
                            onClicked: picker.openFolder(row.fileUrl)
                        }
                    }
                }
            }
        }
        // The name of the file to write, in the "save" mode only.
        Row {
            id: nameRow
            anchors.bottom: typeRow.top
            readonly property bool shown: picker.saves || picker.namesFolder
            anchors.bottomMargin: shown ? 10 : 0
            width: parent.width
            height: shown ? nameField.implicitHeight : 0
            visible: shown
            spacing: 8
            PanelLabel {
                id: nameLabel
                anchors.verticalCenter: parent.verticalCenter
                theme: picker.theme
                color: picker.textColor
                text: picker.namesFolder ? "New folder:" : "Save as:"
            }
            PanelTextField {
                id: nameField
                objectName: "pickerName"
                width: parent.width - nameLabel.width - 8
                theme: picker.theme
                Accessible.name: picker.namesFolder ? "Folder name" : "File name"
                onAccepted: picker.namesFolder ? picker.makeFolder() : picker.accept()
            }
        }
        // The type of the file to write, in the "save" mode with types to choose from.
        Row {
            id: typeRow
            anchors.bottom: buttons.top
            readonly property bool shown: picker.saves && !picker.namesFolder && picker.fileTypes.length > 1
            anchors.bottomMargin: shown ? 10 : 0
            width: parent.width
            height: shown ? typePopUp.implicitHeight : 0
            visible: shown
            spacing: 8
            PanelLabel {
                anchors.verticalCenter: parent.verticalCenter
                theme: picker.theme
                color: picker.textColor
                text: "File type:"
            }
            PanelPopUp {
                id: typePopUp
                objectName: "pickerFileType"
                anchors.verticalCenter: parent.verticalCenter
                theme: picker.theme
                title: "File type"
                // The types by their place in `fileTypes`.
                items: picker.fileTypes.map((type, index) => index)
                itemTitle: index => index >= 0 && index < picker.fileTypes.length ? String(picker.fileTypes[index].label) : ""
                selection: picker.chosenType
                onPicked: index => picker.chooseType(index)
            }
        }
        OrvinCTAButton {
            objectName: "pickerNewFolder"
            visible: picker.canCreateFolders
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            theme: picker.theme
            primary: false
            text: picker.namesFolder ? "Create" : "New Folder"
            onClicked: picker.namesFolder ? picker.makeFolder() : picker.askFolderName()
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
                text: picker.replaces ? "Replace" : picker.acceptLabel
                enabled: picker.canAccept
                onClicked: picker.accept()
            }
        }
    }
}
