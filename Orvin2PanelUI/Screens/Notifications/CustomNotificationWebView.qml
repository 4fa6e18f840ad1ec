import QtQuick
import QtWebEngine
import QtWebChannel
import Orvin2.Panel

// A custom notification's page in the web engine: the page text (a Markdown page in its template,
// or the HTML as it came) loaded with no base address, the page script injected at document end in
// the main frame, the page zoomed by `zoom` (stopping at 0.25). The script's messages arrive over
// the web channel as window.webkit.messageHandlers.orvinNotification: its height reports go out
// through `contentHeightReported` (page units, before zoom), a click on a page with a click address
// through `openLink` with that address. The page never navigates: a link the user activates and
// every new window go out through `openLink`; forms, a script's change of location, frames and
// reloads are cancelled.
// The page is loaded again only when the content changed; a new zoom alone only zooms. Its owner
// alone zooms it: Ctrl with the wheel and a touchpad's pinch over the page never reach the engine
// (NotificationWebPage takes them; the engine would zoom or scale the page and leave `zoom` behind).
WebEngineView {
    id: webView
    objectName: "CustomNotificationWebView"
    // InAppNotificationStore.presentation() of a custom notification, or null.
    property var notification
    property real zoom: 1
    signal openLink(string address)
    signal contentHeightReported(real height)

    // The content last loaded, every field of it, and its click address.
    property string loadedKey: ""
    property string loadedClickURL: ""
    // From loading the page text until the engine's own navigation to it.
    property bool awaitingOwnLoad: false

    NotificationWebPage { id: rules; view: webView }
    NotificationPageChannel {
        id: messages
        WebChannel.id: "orvinNotification"
        onHeightReported: (height) => webView.contentHeightReported(height)
        onClicked: if (webView.loadedClickURL.length > 0) webView.openLink(webView.loadedClickURL)
    }
    webChannel: WebChannel { registeredObjects: [messages] }
    profile: WebEngineProfile { offTheRecord: true }
    zoomFactor: rules.pageZoom(zoom)

    function contentKey(shown) {
        if (!shown) return ""
        return JSON.stringify([shown.format, shown.pageText, shown.width, shown.height, shown.clickURL || "",
                               shown.title || "", shown.summary || ""])
    }
    function loadPage() {
        const key = contentKey(notification)
        if (key === loadedKey) return
        loadedKey = key
        loadedClickURL = notification && notification.clickURL ? notification.clickURL : ""
        userScripts.collection = [{
            name: "orvin-notification",
            injectionPoint: WebEngineScript.DocumentReady,
            worldId: WebEngineScript.MainWorld,
            runsOnSubFrames: false,
            sourceCode: rules.userScript(loadedClickURL.length > 0)
        }]
        awaitingOwnLoad = true
        loadHtml(notification ? notification.pageText : "")
    }
    Component.onCompleted: loadPage()
    onNotificationChanged: loadPage()

    onNavigationRequested: (request) => {
        const activated = request.navigationType === WebEngineNavigationRequest.LinkClickedNavigation
        const ownLoad = awaitingOwnLoad && request.isMainFrame && !activated
        const decision = rules.navigation(request.url, activated, ownLoad)
        if (ownLoad && decision.allow) awaitingOwnLoad = false
        if (decision.allow) request.accept(); else request.reject()
        if (decision.handOut) webView.openLink(request.url.toString())
    }
    // No window is ever made: the address goes to the owner.
    onNewWindowRequested: (request) => {
        const address = request.requestedUrl.toString()
        if (address.length > 0) webView.openLink(address)
    }
}
