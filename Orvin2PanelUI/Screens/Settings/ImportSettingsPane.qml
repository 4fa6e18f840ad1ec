import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The Import & Organize pane: placement mode and session template, the Track Presets folder (in
// the track-preset mode), the category table, the Pro Tools, naming and colour options, audio
// normalising and the stereo-to-mono rules. Everything is the pane service's (`panes`, a
// SettingsPanesModel): this file lays out and binds; each edit is written at once.
Flickable {
    id: importPane
    objectName: "ImportSettingsPane"
    OnboardingScrollFollower.followsOnboardingTarget: true
    property QtObject theme
    property QtObject settingsWindow
    readonly property QtObject panes: settingsWindow ? (settingsWindow.paneServicesRevision, settingsWindow.paneService("settingsPanes")) : null
    readonly property int revision: panes ? panes.revision : 0
    // The selected categories' ids.
    property var selectedIds: []
    // What the table's Destination column edits follows the placement mode (output, track preset,
    // template track); a change of it rebuilds the table from scratch, which forgets its selection
    // and whatever its rows had open.
    readonly property int destinationKind: panes ? panes.mode : 0
    onDestinationKindChanged: {
        selectedIds = []
        importTable.model = null
        importTable.model = Qt.binding(() => importPane.panes ? importPane.panes.importRows : null)
    }
    contentHeight: column.implicitHeight + 40
    clip: true
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

    // Every option, read once per change: each read of the service's list builds all of them anew,
    // and every option row looks its own up.
    readonly property var options: (revision, panes ? Array.from(panes.options) : [])

    function option(key) {
        const all = importPane.options
        for (let i = 0; i < all.length; ++i) if (all[i].key === key) return all[i]
        return ({ title: "", labels: [], chosen: -1, current: "" })
    }

    // The selection after a click on row `id`: with a modifier it toggles the row, else it is the row alone.
    function tapped(id, modifiers) {
        if (!(modifiers & (Qt.ControlModifier | Qt.MetaModifier | Qt.ShiftModifier))) return [id]
        const ids = selectedIds.slice()
        const at = ids.indexOf(id)
        if (at >= 0) ids.splice(at, 1); else ids.push(id)
        return ids
    }
    // The menu for the rows `ids` (none: the space below the rows).
    function openMenu(ids) {
        if (ids.length === 0) {
            importTableMenu.popup()
        } else if (ids.length === 1) {
            importRowMenu.categoryId = ids[0]
            importRowMenu.popup()
        } else {
            importRowsMenu.ids = ids
            importRowsMenu.popup()
        }
    }
    function removeRows(ids) {
        panes.removeImportRows(ids)
        selectedIds = selectedIds.filter((id) => ids.indexOf(id) < 0)
    }

    PanelFilePicker {
        id: presetFolderPicker
        objectName: "presetFolderPicker"
        theme: importPane.theme
        title: "Track Presets Folder"
        mode: "folder"
        acceptLabel: "Choose"
        // Opens where the last track-presets folder was chosen, and remembers where this one is.
        function choose() {
            startFolder = importPane.settingsWindow ? importPane.settingsWindow.rememberedFolder("trackPresetsFolder") : ""
            show()
        }
        onPicked: urls => {
            if (importPane.settingsWindow) importPane.settingsWindow.rememberPick("trackPresetsFolder", urls[0])
            importPane.panes.setPresetFolder(urls[0])
        }
    }

    Column {
        id: column
        x: 20; y: 12
        width: importPane.width - 40
        spacing: 6

        // ---- Mode & template ----
        SettingsSectionHeader { theme: importPane.theme; text: "Mode & template" }
        SettingsRow {
            theme: importPane.theme
            title: "Placement mode"
            PanelPopUp {
                objectName: "placementModePopUp"
                theme: importPane.theme
                title: "Placement mode"
                items: [0, 1, 2]
                itemTitle: (i) => importPane.panes ? importPane.panes.importModeTitle(i) : ""
                Binding on selection { value: importPane.panes ? importPane.panes.mode : 0 }
                onSelectionChanged: if (importPane.panes && selection !== importPane.panes.mode) importPane.panes.mode = selection
            }
        }
        SettingsRow {
            objectName: "moveIntoFoldersRow"
            visible: importPane.panes !== null && importPane.panes.mode === 0
            theme: importPane.theme
            title: "Move into routing folders"
            help: "When a category's bus is a routing folder's input, its tracks are created inside that folder. Off: tracks are still routed to the bus, but stay outside the folder."
            PanelSwitch {
                objectName: "moveIntoFoldersSwitch"
                Binding on checked { value: importPane.panes ? importPane.panes.moveIntoMatchingFolders : true }
                onToggled: importPane.panes.moveIntoMatchingFolders = checked
            }
        }
        ProToolsTemplateSettingsRow { theme: importPane.theme; panes: importPane.panes; settingsWindow: importPane.settingsWindow }
        SettingsFootnote { objectName: "modeFootnote"; theme: importPane.theme; note: importPane.panes ? importPane.panes.modeFootnote : "" }
        InlineWarningLabel {
            objectName: "missingSourceWarning"
            visible: importPane.panes !== null && importPane.panes.showsMissingSourceWarning
            width: parent.width
            theme: importPane.theme
            message: "Match template needs reference audio tracks in the current session."
        }
        ProToolsTemplateStatusFooter { width: parent.width; theme: importPane.theme; panes: importPane.panes }

        // ---- Track presets ----
        Column {
            objectName: "trackPresetsSection"
            visible: importPane.panes !== null && importPane.panes.mode === 1
            width: parent.width
            spacing: 6
            SettingsSectionHeader { theme: importPane.theme; text: "Track presets" }
            SettingsRow {
                id: presetFolderRow
                theme: importPane.theme
                title: "Track presets folder"
                Row {
                    spacing: 8
                    // The folder's name on one line, shortened in the middle where the row leaves it
                    // too little room beside its title.
                    OrvinChromeButton {
                        objectName: "presetFolderButton"
                        anchors.verticalCenter: parent.verticalCenter
                        theme: importPane.theme
                        Accessible.name: presetFolderLabel.text
                        ToolTip.text: importPane.panes ? importPane.panes.presetFolderHelp : ""
                        ToolTip.visible: presetHover.hovered
                        HoverHandler { id: presetHover }
                        onClicked: presetFolderPicker.choose()
                        PanelLabel {
                            id: presetFolderLabel
                            objectName: "presetFolderLabel"
                            readonly property real room: presetFolderRow.width - presetFolderTitle.width - 12
                                                         - (resetPresetFolder.visible ? resetPresetFolder.width + 8 : 0) - 18
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.max(24, Math.min(implicitWidth, room))
                            theme: importPane.theme
                            text: importPane.panes ? importPane.panes.presetFolderLabel : ""
                            wrapMode: Text.NoWrap
                            elide: Text.ElideMiddle
                        }
                        TextMetrics {
                            id: presetFolderTitle
                            font.pixelSize: 13
                            font.family: importPane.theme ? importPane.theme.fontFamily : "DejaVu Sans"
                            text: presetFolderRow.title
                        }
                    }
                    // Plain: the symbol alone, in the secondary colour, with no button face.
                    PanelIcon {
                        id: resetPresetFolder
                        objectName: "resetPresetFolder"
                        visible: importPane.panes !== null && importPane.panes.hasCustomPresetFolder
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "xmark.circle.fill"
                        size: 14
                        color: importPane.theme ? importPane.theme.secondaryText : "#9a9ca0"
                        Accessible.role: Accessible.Button
                        Accessible.name: "Clear"
                        Accessible.description: resetPresetFolder.help
                        Accessible.onPressAction: importPane.panes.resetPresetFolder()
                        readonly property string help: "Go back to the folder Pro Tools saves Track Presets into (~/Documents/Pro Tools/Track Presets/Avid)."
                        ToolTip.text: help
                        ToolTip.visible: resetHover.hovered
                        HoverHandler { id: resetHover }
                        TapHandler { onTapped: importPane.panes.resetPresetFolder() }
                    }
                }
            }
            SettingsFootnote {
                objectName: "presetsFoundNote"
                visible: importPane.panes !== null && importPane.panes.presetsFoundNote.length > 0
                theme: importPane.theme
                note: importPane.panes ? importPane.panes.presetsFoundNote : ""
            }
            InlineWarningLabel {
                objectName: "noPresetsWarning"
                visible: importPane.panes !== null && importPane.panes.presetsFoundNote.length === 0
                width: parent.width
                theme: importPane.theme
                message: "No Track Presets (.ptxp) found in this folder. Save one in Pro Tools (right-click a track header \u25b8 Save Track Preset\u2026) or pick the folder they are in."
            }
            InlineWarningLabel {
                objectName: "recallWarning"
                visible: importPane.panes !== null && importPane.panes.showsRecallWarning
                width: parent.width
                theme: importPane.theme
                message: "Pro Tools\u2019 Recall menu only shows presets under ~/Documents/Pro Tools/Track Presets \u2014 presets in this folder may not be recallable."
            }
        }

        // ---- Categories ----
        Item {
            width: parent.width
            height: 30
            SettingsSectionHeader { theme: importPane.theme; text: "Categories"; anchors.left: parent.left; anchors.bottom: parent.bottom }
            Row {
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                spacing: 8
                PanelLabel { theme: importPane.theme; secondary: true; font.pixelSize: 11; text: "Strip silence for all categories"
                             anchors.verticalCenter: parent.verticalCenter }
                PanelSwitch {
                    objectName: "allStripSilenceSwitch"
                    Accessible.name: "Strip silence for every category"
                    ToolTip.text: "Turn strip silence on or off for every category"
                    ToolTip.visible: allStripHover.hovered
                    ToolTip.delay: 800
                    HoverHandler { id: allStripHover }
                    Binding on checked { value: importPane.panes ? importPane.panes.allStripSilence : false }
                    onToggled: importPane.panes.allStripSilence = checked
                }
            }
        }
        Rectangle {
            objectName: "importCategoryTable"
            OnboardingAnchor.id: "settingsImportCategories"
            width: parent.width
            height: Math.max(importTable.count, 4) * 36 + 40
            radius: 10
            color: "transparent"
            border.color: importPane.theme ? importPane.theme.divider : "#3a3b3e"
            ToolTip.text: "Instruments are matched against these categories from top to bottom: an instrument goes to the first category that claims it. Right-click a category to move it."
            ToolTip.visible: tableHover.hovered && !importRowMenu.visible && !importRowsMenu.visible && !importTableMenu.visible
            ToolTip.delay: 800
            HoverHandler { id: tableHover }
            // Right-click below the last row: only "Add Category" (a row opens its own menu).
            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: (point) => {
                    const at = importTable.mapFromItem(parent, point.position)
                    if (importTable.itemAt(at.x + importTable.contentX, at.y + importTable.contentY) === null) importPane.openMenu([])
                }
            }
            ListView {
                id: importTable
                objectName: "importCategoryList"
                anchors.fill: parent
                anchors.margins: 4
                clip: true
                // The Delete command (a tapped row has the focus; keys it leaves come here): the
                // selected categories go, as with the minus button.
                Keys.onDeletePressed: event => {
                    if (importPane.panes && importPane.panes.canRemoveImportRows(importPane.selectedIds))
                        importPane.removeRows(importPane.selectedIds)
                }
                Keys.onPressed: event => {
                    if (event.key !== Qt.Key_Backspace) return
                    event.accepted = true
                    if (importPane.panes && importPane.panes.canRemoveImportRows(importPane.selectedIds))
                        importPane.removeRows(importPane.selectedIds)
                }
                model: importPane.panes ? importPane.panes.importRows : null
                header: Row {
                    spacing: 8
                    height: 28
                    PanelLabel { width: 190; theme: importPane.theme; secondary: true; font.pixelSize: 11; text: "Category" }
                    PanelLabel { width: 60; theme: importPane.theme; secondary: true; font.pixelSize: 11; text: "Elements" }
                    PanelLabel { width: 180; theme: importPane.theme; secondary: true; font.pixelSize: 11; text: "Destination" }
                    PanelLabel { width: 92; theme: importPane.theme; secondary: true; font.pixelSize: 11; text: "Strip Silence" }
                }
                // One row per category, kept while the category lives: typing into its name and a
                // popover open on it survive every store change.
                delegate: Rectangle {
                    id: importRow
                    required property string categoryId
                    required property string categoryName
                    required property var colorArgb
                    required property int elementCount
                    required property bool stripSilence
                    required property var routeOptions
                    required property var selectedRoute
                    required property string templateTrack
                    required property string trackPreset
                    readonly property bool selected: importPane.selectedIds.indexOf(categoryId) >= 0
                    objectName: "importRow:" + categoryName
                    width: importTable.width
                    height: 36
                    radius: 6
                    color: selected ? (importPane.theme ? importPane.theme.accent : "#ff6b3d") : "transparent"
                    TapHandler {
                        onTapped: (point, button) => {
                            importPane.selectedIds = importPane.tapped(importRow.categoryId, point.modifiers)
                            // The row, not the list: the list would hand the focus back to a name field.
                            importRow.forceActiveFocus()
                        }
                    }
                    TapHandler {
                        acceptedButtons: Qt.RightButton
                        onTapped: importPane.openMenu(importRow.selected && importPane.selectedIds.length > 1
                                                      ? importPane.selectedIds : [importRow.categoryId])
                    }
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        Row {
                            width: 190
                            spacing: 8
                            anchors.verticalCenter: parent.verticalCenter
                            ProToolsColorSwatchPicker {
                                objectName: "colorSwatch"
                                visible: importPane.panes !== null && importPane.panes.mode !== 1
                                width: 34
                                anchors.verticalCenter: parent.verticalCenter
                                theme: importPane.theme
                                Binding on argb { value: Number(importRow.colorArgb) >>> 0 }
                                onArgbChanged: {
                                    if ((argb >>> 0) !== (Number(importRow.colorArgb) >>> 0))
                                        importPane.panes.setImportColor(importRow.categoryId, argb)
                                }
                            }
                            TextField {
                                objectName: "nameField"
                                width: 148
                                placeholderText: "Name"
                                background: null
                                color: importPane.theme ? importPane.theme.primaryText : "white"
                                Binding on text { value: importRow.categoryName }
                                onTextEdited: importPane.panes.setImportName(importRow.categoryId, text)
                            }
                        }
                        // The claimed words' count; its chevron and a faint fill show while the pointer is
                        // over it or its editor is open, easing out over 0.12 s.
                        AbstractButton {
                            id: elementsCell
                            objectName: "elementsCell"
                            readonly property bool lit: hovered || wordsEditor.visible
                            width: 60
                            height: 24
                            anchors.verticalCenter: parent.verticalCenter
                            hoverEnabled: true
                            Accessible.name: importRow.elementCount + " elements"
                            ToolTip.text: importRow.elementCount > 0 ? "The musical elements this category claims — click to edit"
                                          : "This category claims no elements, so no track lands in it and it prints nothing — click to add some"
                            ToolTip.visible: hovered
                            onClicked: wordsEditor.open()
                            HoverHandler { cursorShape: Qt.PointingHandCursor }
                            background: Rectangle {
                                objectName: "elementsCellFill"
                                radius: 5
                                readonly property color ink: importPane.theme ? importPane.theme.primaryText : "white"
                                color: Qt.rgba(ink.r, ink.g, ink.b, elementsCell.lit ? 0.07 : 0)
                                MicroFeedbackBehavior on color {
                                    duration: 120
                                    reduceMotion: importPane.theme ? importPane.theme.reduceMotion : false
                                }
                            }
                            Row {
                                x: 5
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 3
                                PanelLabel { theme: importPane.theme; anchors.verticalCenter: parent.verticalCenter
                                             text: String(importRow.elementCount) }
                                PanelIcon {
                                    objectName: "elementsChevron"
                                    anchors.verticalCenter: parent.verticalCenter
                                    symbol: "chevron.down"
                                    size: 10
                                    opacity: elementsCell.lit ? 0.6 : 0
                                    MicroFeedbackBehavior on opacity {
                                        duration: 120
                                        reduceMotion: importPane.theme ? importPane.theme.reduceMotion : false
                                    }
                                }
                            }
                            CategoryInstrumentsEditor {
                                id: wordsEditor
                                y: parent.height
                                theme: importPane.theme
                                panes: importPane.panes
                                categoryId: importRow.categoryId
                                categoryName: importRow.categoryName
                            }
                        }
                        RouteDestinationPicker {
                            objectName: "routePicker"
                            visible: importPane.panes !== null && importPane.panes.mode === 0
                            width: 180
                            anchors.verticalCenter: parent.verticalCenter
                            theme: importPane.theme
                            subject: "route"
                            options: importRow.routeOptions
                            selection: importRow.selectedRoute
                            ToolTip.text: "Default routing destination for this category"
                            ToolTip.visible: routeHover.hovered
                            ToolTip.delay: 800
                            HoverHandler { id: routeHover }
                            onSelectionPicked: (route) => importPane.panes.setImportRoute(importRow.categoryId, route)
                        }
                        TemplateTrackPicker {
                            objectName: "templateTrackPicker"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: importPane.panes !== null && importPane.panes.mode === 2
                            width: 180
                            theme: importPane.theme
                            tracks: importPane.panes ? importPane.panes.templateTrackOptions : []
                            chosenName: importRow.templateTrack
                            ToolTip.text: "The template audio track this category's tracks are duplicated from — inserts, sends, routing and automation come with the copy"
                            ToolTip.visible: templateTrackHover.hovered
                            ToolTip.delay: 800
                            HoverHandler { id: templateTrackHover }
                            onNamePicked: (name) => importPane.panes.setImportTemplateTrack(importRow.categoryId, name)
                        }
                        TrackPresetPicker {
                            objectName: "trackPresetPicker"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: importPane.panes !== null && importPane.panes.mode === 1
                            width: 180
                            theme: importPane.theme
                            presets: importPane.panes ? importPane.panes.trackPresetOptions : []
                            chosenName: importRow.trackPreset
                            ToolTip.text: "The Pro Tools Track Preset (.ptxp) recalled onto this category's tracks — read from the Track presets folder"
                            ToolTip.visible: trackPresetHover.hovered
                            ToolTip.delay: 800
                            HoverHandler { id: trackPresetHover }
                            onNamePicked: (name) => importPane.panes.setImportTrackPreset(importRow.categoryId, name)
                        }
                        PanelSwitch {
                            objectName: "stripSwitch"
                            anchors.verticalCenter: parent.verticalCenter
                            Accessible.name: "Strip silence"
                            ToolTip.text: "Trim leading and trailing silence from this category's tracks on import"
                            ToolTip.visible: rowStripHover.hovered
                            ToolTip.delay: 800
                            HoverHandler { id: rowStripHover }
                            Binding on checked { value: importRow.stripSilence }
                            onToggled: importPane.panes.setImportStripSilence(importRow.categoryId, checked, importPane.selectedIds)
                        }
                        OrvinChromeButton {
                            objectName: "stripSettingsButton"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: importRow.stripSilence
                            theme: importPane.theme
                            // A plain button: the symbol alone, in the secondary colour.
                            color: "transparent"
                            symbol: "slider.horizontal.3"
                            symbolColor: importPane.theme ? importPane.theme.secondaryText : "#9a9a9a"
                            Accessible.name: "Strip-silence settings"
                            ToolTip.text: "Strip-silence settings"
                            ToolTip.visible: stripHover.hovered
                            HoverHandler { id: stripHover }
                            onClicked: stripEditor.open()
                            CategoryStripSilenceEditor {
                                id: stripEditor
                                y: parent.height
                                theme: importPane.theme
                                panes: importPane.panes
                                categoryId: importRow.categoryId
                                selectedIds: importPane.selectedIds
                            }
                        }
                    }
                }
            }
        }
        // The menus of one row, of several selected rows and of the space below the rows.
        PanelMenu {
            id: importRowMenu
            objectName: "importRowMenu"
            theme: importPane.theme
            property string categoryId
            MenuItem {
                objectName: "menuMoveUp"
                text: "Move Up"
                enabled: importPane.panes !== null && (importPane.revision, importPane.panes.canMoveImportRow(importRowMenu.categoryId, -1))
                onTriggered: importPane.panes.moveImportRow(importRowMenu.categoryId, -1)
            }
            MenuItem {
                objectName: "menuMoveDown"
                text: "Move Down"
                enabled: importPane.panes !== null && (importPane.revision, importPane.panes.canMoveImportRow(importRowMenu.categoryId, 1))
                onTriggered: importPane.panes.moveImportRow(importRowMenu.categoryId, 1)
            }
            MenuSeparator {}
            MenuItem {
                objectName: "menuRemoveCategory"
                text: "Remove Category"
                enabled: importPane.panes !== null && (importPane.revision, importPane.panes.canRemoveImportRows([importRowMenu.categoryId]))
                onTriggered: importPane.removeRows([importRowMenu.categoryId])
            }
        }
        PanelMenu {
            id: importRowsMenu
            objectName: "importRowsMenu"
            theme: importPane.theme
            property var ids: []
            MenuItem {
                objectName: "menuRemoveCategories"
                text: "Remove Category"
                enabled: importPane.panes !== null && (importPane.revision, importPane.panes.canRemoveImportRows(importRowsMenu.ids))
                onTriggered: importPane.removeRows(importRowsMenu.ids)
            }
        }
        PanelMenu {
            id: importTableMenu
            objectName: "importTableMenu"
            theme: importPane.theme
            MenuItem {
                objectName: "menuAddCategory"
                text: "Add Category"
                onTriggered: importPane.panes.addImportCategory()
            }
        }
        Row {
            spacing: 6
            OrvinChromeButton {
                objectName: "addImportCategory"
                theme: importPane.theme
                text: "+"
                Accessible.name: "Add category"
                ToolTip.text: "Add a category"
                ToolTip.visible: addImportHover.hovered
                ToolTip.delay: 800
                HoverHandler { id: addImportHover }
                onClicked: importPane.panes.addImportCategory()
            }
            OrvinChromeButton {
                objectName: "removeImportCategory"
                theme: importPane.theme
                text: "\u2212"
                Accessible.name: "Remove category"
                ToolTip.text: "Remove the selected category"
                ToolTip.visible: removeImportHover.hovered
                ToolTip.delay: 800
                HoverHandler { id: removeImportHover }
                enabled: importPane.panes !== null && (importPane.revision, importPane.panes.canRemoveImportRows(importPane.selectedIds))
                opacity: enabled ? 1 : 0.4
                onClicked: importPane.removeRows(importPane.selectedIds)
            }
        }
        OrvinChromeButton {
            objectName: "categoriesActionButton"
            width: parent.width
            leading: true
            visible: importPane.panes !== null && importPane.panes.categoriesAction.length > 0
            theme: importPane.theme
            symbol: "arrow.counterclockwise"
            text: importPane.panes && importPane.panes.categoriesAction === "rebuild" ? "Rebuild categories from current session"
                                                                                     : "Restore default categories"
            ToolTip.text: importPane.panes && importPane.panes.categoriesAction === "rebuild"
                          ? "Read categories, routes and colours from the session already open in Pro Tools."
                          : "Replace the current category table with Orvin’s built-in categories, routes and colours. No personal template is attached; other Import settings are unchanged."
            ToolTip.visible: categoriesActionHover.hovered
            ToolTip.delay: 800
            HoverHandler { id: categoriesActionHover }
            onClicked: importPane.panes.runCategoriesAction()
        }
        SettingsFootnote { theme: importPane.theme; note: "Categories are matched from top to bottom." }
        Row {
            width: parent.width
            spacing: 5
            PanelIcon {
                id: importCaptionSymbol
                objectName: "importRouteCaptionSymbol"
                visible: symbol.length > 0
                anchors.verticalCenter: parent.verticalCenter
                size: 12
                symbol: importPane.panes ? importPane.panes.importCaptionSymbol : ""
                color: importPane.theme ? importPane.theme.secondaryText : "#9a9a9a"
            }
            PanelLabel { objectName: "importRouteCaption"; theme: importPane.theme; secondary: true; font.pixelSize: 11
                         width: parent.width - (importCaptionSymbol.visible ? importCaptionSymbol.width + 5 : 0)
                         text: importPane.panes ? importPane.panes.importCaption : "" }
        }

        // ---- Options ----
        SettingsSectionHeader { theme: importPane.theme; text: "Pro Tools" }
        Repeater { model: ["importAudio", "clipRenaming", "trackHeight"]; delegate: OptionRow {} }
        SettingsSectionHeader { theme: importPane.theme; text: "Naming & color" }
        Repeater { model: ["rename", "namingStyle", "colourStyle"]; delegate: OptionRow {} }

        SettingsSectionHeader { theme: importPane.theme; text: "Audio normalization" }
        SettingsRow {
            theme: importPane.theme
            title: "Normalize audio"
            PanelSwitch {
                objectName: "normalizeSwitch"
                Binding on checked { value: importPane.panes ? importPane.panes.normalizeEnabled : false }
                onToggled: importPane.panes.normalizeEnabled = checked
            }
        }
        Column {
            visible: importPane.panes !== null && importPane.panes.normalizeEnabled
            width: parent.width
            spacing: 4
            SettingsRow {
                theme: importPane.theme
                title: "Target level"
                Row {
                    spacing: 4
                    TextField {
                        objectName: "targetField"
                        width: 56
                        horizontalAlignment: TextInput.AlignRight
                        placeholderText: "0"
                        Accessible.name: "Target level, dBFS"
                        Binding on text { value: importPane.panes ? importPane.panes.targetText : "" }
                        onTextEdited: importPane.panes.targetTyped(text)
                        onAccepted: importPane.panes.targetSubmitted()
                        onActiveFocusChanged: if (importPane.panes) importPane.panes.targetFocusChanged(activeFocus)
                    }
                    PanelLabel { theme: importPane.theme; secondary: true; font.pixelSize: 11; text: "dBFS"
                                 anchors.verticalCenter: parent.verticalCenter }
                }
            }
            PanelLabel { theme: importPane.theme; secondary: true; font.pixelSize: 11; text: "The target can be set from \u221260 to +24 dBFS." }
            OptionRow { modelData: "normalizeMode" }
            SettingsRow {
                theme: importPane.theme
                title: "Show waveform at target level"
                PanelSwitch {
                    Binding on checked { value: importPane.panes ? importPane.panes.scalesWaveform : true }
                    onToggled: importPane.panes.scalesWaveform = checked
                }
            }
        }
        SettingsFootnote { theme: importPane.theme; note: "Peak puts the loudest sample at the target; RMS matches the average level and never clips. Playback previews the peak." }

        Column {
            objectName: "stereoSection"
            OnboardingAnchor.id: "settingsImportStereo"
            width: parent.width
            spacing: column.spacing
            SettingsSectionHeader { theme: importPane.theme; text: "Stereo-to-mono" }
            Repeater { model: ["monoContent", "hardLeft", "hardRight", "splitStereoContent"]; delegate: OptionRow {} }
            SettingsFootnote { theme: importPane.theme; note: "Always on: set a row to \u201cNo Conversion\u201d to leave that case alone. True stereo and mono are never touched." }
        }
    }


    component OptionRow: SettingsRow {
        id: optionRow
        required property string modelData
        readonly property var option: importPane.option(modelData)
        objectName: "option:" + modelData
        theme: importPane.theme
        title: option.title
        help: option.help || ""
        PanelPopUp {
            theme: importPane.theme
            title: optionRow.option.title
            current: optionRow.option.current
            items: importPane.panes ? [...Array(optionRow.option.labels.length).keys()] : []
            itemTitle: (i) => optionRow.option.labels[i] || ""
            Binding on selection { value: optionRow.option.chosen }
            onSelectionChanged: if (importPane.panes && selection !== optionRow.option.chosen && selection >= 0) importPane.panes.chooseOption(optionRow.modelData, selection)
        }
    }
}
