import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// A menu in the panel's own colours: the settings surface behind it, the panel's text on its
// items, a quiet fill under the hovered item and the panel's divider for its edge and separators.
// Its items take these colours from the menu, so a plain MenuItem or MenuSeparator inside reads
// right on the dark panel; a submenu is a PanelMenu too. Without a theme it keeps the same dark
// colours.
Menu {
    id: menu
    property QtObject theme

    readonly property color surfaceColor: theme ? theme.settingsSurface : "#1f1f1f"
    readonly property color textColor: theme ? theme.primaryText : "#f2f2f5"
    readonly property color quietTextColor: theme ? theme.secondaryText : "#8cf2f2f5"
    readonly property color hoverColor: theme ? theme.tertiaryFill : "#2ef2f2f5"
    readonly property color edgeColor: theme ? theme.divider : "#1affffff"

    palette.window: surfaceColor
    palette.base: surfaceColor
    palette.button: surfaceColor
    palette.alternateBase: surfaceColor
    palette.windowText: textColor
    palette.text: textColor
    palette.buttonText: textColor
    palette.brightText: textColor
    palette.highlight: hoverColor
    palette.highlightedText: textColor
    palette.light: hoverColor
    palette.midlight: hoverColor
    palette.mid: edgeColor
    palette.dark: edgeColor
    palette.shadow: "#000000"
    palette.disabled.windowText: quietTextColor
    palette.disabled.text: quietTextColor
    palette.disabled.buttonText: quietTextColor
}
