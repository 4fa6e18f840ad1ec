import QtQuick
import Orvin2.Panel

// The pop-up card of one notification over the whole area it fills: a radial veil that takes
// every click and hover, and a rounded card holding the content in the pop-up placement (offered
// the area less 32 by 64) with a faint "Not now" under it on the backdrop. "Not now" and
// Escape pressed in any window of the host dismiss it (the press is used up). The host window's
// title-bar strip, where it has one, is veiled with it. Addresses the content activates go out
// through `openLink`; the overlay changes nothing itself.
Item {
    id: overlay
    objectName: "NotificationPopupOverlay"
    property QtObject theme
    property var notification
    signal dismiss()
    signal openLink(string address)

    readonly property bool reduceMotion: theme ? theme.reduceMotion : false
    property bool hasAppeared: false
    Component.onCompleted: hasAppeared = true
    NotificationGeometry { id: geometry }

    // The host window's title-bar strip dims with the backdrop, where the host has one.
    TitlebarVeilProbe {
        id: titlebarVeil
        objectName: "titlebarVeil"
        anchors.fill: parent
        reduceMotion: overlay.reduceMotion
    }
    Canvas {
        id: veil
        anchors.fill: parent
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const context = getContext("2d")
            const radius = Math.max(1, Math.sqrt(width * width + height * height) / 2)
            const gradient = context.createRadialGradient(width / 2, height / 2, 0, width / 2, height / 2, radius)
            gradient.addColorStop(0, titlebarVeil.backdrop[0])
            gradient.addColorStop(1, titlebarVeil.backdrop[1])
            context.clearRect(0, 0, width, height)
            context.fillStyle = gradient
            context.fillRect(0, 0, width, height)
        }
        Accessible.ignored: true
    }
    // A click or hover on the veil neither reaches the panel nor closes the pop-up.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: (wheel) => wheel.accepted = true
    }
    // The card and "Not now" under it, 8 apart, grow in from 0.98 about their centre and fade in over
    // 0.2 s as they appear, while the layer fades the whole pop-up, backdrop and all; with reduce
    // motion they stand at once.
    Column {
        objectName: "notificationPopupColumn"
        anchors.centerIn: parent
        spacing: 8
        scale: overlay.hasAppeared ? 1 : 0.98
        opacity: overlay.hasAppeared ? 1 : 0
        Behavior on scale { enabled: !overlay.reduceMotion; NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
        Behavior on opacity { enabled: !overlay.reduceMotion; NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }

        Rectangle {
            id: card
            objectName: "notificationPopupCard"
            anchors.horizontalCenter: parent.horizontalCenter
            width: content.implicitWidth
            height: content.implicitHeight
            radius: 16
            color: overlay.theme ? overlay.theme.windowBackground : "#1e1e1e"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.08)
            clip: true
            NotificationContentView {
                id: content
                theme: overlay.theme
                notification: overlay.notification
                placement: "popup"
                space: geometry.popupSpace(Qt.size(overlay.width, overlay.height))
                onOpenLink: (address) => overlay.openLink(address)
            }
        }
        // A faint "Not now" on the dimmed backdrop under the card.
        PanelLabel {
            id: notNow
            objectName: "notNowButton"
            anchors.horizontalCenter: parent.horizontalCenter
            theme: overlay.theme
            text: "Not now"
            font.pixelSize: 11
            leftPadding: 8; rightPadding: 8; topPadding: 2; bottomPadding: 2
            color: Qt.rgba(1, 1, 1, notNowHover.hovered ? 0.7 : 0.32)
            MicroFeedbackBehavior on color { duration: 120; reduceMotion: overlay.reduceMotion }
            Accessible.role: Accessible.Button
            Accessible.name: "Not now"
            Accessible.description: "Closes the notification. It stays in the bell."
            Accessible.onPressAction: overlay.dismiss()
            HoverHandler { id: notNowHover }
            TapHandler { onTapped: overlay.dismiss() }
        }
    }
    // Escape in any window of the host closes it, and goes no further.
    ApplicationEscape {
        enabled: overlay.visible && overlay.enabled
        onPressed: overlay.dismiss()
    }
}
