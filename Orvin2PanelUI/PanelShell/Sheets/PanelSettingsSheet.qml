import QtQuick
import QtQuick.Window
import Orvin2.Panel

// The settings window, 880 by 620 when it opens (between 820 by 560 and 950 wide), dark and in the
// panel's accent, over the window that presents it (the panel, or the workspace window while that is
// up). Done, or closing the window, clears the settings request.
Window {
    id: sheet
    objectName: "PanelSettingsSheet"
    property QtObject settings
    property QtObject theme
    // The panel's part in the walkthrough (PanelOnboardingRoot), or null.
    property QtObject onboarding
    // The panel's clock (ControlClock), which the tour's steps here run on; null: the steady one.
    property QtObject clock: null
    // The frames of the tour's targets in this window.
    readonly property alias anchorFrames: anchorRegistry
    OnboardingAnchor.registry: anchorRegistry
    OnboardingAnchorRegistry {
        id: anchorRegistry
    }

    title: "Settings"
    flags: Qt.Dialog
    modality: Qt.WindowModal
    width: settings ? settings.width : 880
    height: settings ? settings.height : 620
    minimumWidth: settings ? settings.minimumWidth : 820
    maximumWidth: settings ? settings.maximumWidth : 950
    minimumHeight: settings ? settings.minimumHeight : 560
    color: theme ? theme.settingsSurface : "#1f1f1f"
    // Tooltips in the panel's colours, as in the panel itself.
    palette.toolTipBase: theme ? theme.settingsSurface : "#1f1f1f"
    palette.toolTipText: theme ? theme.primaryText : "#f2f2f5"
    PanelToolTipLook { theme: sheet.theme }
    onClosing: {
        if (settings && settings.window) settings.window.windowClosed()
        if (settings) settings.dismiss()
    }

    SettingsView {
        anchors.fill: parent
        theme: sheet.theme
        settingsWindow: sheet.settings ? sheet.settings.window : null
        onDone: if (sheet.settings) sheet.settings.done()
    }
    // The walkthrough's input layer behind the content: clicks in this window count for the step
    // (its Continue is ready once the user used the window), Escape ends the walk.
    PanelOnboardingInput {
        anchors.fill: parent
        z: -1
        onboarding: sheet.onboarding
        active: sheet.onboarding !== null && sheet.onboarding.walking
        panel: sheet.contentItem
    }
    // The settings steps of the walkthrough, and its offer of the next block.
    Loader {
        anchors.fill: parent
        active: sheet.onboarding !== null && sheet.onboarding.walking
        sourceComponent: GuidedTourOverlay {
            theme: sheet.theme
            onboarding: sheet.onboarding
            registry: anchorRegistry
            clock: sheet.clock
            host: "settings"
        }
    }
    OnboardingPromptCard {
        objectName: "settingsOnboardingPrompt"
        anchors.fill: parent
        visible: sheet.onboarding !== null && sheet.onboarding.showsSettingsPrompt
        theme: sheet.theme
        icon: sheet.onboarding ? sheet.onboarding.settingsPromptIcon : ""
        title: sheet.onboarding ? sheet.onboarding.settingsPromptTitle : ""
        message: sheet.onboarding ? sheet.onboarding.settingsPromptMessage : ""
        primaryLabel: "Continue"
        secondaryLabel: "Finish onboarding"
        videoName: sheet.onboarding ? sheet.onboarding.settingsPromptVideo : ""
        videoSource: sheet.onboarding ? sheet.onboarding.presenterClipSource(videoName) : ""
        onPrimary: sheet.onboarding.acceptSettingsPrompt()
        onSecondary: sheet.onboarding.skip()
    }
}
