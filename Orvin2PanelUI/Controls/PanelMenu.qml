import QtQuick
import QtQuick.Controls
import OrvinEditor.Timeline
import Orvin2.Panel

// A menu in the panel's own colours: the settings surface behind it, the panel's text on its
// items, a quiet fill under the hovered item and the panel's divider for its edge and separators
// (the editor's menu, coloured by the panel's theme). Without a theme it keeps the same dark
// colours.
EditorMenu {
    id: menu
    property QtObject theme

    surfaceColor: theme ? theme.settingsSurface : "#1f1f1f"
    textColor: theme ? theme.primaryText : "#f2f2f5"
    quietTextColor: theme ? theme.secondaryText : "#8cf2f2f5"
    hoverColor: theme ? theme.tertiaryFill : "#2ef2f2f5"
    edgeColor: theme ? theme.divider : "#1affffff"
}
