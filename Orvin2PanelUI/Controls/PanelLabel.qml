import QtQuick
import Orvin2.Panel

// Text in the panel's font and its primary or secondary style.
Text {
    property QtObject theme
    property bool secondary: false

    font.family: theme ? theme.fontFamily : "DejaVu Sans"
    font.pixelSize: 13
    color: theme ? (secondary ? theme.secondaryText : theme.primaryText) : "white"
    wrapMode: Text.WordWrap
}
