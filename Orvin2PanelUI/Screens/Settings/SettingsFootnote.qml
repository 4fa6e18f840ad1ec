import QtQuick
import Orvin2.Panel

// The small explanation under a settings section; with a confirmation, a green line after it that
// starts with the check mark symbol ("checkmark.circle.fill"). Both wrap, never truncate.
Column {
    id: footnote
    property QtObject theme
    property string note
    // null: no confirmation line; a text (even empty): the check mark line.
    property var confirmation: null
    readonly property bool confirms: confirmation !== null && confirmation !== undefined
    readonly property color confirmationGreen: "#32d74b"
    width: parent ? parent.width : 320

    Text {
        objectName: "footnoteText"
        width: footnote.width
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
        font.family: footnote.theme ? footnote.theme.fontFamily : "DejaVu Sans"
        font.pixelSize: 11
        color: "#6c6e72"
        text: footnote.note
    }
    // The symbol, a space's width, then the confirmation, semibold and green; the symbol stands on
    // the first line of a confirmation that wraps.
    Row {
        objectName: "footnoteConfirmation"
        visible: footnote.confirms
        width: footnote.width
        spacing: confirmationText.font.pixelSize * 0.3
        PanelIcon {
            objectName: "footnoteCheckmark"
            y: Math.max(0, (confirmationMetrics.height - height) / 2)
            symbol: "checkmark.circle.fill"
            size: confirmationText.font.pixelSize
            color: footnote.confirmationGreen
        }
        Text {
            id: confirmationText
            objectName: "footnoteConfirmationText"
            width: Math.max(0, footnote.width - parent.spacing - confirmationText.font.pixelSize)
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            font.family: footnote.theme ? footnote.theme.fontFamily : "DejaVu Sans"
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: footnote.confirmationGreen
            text: footnote.confirms ? String(footnote.confirmation) : ""
        }
        FontMetrics {
            id: confirmationMetrics
            font: confirmationText.font
        }
    }
}
