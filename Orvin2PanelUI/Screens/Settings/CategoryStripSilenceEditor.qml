import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The popover of a category's Strip Silence values: the silence threshold, the shortest gap, and
// the silence kept before and after each clip, each as a slider with its whole number, written at
// once; and the button that copies the four values onto the selected categories, or all of them.
Popup {
    id: editor
    objectName: "CategoryStripSilenceEditor"
    property QtObject theme
    // The panes' service (SettingsPanesModel) and the category edited.
    property QtObject panes
    property string categoryId
    // The table's selected ids.
    property var selectedIds: []
    readonly property var params: panes && categoryId.length > 0 ? (panes.revision, panes.stripParams(categoryId)) : ({})
    readonly property color primaryText: theme ? theme.primaryText : "white"

    width: 340
    padding: 14
    // Open, it holds the keyboard focus: Return and Escape pressed in it are its own,
    // never the settings window's.
    focus: true
    background: Rectangle { radius: 10; color: editor.theme ? editor.theme.settingsSurface : "#2a2a2a"; border.color: editor.theme ? editor.theme.divider : "#3a3b3e" }

    contentItem: Column {
        spacing: 14
        PanelLabel { theme: editor.theme; font.pixelSize: 15; font.weight: Font.DemiBold; text: "Strip silence" }
        Heading { text: "Detection" }
        ValueRow {
            field: "threshold"; title: "Silence threshold"; unit: "dBFS"; from: -90; to: -20
            help: "Audio quieter than this level counts as silence. Lower (more negative) only catches near-total silence; closer to 0 also catches quiet passages."
        }
        Rectangle { width: parent.width; height: 1; color: editor.theme ? editor.theme.divider : "#3a3b3e" }
        Heading { text: "Cut & padding" }
        ValueRow {
            field: "minimumMs"; title: "Minimum length"; unit: "ms"; from: 0; to: 4000
            help: "A silent gap shorter than this is left alone. Only gaps at least this long get split out into their own clip boundary."
        }
        ValueRow {
            field: "startPadMs"; title: "Kept before the clip"; unit: "ms"; from: 0; to: 4000
            help: "A sliver of the silence Pro Tools leaves attached to the START of the clip, so the cut doesn't bite into the sound that follows."
        }
        ValueRow {
            field: "endPadMs"; title: "Kept after the clip"; unit: "ms"; from: 0; to: 4000
            help: "A sliver of the silence Pro Tools leaves attached to the END of the clip, so the cut doesn't bite into the sound that came before."
        }
        SettingsFootnote { theme: editor.theme; note: "Pro Tools does the cutting \u2014 this only sets its own Strip Silence sliders." }
        Item {
            width: parent.width
            height: apply.implicitHeight
            OrvinChromeButton {
                id: apply
                objectName: "applyStripToAll"
                anchors.right: parent.right
                theme: editor.theme
                text: editor.panes ? editor.panes.stripApplyLabel(editor.selectedIds.length) : ""
                ToolTip.text: editor.selectedIds.length > 0
                              ? "Copies these four values onto the categories selected in the table. Their on/off switches aren\u2019t touched."
                              : "Copies these four values onto every category. Their on/off switches aren\u2019t touched."
                ToolTip.visible: applyHover.hovered
                HoverHandler { id: applyHover }
                onClicked: editor.panes.applyStripParams(editor.categoryId, editor.selectedIds)
            }
        }
    }

    component Heading: PanelLabel {
        theme: editor.theme
        secondary: true
        font.pixelSize: 10
        font.weight: Font.DemiBold
        font.capitalization: Font.AllUppercase
    }

    component ValueRow: Column {
        id: valueRow
        property string field
        property string title
        property string unit
        property string help
        property real from
        property real to
        readonly property real value: editor.params[field] !== undefined ? editor.params[field] : 0
        objectName: "stripRow:" + field
        width: parent ? parent.width : 0
        spacing: 2
        ToolTip.text: help
        ToolTip.visible: rowHover.hovered
        HoverHandler { id: rowHover }
        Item {
            width: valueRow.width
            height: number.implicitHeight
            PanelLabel { theme: editor.theme; text: valueRow.title; anchors.verticalCenter: parent.verticalCenter }
            Row {
                anchors.right: parent.right
                spacing: 4
                // Plain, 40 wide, in the caption size of the unit beside it; the panel's font draws
                // every digit the same width, so the number does not shift as it changes.
                TextField {
                    id: number
                    objectName: "numberField"
                    width: 40
                    leftPadding: 0
                    rightPadding: 0
                    horizontalAlignment: TextInput.AlignRight
                    background: null
                    font.family: editor.theme ? editor.theme.fontFamily : "DejaVu Sans"
                    font.pixelSize: 11
                    color: editor.theme ? editor.theme.secondaryText : "gray"
                    validator: IntValidator {}
                    Binding on text { value: String(valueRow.value) }
                    onEditingFinished: if (text.length > 0) editor.panes.setStripParam(editor.categoryId, valueRow.field, Number(text))
                }
                PanelLabel { objectName: "unitLabel"; theme: editor.theme; secondary: true; font.pixelSize: 11; text: valueRow.unit
                             anchors.verticalCenter: parent.verticalCenter }
            }
        }
        PanelSlider {
            objectName: "slider"
            theme: editor.theme
            width: valueRow.width
            from: valueRow.from
            to: valueRow.to
            Binding on value { value: valueRow.value }
            onMoved: editor.panes.setStripParam(editor.categoryId, valueRow.field, value)
        }
    }
}
