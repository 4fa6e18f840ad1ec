import QtQuick
import Orvin2.Panel
import QtQuick.Window

// The import workspace's own window, 1280 by 760 beside the panel: the panel toolbar, a divider and
// the workspace, measured into a width class. Escape clears the editor's selection or asks "Leave the
// editor?"; the settings requested meanwhile show over this window. Closing the window keeps the
// screen: the panel column then offers to open it again.
Window {
    id: sheet
    objectName: "PanelWorkflowSheet"
    property QtObject workflow
    property QtObject sheets
    property QtObject settings
    property QtObject navigation
    property QtObject rootModel
    // The panel graph the toolbar's controls act on.
    property QtObject graph
    property QtObject theme
    // The panel's clock (ControlClock), which the tour's steps in this window run on; null: the
    // steady one.
    property QtObject clock: null

    title: workflow ? workflow.title : ""
    flags: Qt.Dialog
    width: workflow ? workflow.width : 1280
    height: workflow ? workflow.height : 760
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    color: theme ? theme.screenSurface : "#262626"
    // Tooltips in the panel's colours, as in the panel itself.
    palette.toolTipBase: theme ? theme.settingsSurface : "#1f1f1f"
    palette.toolTipText: theme ? theme.primaryText : "#f2f2f5"
    PanelToolTipLook { theme: sheet.theme }
    onClosing: if (sheets) sheets.dismissWorkspace()
    // The frames of the tour's targets in this window.
    readonly property alias anchorFrames: anchorRegistry
    OnboardingAnchor.registry: anchorRegistry
    OnboardingAnchorRegistry {
        id: anchorRegistry
    }

    Shortcut {
        sequences: [StandardKey.Close]
        onActivated: sheet.close()
    }
    PanelEscapeMonitor {
        anchors.fill: parent
        responder: sheet.workflow
    }
    // Each time the window shows the editor step (opened, reopened after a close, or back from the
    // session settings), its timeline takes the keyboard focus once, so that the timeline's keys work
    // without a click into it first.
    Loader {
        objectName: "timelineInitialFocus"
        active: sheet.visible && sheet.navigation !== null && sheet.navigation.importSubScreen === "editor"
        sourceComponent: PanelTimelineInitialFocus {
            readonly property QtObject engine: sheet.workflow ? sheet.workflow.engine : null
            onEngineChanged: focusTimelineWhenReady()
        }
    }
    PanelToolbar {
        id: toolbar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        model: sheet.rootModel
        graph: sheet.graph
    }
    Rectangle {
        id: divider
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: toolbar.bottom
        height: 1
        color: sheet.theme ? sheet.theme.divider : "#3a3a3a"
    }
    Item {
        id: contentArea
        objectName: "workflowContent"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: divider.bottom
        anchors.bottom: parent.bottom
        clip: true
        onWidthChanged: if (sheet.workflow) sheet.workflow.classify(width)
        Component.onCompleted: if (sheet.workflow) sheet.workflow.classify(width)

        ImportationSessionView {
            id: workspaceView
            anchors.fill: parent
            theme: sheet.theme
            navigation: sheet.navigation
            run: sheet.workflow ? sheet.workflow.run : null
            settingsScreen: sheet.workflow ? sheet.workflow.settingsScreen : null
            engine: sheet.workflow ? sheet.workflow.engine : null
            homeExit: sheet.workflow ? sheet.workflow.homeExit : null
            editSession: sheet.workflow ? sheet.workflow.editSession : null
            controlBar: sheet.workflow ? sheet.workflow.controlBar : null
            loadStatus: sheet.workflow ? sheet.workflow.loadStatus : null
            // Escape in this window clears the editor's selection or asks to leave, on either step.
            escapeAsksHome: true
            onboarding: sheet.graph && sheet.graph.onboarding !== undefined ? sheet.graph.onboarding : null
            // Every change of class runs on the structural spring (none with reduce motion).
            layoutWidth: ["regular", "compact", "narrow"][widthMotion.shown]
            layoutAnimates: widthMotion.animates
            WidthClassMotion {
                id: widthMotion
                objectName: "workflowWidthMotion"
                source: sheet.workflow ? sheet.workflow.layoutWidth : null
                reduceMotion: sheet.theme ? sheet.theme.reduceMotion : false
            }
        }
        PanelWorkspaceAccountGate {
            id: accountGate
            anchors.fill: parent
            theme: sheet.theme
            access: sheet.graph && sheet.graph.access !== undefined ? sheet.graph.access : null
            content: workspaceView
            onBackToStart: sheet.workflow.leaveFromAccountGate()
        }
    }
    HomeExitConfirmation {
        id: leaveConfirmation
        theme: sheet.theme
        title: sheet.workflow ? sheet.workflow.leaveTitle : ""
        message: sheet.workflow ? sheet.workflow.leaveMessage : ""
        leaveTitle: sheet.workflow ? sheet.workflow.leaveButtonTitle : ""
        onLeave: sheet.workflow.confirmLeave()
        onKeepEditing: sheet.workflow.keepEditing()
    }
    Connections {
        target: sheet.workflow
        function onIsAskingHomeChanged() {
            if (sheet.workflow.isAskingHome) leaveConfirmation.open()
            else if (leaveConfirmation.opened) leaveConfirmation.close()
        }
    }
    // The walkthrough's steps over this window (its hub and finale belong to the panel). The
    // question before an import or organize is modal: while it asks, the tour steps aside and the
    // card keeps its own clicks and keys (the step that waits for the run goes on once it starts).
    // The sign-in card the run may raise is a gate of the same kind: the tour waits behind it.
    PanelOnboardingOverlay {
        objectName: "workflowOnboarding"
        anchors.fill: parent
        z: 20
        theme: sheet.theme
        onboarding: sheet.graph && sheet.graph.onboarding !== undefined ? sheet.graph.onboarding : null
        registry: anchorRegistry
        clock: sheet.clock
        showsHub: false
        shown: !(sheet.workflow && sheet.workflow.run && sheet.workflow.run.isConfirmingImport) && !accountGate.covers
    }
    PanelSettingsSheet {
        transientParent: sheet
        visible: sheet.visible && sheet.workflow !== null && sheet.workflow.showsSettings
        settings: sheet.settings
        theme: sheet.theme
        clock: sheet.clock
        onboarding: sheet.graph && sheet.graph.onboarding !== undefined ? sheet.graph.onboarding : null
    }
}
