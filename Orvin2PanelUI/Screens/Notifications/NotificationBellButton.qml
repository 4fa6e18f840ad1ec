import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The toolbar's bell: an accent dot while a notification above the last seen one is listed; a
// click opens the list below it (marking everything seen, while the rows that were unread keep
// their mark until it closes), and a custom row's "Open" shows that page in its own window.
// Disabled while the store lists nothing. Addresses opened from the list or the page close them
// first and go to the store's link opener.
PanelToolbarButton {
    id: bell
    objectName: "notificationBell"
    // The process's notification store (InAppNotificationStore).
    property QtObject notifications
    // The last seen number just before the list last opened: rows above it show as unread.
    property real seenBeforeOpening: 0
    // The notification whose page window is open, or null.
    property var bigPage: null
    symbol: "bell"
    text: "What's new"
    help: "What's new"
    Accessible.name: notifications ? notifications.bellLabel : text
    enabled: notifications !== null && notifications.hasCurrent
    onClicked: {
        if (!popup.opened) {
            seenBeforeOpening = notifications.lastSeenID
            popup.open()
        } else {
            popup.close()
        }
    }

    function openLink(address) {
        popup.close()
        notifications.openLink(address)
    }

    NotificationGeometry { id: geometry }
    Rectangle {
        objectName: "notificationUnreadDot"
        visible: bell.notifications !== null && bell.notifications.hasUnread
        width: 7; height: 7; radius: 3.5
        x: parent.width - 9; y: 1
        color: bell.theme ? bell.theme.accent : "#ff6b3d"
        Accessible.ignored: true
    }
    Popup {
        id: popup
        objectName: "notificationPopover"
        readonly property size space: geometry.popoverSpace(bell.Window.window
                                                            ? Qt.size(bell.Window.width, bell.Window.height)
                                                            : Qt.size(0, 0))
        y: bell.height + 4
        x: Math.min(0, (bell.Window.window ? bell.Window.width : 0) - bell.mapToItem(null, 0, 0).x - width - 8)
        padding: 0
        // A press on the bell itself is its click, which closes the list; a press elsewhere too.
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        onOpened: bell.notifications.markSeen()
        background: Rectangle {
            radius: 12
            color: bell.theme ? bell.theme.settingsSurface : "#1f1f1f"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.1)
        }
        contentItem: Loader {
            sourceComponent: !bell.notifications ? null
                             : bell.notifications.listed.count > 0 ? list
                             : bell.notifications.hasCurrent ? single : null
        }
    }
    Component {
        id: list
        NotificationListView {
            theme: bell.theme
            notifications: bell.notifications.listed
            unreadAbove: bell.seenBeforeOpening
            space: popup.space
            opensPages: true
            onOpenLink: (address) => bell.openLink(address)
            onOpenPage: (notification) => {
                popup.close()
                bell.bigPage = notification
            }
            onDismiss: (notificationId) => {
                bell.notifications.dismiss(notificationId)
                if (!bell.notifications.hasCurrent) popup.close()
            }
        }
    }
    Component {
        id: single
        NotificationContentView {
            theme: bell.theme
            notification: bell.notifications.current
            placement: "popover"
            space: popup.space
            onOpenLink: (address) => bell.openLink(address)
        }
    }
    NotificationPageSheet {
        transientParent: bell.Window.window
        theme: bell.theme
        visible: bell.bigPage !== null
        notification: bell.bigPage
        onOpenLink: (address) => {
            bell.bigPage = null
            bell.notifications.openLink(address)
        }
        onCloseRequested: bell.bigPage = null
    }
    onVisibleChanged: if (!visible) popup.close()
}
