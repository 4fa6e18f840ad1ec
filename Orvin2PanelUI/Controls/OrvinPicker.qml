import QtQuick
import Orvin2.Panel

// A labelled choice row: the title on the left (it gives up width first) and a PanelPopUp on the
// right choosing one of `items`; a click anywhere on the row opens the pop-up's menu. In the
// regular width class the pop-up keeps its ideal width; in the compact and narrow ones it may
// shrink, up to 240 wide. The pop-up's button is named after the
// row ("<objectName>Button"), for the scripted clicks that open it.
//
// The row never writes `selectedItem`: a pick is reported by `picked(item)`, and the row goes on
// showing whatever `selectedItem` is bound to. A caller that binds it to a model value therefore
// keeps following the model after a pick, and a pick the model refuses or changes shows what the
// model holds instead.
Item {
    id: row
    property QtObject theme
    property string title
    property var selectedItem
    // The user chose `item` in the menu (also when it is the one shown).
    signal picked(var item)
    property var items: []
    property var itemTitle: function(item) { return String(item) }
    // Whether an entry can be chosen (a disabled one shows greyed), and the file-layout glyph
    // drawn before its name (-1 none, 0 one file, 1 individual files).
    property var itemEnabled: function(item) { return true }
    property var itemGlyph: function(item) { return -1 }
    // The panel's width class: "regular", "compact" or "narrow".
    property string layoutWidth: "regular"
    // The choices are still being read: the pop-up shimmers (the caller disables the row meanwhile).
    property bool loading: false

    implicitHeight: Math.max(label.implicitHeight, popUp.implicitHeight)
    implicitWidth: label.implicitWidth + 12 + popUp.implicitWidth

    // A mouse area rather than a handler, as the other picker fields: a press the open menu has
    // taken must not reach it.
    MouseArea {
        objectName: row.objectName.length > 0 ? row.objectName + "Row" : ""
        anchors.fill: parent
        cursorShape: row.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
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
        itemEnabled: row.itemEnabled
        itemGlyph: row.itemGlyph
        loading: row.loading
        selection: row.selectedItem
        onPicked: (item) => {
            row.picked(item)
            // The menu wrote its pick over the binding: show what the caller holds now.
            selection = Qt.binding(() => row.selectedItem)
        }
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: row.layoutWidth === "regular" ? implicitWidth
                                             : Math.min(implicitWidth, 240, Math.max(0, row.width - 12))
    }
}
