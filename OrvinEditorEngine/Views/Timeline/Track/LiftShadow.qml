// The soft shadow a lifted clip card casts: the rounded shape of the item's bounds less `reach`
// (the card lays it over itself grown by `reach` on every side, so nothing is cut off), blurred as by a Gaussian of standard
// deviation `radius` / 2 and moved by (`offsetX`, `offsetY`), in `color`. Drawn as a stack of
// rounded rectangles grown step by step from inside the edge to the blur's reach, each adding the
// coverage the Gaussian gains there, so it looks the same on every backend without an effect pass.
// The stack is only made while the shadow shows, and then drawn as one layer, so the shadow's
// opacity fades it as a whole rather than each step over the others.
import QtQuick

Item {
    id: shadow
    layer.enabled: visible && opacity > 0
    property real cornerRadius: 10
    property real radius: 12
    property real offsetX: 0
    property real offsetY: 6
    property color color: "black"
    // Steps of the stack; 2 points apart for a radius of 12.
    readonly property int steps: 12
    readonly property real sigma: radius / 2
    readonly property real spread: 2 * sigma
    readonly property real reach: Math.ceil(spread + Math.max(Math.abs(offsetX), Math.abs(offsetY)))

    // The normal distribution's tail: the share of a blurred edge's ink that reaches `x` outside it.
    function tail(x) {
        // Abramowitz and Stegun 26.2.17, good to 1e-7.
        const z = Math.abs(x)
        const t = 1 / (1 + 0.2316419 * z)
        const d = 0.3989423 * Math.exp(-z * z / 2)
        const p = d * t * (0.3193815 + t * (-0.3565638 + t * (1.781478 + t * (-1.821256 + t * 1.330274))))
        return x >= 0 ? p : 1 - p
    }
    // The step `index`'s growth beyond the shape (negative: inside it), outermost first.
    function growth(index) { return spread - (index + 0.5) * 2 * spread / steps }
    // The step's own opacity, so that the steps laid over one another reach the Gaussian's coverage.
    function stepOpacity(index) {
        const reached = index === 0 ? 0 : tail(growth(index - 1) / sigma)
        const wanted = tail(growth(index) / sigma)
        return reached >= 1 ? 0 : 1 - (1 - wanted) / (1 - reached)
    }

    Loader {
        anchors.fill: parent
        active: shadow.visible && shadow.opacity > 0
        sourceComponent: Item {
            Repeater {
                model: shadow.sigma > 0 ? shadow.steps : 1
                Rectangle {
                    readonly property real grow: shadow.sigma > 0 ? shadow.growth(index) : 0
                    x: shadow.reach + shadow.offsetX - grow
                    y: shadow.reach + shadow.offsetY - grow
                    width: Math.max(0, shadow.width - 2 * shadow.reach + 2 * grow)
                    height: Math.max(0, shadow.height - 2 * shadow.reach + 2 * grow)
                    radius: Math.max(0, shadow.cornerRadius + grow)
                    color: shadow.color
                    opacity: shadow.sigma > 0 ? shadow.stepOpacity(index) : 1
                }
            }
        }
    }
}
