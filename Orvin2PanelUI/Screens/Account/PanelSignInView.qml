import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The account form: sign-up, sign-in and the e-mail code step, under a header that says what is
// asked (and which task waits), over a footer with the host's leave button. Its model
// (SignInFormModel) keeps what was typed and runs every request through the account state; the
// view never closes itself: its host removes it once the account request ends.
Rectangle {
    id: signIn
    objectName: "PanelSignInView"
    property QtObject theme
    property QtObject access
    property string leaveTitle
    property bool showsLeave: true
    readonly property alias form: formModel
    signal leave()

    readonly property color primaryText: theme ? theme.primaryText : "white"
    readonly property color secondaryText: theme ? theme.secondaryText : "#9a9ca0"
    readonly property color fieldTint: Qt.rgba(0.6, 0.6, 0.65, 0.18)
    readonly property bool signingUp: formModel.screen === "signUp"
    // The height the form needs without scrolling, for a card that fits it.
    readonly property real fittingHeight: column.implicitHeight + 48
    readonly property bool reduceMotion: theme ? theme.reduceMotion : false
    // Starts the entrance: header, fields, primary button and switch row fade in and rise to their
    // places one after the other.
    property bool hasAppeared: false
    // Rows glide and fade only once the user has switched screens, never while the view first
    // lays itself out.
    property bool screenSwitched: false

    color: theme ? theme.screenSurface : "#1c1c1e"

    SignInFormModel {
        id: formModel
        access: signIn.access
        onScreenChanged: signIn.screenSwitched = true
    }
    Component.onCompleted: {
        formModel.appeared()
        // On the next turn, once the view is in place, as it is first shown.
        Qt.callLater(() => { signIn.hasAppeared = true })
    }

    // One element's entrance, step `step` of the order: transparent and (unless reduce motion is
    // on) 8 below its place until the view has appeared, then in on a spring of response 0.4 s
    // and damping 0.88, 0.04 s later than the step before.
    component Entrance: QtObject {
        id: entrance
        property int step: 0
        readonly property bool shown: signIn.hasAppeared
        property real opacity: shown ? 1 : 0
        property real dy: shown || signIn.reduceMotion ? 0 : 8
        readonly property var spring: PanelMotion.spring(0.4, 0.88)
        Behavior on opacity {
            SequentialAnimation {
                PauseAnimation { duration: 40 * entrance.step }
                NumberAnimation { duration: 400; easing.type: Easing.OutCubic }
            }
        }
        Behavior on dy {
            enabled: !signIn.reduceMotion
            SequentialAnimation {
                PauseAnimation { duration: 40 * entrance.step }
                SpringAnimation { spring: entrance.spring.spring; damping: entrance.spring.damping; epsilon: 0.05 }
            }
        }
    }
    // The rows of a card that stay glide to their new places when the screen switches, drawn as a
    // spring of response 0.35 s (its settling time on an ease out); a row that comes fades in.
    // With reduce motion they land at once.
    component ScreenMove: Transition {
        enabled: !signIn.reduceMotion && signIn.screenSwitched
        NumberAnimation { properties: "y"; duration: 350 * 1.5; easing.type: Easing.OutCubic }
    }
    // The card that holds those rows follows its height on the same curve, so that its edge keeps
    // with the rows and the host's card (sized to the form) follows in turn.
    component ScreenResize: Behavior {
        enabled: !signIn.reduceMotion && signIn.screenSwitched
        NumberAnimation { duration: 350 * 1.5; easing.type: Easing.OutCubic }
    }
    component ScreenAdd: Transition {
        enabled: signIn.screenSwitched
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 350; easing.type: Easing.InOutQuad }
    }

    // Every click stays here, whatever lies behind.
    MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; onWheel: (wheel) => wheel.accepted = false }

    PanelTabMonitor {
        onTab: (backward) => {
            const next = formModel.nextFocus(signIn.focusedField(), backward)
            if (next.length > 0) signIn.fieldNamed(next).forceActiveFocus()
        }
    }

    function fieldNamed(name) {
        return { "firstName": firstNameField, "lastName": lastNameField, "email": emailField,
                 "password": passwordField, "confirm": confirmField }[name]
    }
    function focusedField() {
        const fields = ["firstName", "lastName", "email", "password", "confirm"]
        for (const name of fields) {
            if (fieldNamed(name).activeFocus) return name
        }
        return ""
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 48)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            width: Math.min(360, scroller.width - 32)
            x: (scroller.width - width) / 2
            y: Math.max(24, (scroller.contentHeight - implicitHeight) / 2)
            spacing: 17

            Column {
                objectName: "signInHeader"
                width: parent.width
                spacing: 6
                opacity: headerEntrance.opacity
                transform: Translate { y: headerEntrance.dy }
                Entrance { id: headerEntrance; step: 0 }
                PanelLabel {
                    objectName: "signInTitle"
                    width: parent.width
                    theme: signIn.theme
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 26
                    font.bold: true
                    text: formModel.title
                }
                PanelLabel {
                    objectName: "signInSubtitle"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(300, parent.width)
                    theme: signIn.theme
                    secondary: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                    text: formModel.subtitle
                }
            }

            // A new code step each time: what was typed there goes with it.
            Loader {
                active: formModel.screen === "verify"
                visible: active
                width: parent.width
                sourceComponent: PanelVerifyCodeView {
                    width: parent ? parent.width : 0
                    theme: signIn.theme
                    access: signIn.access
                    email: formModel.trimmedEmail
                    onBack: formModel.backToSignUp()
                }
            }

            PanelAuthCard {
                objectName: "signInCard"
                visible: formModel.screen !== "verify"
                width: parent.width
                height: implicitHeight
                ScreenResize on height {}
                theme: signIn.theme
                move: ScreenMove {}
                add: ScreenAdd {}

                Column {
                    objectName: "signInFields"
                    width: parent.width
                    spacing: 6
                    opacity: fieldsEntrance.opacity
                    transform: Translate { y: fieldsEntrance.dy }
                    Entrance { id: fieldsEntrance; step: 1 }
                    move: ScreenMove {}
                    add: ScreenAdd {}
                    Flow {
                        width: parent.width
                        spacing: 8
                        visible: signIn.signingUp
                        readonly property real pieceWidth: width >= 2 * 120 + 8 ? (width - 8) / 2 : width
                        PanelAuthCard {
                            width: parent.pieceWidth
                            theme: signIn.theme
                            radius: 12; spacing: 5; padding: 4
                            tint: signIn.fieldTint
                            TextField {
                                id: firstNameField
                                objectName: "firstNameField"
                                width: parent.width
                                height: 24
                                placeholderText: "First Name"
                                background: null
                                color: signIn.primaryText
                                text: formModel.firstName
                                onTextEdited: formModel.firstName = text
                            }
                        }
                        PanelAuthCard {
                            width: parent.pieceWidth
                            theme: signIn.theme
                            radius: 12; spacing: 5; padding: 4
                            tint: signIn.fieldTint
                            TextField {
                                id: lastNameField
                                objectName: "lastNameField"
                                width: parent.width
                                height: 24
                                placeholderText: "Last Name"
                                background: null
                                color: signIn.primaryText
                                text: formModel.lastName
                                onTextEdited: formModel.lastName = text
                            }
                        }
                    }
                    PanelAuthCard {
                        width: parent.width
                        theme: signIn.theme
                        radius: 12; spacing: 5; padding: 4
                        tint: signIn.fieldTint
                        move: ScreenMove {}
                        add: ScreenAdd {}
                        TextField {
                            id: emailField
                            objectName: "emailField"
                            width: parent.width
                            height: 24
                            placeholderText: "Email"
                            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText
                            background: null
                            color: signIn.primaryText
                            text: formModel.email
                            onTextEdited: formModel.email = text
                        }
                        Rectangle { width: parent.width; height: 1; color: Qt.rgba(1, 1, 1, 0.08) }
                        Item {
                            width: parent.width
                            height: 24
                            TextField {
                                id: passwordField
                                objectName: "passwordField"
                                width: parent.width - (eye.visible ? eye.width + 4 : 0)
                                height: 24
                                placeholderText: "Password"
                                echoMode: formModel.hidesPassword || !signIn.signingUp ? TextInput.Password : TextInput.Normal
                                background: null
                                color: signIn.primaryText
                                text: formModel.password
                                onTextEdited: formModel.password = text
                                onAccepted: formModel.submit()
                            }
                            PanelIcon {
                                id: eye
                                objectName: "passwordVisibility"
                                visible: signIn.signingUp
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                symbol: formModel.hidesPassword ? "eye" : "eye.slash"
                                TapHandler { onTapped: formModel.hidesPassword = !formModel.hidesPassword }
                                HoverHandler { id: eyeHover }
                                ToolTip.visible: eyeHover.hovered
                                ToolTip.text: formModel.hidesPassword ? "Show passwords" : "Hide passwords"
                            }
                        }
                        Rectangle { width: parent.width; height: 1; color: Qt.rgba(1, 1, 1, 0.08); visible: signIn.signingUp }
                        TextField {
                            id: confirmField
                            objectName: "confirmField"
                            visible: signIn.signingUp
                            width: parent.width
                            height: 24
                            placeholderText: "Confirm Password"
                            echoMode: formModel.hidesPassword ? TextInput.Password : TextInput.Normal
                            background: null
                            color: signIn.primaryText
                            text: formModel.confirm
                            onTextEdited: formModel.confirm = text
                            onAccepted: formModel.submit()
                        }
                    }
                    Item {
                        width: parent.width
                        height: Math.max(errorLine.visible ? errorLine.implicitHeight : 0,
                                         forgot.visible ? forgot.implicitHeight : 0)
                        PanelLabel {
                            id: errorLine
                            objectName: "signInError"
                            visible: errorFade.present
                            opacity: errorFade.opacity
                            FadeMotion { id: errorFade; shown: formModel.error.length > 0 }
                            x: 5
                            width: parent.width - 5 - (forgot.visible ? forgot.width + 8 : 0)
                            theme: signIn.theme
                            color: "#ff453a"
                            font.pixelSize: 11
                            font.weight: Font.Light
                            wrapMode: Text.WordWrap
                            textFormat: Text.PlainText
                            text: formModel.error
                        }
                        PanelLabel {
                            id: forgot
                            objectName: "forgotPassword"
                            visible: formModel.offersPasswordReset
                            anchors.right: parent.right
                            theme: signIn.theme
                            secondary: true
                            font.pixelSize: 11
                            text: "Forgot password"
                            Accessible.role: Accessible.Button
                            TapHandler { onTapped: formModel.openPasswordReset() }
                        }
                    }
                }
                PanelSwitch {
                    objectName: "offersSwitch"
                    visible: signIn.signingUp
                    width: parent.width
                    theme: signIn.theme
                    secondary: true
                    text: "I want to receive exclusive offers and news via email."
                    checked: formModel.wantsOffers
                    onToggled: formModel.wantsOffers = checked
                }
                OrvinCTAButton {
                    objectName: "signInPrimary"
                    width: parent.width
                    theme: signIn.theme
                    opacity: primaryEntrance.opacity
                    transform: Translate { y: primaryEntrance.dy }
                    Entrance { id: primaryEntrance; step: 2 }
                    text: formModel.isBusy ? "" : (signIn.signingUp ? "Sign Up" : "Sign In")
                    enabled: formModel.canSubmit
                    onClicked: formModel.submit()
                    PanelSpinner {
                        anchors.centerIn: parent
                        visible: formModel.isBusy
                        running: visible
                        width: 14; height: 14
                    }
                }
                PanelGoogleButton {
                    width: parent.width
                    theme: signIn.theme
                    form: formModel
                }
                Flow {
                    objectName: "switchRow"
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 6
                    opacity: switchEntrance.opacity
                    transform: Translate { y: switchEntrance.dy }
                    Entrance { id: switchEntrance; step: 3 }
                    PanelLabel {
                        theme: signIn.theme
                        secondary: true
                        text: signIn.signingUp ? "Already have an account?" : "Don't have an account yet?"
                    }
                    PanelLabel {
                        objectName: "switchScreen"
                        theme: signIn.theme
                        text: signIn.signingUp ? "Sign In" : "Sign Up"
                        Accessible.role: Accessible.Button
                        TapHandler { onTapped: formModel.switchScreen() }
                    }
                }
            }

            Column {
                width: parent.width
                spacing: 7
                Rectangle {
                    objectName: "leaveButton"
                    visible: signIn.showsLeave
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: leaveLabel.implicitWidth + 24
                    height: leaveLabel.implicitHeight + 10
                    radius: height / 2
                    color: Qt.rgba(signIn.primaryText.r, signIn.primaryText.g, signIn.primaryText.b, 0.08)
                    Accessible.role: Accessible.Button
                    Accessible.name: signIn.leaveTitle
                    PanelLabel {
                        id: leaveLabel
                        anchors.centerIn: parent
                        theme: signIn.theme
                        secondary: true
                        text: signIn.leaveTitle
                    }
                    TapHandler { onTapped: signIn.leave() }
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 8
                    PanelLabel { theme: signIn.theme; secondary: true; text: "Privacy Policy" }
                    PanelLabel { theme: signIn.theme; secondary: true; text: "\u2022" }
                    PanelLabel { theme: signIn.theme; secondary: true; text: "Terms of Service" }
                }
                PanelLabel {
                    anchors.horizontalCenter: parent.horizontalCenter
                    theme: signIn.theme
                    secondary: true
                    opacity: 0.6
                    font.pixelSize: 10
                    text: "\u00a9 Varda Co. Orvin is a trademark of Varda Co."
                }
            }
        }
    }
}
