import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// "Or" and the round Google button under the account form; while a Google sign-in waits for the
// browser, a spinner and "Finish signing in with Google in your browser." in its place. The form's
// model runs the sign-in and writes a failure into the form's error line.
Column {
    id: google
    property QtObject theme
    property QtObject form
    readonly property bool waiting: form !== null && form.googleWaiting
    spacing: 12

    TextDivider {
        width: parent.width
        theme: google.theme
        text: "Or"
        color: google.theme ? google.theme.secondaryText : "#9a9ca0"
    }
    Rectangle {
        objectName: "googleButton"
        visible: !google.waiting
        anchors.horizontalCenter: parent.horizontalCenter
        width: 30; height: 30; radius: 15
        color: "white"
        Accessible.role: Accessible.Button
        Accessible.name: "Sign in with Google"
        Accessible.onPressAction: google.form.signInWithGoogle()
        Text {
            anchors.centerIn: parent
            text: "G"
            font.pixelSize: 17
            font.bold: true
            color: "#4285f4"
        }
        TapHandler { onTapped: google.form.signInWithGoogle() }
        HoverHandler { id: googleHover }
        ToolTip.visible: googleHover.hovered
        ToolTip.text: "Sign in with Google"
        ToolTip.delay: 600
    }
    Column {
        objectName: "googleWaiting"
        visible: google.waiting
        width: parent.width
        spacing: 6
        PanelSpinner {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 16; height: 16
            running: google.waiting
            color: google.theme ? google.theme.secondaryText : "#9a9ca0"
        }
        PanelLabel {
            width: parent.width
            theme: google.theme
            secondary: true
            font.pixelSize: 11
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: "Finish signing in with Google in your browser."
        }
    }
}
