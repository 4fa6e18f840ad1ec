import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The Export pane: how export categories find their stems (one bus each, or routing folders soloed
// together), the session template row, and the export category table. Everything is the pane
// service's (`panes`, a SettingsPanesModel) and the store's source mode; each edit is written at once.
Flickable {
    id: exportPane
    objectName: "ExportSettingsPane"
    OnboardingScrollFollower.followsOnboardingTarget: true
    property QtObject theme
    property QtObject settingsWindow
    readonly property QtObject panes: settingsWindow ? (settingsWindow.paneServicesRevision, settingsWindow.paneService("settingsPanes")) : null
    readonly property QtObject store: settingsWindow ? settingsWindow.store : null
    readonly property bool foldersMode: store !== null && store.exportCategorySourceMode === "folders"
    // The selected categories' ids.
    property var selectedIds: []
    contentHeight: column.implicitHeight + 40
    clip: true
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

    // The menu for the rows `ids` (none: the space below the rows).
    function openMenu(ids) {
        if (ids.length === 0) {
            exportTableMenu.popup()
        } else {
            exportRowsMenu.ids = ids
            exportRowsMenu.popup()
        }
    }
    function removeRows(ids) {
        panes.removeExportRows(ids)
        selectedIds = selectedIds.filter((id) => ids.indexOf(id) < 0)
    }

    Column {
        id: column
        x: 20; y: 12
        width: exportPane.width - 40
        spacing: 6

        SettingsSectionHeader { theme: exportPane.theme; text: "Mode & template" }
        SettingsRow {
            theme: exportPane.theme
            title: "Export mode"
            PanelPopUp {
                objectName: "exportModePopUp"
                theme: exportPane.theme
                title: "Export mode"
                items: ["routing", "folders"]
                itemTitle: (mode) => exportPane.panes ? exportPane.panes.exportModeTitleOf(mode) : ""
                Binding on selection { value: exportPane.store ? exportPane.store.exportCategorySourceMode : "routing" }
                onSelectionChanged: if (exportPane.store && selection !== exportPane.store.exportCategorySourceMode) exportPane.store.exportCategorySourceMode = selection
            }
        }
        ProToolsTemplateSettingsRow { theme: exportPane.theme; panes: exportPane.panes; settingsWindow: exportPane.settingsWindow }
        SettingsFootnote { objectName: "exportModeFootnote"; theme: exportPane.theme; note: exportPane.panes ? exportPane.panes.exportModeFootnote : "" }
        ProToolsTemplateStatusFooter { width: parent.width; theme: exportPane.theme; panes: exportPane.panes }

        SettingsSectionHeader { theme: exportPane.theme; text: "Categories" }
        InlineWarningLabel {
            objectName: "exportFolderFailure"
            visible: exportPane.foldersMode && exportPane.panes !== null && exportPane.panes.exportFolderFailure.length > 0
            width: parent.width
            theme: exportPane.theme
            message: exportPane.panes ? exportPane.panes.exportFolderFailure : ""
        }
        Rectangle {
            objectName: "exportCategoryTable"
            OnboardingAnchor.id: "settingsExportCategories"
            width: parent.width
            height: Math.max(exportTable.count, 4) * 36 + 40
            radius: 10
            color: "transparent"
            border.color: exportPane.theme ? exportPane.theme.divider : "#3a3b3e"
            ToolTip.text: exportPane.panes ? exportPane.panes.exportTableHelp : ""
            ToolTip.visible: tableHover.hovered && !exportRowsMenu.visible && !exportTableMenu.visible
            ToolTip.delay: 800
            HoverHandler { id: tableHover }
            // Right-click below the last row: only "Add Category" (a row opens its own menu).
            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: (point) => {
                    const at = exportTable.mapFromItem(parent, point.position)
                    if (exportTable.itemAt(at.x + exportTable.contentX, at.y + exportTable.contentY) === null) exportPane.openMenu([])
                }
            }
            ListView {
                id: exportTable
                objectName: "exportCategoryList"
                anchors.fill: parent
                anchors.margins: 4
                clip: true
                // The Delete command (a tapped row has the focus; keys it leaves come here): the
                // selected categories go, as with the minus button.
                Keys.onDeletePressed: event => {
                    if (exportPane.panes && exportPane.panes.canRemoveExportRows(exportPane.selectedIds))
                        exportPane.removeRows(exportPane.selectedIds)
                }
                Keys.onPressed: event => {
                    if (event.key !== Qt.Key_Backspace) return
                    event.accepted = true
                    if (exportPane.panes && exportPane.panes.canRemoveExportRows(exportPane.selectedIds))
                        exportPane.removeRows(exportPane.selectedIds)
                }
                model: exportPane.panes ? exportPane.panes.exportRows : null
                header: Row {
                    spacing: 8
                    height: 28
                    PanelLabel { width: 240; theme: exportPane.theme; secondary: true; font.pixelSize: 11; text: "Category" }
                    Item { width: 16; height: 1 }
                    PanelLabel { objectName: "referenceColumnTitle"; width: 200; theme: exportPane.theme; secondary: true; font.pixelSize: 11
                                 text: exportPane.panes ? exportPane.panes.referenceColumnTitle : "" }
                }
                // One row per category, kept while the category lives: typing into its name and an
                // open picker survive every store change.
                delegate: Rectangle {
                    id: exportRow
                    required property string categoryId
                    required property string categoryName
                    required property var colorArgb
                    required property var route
                    required property var folders
                    readonly property bool selected: exportPane.selectedIds.indexOf(categoryId) >= 0
                    objectName: "exportRow:" + categoryName
                    width: exportTable.width
                    height: 36
                    radius: 6
                    color: selected ? (exportPane.theme ? exportPane.theme.accent : "#ff6b3d") : "transparent"
                    TapHandler {
                        onTapped: (point, button) => {
                            const ids = exportPane.selectedIds.slice()
                            if (point.modifiers & (Qt.ControlModifier | Qt.MetaModifier | Qt.ShiftModifier)) {
                                const at = ids.indexOf(exportRow.categoryId)
                                if (at >= 0) ids.splice(at, 1); else ids.push(exportRow.categoryId)
                                exportPane.selectedIds = ids
                            } else {
                                exportPane.selectedIds = [exportRow.categoryId]
                            }
                            // The row, not the list: the list would hand the focus back to a name field.
                            exportRow.forceActiveFocus()
                        }
                    }
                    TapHandler {
                        acceptedButtons: Qt.RightButton
                        onTapped: exportPane.openMenu(exportRow.selected ? exportPane.selectedIds : [exportRow.categoryId])
                    }
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        Row {
                            width: 240
                            spacing: 8
                            anchors.verticalCenter: parent.verticalCenter
                            ProToolsColorSwatchPicker {
                                objectName: "colorSwatch"
                                width: 34
                                anchors.verticalCenter: parent.verticalCenter
                                theme: exportPane.theme
                                Binding on argb { value: Number(exportRow.colorArgb) >>> 0 }
                                onArgbChanged: {
                                    if ((argb >>> 0) !== (Number(exportRow.colorArgb) >>> 0))
                                        exportPane.panes.setExportColor(exportRow.categoryId, argb)
                                }
                            }
                            TextField {
                                objectName: "nameField"
                                width: 198
                                Accessible.name: "Category name"
                                background: null
                                color: exportPane.theme ? exportPane.theme.primaryText : "white"
                                Binding on text { value: exportRow.categoryName }
                                onTextEdited: exportPane.panes.setExportName(exportRow.categoryId, text)
                            }
                        }
                        PanelLabel {
                            width: 16
                            anchors.verticalCenter: parent.verticalCenter
                            theme: exportPane.theme
                            secondary: true
                            text: "\u2192"
                            Accessible.name: exportPane.foldersMode ? "solos" : "captured from"
                        }
                        RouteDestinationPicker {
                            objectName: "sourcePicker"
                            visible: !exportPane.foldersMode
                            width: 200
                            anchors.verticalCenter: parent.verticalCenter
                            theme: exportPane.theme
                            subject: "route"
                            options: exportPane.panes ? exportPane.panes.exportRouteOptions : []
                            selection: exportRow.route
                            ToolTip.text: "The Pro Tools bus this category\u2019s stem is captured from"
                            ToolTip.visible: sourceHover.hovered
                            ToolTip.delay: 800
                            HoverHandler { id: sourceHover }
                            onSelectionPicked: (route) => exportPane.panes.setExportRoute(exportRow.categoryId, route)
                        }
                        RoutingFolderPicker {
                            objectName: "folderPicker"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: exportPane.foldersMode
                            width: 200
                            theme: exportPane.theme
                            options: exportPane.panes ? exportPane.panes.exportFolderOptions : []
                            selection: exportRow.folders
                            ToolTip.text: "The routing folders this category solos \u2014 Pro Tools propagates each one down its chain, and the stem is captured from the main output"
                            ToolTip.visible: folderHover.hovered
                            ToolTip.delay: 800
                            HoverHandler { id: folderHover }
                            onSelectionPicked: (names) => exportPane.panes.setExportFolders(exportRow.categoryId, names)
                        }
                    }
                }
            }
        }
        // The menus of the rows it was opened on and of the space below the rows.
        PanelMenu {
            id: exportRowsMenu
            objectName: "exportRowsMenu"
            theme: exportPane.theme
            property var ids: []
            MenuItem {
                objectName: "menuRemoveCategory"
                text: "Remove Category"
                enabled: exportPane.panes !== null && (exportPane.panes.revision, exportPane.panes.canRemoveExportRows(exportRowsMenu.ids))
                onTriggered: exportPane.removeRows(exportRowsMenu.ids)
            }
        }
        PanelMenu {
            id: exportTableMenu
            objectName: "exportTableMenu"
            theme: exportPane.theme
            MenuItem {
                objectName: "menuAddCategory"
                text: "Add Category"
                onTriggered: exportPane.panes.addExportCategory()
            }
        }
        Row {
            spacing: 6
            OrvinChromeButton {
                objectName: "addExportCategory"
                theme: exportPane.theme
                text: "+"
                Accessible.name: "Add category"
                ToolTip.text: "Add a category"
                ToolTip.visible: addExportHover.hovered
                ToolTip.delay: 800
                HoverHandler { id: addExportHover }
                onClicked: exportPane.panes.addExportCategory()
            }
            OrvinChromeButton {
                objectName: "removeExportCategory"
                theme: exportPane.theme
                text: "\u2212"
                Accessible.name: "Remove category"
                ToolTip.text: "Remove the selected category"
                ToolTip.visible: removeExportHover.hovered
                ToolTip.delay: 800
                HoverHandler { id: removeExportHover }
                enabled: exportPane.panes !== null && (exportPane.panes.revision, exportPane.panes.canRemoveExportRows(exportPane.selectedIds))
                opacity: enabled ? 1 : 0.4
                onClicked: exportPane.removeRows(exportPane.selectedIds)
            }
        }
        OrvinChromeButton {
            objectName: "rebuildExportButton"
            width: parent.width
            leading: true
            visible: exportPane.panes !== null && exportPane.panes.offersExportRebuild
            theme: exportPane.theme
            symbol: "arrow.counterclockwise"
            text: "Rebuild categories from current session"
            ToolTip.text: "Read categories, routes and colours from the session already open in Pro Tools. Anything set only here (sources, elements, folders) is replaced."
            ToolTip.visible: rebuildExportHover.hovered
            ToolTip.delay: 800
            HoverHandler { id: rebuildExportHover }
            onClicked: exportPane.panes.useCurrentSession()
        }
        SettingsFootnote { objectName: "exportCategoriesFootnote"; theme: exportPane.theme
                           note: exportPane.panes ? exportPane.panes.exportCategoriesFootnote : "" }
        Row {
            width: parent.width
            spacing: 5
            PanelIcon {
                id: exportCaptionSymbol
                objectName: "exportRouteCaptionSymbol"
                visible: symbol.length > 0
                anchors.verticalCenter: parent.verticalCenter
                size: 12
                symbol: exportPane.panes ? exportPane.panes.exportCaptionSymbol : ""
                color: exportPane.theme ? exportPane.theme.secondaryText : "#9a9a9a"
            }
            PanelLabel { objectName: "exportRouteCaption"; theme: exportPane.theme; secondary: true; font.pixelSize: 11
                         width: parent.width - (exportCaptionSymbol.visible ? exportCaptionSymbol.width + 5 : 0)
                         text: exportPane.panes ? exportPane.panes.exportCaption : "" }
        }
    }

}
