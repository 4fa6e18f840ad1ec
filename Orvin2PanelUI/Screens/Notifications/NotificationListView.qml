import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The bell's list: a narrow column of the notifications, newest first, each row with its unread
// mark, a one-line title, a two-line body, its call to action or "Open" for a page (a row with
// neither ends under its body), and a remove button. A page opens through `openPage` when
// `opensPages`, else in place with "All notifications" to come back. The list keeps no store:
// every action goes out as a signal.
Item {
    id: list
    objectName: "NotificationListView"
    property QtObject theme
    // A NotificationListModel (InAppNotificationStore.listed).
    property var notifications
    property real unreadAbove: 0
    property size space: Qt.size(326, 660)
    property bool opensPages: false
    signal openLink(string address)
    signal openPage(var notification)
    signal dismiss(real notificationId)

    // The page opened in place, or null.
    property var openedPage: null
    property real hoveredID: -1
    property bool hasHovered: false

    NotificationGeometry { id: geometry }
    readonly property real columnWidth: geometry.listColumnWidth(space.width)
    readonly property real textWidth: geometry.listTextWidth(space.width)
    readonly property color accent: theme ? theme.accent : "#ff6b3d"

    implicitWidth: openedPage ? space.width : columnWidth
    implicitHeight: openedPage ? pageColumn.implicitHeight : Math.min(space.height, rows.implicitHeight)

    Flickable {
        id: scroller
        objectName: "notificationListScroll"
        visible: list.openedPage === null
        width: list.columnWidth
        height: list.implicitHeight
        contentWidth: width
        contentHeight: rows.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: rows.implicitHeight > scroller.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
        // Another set or order of notifications is another list: it starts at its top.
        Connections {
            target: list.notifications
            ignoreUnknownSignals: true
            function onArrangementChanged() {
                scroller.cancelFlick()
                scroller.contentY = 0
            }
        }

        Column {
            id: rows
            width: list.columnWidth
            Repeater {
                model: list.notifications
                delegate: Column {
                    id: entry
                    required property int index
                    required property real notificationId
                    required property string kind
                    required property string listTitle
                    required property string listBody
                    required property string rowHelp
                    required property bool hasCallToAction
                    required property string ctaTitle
                    required property string ctaURL
                    required property var notification
                    readonly property bool unread: notificationId > list.unreadAbove
                    readonly property bool opens: kind === "custom"
                    width: list.columnWidth

                    Rectangle {
                        objectName: "notificationDivider"
                        visible: entry.index > 0
                        width: parent.width
                        height: 1
                        color: list.theme ? list.theme.divider : "#22ffffff"
                    }
                    Item {
                        id: row
                        objectName: "notificationRow_" + entry.notificationId
                        width: list.columnWidth
                        height: content.implicitHeight + 22
                        Accessible.role: entry.opens ? Accessible.Button : Accessible.StaticText
                        Accessible.name: entry.unread ? entry.listTitle + ", Unread" : entry.listTitle
                        Accessible.description: entry.opens ? "Opens the notification" : ""

                        Rectangle {
                            anchors.fill: parent
                            color: list.theme ? list.theme.primaryText : "white"
                            opacity: list.hasHovered && list.hoveredID === entry.notificationId ? 0.05 : 0
                        }
                        HoverHandler {
                            id: hover
                            onHoveredChanged: {
                                if (hovered) {
                                    list.hoveredID = entry.notificationId
                                    list.hasHovered = true
                                } else if (list.hoveredID === entry.notificationId) {
                                    list.hasHovered = false
                                }
                            }
                        }
                        ToolTip.visible: hover.hovered && entry.rowHelp.length > 0
                        ToolTip.delay: 600
                        ToolTip.text: entry.rowHelp

                        Row {
                            id: content
                            x: 16; y: 11
                            Item {
                                width: 14
                                height: 13
                                Rectangle {
                                    objectName: "notificationUnreadMark"
                                    y: 6
                                    width: 7; height: 7; radius: 3.5
                                    color: list.accent
                                    opacity: entry.unread ? 1 : 0
                                    Accessible.ignored: true
                                }
                            }
                            Column {
                                width: list.textWidth
                                spacing: 2
                                PanelLabel {
                                    width: list.textWidth
                                    theme: list.theme
                                    font.bold: true
                                    textFormat: Text.PlainText
                                    wrapMode: Text.NoWrap
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    text: entry.listTitle
                                }
                                PanelLabel {
                                    id: bodyText
                                    objectName: "notificationRowBody"
                                    width: list.textWidth
                                    height: 2 * fontInfo.pixelSize * 1.25
                                    theme: list.theme
                                    secondary: true
                                    font.pixelSize: 12
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    maximumLineCount: 2
                                    text: entry.listBody
                                }
                                // The action line: there, at its height, in every row, even when
                                // it holds nothing, so that rows line up whatever they offer.
                                Item {
                                    objectName: "notificationRowActionLine"
                                    width: list.textWidth
                                    height: 32
                                    OrvinCTAButton {
                                        objectName: "notificationRowAction"
                                        visible: entry.hasCallToAction
                                        anchors.right: parent.right
                                        anchors.bottom: parent.bottom
                                        theme: list.theme
                                        text: entry.ctaTitle
                                        onClicked: list.openLink(entry.ctaURL)
                                    }
                                    Row {
                                        objectName: "notificationRowOpen"
                                        visible: entry.opens
                                        anchors.right: parent.right
                                        anchors.bottom: parent.bottom
                                        spacing: 4
                                        PanelIcon { symbol: "arrow.up.left.and.arrow.down.right"; size: 12; anchors.verticalCenter: parent.verticalCenter }
                                        PanelLabel {
                                            theme: list.theme
                                            font.bold: true
                                            color: list.accent
                                            text: "Open"
                                        }
                                    }
                                }
                            }
                        }
                        // The whole body of a page's row opens it; the remove button lies above.
                        TapHandler {
                            enabled: entry.opens
                            onTapped: {
                                if (list.opensPages) {
                                    list.openPage(entry.notification)
                                } else {
                                    list.openedPage = entry.notification
                                }
                            }
                        }
                        Item {
                            objectName: "removeNotificationButton"
                            x: parent.width - 16 - 20
                            y: 11
                            width: 18; height: 18
                            Accessible.role: Accessible.Button
                            Accessible.name: "Remove notification"
                            ToolTip.visible: removeHover.hovered
                            ToolTip.delay: 600
                            ToolTip.text: "Remove this notification"
                            PanelIcon { anchors.centerIn: parent; symbol: "xmark"; size: 10 }
                            HoverHandler { id: removeHover }
                            // Takes the press for itself, so the row's own open action never fires.
                            TapHandler {
                                gesturePolicy: TapHandler.ReleaseWithinBounds
                                onTapped: list.dismiss(entry.notificationId)
                            }
                        }
                    }
                }
            }
        }
    }
    Column {
        id: pageColumn
        visible: list.openedPage !== null
        width: list.space.width
        Item {
            objectName: "allNotificationsButton"
            width: backRow.implicitWidth + 24
            height: 36
            Row {
                id: backRow
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                PanelIcon { symbol: "chevron.left"; size: 12; anchors.verticalCenter: parent.verticalCenter }
                PanelLabel { theme: list.theme; secondary: true; text: "All notifications" }
            }
            TapHandler { onTapped: list.openedPage = null }
        }
        Loader {
            active: list.openedPage !== null
            sourceComponent: NotificationContentView {
                theme: list.theme
                notification: list.openedPage
                placement: "popover"
                space: Qt.size(list.space.width, Math.max(0, list.space.height - 36))
                onOpenLink: (address) => list.openLink(address)
            }
        }
    }
}
