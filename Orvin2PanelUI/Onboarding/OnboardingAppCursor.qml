import QtQuick
import Orvin2.Panel

// The tour's demo cursor over a step's spotlight (OnboardingAppCursorModel): back to front, the
// spotlight's frame, one layer per highlight zone, the selection marquee, the click ripple and the
// pointer. The model's demonstration says what each layer shows and how long each change takes;
// every change animates with the duration and curve the model gives for it. Pure presentation: it
// takes no mouse events and is hidden from accessibility. Fills the overlay, whose coordinates the
// highlight is in.
Item {
    id: cursor
    property QtObject theme
    property QtObject onboarding
    property QtObject clock
    property var highlight: ({})
    property string stepID
    property string gesture: "click"
    property var budget: undefined
    property string narrationClip
    property bool reduceMotion: false
    readonly property alias model: cursorModel
    readonly property color accent: theme ? theme.accent : Qt.rgba(1, 0.42, 0.24, 1)
    readonly property var animations: cursorModel.animations

    enabled: false
    Accessible.ignored: true

    OnboardingAppCursorModel {
        id: cursorModel
        onboarding: cursor.onboarding
        clock: cursor.clock
        highlight: cursor.highlight
        stepID: cursor.stepID
        gesture: cursor.gesture
        budget: cursor.budget
        narrationClip: cursor.narrationClip
        reduceMotion: cursor.reduceMotion
        pointerWidth: 19
        pointerHeight: 22
        active: cursor.visible && cursor.highlight.cutout !== undefined
    }

    function tinted(opacity) { return Qt.rgba(accent.r, accent.g, accent.b, opacity) }

    // The state's flags as levels from 0 to 1, each animated as its last change asks.
    property real lit: cursorModel.illuminated ? 1 : 0
    Behavior on lit { CursorAnimation { spec: cursor.animations.illuminated } }
    property real sweep: cursorModel.sweepFraction
    Behavior on sweep { CursorAnimation { spec: cursor.animations.sweepFraction } }
    property real marqueeLevel: cursorModel.marqueeVisible ? 1 : 0
    Behavior on marqueeLevel { CursorAnimation { spec: cursor.animations.marquee } }
    property real rippleLevel: cursorModel.rippleExpanded ? 1 : 0
    Behavior on rippleLevel { CursorAnimation { spec: cursor.animations.ripple } }
    property real pressLevel: cursorModel.pressing ? 1 : 0
    Behavior on pressLevel { CursorAnimation { spec: cursor.animations.pressing } }

    // One animation of the model's ({"duration" ms, "easing", "overshoot"}); 0 ms sets at once.
    component CursorAnimation: NumberAnimation {
        property var spec: ({})
        duration: spec && spec.duration !== undefined ? spec.duration : 0
        easing.type: spec && spec.easing !== undefined ? spec.easing : Easing.Linear
        easing.overshoot: spec && spec.overshoot !== undefined ? spec.overshoot : 1.70158
    }

    // A soft glow of `color` around a rounded rectangle filling the parent, `blur` points wide;
    // painted once per size, faded by its opacity. It is painted at half the size and shown twice
    // as large: a blur is soft anyway, and each paint blurs the whole canvas on the panel's thread
    // (the import tour's whole-process walk spent 11 of its 44 s of processor time on them at full
    // size, 6 at half).
    component Glow: Canvas {
        property color color
        property real blur: 10
        property real cornerRadius: 0
        x: -blur * 2
        y: -blur * 2
        width: (parent.width + blur * 4) / 2
        height: (parent.height + blur * 4) / 2
        transformOrigin: Item.TopLeft
        scale: 2
        onColorChanged: requestPaint()
        onCornerRadiusChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const b = blur / 2
            const w = width - b * 4, h = height - b * 4
            if (w <= 0 || h <= 0) return
            const r = Math.min(cornerRadius / 2, w / 2, h / 2)
            const shape = () => {
                ctx.beginPath()
                ctx.roundedRect(b * 2, b * 2, w, h, r, r)
            }
            ctx.shadowColor = color
            ctx.shadowBlur = b
            ctx.fillStyle = "black"
            shape()
            ctx.fill()
            ctx.shadowColor = "transparent"
            ctx.globalCompositeOperation = "destination-out"
            shape()
            ctx.fill()
        }
    }

    // 1: the spotlight's frame.
    Rectangle {
        objectName: "cursorFrame"
        readonly property var shape: cursorModel.cutout
        x: shape.x; y: shape.y; width: shape.width; height: shape.height
        radius: shape.radius
        color: cursor.tinted(0.016 + (0.052 - 0.016) * cursor.lit)
        border.width: 1.15
        border.color: cursor.tinted(0.34 * cursor.lit)
        scale: 0.985 + 0.015 * cursor.lit
        Glow {
            z: -1
            color: cursor.tinted(0.12)
            blur: 12
            cornerRadius: parent.radius
            opacity: cursor.lit
        }
    }

    // 2: the zones; the one clicked last is active.
    Repeater {
        model: cursorModel.zones
        Rectangle {
            required property var modelData
            objectName: "cursorZone:" + modelData.id
            readonly property bool active: cursorModel.activeZoneID === modelData.id
            property real level: active ? 1 : 0
            Behavior on level { CursorAnimation { spec: cursor.animations.activeZone } }
            x: modelData.x; y: modelData.y; width: modelData.width; height: modelData.height
            radius: modelData.radius
            color: cursor.tinted(0.14 * level + 0.022 * cursor.lit * (1 - level))
            border.width: 0.8 + 0.7 * level
            border.color: cursor.tinted(0.82 * level + 0.13 * cursor.lit * (1 - level))
            Glow {
                z: -1
                color: cursor.tinted(0.38)
                blur: 13
                cornerRadius: parent.radius
                opacity: parent.level
            }
        }
    }

    // 3: the marquee, grown from its stop's top-left corner.
    Item {
        id: marquee
        objectName: "cursorMarquee"
        readonly property var stop: cursorModel.marqueeStop
        visible: stop.width !== undefined
        x: visible ? stop.x : 0
        y: visible ? stop.y : 0
        width: visible ? Math.max(0, stop.width * cursor.sweep) : 0
        height: visible ? Math.max(0, stop.height * cursor.sweep) : 0
        opacity: cursor.marqueeLevel
        // The glow is painted once per stop, around the stop's full size, and scaled with the
        // sweep: painted anew at every frame of the sweep, it blurred its whole canvas each time.
        Item {
            z: -1
            width: marquee.visible ? marquee.stop.width : 0
            height: marquee.visible ? marquee.stop.height : 0
            transformOrigin: Item.TopLeft
            scale: cursor.sweep
            Glow {
                color: cursor.tinted(0.3)
                blur: 10
                cornerRadius: marquee.visible ? marquee.stop.radius : 0
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: parent.visible ? parent.stop.radius : 0
            color: cursor.tinted(0.11)
            border.width: 1.2
            border.color: cursor.tinted(0.85)
        }
    }

    // 4: the click ripple: a ring growing from 0.45 to 2.7 times 20 points as it fades out.
    Rectangle {
        objectName: "cursorRipple"
        visible: cursorModel.hasClickPoint
        width: 20 + 1.6
        height: width
        radius: width / 2
        x: cursorModel.clickX - width / 2
        y: cursorModel.clickY - height / 2
        color: "transparent"
        border.width: 1.6
        border.color: cursor.tinted(0.85 * (1 - cursor.rippleLevel))
        scale: 0.45 + (2.7 - 0.45) * cursor.rippleLevel
    }

    // 5: the pointer, its frame's top-left corner on the tip; pressed, it shrinks towards the tip.
    Item {
        id: pointer
        objectName: "cursorPointer"
        x: cursorModel.tipX
        y: cursorModel.tipY
        Behavior on x { CursorAnimation { spec: cursor.animations.tip } }
        Behavior on y { CursorAnimation { spec: cursor.animations.tip } }
        width: cursorModel.pointerWidth
        height: cursorModel.pointerHeight
        transformOrigin: Item.TopLeft
        scale: 1 - (1 - (cursor.gesture === "click" ? 0.84 : 0.91)) * cursor.pressLevel

        Canvas {
            readonly property real margin: 12
            x: -margin
            y: -margin
            width: pointer.width + margin * 2
            height: pointer.height + margin * 2
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                const m = margin, w = pointer.width, h = pointer.height
                // The outline on a 19 × 22 grid: rounded corners at the tip, the right and the bottom.
                const u = Math.min(w / 19, h / 22)
                const p0 = [m + 1.4 * u, m + 1.4 * u], p1 = [m + 17.6 * u, m + 13.6 * u], p2 = [m + 4.6 * u, m + 20.6 * u]
                const outline = (dx, dy) => {
                    ctx.beginPath()
                    ctx.moveTo((p0[0] + p1[0]) / 2 + dx, (p0[1] + p1[1]) / 2 + dy)
                    ctx.arcTo(p1[0] + dx, p1[1] + dy, p2[0] + dx, p2[1] + dy, 2.7 * u)
                    ctx.arcTo(p2[0] + dx, p2[1] + dy, p0[0] + dx, p0[1] + dy, 2.7 * u)
                    ctx.arcTo(p0[0] + dx, p0[1] + dy, p1[0] + dx, p1[1] + dy, 1.5 * u)
                    ctx.closePath()
                }
                const accent = cursor.accent
                // The shadows alone: the shape drawn off the canvas, its shadow cast back onto it.
                const away = 1000
                const shadow = (color, blur, ox, oy) => {
                    ctx.shadowColor = color
                    ctx.shadowBlur = blur
                    ctx.shadowOffsetX = away + ox
                    ctx.shadowOffsetY = oy
                    ctx.fillStyle = "black"
                    outline(-away, 0)
                    ctx.fill()
                }
                shadow(Qt.rgba(accent.r, accent.g, accent.b, 0.45), 7, 0, 0)
                shadow(Qt.rgba(0, 0, 0, 0.4), 3.5, 1.5, 2.5)
                ctx.shadowColor = "transparent"
                ctx.shadowOffsetX = 0
                ctx.shadowOffsetY = 0

                const fill = ctx.createLinearGradient(m, m, m + w, m + h)
                fill.addColorStop(0, Qt.rgba(accent.r, accent.g, accent.b, 1))
                fill.addColorStop(1, Qt.rgba(accent.r, accent.g, accent.b, 0.76))
                ctx.fillStyle = fill
                outline(0, 0)
                ctx.fill()
                // The rim: a line of 1.6 clipped to the shape, so its inner half shows.
                const rim = ctx.createLinearGradient(m, m, m + w, m + h)
                rim.addColorStop(0, Qt.rgba(1, 1, 1, 0.92))
                rim.addColorStop(0.5, Qt.rgba(1, 1, 1, 0.10))
                rim.addColorStop(1, Qt.rgba(0, 0, 0, 0.30))
                ctx.save()
                outline(0, 0)
                ctx.clip()
                ctx.strokeStyle = rim
                ctx.lineWidth = 1.6
                outline(0, 0)
                ctx.stroke()
                ctx.restore()
            }
        }
    }
}
