import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// One end of a print's range as small cells with separators between them, over RangeEndCells (its
// rules). `text` is the bound text in; `edited` carries each text the field writes out. A bound text
// the cells cannot show as written appears in one raw text field instead, edited as it stands.
// TimecodeField and BarsBeatsField give the shape, widths and texts.
Column {
    id: field
    property QtObject theme
    property string label
    property string text
    property int shape: RangeEndCells.Timecode
    property var cellWidths: []
    property var componentNames: []
    property real separatorWidth: 8
    property string rawPlaceholder
    property string accessibleSuffix
    // The separator before cell `index` (never called for the first).
    property var separator: function(index) { return ":" }
    signal edited(string text)

    spacing: 5
    Accessible.role: Accessible.Grouping
    Accessible.name: label + accessibleSuffix

    readonly property real totalWidth: {
        let width = 0
        for (let i = 0; i < cellWidths.length; ++i) width += cellWidths[i]
        return width + (cellWidths.length - 1) * separatorWidth
    }

    RangeEndCells {
        id: cells
        shape: field.shape
        text: field.text
        onEdited: (text) => field.edited(text)
    }

    PanelLabel {
        theme: field.theme
        secondary: true
        font.pixelSize: 12
        text: field.label
    }
    PanelTextField {
        id: raw
        objectName: "rawField"
        visible: cells.showsRawField
        theme: field.theme
        width: field.totalWidth
        font.family: "DejaVu Sans Mono"
        placeholderText: field.rawPlaceholder
        Accessible.name: field.label + field.accessibleSuffix
        text: field.text
        onTextEdited: {
            cells.text = text
            field.edited(text)
        }
        onActiveFocusChanged: if (!activeFocus) cells.rawFieldLostFocus()
    }
    Row {
        id: cellRow
        visible: !cells.showsRawField
        Repeater {
            id: repeater
            model: field.cellWidths.length
            delegate: Row {
                id: group
                required property int index
                function focusCell() { cell.forceActiveFocus(); cell.selectAll() }
                PanelLabel {
                    visible: group.index > 0
                    width: field.separatorWidth
                    horizontalAlignment: Text.AlignHCenter
                    anchors.verticalCenter: parent.verticalCenter
                    theme: field.theme
                    secondary: true
                    font.family: "DejaVu Sans Mono"
                    text: group.index === 3 && cells.dropFrame ? ";" : field.separator(group.index)
                    Accessible.ignored: true
                }
                PanelTextField {
                    id: cell
                    objectName: "cell" + group.index
                    theme: field.theme
                    width: field.cellWidths[group.index]
                    leftPadding: 2
                    rightPadding: 2
                    horizontalAlignment: TextInput.AlignHCenter
                    font.family: "DejaVu Sans Mono"
                    Accessible.name: field.label + " " + field.componentNames[group.index]
                    // Each cell says which part of the value it holds ("Start hours") while the
                    // pointer rests on it.
                    ToolTip.text: Accessible.name
                    ToolTip.visible: cellHover.hovered
                    ToolTip.delay: 600
                    HoverHandler { id: cellHover }
                    Component.onCompleted: text = cells.cells[group.index]
                    Connections {
                        target: cells
                        function onChanged() {
                            const shown = cells.cells[group.index]
                            if (cell.text !== shown) cell.text = shown
                        }
                    }
                    onTextEdited: {
                        if (cells.edit(group.index, text) && group.index + 1 < repeater.count)
                            repeater.itemAt(group.index + 1).focusCell()
                    }
                    onActiveFocusChanged: cells.normalize()
                }
            }
        }
    }
}
