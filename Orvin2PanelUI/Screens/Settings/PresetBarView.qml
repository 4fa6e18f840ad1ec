import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The preset bar under the Import & Organize and Export panes: what presets are for, the presets
// menu (load, save as, delete, export to and import from a file) and the bar's one message. The
// behaviour is the bar model's (`bar`, a PresetBarModel).
Item {
    id: presetBarView
    property QtObject theme
    property QtObject bar
    readonly property color secondaryText: theme ? theme.secondaryText : "#9a9ca0"

    implicitHeight: column.implicitHeight + 20
    height: implicitHeight

    Rectangle { anchors.fill: parent; color: presetBarView.theme ? presetBarView.theme.settingsSurface : "#1f1f1f" }
    Rectangle { width: parent.width; height: 1; color: presetBarView.theme ? presetBarView.theme.divider : "#3a3b3e" }

    Column {
        id: column
        x: 20; y: 10
        width: parent.width - 40
        spacing: 6
        Row {
            width: parent.width
            spacing: 8
            Text {
                width: parent.width - menuButton.width - 8
                anchors.verticalCenter: parent.verticalCenter
                wrapMode: Text.WordWrap
                textFormat: Text.StyledText
                font.pixelSize: 11
                color: presetBarView.secondaryText
                text: "<b>Your settings save themselves. </b><font color=\"#999b9f\">An OrvinPreset is a copy you can carry to another project or computer.</font>"
            }
            OrvinChromeButton {
                id: menuButton
                objectName: "presetMenuButton"
                theme: presetBarView.theme
                text: presetBarView.bar ? presetBarView.bar.label : "Presets"
                onClicked: presetMenu.popup(menuButton, 0, menuButton.height)
                ToolTip.visible: hovered.hovered
                ToolTip.text: "Move these settings to or from an OrvinPreset file \u2014 your settings are already saved."
                HoverHandler { id: hovered }
                PanelIcon { symbol: "chevron.down"; size: 10; anchors.verticalCenter: parent.verticalCenter }
            }
        }
        Row {
            objectName: "presetMessage"
            visible: presetBarView.bar !== null && presetBarView.bar.message.length > 0
            spacing: 6
            PanelIcon {
                symbol: presetBarView.bar && presetBarView.bar.messageIsFailure ? "exclamationmark.triangle.fill" : "checkmark.circle.fill"
                size: 12
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                objectName: "presetMessageText"
                text: presetBarView.bar ? presetBarView.bar.message : ""
                color: presetBarView.bar && presetBarView.bar.messageIsFailure ? "#ffd60a" : presetBarView.secondaryText
                font.pixelSize: 11
                width: column.width - 20
                wrapMode: Text.WordWrap
            }
        }
    }

    PanelMenu {
        theme: presetBarView.theme
        id: presetMenu
        objectName: "presetMenu"
        MenuItem { text: "Load preset"; enabled: false; visible: loadItems.count > 0; height: visible ? implicitHeight : 0 }
        Instantiator {
            id: loadItems
            model: presetBarView.bar ? presetBarView.bar.presetNames : []
            delegate: MenuItem {
                required property string modelData
                text: (presetBarView.bar.activeName === modelData ? "\u2713 " : "    ") + modelData
                onTriggered: presetBarView.bar.loadNamed(modelData)
            }
            onObjectAdded: (index, object) => presetMenu.insertItem(index + 1, object)
            onObjectRemoved: (index, object) => presetMenu.removeItem(object)
            onCountChanged: presetMenu.placeDeleteMenu()
        }
        // "Delete Preset" is in the menu, after "Save as Preset…", only while there is a preset to delete.
        function placeDeleteMenu() {
            let at = -1
            for (let i = 0; i < presetMenu.count; ++i) if (presetMenu.menuAt(i) === deleteMenu) at = i
            if (loadItems.count > 0 && at < 0) {
                for (let i = 0; i < presetMenu.count; ++i) {
                    if (presetMenu.itemAt(i) === saveItem) {
                        presetMenu.insertMenu(i + 1, deleteMenu)
                        return
                    }
                }
            } else if (loadItems.count === 0 && at >= 0) {
                presetMenu.takeMenu(at)
            }
        }
        Component.onCompleted: placeDeleteMenu()
        MenuItem { id: saveItem; text: "Save as Preset\u2026"; onTriggered: namingSheet.open() }
        PanelMenu {
            theme: presetBarView.theme
            id: deleteMenu
            objectName: "deletePresetMenu"
            title: "Delete Preset"
            Instantiator {
                model: presetBarView.bar ? presetBarView.bar.presetNames : []
                delegate: MenuItem {
                    required property string modelData
                    text: modelData
                    onTriggered: presetBarView.bar.deleteNamed(modelData)
                }
                onObjectAdded: (index, object) => deleteMenu.insertItem(index, object)
                onObjectRemoved: (index, object) => deleteMenu.removeItem(object)
            }
        }
        MenuSeparator {}
        MenuItem {
            text: "Export to File\u2026"
            onTriggered: if (presetBarView.bar.prepareExport()) exportPicker.show()
        }
        MenuItem { text: "Import from File\u2026"; onTriggered: importPicker.show() }
    }

    // Both pickers open in the folder a preset file was last exported to or imported from.
    PanelFilePicker {
        id: exportPicker
        objectName: "presetExportPicker"
        theme: presetBarView.theme
        title: "Export Preset"
        mode: "save"
        acceptLabel: "Save"
        // A preset file is written in its own type, or as plain JSON: the same contents either way.
        fileTypes: [{ label: "Orvin preset (.orvinbus)", suffix: "orvinbus" }, { label: "JSON (.json)", suffix: "json" }]
        fileName: presetBarView.bar ? presetBarView.bar.proposedFileName : ""
        startFolder: presetBarView.bar ? presetBarView.bar.fileFolder : ""
        fileSymbol: "slider.horizontal.3"
        onPicked: urls => presetBarView.bar.exportToFile(urls[0])
    }
    PanelFilePicker {
        id: importPicker
        objectName: "presetImportPicker"
        theme: presetBarView.theme
        title: "Import Preset"
        mode: "file"
        nameFilters: ["*.orvinbus", "*.varda", "*.json", "*.ptxt"]
        startFolder: presetBarView.bar ? presetBarView.bar.fileFolder : ""
        fileSymbol: "slider.horizontal.3"
        onPicked: urls => presetBarView.bar.importFromFile(urls[0])
    }

    Popup {
        id: namingSheet
        objectName: "presetNamingSheet"
        modal: true
        Overlay.modal: DialogScrim {}
        anchors.centerIn: Overlay.overlay
        width: 320
        padding: 20
        onOpened: { nameField.text = ""; nameField.forceActiveFocus() }
        background: Rectangle { radius: 12; color: "#121212" }
        function save() {
            if (nameField.text.trim().length === 0) return
            if (presetBarView.bar.saveNamed(nameField.text)) namingSheet.close()
        }
        contentItem: Column {
            spacing: 12
            Text { text: "Save as preset"; color: "white"; font.pixelSize: 14; font.weight: Font.DemiBold }
            TextField {
                id: nameField
                objectName: "presetNameField"
                width: 280
                placeholderText: "Preset name"
                onTextChanged: if (text.length > 40) text = text.substring(0, 40)
                onAccepted: namingSheet.save()
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                OrvinChromeButton { theme: presetBarView.theme; text: "Cancel"; onClicked: namingSheet.close() }
                OrvinCTAButton {
                    objectName: "presetSaveButton"
                    theme: presetBarView.theme
                    text: "Save"
                    enabled: nameField.text.trim().length > 0
                    onClicked: namingSheet.save()
                }
            }
        }
    }
}
