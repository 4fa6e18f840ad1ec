import QtQuick
import Orvin2.Panel
import QtQuick.Controls

// "Assign Bus": "Clear Routing", a separator, then one item per destination in display-name order;
// each acts on the routing selection only. Disabled without a selection or a destination; its help
// says when routes are still being read.
Item {
    id: button
    objectName: "assignBusMenu"
    property QtObject theme
    property QtObject importModel
    readonly property string help: actions.assignBusHelp
    readonly property alias menu: menu

    RoutingToolbarActions {
        id: actions
        importModel: button.importModel
    }
    enabled: actions.assignBusEnabled
    opacity: enabled ? 1 : 0.5
    implicitWidth: 28
    implicitHeight: 28
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: "Assign Bus"
    Accessible.description: help
    ToolTip.text: help
    // Shown while disabled too (the help then says why); opening the menu puts it away until the
    // pointer leaves.
    property bool helpPutAway: false
    ToolTip.visible: helpProbe.hovered && !helpPutAway && help.length > 0
    ToolTip.delay: 600

    HoverProbe {
        id: helpProbe
        target: button
        onHoveredChanged: if (!hovered) button.helpPutAway = false
    }

    PanelIcon {
        anchors.centerIn: parent
        symbol: "cable.connector"
        size: 17
    }
    TapHandler {
        onTapped: {
            button.helpPutAway = true
            menu.popup(button, 0, button.height)
        }
    }
    PanelMenu {
        theme: button.theme
        id: menu
        objectName: "assignBusItems"
        MenuItem {
            objectName: "clearRouting"
            text: "Clear Routing"
            icon.source: Qt.resolvedUrl("../icons/xmark.circle.svg")
            onTriggered: actions.clearRouting()
        }
        MenuSeparator {}
        Instantiator {
            model: actions.assignBusItems
            delegate: MenuItem {
                required property var modelData
                required property int index
                text: modelData.title
                onTriggered: actions.assign(index)
            }
            onObjectAdded: (index, item) => menu.insertItem(index + 2, item)
            onObjectRemoved: (index, item) => menu.removeItem(item)
        }
    }
}
