import QtQuick
import Orvin2.Panel
import QtQuick.Window

// What the root view lays over the panel: the import workspace's window and the settings window (each
// a window of its own beside the panel, never both from here), the print shortcuts' name sheet, and
// the toast, 120 points above the bottom, leaving on the panel's clock.
Item {
    id: attachments
    objectName: "PanelRootSheets"
    property QtObject graph
    property QtObject rootModel
    property QtObject theme
    readonly property alias host: host

    PanelSheetsHost {
        id: host
        graph: attachments.graph
        navigation: attachments.graph ? attachments.graph.navigation : null
        queue: attachments.graph && attachments.graph.queue !== undefined ? attachments.graph.queue : null
    }
    PanelWorkflowSheet {
        transientParent: attachments.Window.window
        visible: host.sheets !== null && host.sheets.showsWorkspaceSheet
        workflow: host.workflow
        sheets: host.sheets
        settings: host.settings
        navigation: host.navigation
        rootModel: attachments.rootModel
        graph: attachments.graph
        theme: attachments.theme
        clock: host.controlClock
    }
    PanelSettingsSheet {
        transientParent: attachments.Window.window
        visible: host.sheets !== null && host.sheets.showsSettingsSheet
        settings: host.settings
        theme: attachments.theme
        clock: host.controlClock
        onboarding: attachments.graph && attachments.graph.onboarding !== undefined ? attachments.graph.onboarding : null
    }
    // "Name your print", while a print shortcut asks for a name.
    PanelShortcutNameSheet {
        transientParent: attachments.Window.window
        shortcuts: attachments.graph && attachments.graph.printShortcuts !== undefined ? attachments.graph.printShortcuts : null
        visible: shortcuts !== null && shortcuts.isAskingName
        theme: attachments.theme
    }
    CommitToast {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 120
        // It rises from the bottom edge as it fades in and sinks back as it fades out, both easing
        // out over 0.25 s; it only fades with reduce motion.
        visible: toastFade.present
        opacity: toastFade.opacity
        transform: Translate { y: toastFade.dy }
        FadeMotion {
            id: toastFade
            shown: host.sheets !== null && host.sheets.showsToast
            edge: "bottom"
            distance: 40
            easesOut: true
            reduceMotion: attachments.theme !== null && attachments.theme.reduceMotion
        }
        theme: attachments.theme
        clock: host.controlClock
        message: host.sheets ? host.sheets.toastMessage : ""
        onDismissed: host.sheets.dismissToast()
    }
}
