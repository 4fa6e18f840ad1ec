import QtQuick
import Orvin2.Panel

// The Account pane: who is signed in. The panel keeps no account yet, so it shows the signed-out
// form: the "Signed in" section over "Not signed in.", and no log-out section.
Item {
    id: accountPane
    objectName: "AccountSettingsPane"
    property QtObject theme
    property QtObject settingsWindow
    property string section

    Column {
        x: 20; y: 12
        width: accountPane.width - 40
        spacing: 6
        // The header reads the same whether or not someone is signed in.
        SettingsSectionHeader { theme: accountPane.theme; text: "Signed in" }
        PanelLabel {
            objectName: "accountStatus"
            width: parent.width
            theme: accountPane.theme
            secondary: true
            text: "Not signed in."
        }
    }
}
