import QtQuick
import Orvin2.Panel

// The current-session card's status dot: the accent colour while the session can be used, a
// tertiary grey otherwise; the change fades unless reduce motion is on.
Rectangle {
    id: dot
    property QtObject theme
    property bool isLive: false
    readonly property bool reduceMotion: theme ? theme.reduceMotion : false

    width: 7
    height: 7
    radius: 3.5
    color: isLive ? (theme ? theme.accent : "#ff6b3d") : Qt.rgba(1, 1, 1, 0.26)
    Behavior on color {
        enabled: !dot.reduceMotion
        ColorAnimation { duration: 350; easing.type: Easing.InOutQuad }
    }
}
