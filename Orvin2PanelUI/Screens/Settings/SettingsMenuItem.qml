import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// A menu row of the settings window in the panel's accent: a rounded accent highlight, "✓" for a
// checked item and "›" for one with a submenu, its title in white while highlighted. Pop-up menus and
// context menus inside the settings use it as their delegate.
MenuItem {
    id: item
    property QtObject theme

    implicitWidth: Math.max(120, titleMetrics.advanceWidth + (icon.source.toString() !== "" ? 68 : 48))
    implicitHeight: 24
    padding: 0

    TextMetrics {
        id: titleMetrics
        font: label.font
        text: item.text
    }
    background: Rectangle {
        x: 4
        y: 1
        width: item.width - 8
        height: item.height - 2
        radius: 5
        color: item.theme ? item.theme.accent : "#ff6b3d"
        visible: item.enabled && item.highlighted
    }
    indicator: Text {
        x: 9
        y: 3
        visible: item.checked
        text: "\u2713"
        font: label.font
        color: label.color
    }
    arrow: Text {
        x: item.width - 18
        y: 3
        visible: item.subMenu !== null
        text: "\u203a"
        font: label.font
        color: label.color
    }
    contentItem: Text {
        id: label
        leftPadding: icon.source.toString() !== "" ? 46 : 26
        text: item.text
        font.family: item.theme ? item.theme.fontFamily : "DejaVu Sans"
        font.pixelSize: 13
        verticalAlignment: Text.AlignVCenter
        color: !item.enabled ? (item.theme ? item.theme.secondaryText : "gray")
                             : (item.highlighted ? "white" : (item.theme ? item.theme.primaryText : "white"))
    }
}
