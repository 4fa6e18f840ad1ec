import QtQuick
import Orvin2.Panel

// The glow round a shape: layered borders in one conic gradient whose stops `generator` replaces
// every `updateInterval` seconds on the panel's clock while shown (the first at once). Reduce
// motion removes the animation of a change, not the change itself.
GlowSweepItem {
    id: glow
    property QtObject theme
    property QtObject clock
    property real updateInterval: 2
    // Returns a new list of {"color", "position"} stops; the theme's shuffled glow by default.
    property var generator: function() { return glow.theme ? glow.theme.intelligenceStyle() : [] }
    property int generation: 0

    mode: GlowSweepItem.Glow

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
