import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The card that asks before an import or organize is committed: the caller's question, what will
// happen and the confirming button's label; Return confirms, Escape (or "Keep Editing") cancels. It
// never closes itself: the caller's actions close it.
Rectangle {
    id: card
    objectName: "PanelImportConfirmation"
    property QtObject theme
    property string title
    property string message
    property string primaryTitle
    // The colour scheme; the panel's appearance is dark unless a caller says otherwise.
    property bool dark: theme ? theme.darkAppearance : true
    signal confirmed()
    signal cancelled()

    width: 260
    implicitHeight: content.implicitHeight + 20 + 16
    radius: 28
    color: dark ? Qt.rgba(18 / 255, 18 / 255, 18 / 255, 1) : Qt.rgba(245 / 255, 245 / 255, 245 / 255, 1)
    focus: true
    Keys.onReturnPressed: card.confirmed()
    Keys.onEnterPressed: card.confirmed()
    Keys.onEscapePressed: card.cancelled()

    Column {
        id: content
        x: 16
        y: 20
        width: card.width - 32
        spacing: 16

        Column {
            x: 6
            width: parent.width - 12
            spacing: 10
            PanelLabel {
                objectName: "confirmationTitle"
                theme: card.theme
                width: parent.width
                text: card.title
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: card.dark ? "white" : "black"
            }
            PanelLabel {
                objectName: "confirmationMessage"
                theme: card.theme
                width: parent.width
                text: card.message
                color: card.dark ? "white" : "black"
            }
        }
        Column {
            width: parent.width
            spacing: 6
            OrvinCTAButton {
                objectName: "confirmButton"
                width: parent.width
                theme: card.theme
                text: card.primaryTitle
                onClicked: card.confirmed()
            }
            Rectangle {
                objectName: "keepEditingButton"
                width: parent.width
                height: Math.max(28, keepLabel.implicitHeight + 8)
                radius: height / 2
                color: card.dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.08)
                Accessible.role: Accessible.Button
                Accessible.name: keepLabel.text
                PanelLabel {
                    id: keepLabel
                    anchors.centerIn: parent
                    theme: card.theme
                    text: "Keep Editing"
                    color: card.dark ? "white" : "black"
                }
                TapHandler {
                    onTapped: card.cancelled()
                }
            }
        }
    }
}
