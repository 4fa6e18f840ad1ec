import QtQuick
import Qt5Compat.GraphicalEffects
import Orvin2.Panel

// The glow drawn with shader effects on a GPU scene graph, from the values of its `host` (the
// glow's GlowSweepItem): one layer per entry of the shortest list, each the shape's border drawn
// inside its edge at that width in one conic gradient of the host's stops (starting at 3 o'clock),
// blurred at that radius. While a layer blends to new stops, the new gradient lies over the one it
// comes from at the layer's progress.
Item {
    id: effect
    property Item host
    readonly property real cornerRadius: host.capsule ? Math.min(width, height) / 2 : host.cornerRadius

    // The border `ring` painted in one conic gradient of `stops`. A gradient is built once per ring:
    // a new set of stops makes a new ring (a gradient's stops changed in place are not redrawn).
    component GradientRing: ConicalGradient {
        id: painted
        property var stops: []
        anchors.fill: parent
        angle: 90
        gradient: Gradient {
            stops: stopItems.objects
        }
        Instantiator {
            id: stopItems
            property var objects: []
            model: painted.stops
            delegate: GradientStop {
                required property var modelData
                position: Number(modelData.position)
                color: modelData.color
            }
            onObjectAdded: objects = Array.from({ length: count }, (_, i) => objectAt(i)).filter(o => o !== null)
            onObjectRemoved: objects = Array.from({ length: count }, (_, i) => objectAt(i)).filter(o => o !== null)
        }
    }

    Repeater {
        model: effect.host.layerCount
        delegate: Item {
            id: band
            required property int index
            readonly property real lineWidth: effect.host.lineWidths[index]
            readonly property real blur: effect.host.blurs[index]
            readonly property real progress: effect.host.layerProgress[index] !== undefined
                                             ? effect.host.layerProgress[index] : 1
            readonly property bool blending: progress < 1
            objectName: "glowLayer" + index
            anchors.fill: parent

            Rectangle {
                id: ring
                anchors.fill: parent
                visible: false
                radius: effect.cornerRadius
                color: "transparent"
                border.width: band.lineWidth
                border.color: "white"
            }
            Item {
                id: lit
                anchors.fill: parent
                visible: band.blur <= 0
                // The gradient the layer comes from, then the new one over it.
                Repeater {
                    model: band.blending ? [effect.host.layerFromStops[band.index] || []] : []
                    delegate: GradientRing {
                        required property var modelData
                        source: ring
                        stops: modelData
                    }
                }
                Repeater {
                    model: [effect.host.stops]
                    delegate: GradientRing {
                        required property var modelData
                        source: ring
                        stops: modelData
                        opacity: band.progress
                    }
                }
            }
            FastBlur {
                anchors.fill: parent
                visible: band.blur > 0
                source: lit
                radius: band.blur
                transparentBorder: true
            }
        }
    }
}
