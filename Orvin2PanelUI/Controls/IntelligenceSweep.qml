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

    // On a GPU scene graph the shader effects draw it (this item then paints nothing); on the
    // software backend, or when the effects cannot be loaded, it paints itself.
    readonly property bool effectsAvailable: sweep.GraphicsInfo.api !== GraphicsInfo.Software
                                             && sweep.GraphicsInfo.api !== GraphicsInfo.Unknown
    readonly property bool drawnByEffects: effects.status === Loader.Ready
    painted: !drawnByEffects
    function chooseLook() {
        if (sweep.effectsAvailable) effects.setSource("IntelligenceSweepEffect.qml", { host: sweep })
        else effects.source = ""
    }
    onEffectsAvailableChanged: chooseLook()
    Loader {
        id: effects
        anchors.fill: parent
    }
    colors: theme && theme.emberIntelligenceColors ? theme.emberIntelligenceColors : ["#ff4761", "#ff6b3d", "#ff8c73", "#ffa861", "#ffc26b", "#ffdb9e"]

    Component.onCompleted: {
        chooseLook()
        follow()
    }

    // Started and stopped by hand once the item is complete: a `running` binding evaluated while the
    // view is still being made can start it under a parent that then turns out hidden.
    NumberAnimation {
        id: turning
        target: sweep
        property: "phase"
        from: 0
        to: 1
        duration: 2600
        loops: Animation.Infinite
    }
    function follow() {
        if (sweep.visible && !sweep.reduceMotion) {
            if (!turning.running) turning.start()
        } else {
            turning.stop()
            sweep.phase = 0
        }
    }
    onVisibleChanged: follow()
    onReduceMotionChanged: follow()
}
