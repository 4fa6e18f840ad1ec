import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The home screen's shelf of recent sessions: "Recent Sessions" above a horizontally scrolling
// strip of cards, newest first, or one line saying sessions will appear there. The owner opens and
// removes entries (`openRequested`, `removeRequested`); `presentation` gives each card its texts.
Column {
    id: shelf
    objectName: "RecentSessionsShelf"
    property QtObject theme
    property var recents: []
    // entry -> the card's presentation (HomeScreenModel.recentRow).
    property var presentation: entry => ({})
    signal openRequested(var entry)
    signal removeRequested(var entry)

    spacing: 10

    PanelLabel {
        theme: shelf.theme
        text: "Recent Sessions"
        font.pixelSize: 15
        font.weight: Font.DemiBold
        Accessible.role: Accessible.Heading
    }
    Row {
        objectName: "recentsEmptyState"
        visible: shelf.recents.length === 0
        height: 60
        spacing: 8
        Accessible.role: Accessible.StaticText
        Accessible.name: "Sessions you open appear here."
        PanelIcon {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "clock.arrow.circlepath"
            size: 14
            opacity: 0.5
        }
        PanelLabel {
            anchors.verticalCenter: parent.verticalCenter
            theme: shelf.theme
            secondary: true
            text: "Sessions you open appear here."
            font.pixelSize: 11
        }
    }
    ListView {
        id: strip
        objectName: "recentsStrip"
        visible: shelf.recents.length > 0
        width: shelf.width
        height: 64
        orientation: ListView.Horizontal
        spacing: 10
        leftMargin: 1
        rightMargin: 1
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: shelf.recents
        ScrollBar.horizontal: ScrollBar {
            policy: strip.contentWidth > strip.width ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
            height: 5
        }
        delegate: RecentsProjectsRowView {
            required property var modelData
            y: 2
            theme: shelf.theme
            entry: modelData
            row: shelf.presentation(modelData)
            onOpen: shelf.openRequested(modelData)
            onRemove: shelf.removeRequested(modelData)
        }
    }
}
