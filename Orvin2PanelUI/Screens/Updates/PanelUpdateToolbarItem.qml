import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The toolbar's "Update available" button (a download symbol with an accent dot) while the update
// store offers an update, mandatory ones included; a click opens the update card below it, whose
// download closes the card and opens the download page.
PanelToolbarButton {
    id: item
    objectName: "updateItem"
    property QtObject updates
    property string displayName: "Orvin Panel"
    symbol: "arrow.down.circle"
    text: "Update available"
    help: "Update available"
    Accessible.name: updates ? updates.itemLabel(displayName) : text
    onClicked: popup.opened ? popup.close() : popup.open()

    Rectangle {
        width: 7; height: 7; radius: 3.5
        x: parent.width - 9; y: 1
        color: item.theme ? item.theme.accent : "#ff6b3d"
        Accessible.ignored: true
    }
    Popup {
        id: popup
        objectName: "updatePopover"
        y: item.height + 4
        x: Math.min(0, (item.parent ? item.parent.width : 0) - item.x - width)
        // Whole inside a narrow panel: never wider than its window, and kept off both edges.
        margins: 8
        width: item.Window.width > 0 ? Math.min(360, item.Window.width - 2 * margins) : 360
        padding: 20
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        background: Rectangle {
            radius: 12
            color: item.theme ? item.theme.settingsSurface : "#1f1f1f"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.1)
        }
        onVisibleChanged: if (!item.visible) close()
        contentItem: PanelUpdateCard {
            theme: item.theme
            updates: item.updates
            displayName: item.displayName
            onDownload: {
                popup.close()
                item.updates.openDownload()
            }
        }
    }
    onVisibleChanged: if (!visible) popup.close()
}
