import QtQuick

// One of the control bar's symbols, painted from paths in a 16-point box in the colour its control
// gives it: a filled outline, a stroked one, or both.
Canvas {
    id: glyph
    property string symbol
    property color color: "#f2f2f5"
    readonly property var paths: ({
        "stop.fill": { fill: "M3.5 3.5h9v9h-9z" },
        "play.fill": { fill: "M4.5 2.5v11l9-5.5z" },
        "pause.fill": { fill: "M4 2.5h2.8v11H4zM9.2 2.5H12v11H9.2z" },
        "backward.fill": { fill: "M8 3.5v9L1.5 8zM14.5 3.5v9L8 8z" },
        "forward.fill": { fill: "M1.5 3.5v9L8 8zM8 3.5v9l6.5-4.5z" },
        "repeat": { stroke: "M2.5 7.5V6.5Q2.5 4.5 4.5 4.5H13M11 2.5L13 4.5L11 6.5M13.5 8.5V9.5Q13.5 11.5 11.5 11.5H3M5 13.5L3 11.5L5 9.5" },
        "rectangle.split.3x3": { stroke: "M2 2.5H14V13.5H2ZM6 2.5V13.5M10 2.5V13.5M2 6.2H14M2 9.8H14" },
        "waveform": { stroke: "M1.5 8H2.5M4.25 5.5V10.5M7 3V13M9.75 5V11M12.5 6.5V9.5M14.5 8H15" },
        "wand.and.stars": { stroke: "M2.5 13.5L10 6M8.8 4.8L11.2 7.2M11.5 1.5V3.5M10.5 2.5H12.5M14 5.5V7.5M13 6.5H15M5.5 2V3.5M4.75 2.75H6.25" },
        "mappin": { stroke: "M8 8.5V14.5M11 5.5A3 3 0 1 1 5 5.5A3 3 0 1 1 11 5.5" },
        "mappin.slash": { stroke: "M8 8.5V14.5M11 5.5A3 3 0 1 1 5 5.5A3 3 0 1 1 11 5.5M2.5 2.5L13.5 13.5" },
        "chevron.backward.2": { stroke: "M8 3.5L3.5 8L8 12.5M12.5 3.5L8 8L12.5 12.5" },
        "chevron.forward.2": { stroke: "M3.5 3.5L8 8L3.5 12.5M8 3.5L12.5 8L8 12.5" },
        "trash": { stroke: "M2.5 4.5H13.5M6 4.5V2.5H10V4.5M4 4.5L4.8 13.5H11.2L12 4.5M6.7 7V11M9.3 7V11" },
        "arrow.left.and.right": { stroke: "M1.5 8H14.5M4.5 5L1.5 8L4.5 11M11.5 5L14.5 8L11.5 11" },
        "arrow.up.and.down": { stroke: "M8 1.5V14.5M5 4.5L8 1.5L11 4.5M5 11.5L8 14.5L11 11.5" }
    })
    width: 16
    height: 16
    onSymbolChanged: requestPaint()
    onColorChanged: requestPaint()

    onPaint: {
        const context = getContext("2d")
        context.reset()
        const path = glyph.paths[glyph.symbol]
        if (!path) return
        context.scale(width / 16, height / 16)
        if (path.fill) {
            context.fillStyle = glyph.color
            context.path = path.fill
            context.fill()
        }
        if (path.stroke) {
            context.strokeStyle = glyph.color
            context.lineWidth = 1.5
            context.lineCap = "round"
            context.lineJoin = "round"
            context.path = path.stroke
            context.stroke()
        }
    }
}
