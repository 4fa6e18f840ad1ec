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

    PanelIcon {
        anchors.centerIn: parent
        symbol: "cable.connector"
        size: 17
    }
    TapHandler { onTapped: menu.popup(button, 0, button.height) }
    PanelMenu {
        theme: button.theme
        id: menu
        objectName: "assignBusItems"
        MenuItem {
            objectName: "clearRouting"
            text: "Clear Routing"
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
