import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The e-mail code step: six cells over one hidden entry field that takes typing and paste, the
// red message line, "Verify", "Resend code" and "Back to Sign Up". The model (VerifyCodeModel)
// filters the code, sends it once complete and signs the panel in.
PanelAuthCard {
    id: verify
    objectName: "PanelVerifyCodeView"
    property QtObject access
    property string email
    readonly property alias model: codeModel
    signal back()
    spacing: 14

    VerifyCodeModel {
        id: codeModel
        access: verify.access
        email: verify.email
    }
    Component.onCompleted: entry.forceActiveFocus()

    Item {
        width: parent.width
        height: 44
        Accessible.role: Accessible.EditableText
        Accessible.name: "Verification code"
        Accessible.description: codeModel.code
        TextInput {
            id: entry
            objectName: "codeEntry"
            width: 1; height: 1
            opacity: 0.02
            text: codeModel.code
            onTextEdited: { codeModel.code = text; text = Qt.binding(() => codeModel.code) }
            Keys.onReturnPressed: codeModel.submit()
            Keys.onEnterPressed: codeModel.submit()
        }
        Row {
            objectName: "codeCells"
            anchors.centerIn: parent
            spacing: 8
            Repeater {
                model: 6
                delegate: Rectangle {
                    required property int index
                    readonly property var characters: Array.from(codeModel.code)
                    objectName: "codeCell" + index
                    width: 38; height: 44; radius: 8
                    color: Qt.rgba(0.6, 0.6, 0.65, 0.18)
                    border.width: 1
                    border.color: entry.activeFocus && index === characters.length
                                  ? (verify.theme ? verify.theme.accent : "#ff6b3d") : "transparent"
                    Text {
                        anchors.centerIn: parent
                        text: index < parent.characters.length ? parent.characters[index] : ""
                        font.pixelSize: 18
                        font.weight: Font.DemiBold
                        font.family: "DejaVu Sans Mono"
                        color: verify.theme ? verify.theme.primaryText : "white"
                    }
                }
            }
        }
        TapHandler { onTapped: entry.forceActiveFocus() }
    }
    PanelLabel {
        objectName: "codeError"
        visible: codeErrorFade.present
        opacity: codeErrorFade.opacity
        FadeMotion { id: codeErrorFade; shown: codeModel.error.length > 0 }
        x: 5
        width: parent.width - 5
        theme: verify.theme
        color: "#ff453a"
        font.pixelSize: 11
        font.weight: Font.Light
        wrapMode: Text.WordWrap
        text: codeModel.error
    }
    OrvinCTAButton {
        objectName: "verifyButton"
        width: parent.width
        theme: verify.theme
        text: codeModel.isVerifying ? "" : "Verify"
        enabled: !codeModel.isVerifying
        onClicked: codeModel.submit()
        PanelSpinner {
            anchors.centerIn: parent
            visible: codeModel.isVerifying
            running: visible
            width: 14; height: 14
        }
    }
    PanelLabel {
        objectName: "resendButton"
        anchors.horizontalCenter: parent.horizontalCenter
        theme: verify.theme
        secondary: true
        opacity: codeModel.justResent || codeModel.isResending ? 0.6 : 1
        font.pixelSize: 11
        text: codeModel.justResent ? "Code resent!" : "Resend code"
        Accessible.role: Accessible.Button
        TapHandler { enabled: !codeModel.justResent && !codeModel.isResending; onTapped: codeModel.resend() }
    }
    PanelLabel {
        objectName: "backToSignUp"
        anchors.horizontalCenter: parent.horizontalCenter
        theme: verify.theme
        secondary: true
        opacity: 0.7
        font.pixelSize: 11
        text: "Back to Sign Up"
        Accessible.role: Accessible.Button
        TapHandler { onTapped: verify.back() }
    }
}
