import QtQuick
import Orvin2.Panel

// Lays the sign-in card over the import and organize workspace while the panel asks for an
// account: the workspace dims and takes no input, the card floats above it, and leaving (the
// card's "Back to Start", or Escape in the workspace's window, which the account state passes on as
// accountGateLeaveRequested) always asks "Leave this workflow?" first. The host passes the workspace's content as `content` and its
// go-home action as backToStart().
Item {
    id: gate
    objectName: "PanelWorkspaceAccountGate"
    property QtObject theme
    property QtObject access
    property Item content
    property bool isConfirmingLeave: false
    readonly property bool covers: access !== null && access.isAskingForAccount
    signal backToStart()

    // Escape in the workspace; heeded only while the card shows.
    Connections {
        target: gate.access
        function onAccountGateLeaveRequested() {
            if (gate.covers) gate.isConfirmingLeave = true
        }
    }

    Binding { target: gate.content; property: "enabled"; value: !gate.covers; when: gate.content !== null }
    onCoversChanged: if (!covers) isConfirmingLeave = false

    Item {
        id: overlay
        objectName: "accountGateOverlay"
        anchors.fill: parent
        visible: opacity > 0
        opacity: gate.covers ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }

        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.4)
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
                hoverEnabled: true  // no control of the dimmed workspace shows its help
                onWheel: (wheel) => wheel.accepted = true
            }
        }
        // Beside the card, which clips its form to its corners.
        PanelShadow {
            objectName: "accountGateCardShadow"
            surface: gateCard
            cornerRadius: 16
            color: Qt.rgba(0, 0, 0, 0.35)
            radius: 24
            offsetY: 8
        }
        Rectangle {
            id: gateCard
            objectName: "accountGateCard"
            anchors.centerIn: parent
            width: Math.min(400, parent.width - 48)
            // As tall as the form (sign in, sign up or the code), so that the card leaves the
            // workspace's titles above it whenever the window has room.
            height: Math.min(formLoader.item ? formLoader.item.fittingHeight + 2 : 660, parent.height - 48)
            radius: 16
            clip: true
            color: gate.theme ? gate.theme.screenSurface : "#1c1c1e"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.1)
            Loader {
                id: formLoader
                anchors.fill: parent
                anchors.margins: 1
                // The form stays while the card fades out.
                active: gate.covers || overlay.opacity > 0
                sourceComponent: PanelSignInView {
                    theme: gate.theme
                    access: gate.access
                    leaveTitle: "Back to Start"
                    onLeave: gate.isConfirmingLeave = true
                }
            }
        }
    }

    // The card closes itself after a button; both sides of the question follow each other.
    onIsConfirmingLeaveChanged: leaveDialog.isPresented = isConfirmingLeave
    OrvinDialogCard {
        id: leaveDialog
        objectName: "accountGateLeaveDialog"
        theme: gate.theme
        title: "Leave this workflow?"
        message: "What you've done in this workflow will be lost."
        onIsPresentedChanged: gate.isConfirmingLeave = isPresented
        buttons: [
            {label: "Back to " + (gate.access && gate.access.hadAccount ? "Sign In" : "Sign Up"),
             role: "cancel", isDefault: true},
            {label: "Back to Start", role: "destructive", isDefault: false,
             action: function() { gate.access.dismissAccountRequest(); gate.backToStart() }}
        ]
    }
}
