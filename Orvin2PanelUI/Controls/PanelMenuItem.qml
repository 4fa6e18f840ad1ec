import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// A menu entry in the panel's look: the menu's text colours (PanelMenu), and for a checkable entry
// a check mark drawn only while it is checked, its room kept while unchecked so the names line up;
// no box is drawn around an unchecked one.
MenuItem {
    id: entry

    indicator: Text {
        objectName: "menuCheck"
        x: entry.mirrored ? entry.width - width - entry.rightPadding : entry.leftPadding
        y: entry.topPadding + (entry.availableHeight - height) / 2
        width: 14
        visible: entry.checkable
        text: entry.checked ? "\u2713" : ""
        color: entry.enabled ? entry.palette.text : entry.palette.disabled.text
        font.family: entry.font.family
        font.pixelSize: entry.font.pixelSize
        horizontalAlignment: Text.AlignHCenter
    }
}
