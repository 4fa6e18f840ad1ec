import QtQuick
import Orvin2.Panel

// The current-session card's status dot: the accent colour while the session can be used, a
// tertiary grey otherwise; the change follows the structural spring unless reduce motion is on.
Rectangle {
    id: dot
    property QtObject theme
    property bool isLive: false
    readonly property bool reduceMotion: theme ? theme.reduceMotion : false
    readonly property color liveColor: theme ? theme.accent : "#ff6b3d"
    readonly property color idleColor: Qt.rgba(1, 1, 1, 0.26)
    // How far, in percent, the dot has gone from grey (0) to the accent (100). A spring moves
    // numbers, not colours, so the colour is mixed from this; past 100 (the spring's slight
    // overshoot) it stays the accent.
    property real liveness: isLive ? 100 : 0
    StructuralBehavior on liveness { reduceMotion: dot.reduceMotion }
    readonly property real mix: Math.max(0, Math.min(1, liveness / 100))

    width: 7
    height: 7
    radius: 3.5
    color: Qt.rgba(idleColor.r + (liveColor.r - idleColor.r) * mix, idleColor.g + (liveColor.g - idleColor.g) * mix,
                   idleColor.b + (liveColor.b - idleColor.b) * mix, idleColor.a + (liveColor.a - idleColor.a) * mix)
}
