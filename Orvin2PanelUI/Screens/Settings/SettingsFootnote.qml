import QtQuick
import Orvin2.Panel

// The small explanation under a settings section; with a confirmation, a green line after it. It
// wraps, never truncates.
Text {
    property QtObject theme
    property string note
    // null: no confirmation line; a text (even empty): the check mark line.
    property var confirmation: null
    width: parent ? parent.width : implicitWidth
    wrapMode: Text.WordWrap
    textFormat: Text.StyledText
    font.pixelSize: 11
    color: "#6c6e72"
    text: note.replace(/&/g, "&amp;").replace(/</g, "&lt;")
          + (confirmation === null ? "" : "<br><b><font color=\"#32d74b\">\u2714 " + String(confirmation).replace(/</g, "&lt;") + "</font></b>")
}
