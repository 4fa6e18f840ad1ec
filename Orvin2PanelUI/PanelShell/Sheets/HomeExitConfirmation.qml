import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The card that asks before leaving an editor for the dashboard: the title, that the workstation's
// session is not touched, a default button that clears the items and leaves (Return) and "Keep
// Editing" (Escape), which only closes the card.
Popup {
    id: card
    objectName: "HomeExitConfirmation"
    property QtObject theme
    property string title
    property string message
    property string leaveTitle
    signal leave()
    signal keepEditing()

    modal: true
    focus: true
    anchors.centerIn: Overlay.overlay
    // The window behind is dimmed and its clicks stop at the backdrop.
    Overlay.modal: DialogScrim {}
    width: 300
    padding: 20
    closePolicy: Popup.CloseOnEscape
    onClosed: if (!leaving) card.keepEditing()
    property bool leaving: false
    onOpened: leaving = false

    background: Rectangle {
        radius: 14
        color: card.theme ? card.theme.settingsSurface : "#2a2a2a"
        border.color: card.theme ? card.theme.divider : "#444444"
    }
    contentItem: Column {
        spacing: 14
        // Takes the keys while the card is open, so that Return answers it.
        focus: true
        Keys.onReturnPressed: leaveButton.clicked()
        Keys.onEnterPressed: leaveButton.clicked()

        PanelLabel {
            theme: card.theme
            width: parent.width
            text: card.title
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }
        PanelLabel {
            theme: card.theme
            width: parent.width
            secondary: true
            text: card.message
        }
        OrvinCTAButton {
            id: leaveButton
            objectName: "leaveButton"
            width: parent.width
            theme: card.theme
            text: card.leaveTitle
            onClicked: {
                card.leaving = true
                card.close()
                card.leave()
            }
        }
        OrvinCTAButton {
            objectName: "keepEditingButton"
            width: parent.width
            theme: card.theme
            primary: false
            text: "Keep Editing"
            onClicked: card.close()
        }
    }
}
