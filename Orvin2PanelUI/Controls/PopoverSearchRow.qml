import QtQuick
import Orvin2.Panel

// The search row at the top of a picker's list: magnifying glass, a borderless field without
// placeholder, and a clear button while the query is not empty (clearing keeps the focus).
Item {
    id: row
    property QtObject theme
    property alias query: field.text
    readonly property bool focused: field.activeFocus

    implicitHeight: field.implicitHeight + 16

    PanelIcon {
        id: glass
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        symbol: "magnifyingglass"
        size: 12
        opacity: 0.7
    }
    TextInput {
        id: field
        objectName: "popoverSearchField"
        anchors.left: glass.right
        anchors.leftMargin: 6
        anchors.right: clear.visible ? clear.left : parent.right
        anchors.rightMargin: clear.visible ? 6 : 10
        anchors.verticalCenter: parent.verticalCenter
        clip: true
        selectByMouse: true
        font.family: row.theme ? row.theme.fontFamily : "DejaVu Sans"
        font.pixelSize: 13
        color: row.theme ? row.theme.primaryText : "white"
        selectionColor: row.theme ? row.theme.accent : "#ff6b3d"
    }
    PanelIcon {
        id: clear
        objectName: "popoverSearchClear"
        visible: field.text.length > 0
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        symbol: "xmark.circle.fill"
        size: 13
        TapHandler { onTapped: field.text = "" }
    }
}
