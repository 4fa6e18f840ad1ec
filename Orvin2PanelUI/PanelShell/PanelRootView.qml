import QtQuick
import Orvin2.Panel

// The view that fills one panel: the toolbar, a divider and the content area (the update notice,
// the Accessibility gate or the screen of the current state). It measures the content area into a
// width class, paints the screen surface, keeps the arrow cursor over the panel and grows, once,
// a window the panel fills on its own. It reads the panel graph the host hands it in `panel`, or
// makes its own graph objects while it is given none.
Rectangle {
    id: root
    objectName: "PanelRootView"

    readonly property QtObject handedGraph: (typeof panel !== "undefined" && panel && panel.graph) ? panel.graph : null
    readonly property QtObject graph: handedGraph ? handedGraph : localGraph.item
    readonly property alias model: rootModel
    // This panel's part in the walkthrough (PanelOnboardingRoot), or null.
    readonly property QtObject onboarding: root.graph && root.graph.onboarding ? root.graph.onboarding : null
    readonly property QtObject theme: rootModel.theme
    // The frames of the tour's targets in this panel (every view below tagged OnboardingAnchor.id).
    readonly property alias anchorFrames: anchorRegistry
    OnboardingAnchor.registry: anchorRegistry
    // The process's account state; none for a root without the panel's graph.
    readonly property QtObject access: graph && graph.access !== undefined ? graph.access : null
    // The stored account is reconciled with the helper's once the panel's link to it is up (each
    // appearance connects it; asking before would start a second helper beside the link's own).
    readonly property bool helperConnected: rootModel.daemon !== null && rootModel.daemon.status === "connected"
    onHelperConnectedChanged: if (helperConnected && access) access.checkSession()

    color: theme.screenSurface
    clip: true
    // Tooltips in the panel's colours rather than the light ones of the controls' style; each of the
    // panel's windows (sheets, pickers) sets the same.
    palette.toolTipBase: theme.settingsSurface
    palette.toolTipText: theme.primaryText
    PanelToolTipLook { theme: root.theme }

    // The process's update store; none for a root without the panel's graph.
    readonly property QtObject updates: graph && graph.updates !== undefined ? graph.updates : null
    // Each appearance, and each return to the host application, asks again (the store throttles).
    onUpdatesChanged: if (updates) updates.check()
    Connections {
        target: Qt.application
        function onStateChanged() {
            if (Qt.application.state !== Qt.ApplicationActive) return
            if (root.updates) root.updates.check()
            notificationPresenter.becameActive()
        }
    }
    // The process's notification store; none for a root without the panel's graph.
    readonly property QtObject notifications: graph && graph.notifications !== undefined ? graph.notifications : null
    // Brings a due notification forward once the panel settled, never while the welcome or the
    // walkthrough has the user.
    InAppNotificationPresenter {
        id: notificationPresenter
        store: root.notifications
        interruptions: root.graph && root.graph.launchInterruptions !== undefined ? root.graph.launchInterruptions : null
        clock: rootSheets.host.controlClock
        // Nor while another panel walks the user through: its tour has them.
        canPresentPopup: !rootModel.onboardingEngaged && !(root.onboarding && root.onboarding.walkthroughEngaged)
                         && root.access !== null && root.access.welcomeSeen
    }
    OnboardingAnchorRegistry {
        id: anchorRegistry
    }
    PanelRootModel {
        id: rootModel
        mandatoryUpdate: root.updates !== null && root.updates.isMandatory
        updateOffered: root.updates !== null && root.updates.available
        navigation: root.graph ? root.graph.navigation : null
        daemon: root.graph ? root.graph.daemon : null
        navigator: rootSheets.host.navigator
        hasRoutingSelection: root.graph && root.graph.importModel ? root.graph.importModel.routingSelection.length > 0 : false
        // Leaving a workspace asks first while the editor holds tracks.
        editorTrackCount: rootSheets.host.workflow && rootSheets.host.workflow.engine
                          ? rootSheets.host.workflow.engine.tracks.length : 0
        // While this panel shows the walkthrough only the toolbar's settings button shows.
        onboardingEngaged: root.onboarding ? root.onboarding.engaged : false
    }
    Loader {
        id: localGraph
        active: root.handedGraph === null
        sourceComponent: Component {
            PanelLocalGraph {
                Component.onCompleted: startHelper()
            }
        }
    }
    PanelUndockGrower {
        anchors.fill: parent
    }
    HoverHandler {
        cursorShape: Qt.ArrowCursor
    }
    // A cursor other code in the process set gives way to the panel's own over its window and sheets.
    StandardCursorGuard {
        objectName: "standardCursorGuard"
        anchors.fill: parent
    }

    PanelToolbar {
        id: toolbar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        model: rootModel
        graph: root.graph
        exportScreen: root.graph && root.graph.exportScreen !== undefined ? root.graph.exportScreen : null
    }
    Rectangle {
        id: divider
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: toolbar.bottom
        height: 1
        color: root.theme.divider
    }
    Item {
        id: contentArea
        objectName: "contentArea"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: divider.bottom
        anchors.bottom: parent.bottom
        clip: true
        onWidthChanged: rootModel.layoutWidth.width = width
        Component.onCompleted: rootModel.layoutWidth.width = width

        PanelUpdateRequiredView {
            anchors.fill: parent
            visible: rootModel.content === "updateNotice"
            theme: root.theme
            updates: root.updates
            displayName: rootModel.panelDisplayName
        }
        AccessibilityGateView {
            anchors.fill: parent
            visible: rootModel.content === "accessibilityGate"
            theme: root.theme
            permissions: root.graph
            subject: rootModel.gateSubject
            explanation: rootModel.gateExplanation
            steps: rootModel.gateSteps
            buttonTitle: rootModel.gateButtonTitle
            unavailableMessage: rootModel.daemon ? rootModel.daemon.unavailableMessage : ""
            clock: rootSheets.host.controlClock
        }
        Item {
            objectName: "screens"
            anchors.fill: parent
            visible: rootModel.content === "screens"

            PanelScreenLayer {
                objectName: "screenLayer:dashboard"
                anchors.fill: parent
                z: rootModel.stackingOrder("dashboard")
                shown: rootModel.currentState === "dashboard"
                transition: rootModel.transition("dashboard", root.theme.reduceMotion)
                changeAnimates: rootModel.screenChangeAnimates
                sourceComponent: HomeView {
                    theme: root.theme
                    currentState: rootModel.currentState
                    home: root.graph && root.graph.home !== undefined ? root.graph.home : null
                    recents: root.graph && root.graph.recents ? root.graph.recents.recents : []
                    clock: rootSheets.host.controlClock
                    layoutWidth: rootModel.layoutWidth.layoutWidth
                    widthClass: rootModel.layoutWidth
                    onChosen: (state) => rootSheets.host.chooseFromHomeScreen(state)
                    onRemoveRecent: (id) => root.graph.recents.removeEntry(id)
                }
            }
            PanelScreenLayer {
                objectName: "screenLayer:import"
                anchors.fill: parent
                z: rootModel.stackingOrder("import")
                shown: rootModel.currentState === "import" || rootModel.currentState === "organize"
                transition: rootModel.transition("import", root.theme.reduceMotion)
                changeAnimates: rootModel.screenChangeAnimates
                sourceComponent: ImportWorkspaceReopener {
                    model: rootModel
                }
            }
            PanelScreenLayer {
                objectName: "screenLayer:export"
                anchors.fill: parent
                z: rootModel.stackingOrder("export")
                shown: rootModel.currentState === "export"
                transition: rootModel.transition("export", root.theme.reduceMotion)
                changeAnimates: rootModel.screenChangeAnimates
                sourceComponent: ExportSessionView {
                    theme: root.theme
                    screen: root.graph && root.graph.exportScreen !== undefined ? root.graph.exportScreen : null
                    subScreen: rootModel.navigation ? rootModel.navigation.exportSubScreen : ""
                    currentState: rootModel.currentState
                    homeExit: rootModel.homeExit
                    layoutWidth: rootModel.layoutWidth.layoutWidth
                    widthClass: rootModel.layoutWidth
                    onboarding: root.onboarding
                    clock: rootSheets.host.controlClock
                }
            }
            PanelScreenLayer {
                objectName: "screenLayer:processing"
                anchors.fill: parent
                z: rootModel.stackingOrder("processing")
                shown: rootModel.currentState === "processing"
                transition: rootModel.transition("processing", root.theme.reduceMotion)
                changeAnimates: rootModel.screenChangeAnimates
                sourceComponent: ProcessingView {
                    theme: root.theme
                    currentState: rootModel.currentState
                    queue: root.graph ? root.graph.queue : null
                    navigator: rootSheets.host.navigator
                    clock: rootSheets.host.controlClock
                    layoutWidth: rootModel.layoutWidth.layoutWidth
                    widthClass: rootModel.layoutWidth
                }
            }
        }
    }
    // A due notification over the toolbar and the screens: its card, or its page in a window.
    NotificationPopupLayer {
        objectName: "rootNotificationPopup"
        anchors.fill: parent
        z: 4
        theme: root.theme
        store: root.notifications
        shown: notificationPresenter.showsCard
    }
    NotificationPageSheet {
        transientParent: root.Window.window
        theme: root.theme
        visible: notificationPresenter.showsPage
        notification: root.notifications ? root.notifications.presentedPopup : null
        onOpenLink: (address) => root.notifications.openLink(address)
        onCloseRequested: root.notifications.dismissPopup()
    }
    // The sign-in request outside the import workspace (over it, the workspace's own gate asks).
    // It fades in and out over 0.2 s, easing out: it stays until the fade has run.
    Loader {
        id: rootSignIn
        objectName: "rootSignIn"
        readonly property bool wanted: root.access !== null && root.access.isAskingForAccount
                && !(rootModel.navigation && rootModel.navigation.isPresentingImportWizard)
        anchors.fill: parent
        z: 5
        opacity: wanted ? 1 : 0
        Behavior on opacity {
            NumberAnimation { duration: 200; easing.type: Easing.BezierSpline; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
        }
        active: wanted || opacity > 0
        // Fading out, it takes no more presses or keys.
        enabled: wanted
        sourceComponent: PanelSignInView {
            theme: root.theme
            access: root.access
            leaveTitle: "Not now"
            onLeave: root.access.dismissAccountRequest()
        }
    }
    // The first-run welcome, once the helper is ready and the dashboard shows. It fades in and, after
    // "Start", out over 0.2 s: it stays until the fade has run.
    Loader {
        id: rootWelcome
        objectName: "rootWelcome"
        readonly property bool wanted: root.access !== null && !root.access.welcomeSeen && rootModel.daemon !== null
                && rootModel.daemon.status === "connected" && rootModel.daemon.axTrusted
                && rootModel.currentState === "dashboard"
        anchors.fill: parent
        z: 6
        opacity: wanted ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
        active: wanted || opacity > 0
        // Fading out after "Start", it takes no second Start.
        enabled: wanted
        sourceComponent: PanelWelcomeOverlay {
            theme: root.theme
            onStart: {
                root.access.markWelcomeSeen()
                if (root.onboarding) root.onboarding.openHub()
            }
        }
    }
    // The walkthrough while this panel owns it, over everything but the sheets (not while the
    // import workspace's window or the settings show: they carry their own). While the sign-in card
    // asks, the walkthrough waits behind it.
    PanelOnboardingOverlay {
        objectName: "rootOnboarding"
        anchors.fill: parent
        z: 7
        theme: root.theme
        onboarding: root.onboarding
        registry: anchorRegistry
        clock: rootSheets.host.controlClock
        shown: !(rootModel.navigation && (rootModel.navigation.isPresentingImportWizard
                                          || rootModel.navigation.isPresentingSettings))
               && !rootSignIn.active
    }
    // The print shortcuts pressed in this panel's window, or relayed to it, while the export screen
    // shows with neither the settings nor the print editor over it; keys are not matched while a
    // shortcut runs or the queue processes a job.
    PanelPrintShortcutMonitor {
        objectName: "printShortcutMonitor"
        readonly property QtObject exportScreen: root.graph && root.graph.exportScreen !== undefined ? root.graph.exportScreen : null
        readonly property bool exportInFront: rootModel.currentState === "export"
                                              && !(rootSheets.host.sheets && rootSheets.host.sheets.showsSettingsSheet)
                                              && !(exportScreen && exportScreen.printEditor.isPresented)
        shortcuts: root.graph && root.graph.printShortcuts !== undefined ? root.graph.printShortcuts : null
        acceptsRelayedShortcuts: exportInFront
        matchesKeys: exportInFront && shortcuts !== null && !shortcuts.isBusy
                     && !(root.graph && root.graph.queue && root.graph.queue.isProcessing)
    }
    PanelRootSheets {
        id: rootSheets
        objectName: "rootSheets"
        anchors.fill: parent
        z: 10
        graph: root.graph
        rootModel: rootModel
        theme: root.theme
    }
    // Between two flows of the walkthrough: go and try it, or back to the flow picker. Shown while
    // the walkthrough offers the next block or a flow just ended; closed any other way, it returns
    // to the picker.
    OrvinDialogCard {
        id: onboardingContinueDialog
        objectName: "onboardingContinueDialog"
        theme: root.theme
        title: root.onboarding ? root.onboarding.continueTitle : ""
        // With a block on offer (a flow's settings), starting it comes first and is the default.
        buttons: !root.onboarding ? []
                 : ((root.onboarding.offeredBlockTitle || "").length > 0
                    ? [{ label: root.onboarding.offeredBlockTitle, role: "standard", isDefault: true,
                         action: () => root.onboarding.startOfferedBlock() }] : [])
                   .concat([{ label: root.onboarding.letsGoTitle, role: "standard", isDefault: false,
                              action: () => root.onboarding.letsGo() },
                            { label: root.onboarding.backToOnboardingTitle, role: "cancel", isDefault: false,
                              action: () => root.onboarding.backToOnboarding() }])
        onIsPresentedChanged: {
            if (!isPresented && root.onboarding && root.onboarding.showsContinueDialog) root.onboarding.returnToPicker()
        }
    }
    Binding {
        target: onboardingContinueDialog
        property: "isPresented"
        value: root.onboarding ? root.onboarding.showsContinueDialog : false
    }
    // What the panel's stores could not read and where each kept its copy, told once.
    readonly property QtObject keptAside: graph && graph.keptAside !== undefined ? graph.keptAside : null
    OrvinDialogCard {
        id: keptAsideDialog
        objectName: "keptAsideDialog"
        theme: root.theme
        title: root.keptAside ? root.keptAside.title : ""
        message: root.keptAside ? root.keptAside.message : ""
        detail: root.keptAside ? root.keptAside.detail : ""
        buttons: [{ label: "OK", role: "standard", isDefault: true }]
        onActivated: if (root.keptAside) root.keptAside.dismiss()
    }
    Binding {
        target: keptAsideDialog
        property: "isPresented"
        value: root.keptAside ? root.keptAside.isPresented : false
    }
}
