import QtQuick
import Orvin2.Panel

// One warning line in a form or card: a yellow warning triangle and the sentence, wrapped onto as
// many lines as it needs.
Row {
    id: label
    property QtObject theme
    property string message

    spacing: 6
    Accessible.role: Accessible.StaticText
    Accessible.name: "Warning. " + message

    PanelLabel {
        theme: label.theme
        color: "#ffcc00"
        font.pixelSize: 12
        text: "\u26A0"
    }
    PanelLabel {
        objectName: "warningText"
        theme: label.theme
        font.pixelSize: 12
        width: Math.max(0, label.width - x)
        text: label.message
    }
}
