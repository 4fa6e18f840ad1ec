import QtQuick
import QtQuick.Dialogs
import Orvin2.Panel

// Makes the view it fills take files by a drop, by a click that opens the system's open panel, or
// both (`mode`: "automatic", "pickerOnly", "dropOnly"). Whatever arrives goes through the same
// filter as a drop (existing local files of the allowed types only) and reaches `filesChosen` once,
// never with an empty list. The open panel filters by `allowedTypes` and allows several files
// when `allowsMultipleSelection` is set.
Item {
    id: area
    property string mode: "automatic"
    property var allowedTypes: []
    property bool allowsMultipleSelection: false
    readonly property bool isTargeted: drop.isTargeted
    property bool isFileImporterPresented: false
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
        onTapped: {
            area.isFileImporterPresented = true
            picker.open()
        }
    }
    FileDialog {
        id: picker
        fileMode: area.allowsMultipleSelection ? FileDialog.OpenFiles : FileDialog.OpenFile
        nameFilters: ControlRules.pickerNameFilters(area.allowedTypes)
        onAccepted: {
            area.isFileImporterPresented = false
            area.deliverPicked(selectedFiles)
        }
        onRejected: area.isFileImporterPresented = false
    }
}
