import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The card that asks before an import or organize is committed: the caller's question, what will
// happen and the confirming button's label; Return confirms, Escape (or "Keep Editing") cancels, once
// the caller gives it the keyboard focus (it is presented as a modal sheet). It never closes itself:
// the caller's actions close it. It is 260 points wide whatever its message; it grows with it up to
// `maximumHeight`; a longer message (an organize naming every track it deletes) scrolls inside the
// card, so the buttons always stay in sight.
Rectangle {
    id: card
    objectName: "PanelImportConfirmation"
    property QtObject theme
    property string title
    property string message
    property string primaryTitle
    // The tallest the card may grow (the room its caller has).
    property real maximumHeight: Number.POSITIVE_INFINITY
    // The colour scheme; the panel's appearance is dark unless a caller says otherwise.
    property bool dark: theme ? theme.darkAppearance : true
    signal confirmed()
    signal cancelled()

    implicitWidth: 260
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
                id: titleLabel
                objectName: "confirmationTitle"
                theme: card.theme
                width: parent.width
                text: card.title
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: card.dark ? "white" : "black"
            }
            Flickable {
                id: messageScroll
                objectName: "confirmationMessageScroll"
                width: parent.width
                // What the title, the buttons and the card's padding leave of the tallest card.
                readonly property real room: card.maximumHeight - 20 - 16 - 10 - 16
                                             - titleLabel.implicitHeight - buttons.implicitHeight
                height: Math.max(0, Math.min(messageLabel.implicitHeight, room))
                contentWidth: width
                contentHeight: messageLabel.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                interactive: contentHeight > height
                ScrollBar.vertical: ScrollBar {
                    policy: messageScroll.interactive ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                }
                PanelLabel {
                    id: messageLabel
                    objectName: "confirmationMessage"
                    theme: card.theme
                    width: messageScroll.width - (messageScroll.interactive ? 10 : 0)
                    text: card.message
                    color: card.dark ? "white" : "black"
                }
            }
        }
        Column {
            id: buttons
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
