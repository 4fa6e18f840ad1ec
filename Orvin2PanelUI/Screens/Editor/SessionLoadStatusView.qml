import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The editor's session load status over the timeline (SessionLoadStatusModel): while a Pro Tools
// session opens or its tracks are analysed, a capsule near the bottom with the phase, its
// elaboration, a bar (indeterminate without a fraction) and, while the open runs, Cancel; after a
// failure, a card in the middle with the title, the message, that the session was not modified,
// "Back to Home" and, when the failure can be retried, "Try Again". The card stops clicks to the
// editor behind it; the capsule does not.
Item {
    id: layer
    objectName: "SessionLoadStatusView"
    property QtObject theme
    property QtObject status
    // Height kept free below the capsule for the workspace's bars.
    property real bottomInset: 0
    readonly property string kind: status ? status.kind : "hidden"
    visible: kind !== "hidden"

    Rectangle {
        id: capsule
        objectName: "loadStatusCapsule"
        visible: layer.kind === "opening" || layer.kind === "analyzing"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: layer.bottomInset
        width: Math.min(parent.width - 40, 440)
        height: capsuleColumn.implicitHeight + 24
        radius: 16
        color: layer.theme ? layer.theme.settingsSurface : "#2a2a2a"
        border.color: layer.theme ? layer.theme.divider : "#444444"
        Column {
            id: capsuleColumn
            x: 16
            y: 12
            width: parent.width - 32
            spacing: 6
            Row {
                width: parent.width
                spacing: 10
                PanelLabel {
                    objectName: "loadStatusPhase"
                    width: parent.width - (cancelButton.visible ? cancelButton.width + 10 : 0)
                    anchors.verticalCenter: parent.verticalCenter
                    theme: layer.theme
                    text: layer.status ? layer.status.phase : ""
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    wrapMode: Text.NoWrap
                }
                Button {
                    id: cancelButton
                    objectName: "loadStatusCancel"
                    visible: layer.status !== null && layer.status.canCancel
                    text: "Cancel"
                    onClicked: layer.status.cancel()
                }
            }
            ProgressBar {
                objectName: "loadStatusProgress"
                width: parent.width
                indeterminate: layer.status === null || !layer.status.hasFraction
                value: layer.status ? layer.status.fraction : 0
            }
            PanelLabel {
                objectName: "loadStatusElaboration"
                width: parent.width
                theme: layer.theme
                secondary: true
                font.pixelSize: 11
                text: layer.status ? layer.status.elaboration : ""
            }
        }
    }

    // The failure card, over a backdrop that stops clicks.
    Item {
        anchors.fill: parent
        visible: layer.kind === "failed"
        Rectangle { anchors.fill: parent; color: "#66000000" }
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; onWheel: (wheel) => wheel.accepted = true }
        Rectangle {
            objectName: "loadStatusCard"
            anchors.centerIn: parent
            width: Math.min(parent.width - 40, 380)
            height: cardColumn.implicitHeight + 40
            radius: 14
            color: layer.theme ? layer.theme.settingsSurface : "#2a2a2a"
            border.color: layer.theme ? layer.theme.divider : "#444444"
            Column {
                id: cardColumn
                x: 20
                y: 20
                width: parent.width - 40
                spacing: 10
                PanelIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    symbol: layer.status ? layer.status.symbol : ""
                    size: 32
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
                PanelLabel {
                    objectName: "loadStatusMessage"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    theme: layer.theme
                    secondary: true
                    text: layer.status ? layer.status.message : ""
                }
                PanelLabel {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    theme: layer.theme
                    secondary: true
                    font.pixelSize: 11
                    text: layer.status ? layer.status.reassurance : ""
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 10
                    Button {
                        objectName: "loadStatusBack"
                        text: layer.status ? layer.status.backTitle : ""
                        onClicked: layer.status.back()
                    }
                    Button {
                        objectName: "loadStatusTryAgain"
                        visible: layer.status !== null && layer.status.canRetry
                        text: "Try Again"
                        highlighted: true
                        onClicked: layer.status.tryAgain()
                    }
                }
            }
        }
    }
}
