import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The General pane: the version, the default folder of new imported sessions and custom export
// folders, the diagnostics export, and the restore of every setting behind a confirmation.
Flickable {
    id: generalPane
    objectName: "GeneralSettingsPane"
    property QtObject theme
    property QtObject settingsWindow
    property string section
    contentHeight: column.implicitHeight + 40
    clip: true

    StoredSetting {
        id: defaultFolder
        suite: generalPane.settingsWindow ? generalPane.settingsWindow.settingsDomain : ""
        key: "Orvin2.settings.defaultDestinationFolder"
        defaultValue: ""
    }
    readonly property string folderPath: String(defaultFolder.value)
    // The diagnostics export, once the window built it.
    readonly property QtObject diagnostics: settingsWindow && settingsWindow.paneServicesRevision >= 0
                                            ? settingsWindow.paneService("diagnostics") : null

    Column {
        id: column
        x: 20; y: 12
        width: generalPane.width - 40
        spacing: 6

        SettingsRow {
            id: versionRow
            theme: generalPane.theme
            title: "Version"
            // One line, shortened in the middle when the row is too narrow for it; selectable for copying.
            TextEdit {
                objectName: "versionText"
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.NoWrap
                text: versionMetrics.elidedText
                color: generalPane.theme ? generalPane.theme.secondaryText : "#9a9ca0"
                font: versionMetrics.font
                TextMetrics {
                    id: versionMetrics
                    font.pixelSize: 13
                    font.family: generalPane.theme ? generalPane.theme.fontFamily : "DejaVu Sans"
                    text: generalPane.settingsWindow ? generalPane.settingsWindow.versionDetail : ""
                    elide: Qt.ElideMiddle
                    // The row keeps its title ("Version") and 12 points beside it.
                    elideWidth: Math.max(versionRow.width - 80, 40)
                }
            }
        }

        SettingsSectionHeader { theme: generalPane.theme; text: "Files" }
        SettingsRow {
            theme: generalPane.theme
            title: "Default folder"
            Row {
                spacing: 8
                Text {
                    objectName: "defaultFolderLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: generalPane.folderPath.length > 0 ? generalPane.folderPath.replace(/\/+$/, "").split("/").pop() : "Not set"
                    color: generalPane.folderPath.length > 0 ? (generalPane.theme ? generalPane.theme.primaryText : "#e6e7e9")
                                                             : (generalPane.theme ? generalPane.theme.secondaryText : "#9a9ca0")
                    font.pixelSize: 13
                    ToolTip.visible: folderHover.hovered
                    ToolTip.text: generalPane.folderPath.length > 0 ? generalPane.folderPath : "No default folder set"
                    HoverHandler { id: folderHover }
                }
                OrvinChromeButton { objectName: "chooseDefaultFolder"; theme: generalPane.theme; text: "Choose\u2026"; onClicked: defaultFolderPicker.choose() }
                OrvinChromeButton {
                    objectName: "clearDefaultFolder"
                    visible: generalPane.folderPath.length > 0
                    theme: generalPane.theme
                    text: "Clear"
                    onClicked: defaultFolder.value = ""
                }
            }
        }
        SettingsFootnote { theme: generalPane.theme; note: "Pre-filled for new imported sessions and for custom export folders." }

        SettingsSectionHeader { theme: generalPane.theme; text: "Diagnostics" }
        Row {
            spacing: 8
            OrvinChromeButton {
                objectName: "exportDiagnosticsButton"
                theme: generalPane.theme
                text: "Export Debug Logs\u2026"
                enabled: generalPane.diagnostics !== null && !generalPane.diagnostics.exporting
                onClicked: {
                    diagnosticsPicker.startFolder = generalPane.diagnostics.startFolder
                    diagnosticsPicker.show()
                }
            }
            PanelSpinner {
                objectName: "diagnosticsProgress"
                visible: generalPane.diagnostics !== null && generalPane.diagnostics.exporting
                running: visible
                width: 14
                height: 14
                anchors.verticalCenter: parent.verticalCenter
                color: generalPane.theme ? generalPane.theme.secondaryText : "#9a9ca0"
            }
        }
        SettingsFootnote { theme: generalPane.theme; note: "A record of what Orvin did. Export it as one .zip when you report a problem." }

        SettingsSectionHeader { theme: generalPane.theme; text: "Reset" }
        // Destructive: its label is red. It stands alone at the row's leading edge.
        OrvinChromeButton {
            objectName: "restoreAllButton"
            theme: generalPane.theme
            Accessible.name: "Restore All Settings\u2026"
            onClicked: restoreDialog.isPresented = true
            PanelLabel {
                objectName: "restoreAllLabel"
                theme: generalPane.theme
                text: "Restore All Settings\u2026"
                color: "#ff453a"
                wrapMode: Text.NoWrap
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        SettingsFootnote { theme: generalPane.theme; note: "Restores every preference and category. Your account, onboarding progress and project files are kept." }
    }

    PanelFilePicker {
        id: defaultFolderPicker
        objectName: "defaultFolderPicker"
        theme: generalPane.theme
        title: "Default Folder"
        mode: "folder"
        acceptLabel: "Choose"
        // Opens in the default folder while one is set, else where the last one was chosen.
        function choose() {
            startFolder = generalPane.folderPath.length > 0 ? "file://" + generalPane.folderPath
                        : generalPane.settingsWindow ? generalPane.settingsWindow.rememberedFolder("defaultFolderSetting") : ""
            show()
        }
        onPicked: urls => {
            defaultFolder.value = decodeURIComponent(String(urls[0]).replace(/^file:\/\//, ""))
            if (generalPane.settingsWindow) generalPane.settingsWindow.rememberPick("defaultFolderSetting", urls[0])
        }
    }
    PanelFilePicker {
        id: diagnosticsPicker
        objectName: "diagnosticsFolderPicker"
        theme: generalPane.theme
        title: "Export Debug Logs"
        mode: "folder"
        acceptLabel: "Export"
        message: "Choose where to save the diagnostics ZIP."
        canCreateFolders: true
        onPicked: urls => generalPane.diagnostics.exportTo(urls[0])
    }
    // Up while the last export's failure stands; however it is dismissed, the failure is cleared.
    OrvinDialogCard {
        id: diagnosticsErrorDialog
        objectName: "diagnosticsErrorDialog"
        theme: generalPane.theme
        title: "Couldn't export debug logs"
        message: generalPane.diagnostics ? generalPane.diagnostics.errorMessage : ""
        buttons: [{ label: "OK", role: "standard", isDefault: true }]
        onIsPresentedChanged: if (!isPresented && generalPane.diagnostics) generalPane.diagnostics.dismissError()
    }
    function showDiagnosticsError() {
        diagnosticsErrorDialog.isPresented = diagnostics !== null && diagnostics.errorMessage.length > 0
    }
    onDiagnosticsChanged: showDiagnosticsError()
    Component.onCompleted: showDiagnosticsError()
    Connections {
        target: generalPane.diagnostics
        function onErrorMessageChanged() { generalPane.showDiagnosticsError() }
    }
    OrvinDialogCard {
        id: restoreDialog
        objectName: "restoreDialog"
        theme: generalPane.theme
        title: "Restore all settings?"
        message: "Import and export settings, categories, templates, Visualizer options, shortcuts and startup preferences return to their defaults. Your account and onboarding progress are not changed."
        buttons: [{ label: "Cancel", role: "cancel", isDefault: true },
                  { label: "Restore All Settings", role: "destructive", isDefault: false, action: () => generalPane.settingsWindow.restoreAllSettings() }]
    }
}
