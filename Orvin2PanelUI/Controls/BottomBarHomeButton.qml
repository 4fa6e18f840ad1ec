import QtQuick
import Orvin2.Panel

// The bottom bar's home button over the screen's way home (`homeExit`, a PanelHomeExit): nothing
// while the screen offers none, else the "Home" button, asking "Leave the editor?" first when
// leaving would throw the editor's tracks away.
Item {
    id: slot
    property QtObject theme
    property QtObject homeExit
    readonly property bool offered: homeExit !== null && homeExit.isOffered

    visible: offered
    implicitWidth: offered ? button.implicitWidth : 0
    implicitHeight: button.implicitHeight
    width: implicitWidth
    height: implicitHeight

    HomeExitConfirmationButton {
        id: button
        theme: slot.theme
        hasUnsavedWork: slot.homeExit !== null && slot.homeExit.needsConfirmation
        itemCount: slot.homeExit !== null ? slot.homeExit.itemCount : 0
        onLeave: slot.homeExit.leave()
    }
}
