import QtQuick
import QtQuick.Controls
import OrvinEditor.ControlBar

// The control bar's time display: the play position on a softly tinted panel, then the chip that
// switches the editor between counting in seconds (SEC) and in bars and beats (BPM).
Rectangle {
    id: lcd
    property QtObject model
    property color foreground: "#f2f2f5"
    // The readout (its `text` is the time shown): DejaVu Sans Mono, 22 points, semibold.
    readonly property alias readout: readout

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 10
    radius: 8
    color: Qt.rgba(foreground.r, foreground.g, foreground.b, 0.06)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.12)

    Row {
        id: row
        x: 12
        y: 5
        spacing: 10
        TimecodeLayerView {
            id: readout
            objectName: "lcd"
            anchors.verticalCenter: parent.verticalCenter
            width: implicitWidth
            height: implicitHeight
            model: lcd.model
            color: lcd.foreground
        }
        AbstractButton {
            id: unit
            objectName: "lcdUnit"
            anchors.verticalCenter: parent.verticalCenter
            text: lcd.model ? lcd.model.unitText : "SEC"
            checkable: true
            checked: lcd.model ? lcd.model.musical : false
            focusPolicy: Qt.NoFocus
            Accessible.name: "Timeline unit"
            Accessible.description: checked ? "Bars and beats" : "Seconds"
            ToolTip.visible: unitHover.hovered
            ToolTip.delay: 800
            ToolTip.text: "Count in seconds or in bars and beats"
            implicitWidth: unitText.implicitWidth + 12
            implicitHeight: unitText.implicitHeight + 6
            onToggled: if (lcd.model) lcd.model.musical = checked
            background: Rectangle { radius: 5; color: Qt.rgba(1, 1, 1, 0.12) }
            contentItem: Text {
                id: unitText
                text: unit.text
                color: Qt.rgba(lcd.foreground.r, lcd.foreground.g, lcd.foreground.b, 0.6)
                font.pixelSize: 9
                font.bold: true
                font.letterSpacing: 0.5
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            HoverHandler { id: unitHover; cursorShape: Qt.PointingHandCursor }
        }
    }
}
