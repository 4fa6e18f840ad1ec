import QtQuick
import Orvin2.Panel

// The Onboarding pane: start the walkthrough over. Nothing else is touched. Without a walkthrough
// to start over (none was given to the window) the section is not shown.
Item {
    id: onboardingPane
    objectName: "OnboardingSettingsPane"
    property QtObject theme
    property QtObject settingsWindow
    property string section
    Column {
        objectName: "restartOnboardingSection"
        visible: onboardingPane.settingsWindow !== null && onboardingPane.settingsWindow.canRestartOnboarding
        x: 20; y: 12
        width: onboardingPane.width - 40
        spacing: 6
        SettingsRow {
            theme: onboardingPane.theme
            title: "Restart onboarding"
            OrvinChromeButton {
                objectName: "restartOnboardingButton"
                theme: onboardingPane.theme
                symbol: "arrow.counterclockwise"
                text: "Restart\u2026"
                onClicked: onboardingPane.settingsWindow.restartOnboarding()
            }
        }
        SettingsFootnote {
            theme: onboardingPane.theme
            note: "Clears walkthrough progress and returns to the Welcome screen. Your projects and app settings are not changed."
        }
    }
}
