import QtQuick
import Orvin2.Panel

// The "Home" button of a screen whose way home may throw work away: without unsaved work a press
// leaves at once; with it, the press asks first ("Your Pro Tools session isn't touched.") and only
// the confirmation's leave button (Return) leaves, while "Keep Editing" (Escape) keeps everything.
// What leaving does is the caller's, through `leave`.
BarIconButton {
    id: home
    objectName: "homeButton"
    property bool hasUnsavedWork: false
    property int itemCount: 0
    property string itemNoun: ControlRules.trackNoun
    property string title: ControlRules.leaveEditorTitle
    signal leave()

    systemImage: "house"
    name: "Home"
    help: "Back to the dashboard"
    onClicked: {
        if (!home.hasUnsavedWork) {
            home.leave()
            return
        }
        // The question states the count as it is when it is put.
        confirmation.leaveTitle = ControlRules.homeLeaveLabel(home.itemCount, home.itemNoun)
        confirmation.open()
    }

    HomeExitConfirmation {
        id: confirmation
        objectName: "homeExitConfirmation"
        theme: home.theme
        title: home.title
        message: ControlRules.leaveEditorMessage
        onLeave: home.leave()
    }
}
