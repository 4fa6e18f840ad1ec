import QtQuick
import Orvin2.Panel

// The glow round a shape: layered borders in one conic gradient whose stops `generator` replaces
// every `updateInterval` seconds on the panel's clock while shown (the first at once). Each layer
// eases in and out to the new gradient over its entry of `animationDurations`. Reduce motion
// removes the animation of a change, not the change itself.
GlowSweepItem {
    id: glow
    property QtObject theme
    property QtObject clock
    property real updateInterval: 2
    // Returns a new list of {"color", "position"} stops; the theme's shuffled glow by default.
    property var generator: function() { return glow.theme ? glow.theme.intelligenceStyle() : [] }
    property int generation: 0

    mode: GlowSweepItem.Glow
    changesAnimate: !(theme && theme.reduceMotion)
    // The layers' way to a new gradient: seconds since it came, at a steady pace; each layer eases
    // its own share of it.
    onBlendStarted: blending.restart()
    NumberAnimation {
        id: blending
        target: glow
        property: "blendTime"
        from: 0
        to: glow.blendDuration
        duration: glow.blendDuration * 1000
    }

    // On a GPU scene graph the shader effects draw it (this item then paints nothing); on the
    // software backend, or when the effects cannot be loaded, it paints itself.
    readonly property bool effectsAvailable: glow.GraphicsInfo.api !== GraphicsInfo.Software
                                             && glow.GraphicsInfo.api !== GraphicsInfo.Unknown
    readonly property bool drawnByEffects: effects.status === Loader.Ready
    painted: !drawnByEffects
    function chooseLook() {
        if (glow.effectsAvailable) effects.setSource("IntelligenceStrokeEffect.qml", { host: glow })
        else effects.source = ""
    }
    onEffectsAvailableChanged: chooseLook()
    Loader {
        id: effects
        anchors.fill: parent
    }
    enabled: false
    function regenerate() {
        glow.stops = glow.generator()
        glow.generation += 1
    }
    Component.onCompleted: {
        chooseLook()
        // The style's gradient to begin with, which the generator's first then takes over from.
        if (glow.theme) glow.stops = glow.theme.intelligenceStyle()
        if (visible) regenerate()
    }
    onVisibleChanged: if (visible) regenerate()

    ControlDelay {
        clock: glow.clock
        seconds: glow.updateInterval
        key: glow.generation
        running: glow.visible
        onElapsedChanged: if (elapsed) glow.regenerate()
    }
}
