import QtQuick
import Orvin2.Panel

// Makes the view it fills take files by a drop, by a click that opens the panel's own file picker,
// or both (`mode`: "automatic", "pickerOnly", "dropOnly"). Whatever arrives goes through the same
// filter as a drop (existing local files of the allowed types only) and reaches `filesChosen` once,
// never with an empty list. The picker lists the files of `allowedTypes` and takes several when
// `allowsMultipleSelection` is set.
Item {
    id: area
    property string mode: "automatic"
    property var allowedTypes: []
    property bool allowsMultipleSelection: false
    readonly property bool isTargeted: drop.isTargeted
    readonly property bool isFileImporterPresented: picker.visible
    property QtObject theme
    signal filesChosen(var urls)

    // Hands over what the open panel chose, filtered as a drop is.
    function deliverPicked(urls) {
        const accepted = ControlRules.acceptedFiles(urls, "", area.allowedTypes)
        if (accepted.length > 0) area.filesChosen(accepted)
    }

    FileDropArea {
        id: drop
        anchors.fill: parent
        enabled: area.mode !== "pickerOnly"
        allowedTypes: area.allowedTypes
        onFilesDropped: (urls, at) => area.filesChosen(urls)
    }
    TapHandler {
        enabled: area.mode !== "dropOnly"
        onTapped: picker.show()
    }
    PanelFilePicker {
        id: picker
        objectName: "fileImportPicker"
        theme: area.theme
        title: "Choose Files"
        mode: area.allowsMultipleSelection ? "files" : "file"
        nameFilters: ControlRules.pickerPatterns(area.allowedTypes)
        onPicked: urls => area.deliverPicked(urls)
    }
}
