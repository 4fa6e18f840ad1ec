import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// A picking column's header: its title, a middle dot, its count (monospaced digits) and, at the
// trailing end, whatever the column places inside it (the Tracks column's visibility choice). The
// help text shows over the title and count.
Item {
    id: header
    property QtObject theme
    property string title
    property string count
    property string help
    default property alias actions: actionsRow.data
    height: 20 + 14 + 6
    implicitHeight: height

    Row {
        id: titleRow
        x: 20
        y: 14
        height: 20
        spacing: 12
        PanelLabel {
            anchors.verticalCenter: parent.verticalCenter
            theme: header.theme
            font.weight: Font.DemiBold
            text: header.title
        }
        PanelLabel {
            anchors.verticalCenter: parent.verticalCenter
            theme: header.theme
            secondary: true
            opacity: 0.6
            text: "\u00B7"
        }
        PanelLabel {
            objectName: "pickingCount"
            anchors.verticalCenter: parent.verticalCenter
            theme: header.theme
            secondary: true
            font.pixelSize: 12
            wrapMode: Text.NoWrap
            text: header.count
        }
        ToolTip.visible: helpHover.hovered && header.help.length > 0
        ToolTip.delay: 600
        ToolTip.text: header.help
        HoverHandler { id: helpHover }
    }
    Row {
        id: actionsRow
        anchors.right: parent.right
        anchors.rightMargin: 20
        y: 14
        height: 20
    }
}
