import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The popup a picker's list opens in (through PanelPickerPopover): no arrow of its own, closed by
// Escape or a press outside it without a pick, and by `dismiss` once the list has picked.
Popup {
    id: popover
    objectName: "panelPickerPopup"
    property QtObject theme

    function dismiss() { popover.close() }

    padding: 0
    modal: false
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        radius: 10
        color: popover.theme ? popover.theme.settingsSurface : "#1f1f1f"
        border.width: 1
        border.color: popover.theme ? popover.theme.divider : "#33ffffff"
        // Takes the presses the list leaves, so they never reach the items under the popup.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
        }
    }
}
