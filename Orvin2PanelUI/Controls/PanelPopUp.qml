import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The compact pop-up of the panel: a quiet chrome button with the current value's name and an
// up-down chevron; a click opens a menu of `items` (named by `itemTitle`), the current one checked.
// Picking an entry writes it into `selection`, which the caller owns, and reports it by `picked`.
// While `loading` (the choices are still being read; the caller disables it meanwhile) the value
// and the chevron shimmer as placeholders, and it is not announced.
OrvinChromeButton {
    id: popUp
    property string title
    property var selection
    signal picked(var item)
    // The text on the button; the name of the current value when empty.
    property string current
    property var items: []
    property var itemTitle: function(item) { return String(item) }
    // Whether an entry can be chosen, and the file-layout glyph before its name (-1: none, 0: one
    // file, 1: individual files).
    property var itemEnabled: function(item) { return true }
    property var itemGlyph: function(item) { return -1 }
    // The name of the panel icon an entry shows before its name; empty: none.
    property var itemSymbol: function(item) { return "" }
    property bool loading: false

    opacity: enabled || loading ? 1 : 0.5
    Accessible.ignored: loading
    Accessible.name: title
    Accessible.role: Accessible.ButtonMenu
    onClicked: openMenu()

    // Opens the menu of choices, as a click on the button does.
    function openMenu() { if (enabled) menu.open() }

    PanelLabel {
        id: valueLabel
        theme: popUp.theme
        opacity: popUp.loading ? 0 : 1
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
        text: popUp.current.length > 0 ? popUp.current : popUp.itemTitle(popUp.selection)
        anchors.verticalCenter: parent.verticalCenter
    }
    PanelLabel {
        id: chevronLabel
        theme: popUp.theme
        opacity: popUp.loading ? 0 : 1
        secondary: true
        font.pixelSize: 9
        font.weight: Font.DemiBold
        text: "\u2195"
        anchors.verticalCenter: parent.verticalCenter
    }

    LoadingShimmer {
        objectName: "popUpShimmer"
        parent: popUp
        anchors.fill: parent
        theme: popUp.theme
        active: popUp.loading
        placeholders: [valueLabel, chevronLabel]
    }

    PanelMenu {
        theme: popUp.theme
        id: menu
        objectName: "popUpMenu"
        y: popUp.height
        Instantiator {
            model: popUp.items
            delegate: PanelMenuItem {
                required property var modelData
                objectName: "popUpItem:" + text
                text: popUp.itemTitle(modelData)
                checkable: true
                checked: modelData === popUp.selection
                enabled: popUp.itemEnabled(modelData)
                glyph: popUp.itemGlyph(modelData)
                readonly property string symbol: popUp.itemSymbol(modelData)
                icon.source: symbol.length > 0 ? Qt.resolvedUrl("icons/" + symbol + ".svg") : ""
                icon.width: 14
                icon.height: 14
                onTriggered: {
                    // Closed first: the pick can change the choices, and an entry dropped from the
                    // list while its trigger runs never closes its menu.
                    menu.close()
                    popUp.selection = modelData
                    popUp.picked(modelData)
                }
            }
            onObjectAdded: (index, object) => menu.insertItem(index, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
        }
    }
}
