import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The spot position entry of the placement card: "Position", a format pop-up ("Min:Secs" or
// "Bars|Beats", only while the editor's grid is musical) and three small digit boxes. The stored
// text is never shown as such: the boxes show its three parts, and a change of any box writes a whole
// new text through `positionWritten` (the host stores it in the import model). Out-of-range entries
// are clamped at once; letters vanish as they are typed; leaving a box tidies what it shows.
FocusScope {
    id: field
    objectName: "spotPositionField"
    property QtObject theme
    property string position
    property real bpm: 120
    property int beatsPerBar: 4
    property int noteValue: 4
    property bool offersBarsBeats: false
    signal positionWritten(string position)

    implicitHeight: 28
    implicitWidth: 330

    SpotPositionFieldModel {
        id: entry
        position: field.position
        bpm: field.bpm
        beatsPerBar: field.beatsPerBar
        noteValue: field.noteValue
        offersBarsBeats: field.offersBarsBeats
        onPositionWritten: (text) => field.positionWritten(text)
    }
    Component.onCompleted: entry.reconcileWithdrawnFormat()

    // One box: shows its value padded, takes a draft over as soon as it reads as a number, and shows
    // the (clamped) value again when it loses focus.
    component SpotDigitField: TextField {
        id: box
        property int index
        property var spec: ({})
        property var value: 0

        objectName: "spotDigit:" + (spec.label || "")
        width: spec.width || 40
        horizontalAlignment: Text.AlignHCenter
        placeholderText: ""
        font.family: field.theme ? field.theme.fontFamily : "DejaVu Sans"
        font.pixelSize: 13
        color: field.theme ? field.theme.primaryText : "white"
        padding: 3
        background: Rectangle {
            radius: 5
            readonly property color primary: field.theme ? field.theme.primaryText : "white"
            color: Qt.rgba(primary.r, primary.g, primary.b, 0.06)
            border.width: 1
            border.color: box.activeFocus ? (field.theme ? field.theme.accent : "#ff6b3d") : Qt.rgba(primary.r, primary.g, primary.b, 0.2)
        }
        Accessible.name: spec.label || ""
        ToolTip.text: spec.label || ""
        ToolTip.visible: hovered
        ToolTip.delay: 600

        function showValue() { text = entry.padded(index, value) }
        Component.onCompleted: showValue()
        onValueChanged: if (!activeFocus) showValue()
        onActiveFocusChanged: if (!activeFocus) showValue()
        onTextEdited: {
            const outcome = entry.commitDraft(index, text, value)
            if (outcome.cleaned !== undefined) {
                text = outcome.cleaned
                textEdited()
            } else if (outcome.value !== undefined) {
                entry.setComponent(index, outcome.value)
            }
        }
    }

    Row {
        anchors.fill: parent
        spacing: 8
        PanelLabel {
            id: caption
            anchors.verticalCenter: parent.verticalCenter
            theme: field.theme
            secondary: true
            wrapMode: Text.NoWrap
            text: "Position"
        }
        Item {
            width: Math.max(12, field.width - caption.width - (formatPicker.visible ? formatPicker.width + 8 : 0) - boxes.width - 16)
            height: 1
        }
        PanelPopUp {
            id: formatPicker
            objectName: "spotFormatPicker"
            visible: field.offersBarsBeats
            anchors.verticalCenter: parent.verticalCenter
            theme: field.theme
            title: "Position format"
            items: [0, 1]
            itemTitle: function(format) { return format === 1 ? "Bars|Beats" : "Min:Secs" }
            current: entry.formatLabel
            selection: entry.format
            onSelectionChanged: if (selection !== entry.format) entry.pickFormat(selection)
            readonly property string help: "Whether the spot position is typed in minutes and seconds or in bars and beats."
            Accessible.description: help
            HoverHandler { id: formatHover }
            ToolTip.text: help
            ToolTip.visible: formatHover.hovered
            ToolTip.delay: 600
        }
        Row {
            id: boxes
            objectName: "spotDigits"
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            Repeater {
                // Rebuilt when the format changes, so the new boxes start from their padded values.
                model: entry.format === 1 ? ["bars"] : ["minSecs"]
                delegate: Row {
                    spacing: 3
                    SpotDigitField { index: 0; spec: entry.digits[0]; value: entry.values[0]; anchors.verticalCenter: parent.verticalCenter }
                    PanelLabel {
                        theme: field.theme
                        anchors.verticalCenter: parent.verticalCenter
                        color: field.theme ? field.theme.secondaryText : "gray"
                        opacity: 0.6
                        Accessible.ignored: true
                        text: entry.format === 1 ? "|" : ":"
                    }
                    SpotDigitField { index: 1; spec: entry.digits[1]; value: entry.values[1]; anchors.verticalCenter: parent.verticalCenter }
                    PanelLabel {
                        theme: field.theme
                        anchors.verticalCenter: parent.verticalCenter
                        color: field.theme ? field.theme.secondaryText : "gray"
                        opacity: 0.6
                        Accessible.ignored: true
                        text: entry.format === 1 ? "|" : "."
                    }
                    SpotDigitField { index: 2; spec: entry.digits[2]; value: entry.values[2]; anchors.verticalCenter: parent.verticalCenter }
                }
            }
        }
    }
}
