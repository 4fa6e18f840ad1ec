import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// A full-width, field-like menu: the current value's name (secondary when it stands for no
// choice) and a chevron in a faintly filled, bordered rounded cell (radius 8). Its menu lists
// `items` with the current one checked; while loading it holds only `loadingLabel`, with no
// items only `emptyLabel`. Picking writes `selection`; entries `isDisabled` says no to stay inert.
Item {
    id: cell
    property QtObject theme
    property var items: []
    property var selection
    property var itemTitle: function(item) { return String(item) }
    property bool isLoading: false
    property string loadingLabel
    property string emptyLabel
    property var isUnset: function(item) { return false }
    property var isDisabled: function(item) { return false }
    // A value's help: the tooltip of its entry and, for the current value, of the cell's name;
    // nothing (undefined) attaches none.
    property var itemHelp: function(item) { return undefined }
    // The name of a panel icon per value (null: no icons): shown before the current value's name and
    // on each entry, whose check then only ever moves to the entry picked.
    property var itemIcon: null
    readonly property string currentHelp: {
        const help = cell.itemHelp(cell.selection)
        return help === undefined || help === null ? "" : String(help)
    }
    readonly property string currentSymbol: cell.itemIcon ? String(cell.itemIcon(cell.selection) ?? "") : ""
    readonly property color primaryText: theme ? theme.primaryText : "white"
    readonly property var entries: isLoading ? [] : items
    // The width at which the longest choice (or the placeholder) reads in full beside the chevron.
    readonly property real fittingWidth: {
        let widest = metrics.advanceWidth(isLoading ? loadingLabel : emptyLabel)
        for (const item of entries) widest = Math.max(widest, metrics.advanceWidth(String(itemTitle(item) ?? "")))
        return Math.ceil(widest) + 38
    }

    implicitHeight: name.implicitHeight + 18
    implicitWidth: 160

    SurfaceShapeItem {
        anchors.fill: parent
        kind: SurfaceShapeItem.RoundedRect
        cornerRadius: 8
        color: Qt.rgba(cell.primaryText.r, cell.primaryText.g, cell.primaryText.b, 0.03)
    }
    SurfaceShapeItem {
        anchors.fill: parent
        kind: SurfaceShapeItem.RoundedRect
        cornerRadius: 8
        color: Qt.rgba(cell.primaryText.r, cell.primaryText.g, cell.primaryText.b, 0.09)
        lineWidth: 1.5
    }
    FontMetrics {
        id: metrics
        font: name.font
    }
    PanelIcon {
        id: currentIcon
        objectName: "menuCellIcon"
        visible: cell.currentSymbol.length > 0
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        size: 12
        symbol: cell.currentSymbol
        color: cell.theme ? cell.theme.secondaryText : "#9a9a9a"
    }
    PanelLabel {
        id: name
        objectName: "menuCellName"
        x: currentIcon.visible ? 8 + currentIcon.width + 6 : 8
        width: parent.width - 22 - x
        ToolTip.text: cell.currentHelp
        ToolTip.visible: nameProbe.hovered && cell.currentHelp.length > 0
        ToolTip.delay: 600
        // The menu's chrome over the cell takes the pointer.
        HoverProbe {
            id: nameProbe
            target: name
        }
        anchors.verticalCenter: parent.verticalCenter
        theme: cell.theme
        secondary: cell.isUnset(cell.selection)
        wrapMode: Text.NoWrap
        elide: Text.ElideMiddle
        text: cell.itemTitle(cell.selection)
    }
    PanelLabel {
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        theme: cell.theme
        secondary: true
        font.pixelSize: 9
        text: "\u2195"
    }
    // The cell above is the menu's whole look.
    PlainMenuChrome {
        objectName: "menuCellChrome"
        anchors.fill: parent
        menu: menu
    }

    PanelMenu {
        theme: cell.theme
        id: menu
        objectName: "menuCellMenu"
        y: cell.height
        width: Math.max(cell.width, implicitWidth)
        MenuItem {
            objectName: "menuCellPlaceholder"
            visible: cell.isLoading || cell.items.length === 0
            height: visible ? implicitHeight : 0
            enabled: false
            text: cell.isLoading ? cell.loadingLabel : cell.emptyLabel
        }
        Instantiator {
            model: cell.entries
            delegate: PanelMenuItem {
                id: entry
                required property var modelData
                readonly property var help: cell.itemHelp(modelData)
                readonly property string symbol: cell.itemIcon ? String(cell.itemIcon(modelData) ?? "") : ""
                objectName: "menuCellItem:" + text
                text: cell.itemTitle(modelData)
                checkable: true
                checked: modelData === cell.selection
                enabled: !cell.isDisabled(modelData)
                icon.source: symbol.length > 0 ? Qt.resolvedUrl("icons/" + symbol + ".svg") : ""
                icon.width: 14
                icon.height: 14
                // A disabled entry still shows its help.
                ToolTip.text: help === undefined || help === null ? "" : String(help)
                ToolTip.visible: entryProbe.hovered && help !== undefined && help !== null
                ToolTip.delay: 600
                HoverProbe {
                    id: entryProbe
                    target: entry
                }
                // Closed first, as the pop-up's menu is: the pick can change the entries.
                onTriggered: { menu.close(); cell.selection = modelData }
            }
            onObjectAdded: (index, object) => menu.insertItem(index + 1, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
        }
    }
}
