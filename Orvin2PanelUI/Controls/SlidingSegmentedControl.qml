import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// One value out of a few, side by side in a capsule track: a pill lies behind the chosen segment
// and glides to a newly chosen one on the structural spring (no movement with reduce motion on);
// the hover highlight eases in and out with the micro-feedback. `segments` are maps with
// "item" (the value and the segment's identity), "title", and optional "accessibilityLabel",
// "help", "tint", "selectedInk" and "isEnabled" (true unless false). The control keeps no copy of
// the choice: a click on an enabled, unselected segment writes its item into `selection`, which the
// caller owns; a selection matching no segment leaves the accent pill behind the first segment.
Item {
    id: control
    property QtObject theme
    property var segments: []
    property var selection
    property real trackInset: 2
    property real labelPadding: 3
    property var hovered: undefined
    readonly property bool reduceMotion: theme ? theme.reduceMotion : false

    readonly property int selectedIndex: {
        for (let i = 0; i < segments.length; ++i) {
            if (segments[i].item === selection) return i
        }
        return -1
    }
    readonly property color accent: theme ? theme.accent : "#ff6b3d"
    readonly property color primaryText: theme ? theme.primaryText : "white"
    readonly property real cellWidth: segments.length > 0 ? (width - 2 * trackInset) / segments.length : 0

    function choose(index) {
        const segment = segments[index]
        if (!segment || index === selectedIndex || segment.isEnabled === false) return
        control.selection = segment.item
    }

    implicitHeight: titleMetrics.height + 2 * labelPadding + 2 * trackInset
    implicitWidth: 200

    TextMetrics {
        id: titleMetrics
        font.family: control.theme ? control.theme.fontFamily : "DejaVu Sans"
        font.pixelSize: 12
        text: "Ag"
    }
    SurfaceShapeItem {
        anchors.fill: parent
        kind: SurfaceShapeItem.Capsule
        color: Qt.rgba(control.primaryText.r, control.primaryText.g, control.primaryText.b, 0.1)
    }
    Rectangle {
        objectName: "segmentPill"
        visible: control.segments.length > 0
        readonly property int follows: Math.max(0, control.selectedIndex)
        x: control.trackInset + follows * control.cellWidth
        y: control.trackInset
        width: control.cellWidth
        height: control.height - 2 * control.trackInset
        radius: height / 2
        color: control.selectedIndex >= 0 && control.segments[control.selectedIndex].tint !== undefined
               ? control.segments[control.selectedIndex].tint : control.accent
        StructuralBehavior on x { reduceMotion: control.reduceMotion }
    }
    Row {
        x: control.trackInset
        y: control.trackInset
        Repeater {
            model: control.segments
            delegate: Item {
                id: cell
                required property var modelData
                required property int index
                readonly property bool selected: index === control.selectedIndex
                readonly property bool enabledSegment: modelData.isEnabled !== false
                objectName: "segment:" + modelData.title
                width: control.cellWidth
                height: control.height - 2 * control.trackInset
                enabled: enabledSegment
                opacity: enabledSegment ? 1 : 0.5
                Accessible.role: Accessible.Button
                Accessible.name: modelData.accessibilityLabel !== undefined ? modelData.accessibilityLabel : modelData.title
                Accessible.selected: selected
                ToolTip.text: modelData.help !== undefined ? modelData.help : modelData.title
                ToolTip.visible: hover.hovered
                ToolTip.delay: 600

                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: Qt.rgba(control.primaryText.r, control.primaryText.g, control.primaryText.b, 0.06)
                    opacity: control.hovered === cell.modelData.item && !cell.selected ? 1 : 0
                    MicroFeedbackBehavior on opacity { reduceMotion: control.reduceMotion }
                }
                PanelLabel {
                    anchors.centerIn: parent
                    theme: control.theme
                    wrapMode: Text.NoWrap
                    font.pixelSize: 12
                    font.weight: cell.selected ? Font.DemiBold : Font.Normal
                    color: cell.selected ? (cell.modelData.selectedInk !== undefined ? cell.modelData.selectedInk : "white")
                                         : (control.theme ? control.theme.secondaryText : "#99ffffff")
                    text: cell.modelData.title
                }
                HoverHandler {
                    id: hover
                    onHoveredChanged: {
                        if (hovered) control.hovered = cell.modelData.item
                        else if (control.hovered === cell.modelData.item) control.hovered = undefined
                    }
                }
                TapHandler {
                    // The segment keeps its press to itself: a control in a popover must not also
                    // reach what the popover covers (a row of a table beneath it).
                    gesturePolicy: TapHandler.ReleaseWithinBounds
                    onTapped: control.choose(cell.index)
                }
            }
        }
    }
}
