import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// One row of a settings pane: the title at the leading edge and the row's control at the trailing
// edge, at least 12 points apart. A row with `help` shows it as a tooltip over the title and the
// control alike.
Item {
    id: settingsRow
    property QtObject theme
    property string title
    property string help
    default property alias control: controlHolder.data
    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(titleText.implicitHeight, controlHolder.childrenRect.height) + 12

    Text {
        id: titleText
        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
        width: Math.min(implicitWidth, settingsRow.width - controlHolder.width - 12)
        text: settingsRow.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: settingsRow.theme ? settingsRow.theme.primaryText : "#e6e7e9"
        font.pixelSize: 13
    }
    Item {
        id: controlHolder
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        width: childrenRect.width
        height: childrenRect.height
    }
    HoverHandler { id: rowHover; enabled: settingsRow.help.length > 0 }
    ToolTip.text: settingsRow.help
    ToolTip.visible: settingsRow.help.length > 0 && rowHover.hovered
    ToolTip.delay: 600
}
