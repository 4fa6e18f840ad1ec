import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// A custom notification's page as rich text, where no web engine can show it: the page text (a
// Markdown page in its template, or the HTML as it came) laid out as wide as the view is at `zoom`
// (the view's width / zoom) and zoomed by it, scrolling when taller than the view.
// It reports its height in page units once laid out; a click on a link goes out through
// `openLink` with the link, a click elsewhere on a page with a click address with that address.
// Nothing navigates: every address is its owner's to open.
Flickable {
    id: view
    objectName: "CustomNotificationRichText"
    property QtObject theme
    // InAppNotificationStore.presentation() of a custom notification, or null.
    property var notification
    property real zoom: 1
    signal openLink(string address)
    signal contentHeightReported(real height)

    readonly property bool isMarkdown: notification ? notification.format === "markdown" : false
    readonly property string clickURL: notification ? notification.clickURL : ""
    clip: true
    contentWidth: width
    contentHeight: page.height * zoom
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { policy: view.contentHeight > view.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

    Rectangle {
        id: page
        width: view.notification && view.zoom > 0 ? view.width / view.zoom : 0
        height: pageText.implicitHeight + pageText.topPadding + pageText.bottomPadding
        scale: view.zoom
        transformOrigin: Item.TopLeft
        color: view.theme ? view.theme.settingsSurface : "#1f1f1f"
        // Not the padding alone, before the page text is laid out.
        onHeightChanged: if (pageText.implicitHeight > 0 && view.notification) view.contentHeightReported(height)

        Text {
            id: pageText
            objectName: "customNotificationText"
            width: page.width
            topPadding: view.isMarkdown ? 20 : 0
            bottomPadding: view.isMarkdown ? 22 : 0
            leftPadding: view.isMarkdown ? 22 : 0
            rightPadding: view.isMarkdown ? 22 : 0
            textFormat: Text.RichText
            wrapMode: Text.WordWrap
            font.family: view.theme ? view.theme.fontFamily : "DejaVu Sans"
            font.pixelSize: 13
            color: view.theme ? view.theme.primaryText : "white"
            linkColor: "#FF5F2E"
            text: view.notification ? view.notification.pageText : ""
        }
        HoverHandler {
            cursorShape: view.clickURL.length > 0 || pageText.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.ArrowCursor
        }
        TapHandler {
            onTapped: (point) => {
                const link = pageText.linkAt(point.position.x, point.position.y)
                if (link.length > 0) {
                    view.openLink(link)
                } else if (view.clickURL.length > 0) {
                    view.openLink(view.clickURL)
                }
            }
        }
    }
}
