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
    PanelLabel {
        id: name
        objectName: "menuCellName"
        x: 8
        width: parent.width - 30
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
                required property var modelData
                objectName: "menuCellItem:" + text
                text: cell.itemTitle(modelData)
                checkable: true
                checked: modelData === cell.selection
                enabled: !cell.isDisabled(modelData)
                // Closed first, as the pop-up's menu is: the pick can change the entries.
                onTriggered: { menu.close(); cell.selection = modelData }
            }
            onObjectAdded: (index, object) => menu.insertItem(index + 1, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
        }
    }
}
