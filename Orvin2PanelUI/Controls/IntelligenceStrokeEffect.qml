import QtQuick
import Qt5Compat.GraphicalEffects
import Orvin2.Panel

// The glow drawn with shader effects on a GPU scene graph, from the values of its `host` (the
// glow's GlowSweepItem): one layer per entry of the shortest list, each the shape's border drawn
// inside its edge at that width in one conic gradient of the host's stops (starting at 3 o'clock),
// blurred at that radius.
Item {
    id: effect
    property Item host
    readonly property real cornerRadius: host.capsule ? Math.min(width, height) / 2 : host.cornerRadius

    Gradient {
        id: stopsGradient
        stops: stopItems.objects
    }
    Instantiator {
        id: stopItems
        property var objects: []
        model: effect.host.stops
        delegate: GradientStop {
            required property var modelData
            position: Number(modelData.position)
            color: modelData.color
        }
        onObjectAdded: objects = Array.from({ length: count }, (_, i) => objectAt(i)).filter(o => o !== null)
        onObjectRemoved: objects = Array.from({ length: count }, (_, i) => objectAt(i)).filter(o => o !== null)
    }

    Repeater {
        model: effect.host.layerCount
        delegate: Item {
            id: layer
            required property int index
            readonly property real lineWidth: effect.host.lineWidths[index]
            readonly property real blur: effect.host.blurs[index]
            objectName: "glowLayer" + index
            anchors.fill: parent

            Rectangle {
                id: ring
                anchors.fill: parent
                visible: false
                radius: effect.cornerRadius
                color: "transparent"
                border.width: layer.lineWidth
                border.color: "white"
            }
            ConicalGradient {
                id: lit
                anchors.fill: parent
                visible: layer.blur <= 0
                source: ring
                angle: 90
                gradient: stopsGradient
            }
            FastBlur {
                anchors.fill: parent
                visible: layer.blur > 0
                source: lit
                radius: layer.blur
                transparentBorder: true
            }
        }
    }
}
