import QtQuick
import QtQuick.Controls

// A menu in the editor's dark colours: a dark surface behind it, light text on its items, a quiet
// fill under the hovered item and a faint edge for its frame and separators. Its items take these
// colours from the menu, so a plain MenuItem or MenuSeparator inside reads right on the dark
// editor; a submenu is an EditorMenu too. Whoever places it may give other colours.
Menu {
    id: menu
    property color surfaceColor: "#1f1f1f"
    property color textColor: "#f2f2f5"
    property color quietTextColor: "#8cf2f2f5"
    property color hoverColor: "#2ef2f2f5"
    property color edgeColor: "#1affffff"
    // Kept off the window's edges: a menu that would run past one is moved back inside.
    margins: 8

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
    // Disabled items in the quiet colour. Written once the colours above are in place: a colour
    // set for every state (above) would otherwise also stand for the disabled one.
    function quietDisabled() {
        palette.disabled.windowText = quietTextColor
        palette.disabled.text = quietTextColor
        palette.disabled.buttonText = quietTextColor
    }
    onQuietTextColorChanged: quietDisabled()
    onTextColorChanged: quietDisabled()
    Component.onCompleted: quietDisabled()
}
