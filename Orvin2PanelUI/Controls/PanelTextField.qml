import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// A text field in the panel's colours in place of the controls' light default: the panel's text on
// a faint fill inside a hairline edge that takes the accent while the field has the focus, the
// placeholder in the secondary colour and the selection in the accent.
TextField {
    id: field
    property QtObject theme

    readonly property color textColor: theme ? theme.primaryText : "#f2f2f5"
    readonly property color accentColor: theme ? theme.accent : "#ff6b3d"

    color: textColor
    placeholderTextColor: theme ? theme.secondaryText : "#8cf2f2f5"
    selectionColor: accentColor
    selectedTextColor: "white"
    font.family: theme ? theme.fontFamily : "DejaVu Sans"
    font.pixelSize: 13
    leftPadding: 8
    rightPadding: 8
    topPadding: 5
    bottomPadding: 5
    background: Rectangle {
        implicitHeight: 26
        radius: 6
        color: Qt.rgba(field.textColor.r, field.textColor.g, field.textColor.b, 0.06)
        border.width: 1
        border.color: field.activeFocus ? field.accentColor
                                        : Qt.rgba(field.textColor.r, field.textColor.g, field.textColor.b, 0.14)
    }
}
