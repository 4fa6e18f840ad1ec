import QtQuick
import Orvin2.Panel

// One screen of the panel column in its layer: the dashboard appears in place and fades out below
// the others; the others slide in from the trailing edge and out to it, or fade with reduce motion.
// The first placement is not animated. A screen on its way out takes no input, and looks as it did:
// the screen it gives way to takes clicks from the moment it shows, under the one still leaving.
Item {
    id: layer
    property bool shown: false
    // "appearInPlaceFadeOut", "slideFromTrailingEdge" or "fade".
    property string transition: "fade"
    property alias sourceComponent: loader.sourceComponent
    property bool animates: false
    readonly property bool slides: transition === "slideFromTrailingEdge"

    visible: shown || moving.running || fading.running
    // While leaving, the layer's shape holds no point, and as it clips its children to that shape no
    // press reaches them; it draws within its own bounds either way (the content area clips too).
    // Disabling it instead would dim its controls on their way out.
    clip: true
    containmentMask: shown ? null : noPoint
    Item { id: noPoint }
    opacity: shown ? 1 : 0
    x: shown || !slides ? 0 : width
    Component.onCompleted: animates = true

    Behavior on x {
        enabled: layer.animates && layer.slides
        NumberAnimation { id: moving; duration: 350; easing.type: Easing.OutCubic }
    }
    Behavior on opacity {
        enabled: layer.animates && !layer.slides && !(layer.shown && layer.transition === "appearInPlaceFadeOut")
        NumberAnimation { id: fading; duration: 250 }
    }
    Loader {
        id: loader
        anchors.fill: parent
        active: layer.visible
    }
}
