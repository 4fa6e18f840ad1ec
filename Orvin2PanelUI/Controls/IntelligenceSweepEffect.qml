import QtQuick
import Qt5Compat.GraphicalEffects
import Orvin2.Panel

// The sweep drawn with shader effects on a GPU scene graph, from the values of its `host` (the
// sweep's GlowSweepItem): the fixed border, then the inner glow (the shape filled with `colors`,
// cut out by the blurred shape so that only a band inside the edge stays, and shown only near the
// blurred arc), then the arc (the outline in a conic gradient over the span). The glow's layers
// reach twice the blur radius beyond the frame so that the blur is not cut off.
Item {
    id: effect
    property Item host
    readonly property real reach: 2 * Math.max(0, host.blurRadius)
    readonly property real cornerRadius: host.capsule ? Math.min(width, height) / 2 - 0.5 : host.cornerRadius
    readonly property color border: host.borderColor
    // The start of the arc in the conic gradient's own angles (0 at 12 o'clock, clockwise).
    readonly property real arcAngle: host.phase * 360 + host.sweepOffset + 90
    readonly property var glowColors: host.colors && host.colors.length > 0 ? host.colors : [border]

    function clear(c) { return Qt.rgba(c.r, c.g, c.b, 0) }

    Gradient {
        id: arcGradient
        GradientStop { position: 0; color: effect.clear(effect.border) }
        GradientStop { position: Math.min(1, effect.host.sweepSpan / 720); color: effect.border }
        GradientStop { position: Math.min(1, effect.host.sweepSpan / 360); color: effect.clear(effect.border) }
        GradientStop { position: 1; color: effect.clear(effect.border) }
    }
    Gradient {
        id: glowGradient
        stops: glowStops.objects
    }
    Instantiator {
        id: glowStops
        property var objects: []
        model: effect.glowColors
        delegate: GradientStop {
            required property var modelData
            required property int index
            position: effect.glowColors.length > 1 ? index / (effect.glowColors.length - 1) : 0
            color: modelData
        }
        onObjectAdded: objects = Array.from({ length: count }, (_, i) => objectAt(i)).filter(o => o !== null)
        onObjectRemoved: objects = Array.from({ length: count }, (_, i) => objectAt(i)).filter(o => o !== null)
    }

    // The fixed border, faint.
    Rectangle {
        anchors.fill: parent
        anchors.margins: 0.5
        radius: effect.cornerRadius
        color: "transparent"
        border.width: effect.host.lineWidth
        border.color: Qt.rgba(effect.border.r, effect.border.g, effect.border.b, effect.border.a / 3)
    }

    Item {
        id: extended
        x: -effect.reach
        y: -effect.reach
        width: effect.width + 2 * effect.reach
        height: effect.height + 2 * effect.reach

        // The shape, filled, in the extended frame: the source of every mask below.
        Item {
            id: shape
            anchors.fill: parent
            visible: false
            Rectangle {
                x: effect.reach + 0.5
                y: effect.reach + 0.5
                width: Math.max(0, effect.width - 1)
                height: Math.max(0, effect.height - 1)
                radius: effect.cornerRadius
                color: "white"
            }
        }
        LinearGradient {
            id: glowFill
            anchors.fill: parent
            visible: false
            source: shape
            start: Qt.point(effect.reach, effect.reach)
            end: Qt.point(effect.reach + effect.width, effect.reach + effect.height)
            gradient: glowGradient
        }
        FastBlur {
            id: blurredShape
            anchors.fill: parent
            visible: false
            source: shape
            radius: effect.host.blurRadius
        }
        OpacityMask {
            id: band
            anchors.fill: parent
            visible: false
            source: glowFill
            maskSource: blurredShape
            invert: true
        }
        ConicalGradient {
            id: arcFill
            anchors.fill: parent
            visible: false
            source: shape
            angle: effect.arcAngle
            gradient: arcGradient
        }
        FastBlur {
            id: blurredArc
            anchors.fill: parent
            visible: false
            source: arcFill
            radius: effect.host.blurRadius / 1.5
        }
        OpacityMask {
            objectName: "sweepInnerGlow"
            anchors.fill: parent
            source: band
            maskSource: blurredArc
        }
    }

    // The arc: the outline in the arc gradient.
    Rectangle {
        id: outline
        anchors.fill: parent
        anchors.margins: 0.5
        visible: false
        radius: effect.cornerRadius
        color: "transparent"
        border.width: effect.host.lineWidth
        border.color: "white"
    }
    ConicalGradient {
        objectName: "sweepArc"
        anchors.fill: outline
        source: outline
        angle: effect.arcAngle
        gradient: arcGradient
    }
}
