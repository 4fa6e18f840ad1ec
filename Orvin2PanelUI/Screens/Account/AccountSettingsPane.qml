import QtQuick
import Orvin2.Panel

// The Account pane: who is signed in and "Log Out". The pane's model (the settings window's
// "account" service) reads the process's account state; the pane only lays it out.
Item {
    id: accountPane
    objectName: "AccountSettingsPane"
    property QtObject theme
    property QtObject settingsWindow
    property string section
    readonly property QtObject account: settingsWindow && settingsWindow.paneServicesRevision >= 0
                                        ? settingsWindow.paneService("account") : null
    readonly property bool signedIn: account !== null && account.signedIn

    Column {
        x: 20; y: 12
        width: accountPane.width - 40
        spacing: 6
        // The header reads the same whether or not someone is signed in.
        SettingsSectionHeader { theme: accountPane.theme; text: "Signed in" }
        PanelLabel {
            objectName: "accountStatus"
            visible: !accountPane.signedIn
            width: parent.width
            theme: accountPane.theme
            secondary: true
            text: "Not signed in."
        }
        SettingsRow {
            objectName: "accountEmailRow"
            visible: accountPane.signedIn
            theme: accountPane.theme
            title: "Email"
            PanelLabel {
                objectName: "accountEmail"
                theme: accountPane.theme
                secondary: true
                textFormat: Text.PlainText
                text: accountPane.account ? accountPane.account.email : ""
            }
        }

        Item { width: 1; height: 10; visible: accountPane.signedIn }
        // Logging out is destructive: its label is red, before it the progress while it runs, and
        // the button spans the row with its content at the leading edge.
        OrvinChromeButton {
            objectName: "logOutButton"
            visible: accountPane.signedIn
            width: parent.width
            leading: true
            theme: accountPane.theme
            Accessible.name: "Log Out"
            enabled: accountPane.account !== null && !accountPane.account.isSigningOut
            onClicked: accountPane.account.logOut()
            PanelSpinner {
                objectName: "logOutProgress"
                visible: accountPane.account !== null && accountPane.account.isSigningOut
                running: visible
                width: 12
                height: 12
                anchors.verticalCenter: parent.verticalCenter
                color: accountPane.theme ? accountPane.theme.secondaryText : "#9a9ca0"
            }
            PanelLabel {
                objectName: "logOutLabel"
                theme: accountPane.theme
                text: "Log Out"
                color: "#ff453a"
                wrapMode: Text.NoWrap
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        PanelLabel {
            objectName: "logOutFailure"
            visible: accountPane.signedIn && accountPane.account.signOutFailed
            width: parent.width
            theme: accountPane.theme
            color: "#ff453a"
            font.pixelSize: 11
            text: "Couldn't log out. Check your connection and try again."
        }
        SettingsFootnote {
            visible: accountPane.signedIn
            theme: accountPane.theme
            note: "Logging out returns you to the sign-in screen."
        }
    }
}
