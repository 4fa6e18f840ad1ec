import QtQuick
import OrvinEditor.ControlBar

// The running time in a capsule and, beside it, the length of the selection in a second capsule
// that slides in from the leading edge while it fades in, and back out when the selection goes.
// The length is the range the timeline reports while one is being dragged out (the edit-session
// screen's `selectionLength`, an empty range shown as 0:00.00), else the engine's selection when
// it is not empty (ControlBarModel.selectionLengthText). The style: the fraction's format, the
// tint and font of the digits and of the length, whether selections show at all and the caption
// before the length, shown as it stands.
Item {
    id: readout
    // The editor's ControlBarModel: the play position, the playing flag and the engine's selection.
    property QtObject model
    // The range reported by the timeline: a map of "start" and "end" in seconds, or null.
    property var selectionLength: null
    property bool milliseconds: false
    property color tint: "#f2f2f5"
    property color secondaryForeground: Qt.rgba(tint.r, tint.g, tint.b, 0.55)
    property font font: Qt.font({ family: "DejaVu Sans Mono", pointSize: 17, weight: Font.DemiBold })
    property bool showsSelection: true
    property string selectionLabel: "Selection"
    property color capsuleColor: Qt.rgba(1, 1, 1, 0.08)
    property bool reduceMotion: false
    readonly property alias playhead: playhead
    // The length shown now, or empty while the selection capsule is not shown.
    readonly property string selectionText: model
        ? model.selectionLengthText(showsSelection, selectionLength, model.selection, milliseconds) : ""
    readonly property bool showsSelectionCapsule: selectionText !== ""

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight

    Row {
        id: row
        x: 12
        spacing: 10

        Rectangle {
            id: playheadCapsule
            objectName: "playheadCapsule"
            width: playhead.implicitWidth + 18
            height: playhead.implicitHeight + 18
            radius: height / 2
            color: readout.capsuleColor
            TimecodeLayerView {
                id: playhead
                objectName: "readoutPlayhead"
                x: 9
                y: 9
                width: implicitWidth
                height: implicitHeight
                model: readout.model
                color: readout.tint
                font: readout.font
                minMinutesDigits: 1
                countsBars: false
                // Both readouts carry the style's fraction digits.
                format: readout.milliseconds ? TimecodeLayerView.Milliseconds : TimecodeLayerView.Centiseconds
            }
        }

        Rectangle {
            id: selectionCapsule
            objectName: "selectionCapsule"
            // Keeps the last length while it fades out.
            property string shownText: ""
            width: selectionRow.implicitWidth + 18
            height: playheadCapsule.height
            radius: height / 2
            color: readout.capsuleColor
            visible: opacity > 0
            opacity: readout.showsSelectionCapsule ? 1 : 0
            // In from the leading edge: the capsule rises from the playhead's side into place.
            transform: Translate {
                x: readout.showsSelectionCapsule ? 0 : -selectionCapsule.width / 2
                Behavior on x {
                    enabled: !readout.reduceMotion
                    NumberAnimation { duration: 300; easing.type: Easing.OutCubic }
                }
            }
            Behavior on opacity {
                enabled: !readout.reduceMotion
                NumberAnimation { duration: 300; easing.type: Easing.OutCubic }
            }
            Row {
                id: selectionRow
                x: 9
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Text {
                    objectName: "selectionLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: readout.selectionLabel
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    color: readout.secondaryForeground
                }
                Text {
                    objectName: "selectionLengthText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: selectionCapsule.shownText
                    font: readout.font
                    color: readout.tint
                }
            }
        }
    }
    onSelectionTextChanged: if (selectionText !== "") selectionCapsule.shownText = selectionText
    Component.onCompleted: selectionCapsule.shownText = selectionText
}
