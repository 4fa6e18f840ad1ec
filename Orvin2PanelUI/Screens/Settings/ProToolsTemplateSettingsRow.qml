import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The settings row of the session template both category panes show: the supplied template's copy
// button (or the attached template's name), "Use current session as template", which reads the
// session open in Pro Tools, and the folder button ("Choose Template…"), which picks a template file
// and asks the window's "Read this template in Pro Tools?"; while a read runs, "Reading session…" in their place.
SettingsRow {
    id: templateRow
    objectName: "ProToolsTemplateSettingsRow"
    // The panes' service (SettingsPanesModel).
    property QtObject panes
    // The settings window's model (SettingsWindowModel): it asks before a picked template is read.
    property QtObject settingsWindow
    title: "Pro Tools session template"
    Row {
        spacing: 8
        OrvinChromeButton {
            objectName: "downloadTemplateButton"
            visible: templateRow.panes !== null && templateRow.panes.templateItem === "download"
            theme: templateRow.theme
            text: "Orvin_template"
            // The symbol after the name, 8 points from it.
            Item {
                width: downloadSymbol.width + 4
                height: downloadSymbol.height
                anchors.verticalCenter: parent.verticalCenter
                PanelIcon { id: downloadSymbol; x: 4; symbol: "arrow.down.to.line" }
            }
            ToolTip.text: "Copy the supplied Orvin template to Downloads so you can edit it."
            ToolTip.visible: downloadHover.hovered
            HoverHandler { id: downloadHover }
            onClicked: templateRow.panes.downloadDefaultTemplate()
        }
        PanelLabel {
            objectName: "templateName"
            visible: templateRow.panes !== null && templateRow.panes.templateItem === "name"
            width: 130
            anchors.verticalCenter: parent.verticalCenter
            theme: templateRow.theme
            secondary: true
            wrapMode: Text.NoWrap
            elide: Text.ElideMiddle
            horizontalAlignment: Text.AlignRight
            text: templateRow.panes ? templateRow.panes.templateName : ""
            ToolTip.text: text
            ToolTip.visible: nameHover.hovered
            HoverHandler { id: nameHover }
        }
        OrvinChromeButton {
            objectName: "useCurrentSessionButton"
            visible: templateRow.panes !== null && !templateRow.panes.isReading
            theme: templateRow.theme
            text: "Use current session as template"
            symbol: "waveform"
            ToolTip.text: "Save the session already open in Pro Tools as the template."
            ToolTip.visible: useHover.hovered
            HoverHandler { id: useHover }
            onClicked: templateRow.panes.useCurrentSession()
        }
        OrvinChromeButton {
            objectName: "chooseTemplateButton"
            visible: templateRow.settingsWindow !== null && !(templateRow.panes !== null && templateRow.panes.isReading)
            theme: templateRow.theme
            // An icon only: the row's title keeps the room it needs beside the other two buttons.
            symbol: "folder"
            Accessible.name: "Choose Template\u2026"
            ToolTip.text: "Choose a Pro Tools session template file and read its categories, routes and colours."
            ToolTip.visible: chooseHover.hovered
            HoverHandler { id: chooseHover }
            onClicked: templatePicker.show()
        }
        Row {
            objectName: "readingSession"
            visible: templateRow.panes !== null && templateRow.panes.isReading
            spacing: 6
            PanelSpinner { width: 16; height: 16; running: parent.visible }
            PanelLabel { theme: templateRow.theme; secondary: true; text: "Reading session\u2026"; anchors.verticalCenter: parent.verticalCenter }
        }
    }
    PanelFilePicker {
        id: templatePicker
        objectName: "templateFilePicker"
        theme: templateRow.theme
        title: "Choose a Pro Tools Template"
        mode: "file"
        acceptLabel: "Choose"
        nameFilters: ["*.ptxt"]
        fileSymbol: "music.note.list"
        startFolder: templateRow.settingsWindow ? templateRow.settingsWindow.templateFolder : ""
        onPicked: urls => templateRow.settingsWindow.requestTemplateRead(decodeURIComponent(String(urls[0]).replace(/^file:\/\//, "")))
    }
}
