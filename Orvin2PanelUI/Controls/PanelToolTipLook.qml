import QtQuick
import QtQuick.Controls
// The frame of the panel's tooltips. Every control's hover help (ToolTip.text) shows in one tooltip
// the engine shares; the controls' style frames it in its light "dark" colour, a white outline on
// the panel's dark surfaces. Placed in each of the panel's windows (it draws nothing), it gives that
// tooltip the panel's surface and a divider-coloured outline instead; its text takes the window's
// tooltip palette.
Item {
    id: look
    property QtObject theme
    visible: false

    Component {
        id: frame
        Rectangle {
            property bool panelLook: true
            color: look.theme ? look.theme.settingsSurface : "#1f1f1f"
            border.color: look.theme ? look.theme.divider : "#3d3d3d"
            radius: 4
        }
    }
    Component.onCompleted: {
        const tip = ToolTip.toolTip
        if (tip && !(tip.background && tip.background.panelLook)) tip.background = frame.createObject(tip)
    }
}
