import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The print editor's category column: the export categories of the settings, each ticked or not
// with the tracks it brings in this session; ticking one picks its tracks.
Column {
    id: column
    objectName: "printEditorCategories"
    property QtObject theme
    property QtObject editor
    spacing: 8

    PanelLabel {
        height: 20
        theme: column.theme
        font.weight: Font.DemiBold
        text: "Categories"
        verticalAlignment: Text.AlignVCenter
    }
    ListView {
        objectName: "categoryList"
        width: column.width
        height: column.height - y
        clip: true
        model: column.editor ? column.editor.categories : null
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        delegate: Item {
            id: categoryRow
            required property string categoryId
            required property string name
            required property string detail
            required property bool ticked
            required property bool available
            objectName: "categoryRow:" + name
            width: ListView.view.width
            height: 38
            opacity: available ? 1 : 0.5
            MouseArea {
                anchors.fill: parent
                onClicked: column.editor.toggleCategory(categoryRow.categoryId)
            }
            Row {
                x: 4
                spacing: 8
                anchors.verticalCenter: parent.verticalCenter
                PrintEditorCheckBox {
                    anchors.verticalCenter: parent.verticalCenter
                    theme: column.theme
                    selection: categoryRow.ticked ? 3 : 1
                }
                Column {
                    PanelLabel { theme: column.theme; wrapMode: Text.NoWrap; text: categoryRow.name }
                    PanelLabel {
                        theme: column.theme
                        secondary: true
                        font.pixelSize: 11
                        wrapMode: Text.NoWrap
                        text: categoryRow.detail
                    }
                }
            }
        }
    }
}
