import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Orvin2.Panel

// A notification's page in a window of its own beside the panel, sized from the screen rather than
// the narrow panel (its visible area less 80 on each side, at most 1280 by 760): the custom page
// at full size and a round close button ("Close", Escape) in its top trailing corner. A standard
// notification shows the close button alone. Closing and links are the host's: they go out through
// `closeRequested` and `openLink`; the sheet changes nothing itself.
Window {
    id: sheet
    objectName: "NotificationPageSheet"
    property QtObject theme
    // InAppNotificationStore.presentation() of the notification, or null.
    property var notification
    signal openLink(string address)
    signal closeRequested()

    NotificationGeometry { id: geometry }
    readonly property size sheetSize: geometry.pageSheet(Qt.size(Screen.desktopAvailableWidth, Screen.desktopAvailableHeight))
    title: notification && notification.title ? notification.title : "What's new"
    flags: Qt.Dialog
    modality: Qt.NonModal
    width: sheetSize.width
    height: sheetSize.height
    color: theme ? theme.settingsSurface : "#1f1f1f"
    // The window's own close asks the host, which hides it.
    onClosing: (close) => {
        close.accepted = false
        sheet.closeRequested()
    }

    CustomNotificationPage {
        anchors.fill: parent
        visible: sheet.notification !== null && sheet.notification !== undefined && sheet.notification.kind === "custom"
        theme: sheet.theme
        notification: visible ? sheet.notification : null
        zoom: 1
        onOpenLink: (address) => sheet.openLink(address)
    }
    Rectangle {
        objectName: "notificationPageCloseButton"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 14
        width: 24; height: 24; radius: 12
        color: Qt.rgba(0.5, 0.5, 0.5, 0.35)
        Accessible.role: Accessible.Button
        Accessible.name: "Close"
        ToolTip.visible: closeHover.hovered
        ToolTip.delay: 600
        ToolTip.text: "Close"
        PanelIcon { anchors.centerIn: parent; symbol: "xmark"; size: 11 }
        HoverHandler { id: closeHover }
        TapHandler { onTapped: sheet.closeRequested() }
    }
    // The close button's cancel key: Escape anywhere in this window, the page holding the focus
    // included (a shortcut is offered the key before the focused item is).
    Shortcut {
        sequences: [StandardKey.Cancel]
        onActivated: sheet.closeRequested()
    }
}
