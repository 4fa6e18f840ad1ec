import QtQuick
import Orvin2.Panel

// One screen of the panel column in its layer: the dashboard appears in place and fades out below
// the others; the others slide in from the trailing edge and out to it, or fade with reduce motion.
// The transitions run on the structural spring while `changeAnimates` says the change of screen
// that brought them animates; otherwise (the tour's moves) the layer is in its new state at once.
// The first placement is not animated. A screen on its way out takes no input, and looks as it did:
// the screen it gives way to takes clicks from the moment it shows, under the one still leaving.
Item {
    id: layer
    property bool shown: false
    // "appearInPlaceFadeOut", "slideFromTrailingEdge" or "fade".
    property string transition: "fade"
    property alias sourceComponent: loader.sourceComponent
    property bool animates: false
    property bool changeAnimates: true
    readonly property bool slides: transition === "slideFromTrailingEdge"

    // How far the layer is drawn towards the trailing edge, in its own widths (1: out of sight).
    property real away: 1
    // How much of the layer shows; a sliding layer shows whole until it is out of sight. The spring
    // passes 0 and 1 a little, so what is drawn is held between them.
    property real presence: 0

    visible: shown || moving.running || fading.running
    // While leaving, the layer's shape holds no point, and as it clips its children to that shape no
    // press reaches them; it draws within its own bounds either way (the content area clips too).
    // Disabling it instead would dim its controls on their way out.
    clip: true
    containmentMask: shown ? null : noPoint
    Item { id: noPoint }
    // Drawn shifted rather than moved: the layer's own place is its host's (it fills the screens).
    transform: Translate { x: layer.away * layer.width }
    opacity: Math.max(0, Math.min(1, presence))

    // Placed by hand as `shown` changes, so that how it moves is read at that moment (the change of
    // screen tells its motion before the screen itself changes), and each spring is switched on or
    // off just before the value it carries is written.
    onShownChanged: place(animates && changeAnimates)
    onTransitionChanged: place(false)
    Component.onCompleted: {
        place(false)
        animates = true
    }
    property bool slideSprings: false
    property bool fadeSprings: false
    // Reads the transition itself rather than `slides`, whose binding may not have followed it yet.
    function place(animated) {
        const sliding = transition === "slideFromTrailingEdge"
        slideSprings = animated && sliding
        away = shown || !sliding ? 0 : 1
        fadeSprings = animated && !sliding && !(shown && transition === "appearInPlaceFadeOut")
        presence = shown || sliding ? 1 : 0
    }

    Behavior on away {
        enabled: layer.slideSprings
        SpringAnimation {
            id: moving
            spring: PanelMotion.structuralSpring
            damping: PanelMotion.structuralDamping
            epsilon: 0.0005
        }
    }
    Behavior on presence {
        enabled: layer.fadeSprings
        SpringAnimation {
            id: fading
            spring: PanelMotion.structuralSpring
            damping: PanelMotion.structuralDamping
            epsilon: 0.001
        }
    }
    Loader {
        id: loader
        anchors.fill: parent
        active: layer.visible
    }
}
