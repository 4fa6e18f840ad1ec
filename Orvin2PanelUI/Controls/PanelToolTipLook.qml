import QtQuick
import QtQuick.Controls
// The frame of the panel's tooltips. Every control's hover help (ToolTip.text) shows in one tooltip
// the engine shares; the controls' style frames it in its light "dark" colour, a white outline on
// the panel's dark surfaces. Placed in each of the panel's windows (it draws nothing), it gives that
// tooltip the panel's surface and a divider-coloured outline instead; its text takes the window's
// tooltip palette. While the guided tour's card shows in its window, a tooltip that would lie over
// the card goes to the other side of its control, or stays closed: the card is what the user reads.
Item {
    id: look
    property QtObject theme
    visible: false

    // The item named `name` in the visual tree under `item`, or null.
    function findNamed(item, name) {
        if (!item) return null
        if (item.objectName === name) return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findNamed(item.children[i], name)
            if (found) return found
        }
        return null
    }
    function keepOffTourCard(tip) {
        const control = tip.parent
        if (!control || !look.Window.window || control.Window.window !== look.Window.window) return
        const card = findNamed(look.Window.window.contentItem, "tourCard")
        if (!card || !card.visible || card.opacity <= 0) return
        const c = card.mapToItem(control, 0, 0, card.width, card.height)
        const clear = (y) => y + tip.height <= c.y || y >= c.y + c.height || tip.x + tip.width <= c.x || tip.x >= c.x + c.width
        if (clear(tip.y)) return
        const gap = Math.max(0, -tip.y - tip.height)
        // The tooltip is shared: the next control's opens where the style puts it.
        look.movedGap = gap
        if (clear(control.height + gap)) {
            tip.y = control.height + gap
            return
        }
        tip.close()
    }
    // The style's gap above the control while a tooltip was moved; -1 while none is.
    property real movedGap: -1
    readonly property var sharedTip: ToolTip.toolTip
    Connections {
        target: look.sharedTip
        function onAboutToShow() { look.keepOffTourCard(look.sharedTip) }
        function onOpened() { look.keepOffTourCard(look.sharedTip) }
        function onClosed() {
            if (look.movedGap < 0) return
            const tip = look.sharedTip
            const gap = look.movedGap
            look.movedGap = -1
            tip.y = Qt.binding(() => -tip.implicitHeight - gap)
        }
    }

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
