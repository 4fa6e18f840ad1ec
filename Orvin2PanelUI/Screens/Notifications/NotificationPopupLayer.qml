import QtQuick
import Orvin2.Panel

// Where a due notification's pop-up card shows, over the area it fills: while `shown` holds, the
// store's presented pop-up in a NotificationPopupOverlay. The card and its backdrop fade in and out
// over 0.2 s, easing out; fading out, it still shows the notification it showed and takes no input.
// With reduce motion the pop-up comes and goes at once.
Loader {
    id: popupLayer
    objectName: "notificationPopupLayer"
    property QtObject theme
    // The notification store (InAppNotificationStore): the pop-up, its dismissal and its links.
    property QtObject store
    property bool shown: false
    property var shownPopup: null

    readonly property bool reduceMotion: theme ? theme.reduceMotion : false
    opacity: shown ? 1 : 0
    Behavior on opacity {
        enabled: !popupLayer.reduceMotion
        NumberAnimation { duration: 200; easing.type: Easing.OutQuad }
    }
    active: shown || opacity > 0
    enabled: shown
    // The pop-up last presented: it stays while the card fades out after the store let it go.
    readonly property var presentedPopup: store ? store.presentedPopup : null
    onPresentedPopupChanged: if (presentedPopup) shownPopup = presentedPopup
    Component.onCompleted: if (presentedPopup) shownPopup = presentedPopup
    sourceComponent: NotificationPopupOverlay {
        theme: popupLayer.theme
        notification: popupLayer.shownPopup
        onDismiss: popupLayer.store.dismissPopup()
        onOpenLink: (address) => popupLayer.store.openLink(address)
    }
}
