import QtQuick
import QtQuick.Controls
import OrvinEditor.Timeline
import Orvin2.Panel

// A menu in the panel's own colours: the settings surface behind it, the panel's text on its
// items, a quiet fill under the hovered item and the panel's divider for its edge and separators
// (the editor's menu, coloured by the panel's theme). Without a theme it keeps the same dark
// colours. In the settings sheet the hovered or keyboard-selected item is the accent instead, a
// rounded rectangle (radius 5) inset 4 × 1 in the item, with the item's text in white.
EditorMenu {
    id: menu
    property QtObject theme
    readonly property bool accented: {
        const window = menu.parent ? menu.parent.Window.window : null
        return window !== null && window.objectName === "PanelSettingsSheet"
    }

    surfaceColor: theme ? theme.settingsSurface : "#1f1f1f"
    textColor: theme ? theme.primaryText : "#f2f2f5"
    quietTextColor: theme ? theme.secondaryText : "#8cf2f2f5"
    hoverColor: accented ? (theme ? theme.accent : "#ff6b3d") : (theme ? theme.tertiaryFill : "#2ef2f2f5")
    edgeColor: theme ? theme.divider : "#1affffff"
    palette.highlightedText: accented ? "white" : textColor

    // The accent highlight's shape, given to each item as the menu opens (items come and go).
    function shapeHighlights() {
        if (!accented) return
        for (let i = 0; i < count; ++i) {
            const item = itemAt(i)
            if (!(item instanceof MenuItem)) continue
            item.leftInset = 4
            item.rightInset = 4
            item.topInset = 1
            item.bottomInset = 1
            if (item.background && item.background.radius !== undefined) item.background.radius = 5
        }
    }
    onAboutToShow: shapeHighlights()
}
