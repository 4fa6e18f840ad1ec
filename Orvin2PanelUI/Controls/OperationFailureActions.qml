import QtQuick
import Orvin2.Panel

// What a failed operation offers: its message, an optional reassuring sentence, "Try Again" (the
// default, on Return) when it can be repeated, and the button that leads back (the default when it
// cannot).
Column {
    id: actions
    property QtObject theme
    property string message
    property string reassurance
    property bool isRecoverable: false
    property string backTitle
    signal retry()
    signal back()

    spacing: 12
    focus: true
    Keys.onReturnPressed: isRecoverable ? actions.retry() : actions.back()
    Keys.onEnterPressed: isRecoverable ? actions.retry() : actions.back()

    Column {
        spacing: 4
        width: parent.width
        PanelLabel {
            theme: actions.theme
            secondary: true
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: actions.message
        }
        PanelLabel {
            visible: actions.reassurance.length > 0
            theme: actions.theme
            secondary: true
            width: parent.width
            topPadding: 8
            horizontalAlignment: Text.AlignHCenter
            text: actions.reassurance
        }
    }
    Row {
        spacing: 10
        anchors.horizontalCenter: parent.horizontalCenter
        OrvinCTAButton {
            objectName: "retryButton"
            visible: actions.isRecoverable
            theme: actions.theme
            text: "Try Again"
            onClicked: actions.retry()
        }
        OrvinCTAButton {
            objectName: "backButton"
            theme: actions.theme
            primary: !actions.isRecoverable
            text: actions.backTitle
            onClicked: actions.back()
        }
    }
}
