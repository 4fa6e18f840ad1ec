import QtQuick
import QtWebEngine
import Orvin2.Panel

// The hosted form's web view: a named persistent profile, the page restyled onto the window's
// background at document creation, a 60 s limit per load, no windows of its own (new-window
// requests go to the form model, which hands https addresses to the browser). It reports every
// navigation to `form` and loads again whenever the form's reload token changes. The form is never
// magnified: Ctrl with the wheel and a touchpad's pinch over it do not reach the engine.
WebEngineView {
    id: webView
    property QtObject form
    property int servedToken: -1
    backgroundColor: "transparent"
    PageZoomGuard { view: webView }

    profile: WebEngineProfile {
        storageName: "OrvinForms"
        offTheRecord: false
    }
    function restyle() {
        userScripts.collection = [{
            name: "orvin-background",
            injectionPoint: WebEngineScript.DocumentCreation,
            worldId: WebEngineScript.MainWorld,
            runsOnSubFrames: false,
            sourceCode: "(function(){var s=document.createElement('style');s.textContent='html,body{background:"
                        + (form ? form.backgroundHex : "#1e1e1e") + " !important;color-scheme:dark}';"
                        + "(document.head||document.documentElement).appendChild(s);})();"
        }]
    }

    function loadForm() {
        if (!form) return
        servedToken = form.reloadToken
        timeout.restart()
        url = ""
        url = form.url
    }
    Component.onCompleted: { restyle(); loadForm() }
    onFormChanged: if (servedToken < 0 && form) loadForm()
    Connections {
        target: webView.form
        function onChanged() { if (webView.form.reloadToken !== webView.servedToken) webView.loadForm() }
    }
    Timer {
        id: timeout
        interval: 60000
        onTriggered: if (webView.loading) { webView.stop(); webView.form.navigationTimedOut() }
    }
    onLoadingChanged: loadRequest => {
        switch (loadRequest.status) {
        case WebEngineView.LoadStartedStatus:
            form.navigationStarted(); break
        case WebEngineView.LoadSucceededStatus:
            timeout.stop(); form.navigationFinished(); break
        case WebEngineView.LoadFailedStatus:
            timeout.stop(); form.navigationFailed(loadRequest.errorDomain, loadRequest.errorCode, loadRequest.errorString); break
        // A load stopped for a newer one (or by the time limit, which says so itself) is no failure.
        }
    }
    onNewWindowRequested: request => form.newWindowRequested(request.requestedUrl)
}
