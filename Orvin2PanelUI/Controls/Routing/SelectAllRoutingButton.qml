import QtQuick
import Orvin2.Panel

// "Select All" / "Deselect All" over the routing list (title only), also on Ctrl+A; with a text input
// focused Ctrl+A selects that input's text instead. Disabled while the editor has no track.
Item {
    id: button
    objectName: "selectAllRoutingButton"
    property QtObject theme
    property QtObject importModel
    property QtObject engine
    readonly property string title: actions.selectAllTitle

    RoutingToolbarActions {
        id: actions
        importModel: button.importModel
        engine: button.engine
    }
    enabled: actions.selectAllEnabled
    opacity: enabled ? 1 : 0.5
    implicitWidth: label.implicitWidth + 12
    implicitHeight: 28
    Accessible.role: Accessible.Button
    Accessible.name: title

    PanelLabel {
        id: label
        anchors.centerIn: parent
        theme: button.theme
        wrapMode: Text.NoWrap
        text: button.title
    }
    TapHandler { onTapped: actions.toggleSelectAll(null) }
    Shortcut {
        sequence: "Ctrl+A"
        // Only while the button shows: a hidden routing group leaves Ctrl+A to the rest of the window.
        enabled: button.enabled && button.visible
        onActivated: actions.toggleSelectAll(button.Window.activeFocusItem)
    }
}
