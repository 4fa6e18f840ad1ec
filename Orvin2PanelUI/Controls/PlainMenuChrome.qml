import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// A menu that draws no chrome of its own: no bezel, no background, no disclosure indicator. The
// caller's label (this item's children, or what lies under it) is the whole look; a click on it
// opens `menu` just below it. Disabled, it opens nothing.
Item {
    id: chrome
    objectName: "plainMenuChrome"
    property Menu menu
    default property alias label: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    Accessible.role: Accessible.ButtonMenu

    function open() {
        if (chrome.enabled && chrome.menu) chrome.menu.popup(chrome, 0, chrome.height)
    }

    Item {
        id: holder
        anchors.fill: parent
    }
    TapHandler {
        onTapped: chrome.open()
    }
}
