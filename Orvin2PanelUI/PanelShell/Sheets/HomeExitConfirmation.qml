import QtQuick
import Orvin2.Panel

// The question before leaving an editor for the dashboard, on the panel's own dialog card: the
// title, that the workstation's session is not touched, the leave button (the default: Return),
// which clears the items and leaves, and "Keep Editing" (Escape), which only closes the card. Shown
// with open() (or `isPresented`) and closed after either answer; `leave` is told on the first,
// `keepEditing` whenever the card closes any other way. As a modal card it holds the keyboard while
// it asks: the keys and clicks of the window behind it wait.
OrvinDialogCard {
    id: card
    objectName: "HomeExitConfirmation"
    property string leaveTitle
    signal leave()
    signal keepEditing()

    // Set by the leave button before the card closes, so that its closing is no "Keep Editing".
    property bool leaving: false
    onOpened: leaving = false
    onClosed: if (!leaving) card.keepEditing()

    buttons: [
        {label: card.leaveTitle, role: "destructive", isDefault: true, name: "leaveButton",
         action: function() { card.leaving = true; card.leave() }},
        {label: "Keep Editing", role: "cancel", isDefault: false, name: "keepEditingButton"}
    ]
}
