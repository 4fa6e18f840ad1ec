import QtQuick
import Orvin2.Panel

// The sweep round a floating capsule: a faint border and a bright arc that travels once round the
// shape every 2.6 s with a coloured glow inside the edge near it. Still with reduce motion on, and
// not moving while hidden.
GlowSweepItem {
    id: sweep
    property QtObject theme
    readonly property bool reduceMotion: theme ? !!theme.reduceMotion : false
    readonly property bool moving: turning.running

    mode: GlowSweepItem.Sweep
    colors: theme && theme.emberIntelligenceColors ? theme.emberIntelligenceColors : ["#ff4761", "#ff6b3d", "#ff8c73", "#ffa861", "#ffc26b", "#ffdb9e"]

    NumberAnimation on phase {
        id: turning
        from: 0
        to: 1
        duration: 2600
        loops: Animation.Infinite
        running: sweep.visible && !sweep.reduceMotion
        onRunningChanged: if (!running) sweep.phase = 0
    }
}
