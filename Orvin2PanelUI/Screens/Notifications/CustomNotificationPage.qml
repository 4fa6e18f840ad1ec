import QtQuick
import Orvin2.Panel

// A custom notification's page: in the web engine (CustomNotificationWebView) where the host set
// the engine up and its platform draws, else as Qt rich text (CustomNotificationRichText), also
// where the web engine's module cannot be loaded. Either reports the page's height in page units
// and hands out every address the user activates through `openLink`.
Item {
    id: page
    objectName: "CustomNotificationPage"
    property QtObject theme
    // InAppNotificationStore.presentation() of a custom notification, or null.
    property var notification
    property real zoom: 1
    signal openLink(string address)
    signal contentHeightReported(real height)

    NotificationWebPage { id: rules }
    readonly property bool engineCanDraw: rules.engineReady

    // The engine's processes start only once there is a page to show.
    Loader {
        id: web
        anchors.fill: parent
        active: page.engineCanDraw && !!page.notification
        source: "CustomNotificationWebView.qml"
        onLoaded: {
            item.notification = Qt.binding(() => page.notification)
            item.zoom = Qt.binding(() => page.zoom)
        }
    }
    Connections {
        target: web.item
        function onOpenLink(address) { page.openLink(address) }
        function onContentHeightReported(height) { page.contentHeightReported(height) }
    }
    Loader {
        anchors.fill: parent
        active: !page.engineCanDraw || web.status === Loader.Error
        sourceComponent: CustomNotificationRichText {
            theme: page.theme
            notification: page.notification
            zoom: page.zoom
            onOpenLink: (address) => page.openLink(address)
            onContentHeightReported: (height) => page.contentHeightReported(height)
        }
    }
}
