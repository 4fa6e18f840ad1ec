import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The home header's small button that checks Pro Tools again. It asks for a refresh on a click
// unless one runs (`isRefreshing`, from the screen), spins its arrow meanwhile (one quick turn with
// reduce motion) and refuses clicks until it ends. `isLive` only softens the arrow while Pro Tools
// has a session open.
Item {
    id: button
    objectName: "ProToolsStatusRefreshButton"
    property QtObject theme
    property bool isLive: false
    property bool isRefreshing: false
    readonly property bool reduceMotion: theme ? theme.reduceMotion : false
    signal refresh()

    width: 18
    height: 18
    Accessible.role: Accessible.Button
    Accessible.name: "Refresh Pro Tools status"
    Accessible.onPressAction: if (!isRefreshing) button.refresh()
    ToolTip.visible: hover.hovered
    ToolTip.delay: 800
    ToolTip.text: "Check Pro Tools again — whether it’s running, and which session it has open."

    PanelIcon {
        id: arrow
        objectName: "refreshArrow"
        anchors.centerIn: parent
        symbol: "arrow.clockwise"
        size: 14
        opacity: button.isLive ? 0.6 : 1
        rotation: button.isRefreshing && button.reduceMotion ? 360 : 0
        Behavior on rotation {
            enabled: !spin.running
            NumberAnimation { duration: 150; easing.type: Easing.OutQuad }
        }
        RotationAnimator on rotation {
            id: spin
            running: button.isRefreshing && !button.reduceMotion
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            onRunningChanged: if (!running) arrow.rotation = 0
        }
    }
    HoverHandler {
        id: hover
        cursorShape: button.isRefreshing ? Qt.ArrowCursor : Qt.PointingHandCursor
    }
    TapHandler {
        enabled: !button.isRefreshing
        onTapped: button.refresh()
    }
}
