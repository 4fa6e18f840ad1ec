import QtQuick
import Orvin2.Panel

// A labelled choice row: the title on the left (it gives up width first) and a PanelPopUp on the
// right choosing one of `items`; a click anywhere on the row opens the pop-up's menu. In the
// regular width class the pop-up keeps its ideal width; in the compact and narrow ones it may
// shrink, up to 240 wide. The pop-up's button is named after the
// row ("<objectName>Button"), for the scripted clicks that open it.
Item {
    id: row
    property QtObject theme
    property string title
    property var selectedItem
    property var items: []
    property var itemTitle: function(item) { return String(item) }
    // The panel's width class: "regular", "compact" or "narrow".
    property string layoutWidth: "regular"

    implicitHeight: Math.max(label.implicitHeight, popUp.implicitHeight)
    implicitWidth: label.implicitWidth + 12 + popUp.implicitWidth

    // A mouse area rather than a handler, as the other picker fields: a press the open menu has
    // taken must not reach it.
    MouseArea {
        objectName: row.objectName.length > 0 ? row.objectName + "Row" : ""
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: popUp.openMenu()
    }
    PanelLabel {
        id: label
        theme: row.theme
        secondary: true
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
        text: row.title
        width: Math.max(0, row.width - popUp.width - 12)
        anchors.verticalCenter: parent.verticalCenter
    }
    PanelPopUp {
        id: popUp
        objectName: row.objectName.length > 0 ? row.objectName + "Button" : ""
        theme: row.theme
        title: row.title
        items: row.items
        itemTitle: row.itemTitle
        Binding on selection { value: row.selectedItem }
        onSelectionChanged: if (selection !== row.selectedItem) row.selectedItem = selection
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: row.layoutWidth === "regular" ? implicitWidth
                                             : Math.min(implicitWidth, 240, Math.max(0, row.width - 12))
    }
}
