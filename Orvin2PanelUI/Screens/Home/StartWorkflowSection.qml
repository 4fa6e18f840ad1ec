import QtQuick
import Orvin2.Panel

// A titled section of the home screen: a heading of title and subtitle above the content the screen
// puts in it (the drop zone, or the current-session card with its row). The content items fill the
// section's width.
Column {
    id: section
    property QtObject theme
    property string title
    property string subtitle
    property real headingToContent: 12
    default property alias content: holder.data

    spacing: headingToContent

    Column {
        width: parent.width
        spacing: 2
        Accessible.role: Accessible.Heading
        Accessible.name: section.title + ", " + section.subtitle
        PanelLabel {
            width: parent.width
            theme: section.theme
            text: section.title
            font.pixelSize: 15
            font.weight: Font.DemiBold
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
        }
        PanelLabel {
            width: parent.width
            theme: section.theme
            secondary: true
            text: section.subtitle
            font.pixelSize: 11
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
        }
    }
    Item {
        id: holder
        width: parent.width
        height: childrenRect.height
    }
}
