import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// One notification's content in the room its caller offers: a standard one as text with its call
// to action, laid out for the bell's popover (leading, 20 padding, at most 320 wide) or the pop-up
// card (centred, 36 padding, at most 440 wide), its body scrolling past max(60, room - 160); a
// custom one as its page, fitted to the room (first at its design height, then at the height its
// page reports). Every address the user activates goes out through `openLink`; the view itself
// opens and dismisses nothing.
Item {
    id: view
    objectName: "NotificationContentView"
    property QtObject theme
    // InAppNotificationStore.presentation() of the notification.
    property var notification
    // "popover" or "popup".
    property string placement: "popover"
    property size space: Qt.size(326, 660)
    signal openLink(string address)

    readonly property bool isCustom: notification !== null && notification !== undefined && notification.kind === "custom"
    readonly property bool isPopup: placement === "popup"
    NotificationGeometry { id: geometry }

    implicitWidth: isCustom ? page.width : standard.width
    implicitHeight: isCustom ? page.height : standard.implicitHeight

    // The height the page reported of itself, or undefined until it has; cleared whenever the
    // notification changes.
    property var contentHeight: undefined
    onNotificationChanged: contentHeight = undefined
    readonly property var customFit: isCustom
                                     ? geometry.fit(Qt.size(notification.width, notification.height), contentHeight, space)
                                     : ({ width: 0, height: 0, zoom: 1 })

    CustomNotificationPage {
        id: page
        visible: view.isCustom
        theme: view.theme
        notification: view.isCustom ? view.notification : null
        width: view.customFit.width
        height: view.customFit.height
        zoom: view.customFit.zoom
        onOpenLink: (address) => view.openLink(address)
        onContentHeightReported: (height) => view.contentHeight = height
    }

    Column {
        id: standard
        objectName: "standardNotificationView"
        visible: !view.isCustom
        width: geometry.standardWidth(view.placement, view.space.width)
        readonly property real padding: view.isPopup ? 36 : 20
        readonly property real innerWidth: Math.max(0, width - 2 * padding)
        readonly property string title: !view.isCustom && view.notification ? (view.notification.title || "") : ""
        readonly property string body: !view.isCustom && view.notification ? (view.notification.body || "") : ""
        readonly property bool hasCallToAction: !view.isCustom && view.notification
                                                && view.notification.hasCallToAction === true
        topPadding: padding
        bottomPadding: padding
        leftPadding: padding
        rightPadding: padding
        // One element to assistive tools, holding the title, the body and the button, each of them
        // still reachable on its own.
        Accessible.role: Accessible.Grouping

        PanelLabel {
            objectName: "notificationTitle"
            visible: standard.title.length > 0
            width: standard.innerWidth
            theme: view.theme
            font.weight: Font.DemiBold
            font.pixelSize: view.isPopup ? 22 : 15
            horizontalAlignment: view.isPopup ? Text.AlignHCenter : Text.AlignLeft
            textFormat: Text.PlainText
            text: standard.title
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Item {
            visible: standard.body.length > 0
            width: standard.innerWidth
            height: bodyScroll.height + (standard.title.length > 0 ? (view.isPopup ? 10 : 6) : 0)
            Flickable {
                id: bodyScroll
                objectName: "notificationBodyScroll"
                readonly property real maxHeight: geometry.standardBodyCap(view.space.height)
                anchors.bottom: parent.bottom
                width: parent.width
                height: Math.min(maxHeight, Math.max(1, bodyText.implicitHeight))
                contentWidth: width
                contentHeight: bodyText.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {
                    objectName: "notificationBodyScrollBar"
                    policy: bodyText.implicitHeight > bodyScroll.maxHeight ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                }
                PanelLabel {
                    id: bodyText
                    objectName: "notificationBody"
                    width: parent.width
                    theme: view.theme
                    secondary: true
                    font.pixelSize: view.isPopup ? 15 : 13
                    lineHeightMode: Text.FixedHeight
                    lineHeight: font.pixelSize * 1.2 + (view.isPopup ? 3 : 1)
                    horizontalAlignment: view.isPopup ? Text.AlignHCenter : Text.AlignLeft
                    textFormat: Text.PlainText
                    text: standard.body
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
        Item {
            visible: standard.hasCallToAction
            width: standard.innerWidth
            height: cta.implicitHeight + (view.isPopup ? 26 : 16)
            OrvinCTAButton {
                id: cta
                objectName: "notificationCTAButton"
                anchors.bottom: parent.bottom
                anchors.right: view.isPopup ? undefined : parent.right
                anchors.horizontalCenter: view.isPopup ? parent.horizontalCenter : undefined
                theme: view.theme
                text: standard.hasCallToAction ? (view.notification.ctaTitle || "") : ""
                onClicked: view.openLink(view.notification.ctaURL)
            }
        }
    }
}
