import QtQuick
import Orvin2.Panel

// The Account pane's place in the settings window until the account screens are built.
Item {
    id: accountPane
    objectName: "AccountSettingsPane"
    property QtObject theme
    property QtObject settingsWindow
    property string section
    PanelLabel {
        x: 20; y: 16
        theme: accountPane.theme
        secondary: true
        text: "Signed out. Account settings come with the account screens."
    }
}
