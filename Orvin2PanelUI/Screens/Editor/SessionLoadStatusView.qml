import QtQuick
import Orvin2.Panel

// The editor's session load status over the timeline (SessionLoadStatusModel): while a Pro Tools
// session opens or its tracks are analysed, a capsule near the bottom with the running operation's
// header (its bar, or a spinner without a share; the phase; the explanation once it lasts) and,
// while the open runs, Cancel, the sweep running round its edge; after a failure, a card in the middle with the title, the message,
// that the session was not modified, "Back to Home" and, when the failure can be retried, "Try Again". The card stops clicks to the
// editor behind it; the capsule does not.
Item {
    id: layer
    objectName: "SessionLoadStatusView"
    property QtObject theme
    property QtObject status
    // Height kept free below the capsule for the workspace's bars (never less than 16).
    property real bottomInset: 0
    // The panel's ControlClock, which times the explanation's 8 s wait; the steady one when none.
    property QtObject clock
    readonly property string kind: status ? status.kind : "hidden"
    readonly property bool reduceMotion: theme !== null && theme.reduceMotion
    visible: kind !== "hidden" || capsuleFade.present || cardFade.present

    // The progress capsule: the running operation's header (the accent bar and its percentage, or a
    // spinner without a share; the phase; the explanation once a phase has lasted 8 s) and, while
    // an open can be cancelled, Cancel, in a capsule at most 360 pt of content wide.
    Rectangle {
        id: capsule
        objectName: "loadStatusCapsule"
        visible: capsuleFade.present
        opacity: capsuleFade.opacity
        transform: Translate { y: capsuleFade.dy }
        // Status changes run over 0.2 s: the capsule rises from the bottom edge as it fades in.
        FadeMotion {
            id: capsuleFade
            shown: layer.kind === "opening" || layer.kind === "analyzing"
            edge: "bottom"
            duration: 200
            reduceMotion: layer.reduceMotion
        }
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Math.max(16, layer.bottomInset)
        width: Math.min(parent.width - 32, 360 + 32)
        height: capsuleRow.implicitHeight + 20
        radius: Math.min(height / 2, 24)
        color: layer.theme ? layer.theme.settingsSurface : "#2a2a2a"
        // The sweep draws the capsule's edge: its faint border and the arc travelling round it
        // every 2.6 s (standing still with reduce motion), under the capsule's content.
        IntelligenceSweep {
            objectName: "loadStatusSweep"
            anchors.fill: parent
            theme: layer.theme
            capsule: false
            cornerRadius: parent.radius
            borderColor: layer.theme ? layer.theme.primaryText : "#f2f2f5"
            blurRadius: 18
            lineWidth: 0.7
            sweepSpan: 130
            sweepOffset: 140
        }
        Row {
            id: capsuleRow
            x: 16
            y: 10
            width: parent.width - 32
            spacing: 14
            OperationProgressHeader {
                id: header
                objectName: "loadStatusHeader"
                width: parent.width - (cancelButton.visible ? cancelButton.width + parent.spacing : 0)
                theme: layer.theme
                clock: layer.clock
                phase: layer.status ? layer.status.phase : ""
                fraction: layer.status && layer.status.hasFraction ? layer.status.fraction : undefined
                elaboration: layer.status ? layer.status.elaboration : ""
            }
            PanelLabel {
                id: cancelButton
                objectName: "loadStatusCancel"
                visible: layer.status !== null && layer.status.canCancel
                theme: layer.theme
                secondary: true
                wrapMode: Text.NoWrap
                text: "Cancel"
                Accessible.role: Accessible.Button
                Accessible.name: text
                Accessible.onPressAction: layer.status.cancel()
                TapHandler { onTapped: layer.status.cancel() }
            }
        }
    }

    // The failure card, over a backdrop that stops clicks.
    Item {
        anchors.fill: parent
        visible: cardFade.present
        opacity: cardFade.opacity
        FadeMotion { id: cardFade; shown: layer.kind === "failed"; duration: 200 }
        Rectangle { anchors.fill: parent; color: "#66000000" }
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; onWheel: (wheel) => wheel.accepted = true }
        Rectangle {
            objectName: "loadStatusCard"
            anchors.centerIn: parent
            width: Math.min(parent.width - 40, 380)
            height: cardColumn.implicitHeight + 48
            radius: 16
            color: layer.theme ? layer.theme.settingsSurface : "#2a2a2a"
            border.color: layer.theme ? layer.theme.divider : "#444444"
            Column {
                id: cardColumn
                x: 24
                y: 24
                width: parent.width - 48
                spacing: 14
                PanelIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    symbol: layer.status ? layer.status.symbol : ""
                    size: 28
                }
                PanelLabel {
                    objectName: "loadStatusTitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    theme: layer.theme
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    text: layer.status ? layer.status.title : ""
                }
                // Its message, that the session was not modified, Try Again when the open can be
                // repeated and the way back.
                OperationFailureActions {
                    objectName: "loadStatusActions"
                    width: parent.width
                    theme: layer.theme
                    message: layer.status ? layer.status.message : ""
                    reassurance: layer.status ? layer.status.reassurance : ""
                    isRecoverable: layer.status !== null && layer.status.canRetry
                    backTitle: layer.status ? layer.status.backTitle : ""
                    onRetry: layer.status.tryAgain()
                    onBack: layer.status.back()
                }
            }
        }
    }
}
