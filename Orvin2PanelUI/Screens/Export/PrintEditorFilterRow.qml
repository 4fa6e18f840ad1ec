import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// A picking column's filter row: the select-all box over what the column shows (inset so the
// Tracks box lines up with its rows' boxes), a magnifying glass, the search field and, while the
// filter holds text, a button that clears it.
Item {
    id: filterRow
    property QtObject theme
    property int checkboxInset: 0
    property string boxName
    property string fieldName
    property string placeholder
    // PickingSelection: 0 nothing shown, 1 none, 2 some, 3 all selected.
    property int selection: 0
    property string text
    // A whole-mix print ticks nothing: the box then takes no clicks.
    property bool locked: false
    signal toggle()
    signal edited(string text)
    height: field.implicitHeight + 6
    implicitHeight: height

    MouseArea {
        id: box
        objectName: filterRow.boxName
        x: 20 + filterRow.checkboxInset
        y: (field.height - height) / 2
        width: 14
        height: 14
        enabled: filterRow.selection !== 0 && !filterRow.locked
        opacity: filterRow.locked ? 0.4 : 1
        hoverEnabled: true
        onClicked: filterRow.toggle()
        Accessible.role: Accessible.CheckBox
        Accessible.name: filterRow.selection === 3 ? "Deselect everything shown" : "Select everything shown"
        ToolTip.visible: containsMouse
        ToolTip.delay: 600
        ToolTip.text: Accessible.name
        PrintEditorCheckBox {
            theme: filterRow.theme
            selection: filterRow.selection
        }
    }
    PanelIcon {
        id: glass
        x: box.x + box.width + 8
        y: (field.height - height) / 2
        symbol: "magnifyingglass"
        size: 11
        opacity: 0.5
    }
    PanelTextField {
        id: field
        objectName: filterRow.fieldName
        x: glass.x + glass.width + 6
        width: filterRow.width - x - 20
        theme: filterRow.theme
        placeholderText: filterRow.placeholder
        text: filterRow.text
        rightPadding: 24
        onTextEdited: filterRow.edited(text)
    }
    PanelIcon {
        objectName: filterRow.fieldName + "Clear"
        visible: filterRow.text.length > 0
        anchors.right: field.right
        anchors.rightMargin: 6
        y: (field.height - height) / 2
        symbol: "xmark.circle.fill"
        size: 12
        opacity: 0.5
        ToolTip.visible: clearArea.containsMouse
        ToolTip.delay: 600
        ToolTip.text: "Clear the filter"
        MouseArea {
            id: clearArea
            anchors.fill: parent
            anchors.margins: -3
            hoverEnabled: true
            onClicked: {
                field.text = ""
                filterRow.edited("")
            }
        }
    }
}
