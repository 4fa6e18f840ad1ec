import QtQuick
import Orvin2.Panel

// One checkable row of the routing folder picker's list: a checkmark that keeps its room when
// unticked, and the title.
Item {
    id: row
    property QtObject theme
    property string title
    property bool checked: false
    property bool secondary: false
    signal clicked()

    implicitWidth: 260
    implicitHeight: 28

    PanelIcon {
        id: check
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        symbol: "checkmark"
        size: 11
        opacity: row.checked ? 1 : 0
    }
    PanelLabel {
        theme: row.theme
        secondary: row.secondary
        anchors.left: check.right
        anchors.leftMargin: 6
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
        text: row.title
    }
    TapHandler { onTapped: row.clicked() }
}
