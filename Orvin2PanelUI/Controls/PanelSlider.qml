import QtQuick
import QtQuick.Templates as T
import Orvin2.Panel

// The panel's horizontal slider, for zoom levels and numeric settings: a thin capsule groove in a
// faint fill of the text colour, the part before the handle in `fill` (the accent unless given),
// and a round grey handle that lightens while dragged. Disabled, it is dimmed and takes no input;
// with keyboard focus a ring in the accent surrounds the handle. Same interface as the toolkit's
// slider (`from`, `to`, `value`, `moved`), so any place that shows one can use it as it stands.
T.Slider {
    id: control
    property QtObject theme
    readonly property color accent: theme ? theme.accent : "#ff6b3d"
    readonly property color primaryText: theme ? theme.primaryText : Qt.rgba(1, 1, 1, 0.85)
    property color fill: accent

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitHandleWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitHandleHeight + topPadding + bottomPadding)
    padding: 2
    opacity: enabled ? 1 : 0.4

    background: Item {
        implicitWidth: 120
        implicitHeight: 16
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        width: control.availableWidth
        height: implicitHeight

        Rectangle {
            objectName: "sliderGroove"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: 4
            radius: 2
            color: Qt.rgba(control.primaryText.r, control.primaryText.g, control.primaryText.b, 0.18)

            Rectangle {
                objectName: "sliderFill"
                width: control.visualPosition * parent.width
                height: parent.height
                radius: 2
                color: control.fill
            }
        }
    }

    handle: Rectangle {
        objectName: "sliderHandle"
        x: control.leftPadding + control.visualPosition * (control.availableWidth - width)
        y: control.topPadding + (control.availableHeight - height) / 2
        implicitWidth: 12
        implicitHeight: 12
        radius: width / 2
        color: control.pressed ? "#c8c8cc" : "#9a9aa0"
        border.width: 1
        border.color: Qt.rgba(0, 0, 0, 0.35)

        Rectangle {
            objectName: "sliderFocusRing"
            visible: control.visualFocus
            anchors.fill: parent
            anchors.margins: -3
            radius: width / 2
            color: "transparent"
            border.width: 2
            border.color: Qt.rgba(control.accent.r, control.accent.g, control.accent.b, 0.7)
        }
    }
}
