import QtQuick
import QtQuick.Templates as T
import Orvin2.Panel

// The panel's on/off switch, used wherever a setting is turned on or off: a capsule track (accent
// when on, a faint fill when off) with a round white knob that slides to the on side, the label
// after it. Disabled, the whole control is dimmed and takes no input; with keyboard focus a ring in
// the accent surrounds the track. Same interface as the toolkit's switch (`checked`, `toggled`,
// `text`), so any place that shows one can use it as it stands.
T.Switch {
    id: control
    property QtObject theme
    // The label in the secondary text colour rather than the primary one.
    property bool secondary: false
    readonly property color accent: theme ? theme.accent : "#ff6b3d"
    readonly property color primaryText: theme ? theme.primaryText : Qt.rgba(1, 1, 1, 0.85)
    readonly property bool reduceMotion: theme ? theme.reduceMotion : false

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding,
                            implicitIndicatorWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    padding: 2
    spacing: 8
    opacity: enabled ? 1 : 0.4
    font.family: theme ? theme.fontFamily : "DejaVu Sans"
    font.pixelSize: 13

    indicator: Item {
        objectName: "switchIndicator"
        implicitWidth: 34
        implicitHeight: 20
        x: control.text.length > 0 ? control.leftPadding : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2

        // The focus ring sits just outside the track.
        Rectangle {
            objectName: "switchFocusRing"
            visible: control.visualFocus
            anchors.fill: parent
            anchors.margins: -3
            radius: height / 2
            color: "transparent"
            border.width: 2
            border.color: Qt.rgba(control.accent.r, control.accent.g, control.accent.b, 0.7)
        }
        Rectangle {
            objectName: "switchTrack"
            anchors.fill: parent
            radius: height / 2
            color: control.checked ? control.accent
                                   : Qt.rgba(control.primaryText.r, control.primaryText.g, control.primaryText.b,
                                             control.down ? 0.28 : 0.18)
            border.width: 1
            border.color: Qt.rgba(0, 0, 0, 0.25)
            Behavior on color { enabled: !control.reduceMotion; ColorAnimation { duration: 120 } }
        }
        Rectangle {
            objectName: "switchKnob"
            readonly property real inset: 2
            width: parent.height - 2 * inset
            height: width
            radius: width / 2
            y: inset
            x: control.checked ? parent.width - width - inset : inset
            color: control.down ? "#e6e6e6" : "white"
            border.width: 1
            border.color: Qt.rgba(0, 0, 0, 0.18)
            Behavior on x { enabled: !control.reduceMotion; NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
        }
    }

    contentItem: Text {
        objectName: "switchLabel"
        leftPadding: control.text.length > 0 ? control.indicator.width + control.spacing : 0
        text: control.text
        font: control.font
        color: control.secondary && control.theme ? control.theme.secondaryText : control.primaryText
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
}
