import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The print editor's category column: the header ("n added", its help by the category source
// mode), the select-all box over the shown categories that can be ticked beside the search field,
// and the export categories of the settings, each with its check box, colour dot, name and what it
// brings in this session; one that brings nothing here is dimmed and takes no clicks. A whole-mix
// print ticks no category: the rows are then dimmed and take no clicks.
Column {
    id: column
    objectName: "printEditorCategories"
    property QtObject theme
    property QtObject editor
    readonly property bool locked: editor !== null && editor.isWholeMix
    readonly property color accent: theme ? theme.accent : "#ff6b3d"
    spacing: 6

    PrintEditorPickingHeader {
        width: column.width
        theme: column.theme
        title: "Categories"
        count: column.editor ? column.editor.categoryCount : ""
        help: column.editor ? column.editor.categoriesHelp : ""
    }
    PrintEditorFilterRow {
        width: column.width
        theme: column.theme
        boxName: "selectAllCategories"
        fieldName: "categoryFilter"
        placeholder: "Search categories"
        locked: column.locked
        selection: column.editor ? column.editor.categorySelection : 0
        text: column.editor ? column.editor.categoryFilter : ""
        onToggle: column.editor.toggleShownCategories()
        onEdited: (text) => column.editor.categoryFilter = text
    }
    Item {
        width: column.width
        height: Math.max(110, column.height - y)
        PanelLabel {
            objectName: "categoryEmpty"
            visible: text.length > 0
            x: 20
            y: 10
            width: parent.width - 40
            theme: column.theme
            secondary: true
            font.pixelSize: 12
            text: column.editor ? column.editor.categoryEmptyText : ""
        }
        ListView {
            objectName: "categoryList"
            anchors.fill: parent
            clip: true
            enabled: !column.locked
            opacity: column.locked ? 0.4 : 1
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
                required property string hint
                required property color dotColor
                required property int index
                objectName: "categoryRow:" + name
                width: ListView.view.width
                height: 28
                // One that brings nothing here is dimmed and takes no clicks, but still says why on hover.
                opacity: available ? 1 : 0.5
                Accessible.role: Accessible.Button
                Accessible.name: name
                Accessible.description: ticked ? "Added \u2014 " + detail : detail
                Accessible.selected: ticked
                ToolTip.visible: rowArea.containsMouse && hint.length > 0
                ToolTip.delay: 600
                ToolTip.text: hint
                Rectangle {
                    anchors.fill: parent
                    color: categoryRow.ticked ? Qt.rgba(column.accent.r, column.accent.g, column.accent.b, rowArea.containsMouse ? 0.16 : 0.10)
                           : rowArea.containsMouse ? Qt.rgba(1, 1, 1, 0.05) : "transparent"
                    MicroFeedbackBehavior on color { reduceMotion: column.theme !== null && column.theme.reduceMotion }
                }
                Rectangle {
                    visible: categoryRow.index > 0
                    x: 20
                    width: parent.width - 20
                    height: 1
                    color: column.theme ? column.theme.divider : "#22ffffff"
                }
                MouseArea {
                    id: rowArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: if (categoryRow.available) column.editor.toggleCategory(categoryRow.categoryId)
                }
                Row {
                    x: 20
                    spacing: 8
                    anchors.verticalCenter: parent.verticalCenter
                    PrintEditorCheckBox {
                        anchors.verticalCenter: parent.verticalCenter
                        theme: column.theme
                        selection: categoryRow.ticked ? 3 : 1
                    }
                    Rectangle {
                        objectName: "categoryDot"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 8
                        height: 8
                        radius: 4
                        color: categoryRow.dotColor
                    }
                    PanelLabel {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, categoryRow.width - x - 120)
                        theme: column.theme
                        font.pixelSize: 12
                        wrapMode: Text.NoWrap
                        elide: Text.ElideMiddle
                        text: categoryRow.name
                    }
                }
                PanelLabel {
                    objectName: "categoryDetail"
                    anchors.right: parent.right
                    anchors.rightMargin: 20
                    anchors.verticalCenter: parent.verticalCenter
                    width: 76
                    horizontalAlignment: Text.AlignRight
                    theme: column.theme
                    secondary: true
                    font.pixelSize: 11
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                    text: categoryRow.detail
                }
            }
        }
    }
}
