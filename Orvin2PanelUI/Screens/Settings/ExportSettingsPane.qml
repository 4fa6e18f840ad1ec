import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The Export pane: how export categories find their stems (one bus each, or routing folders soloed
// together), the session template row, and the export category table. Everything is the pane
// service's (`panes`, a SettingsPanesModel) and the store's source mode; each edit is written at once.
Flickable {
    id: exportPane
    objectName: "ExportSettingsPane"
    property QtObject theme
    property QtObject settingsWindow
    readonly property QtObject panes: settingsWindow ? (settingsWindow.paneServicesRevision, settingsWindow.paneService("settingsPanes")) : null
    readonly property QtObject store: settingsWindow ? settingsWindow.store : null
    readonly property bool foldersMode: store !== null && store.exportCategorySourceMode === "folders"
    property var selectedRows: []
    contentHeight: column.implicitHeight + 40
    clip: true
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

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
                itemTitle: (mode) => mode === "folders" ? "Folder" : "Routing"
                Binding on selection { value: exportPane.store ? exportPane.store.exportCategorySourceMode : "routing" }
                onSelectionChanged: if (exportPane.store && selection !== exportPane.store.exportCategorySourceMode) exportPane.store.exportCategorySourceMode = selection
            }
        }
        ProToolsTemplateSettingsRow { theme: exportPane.theme; panes: exportPane.panes }
        SettingsFootnote { objectName: "exportModeFootnote"; theme: exportPane.theme; note: exportPane.panes ? exportPane.panes.exportModeFootnote : "" }
        ProToolsTemplateStatusFooter { width: parent.width; theme: exportPane.theme; panes: exportPane.panes }

        SettingsSectionHeader { theme: exportPane.theme; text: "Categories" }
        Rectangle {
            objectName: "exportCategoryTable"
            width: parent.width
            height: Math.max(exportPane.panes ? exportPane.panes.exportRows.length : 0, 4) * 36 + 40
            radius: 10
            color: "transparent"
            border.color: exportPane.theme ? exportPane.theme.divider : "#3a3b3e"
            ListView {
                id: exportTable
                anchors.fill: parent
                anchors.margins: 4
                clip: true
                model: exportPane.panes ? exportPane.panes.exportRows : []
                header: Row {
                    spacing: 8
                    height: 28
                    PanelLabel { width: 240; theme: exportPane.theme; secondary: true; font.pixelSize: 11; text: "Category" }
                    Item { width: 16; height: 1 }
                    PanelLabel { objectName: "referenceColumnTitle"; width: 200; theme: exportPane.theme; secondary: true; font.pixelSize: 11
                                 text: exportPane.panes ? exportPane.panes.referenceColumnTitle : "" }
                }
                delegate: Rectangle {
                    id: exportRow
                    required property int index
                    required property var modelData
                    readonly property bool selected: exportPane.selectedRows.indexOf(index) >= 0
                    objectName: "exportRow:" + modelData.name
                    width: exportTable.width
                    height: 36
                    radius: 6
                    color: selected ? Qt.rgba(1, 0.42, 0.24, 0.18) : "transparent"
                    TapHandler {
                        onTapped: (point, button) => {
                            const rows = exportPane.selectedRows.slice()
                            if (point.modifiers & (Qt.ControlModifier | Qt.MetaModifier | Qt.ShiftModifier)) {
                                const at = rows.indexOf(exportRow.index)
                                if (at >= 0) rows.splice(at, 1); else rows.push(exportRow.index)
                                exportPane.selectedRows = rows
                            } else {
                                exportPane.selectedRows = [exportRow.index]
                            }
                        }
                    }
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        Row {
                            width: 240
                            spacing: 8
                            ProToolsColorSwatchPicker {
                                objectName: "colorSwatch"
                                width: 34
                                anchors.verticalCenter: parent.verticalCenter
                                theme: exportPane.theme
                                Binding on argb { value: Number(exportRow.modelData.colorArgb) >>> 0 }
                                onArgbChanged: {
                                    if ((argb >>> 0) !== (Number(exportRow.modelData.colorArgb) >>> 0))
                                        exportPane.panes.setExportColor(exportRow.index, argb)
                                }
                            }
                            TextField {
                                objectName: "nameField"
                                width: 198
                                Accessible.name: "Category name"
                                background: null
                                color: exportPane.theme ? exportPane.theme.primaryText : "white"
                                Binding on text { value: exportRow.modelData.name }
                                onTextEdited: exportPane.panes.setExportName(exportRow.index, text)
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
                        PanelPopUp {
                            objectName: "sourcePopUp"
                            visible: !exportPane.foldersMode
                            theme: exportPane.theme
                            title: "Source"
                            current: exportRow.modelData.route.length > 0 ? exportRow.modelData.route : "None"
                            items: exportPane.panes ? [...Array(exportPane.panes.exportRouteOptions.length).keys()] : []
                            itemTitle: (i) => (exportPane.panes ? exportPane.panes.exportRouteOptions[i] : "") || ""
                            onSelectionChanged: if (selection !== undefined) exportPane.panes.setExportRoute(exportRow.index, selection)
                        }
                        RoutingFolderPicker {
                            objectName: "folderPicker"
                            visible: exportPane.foldersMode
                            width: 200
                            theme: exportPane.theme
                            options: exportPane.panes ? exportPane.panes.exportFolderOptions : []
                            selection: exportRow.modelData.folders
                            onSelectionPicked: (names) => exportPane.panes.setExportFolders(exportRow.index, names)
                        }
                    }
                }
            }
        }
        Row {
            spacing: 6
            OrvinChromeButton {
                objectName: "addExportCategory"
                theme: exportPane.theme
                text: "+"
                Accessible.name: "Add category"
                onClicked: exportPane.panes.addExportCategory()
            }
            OrvinChromeButton {
                objectName: "removeExportCategory"
                theme: exportPane.theme
                text: "\u2212"
                Accessible.name: "Remove category"
                enabled: exportPane.panes !== null && (exportPane.panes.revision, exportPane.panes.canRemoveExportRows(exportPane.selectedRows))
                opacity: enabled ? 1 : 0.4
                onClicked: { exportPane.panes.removeExportRows(exportPane.selectedRows); exportPane.selectedRows = [] }
            }
        }
        OrvinChromeButton {
            objectName: "rebuildExportButton"
            visible: exportPane.panes !== null && exportPane.panes.offersExportRebuild
            theme: exportPane.theme
            text: "Rebuild categories from current session"
            onClicked: exportPane.panes.useCurrentSession()
        }
        SettingsFootnote { objectName: "exportCategoriesFootnote"; theme: exportPane.theme
                           note: exportPane.panes ? exportPane.panes.exportCategoriesFootnote : "" }
        PanelLabel { objectName: "exportRouteCaption"; theme: exportPane.theme; secondary: true; font.pixelSize: 11
                     width: parent.width; text: exportPane.panes ? exportPane.panes.exportCaption : "" }
    }

}
