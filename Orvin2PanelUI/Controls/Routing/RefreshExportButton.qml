import QtQuick
import Orvin2.Panel

// The export toolbar's refresh: re-reads the tracks, then the I/O, of the session the export screens
// work on; disabled (and saying why) without an open session and while the I/O is being read.
PanelToolbarButton {
    id: button
    objectName: "refreshExportButton"
    property QtObject exportModel

    RefreshExportAction {
        id: action
        model: button.exportModel
    }
    symbol: "arrow.clockwise"
    text: "Refresh"
    help: action.help
    enabled: action.enabled
    Accessible.name: action.accessibleName
    onClicked: action.refresh()
}
