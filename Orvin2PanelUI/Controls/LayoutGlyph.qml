import QtQuick

// The small line drawing that tells a print's file layout apart: three staggered strokes for
// individual files (one per track), two strokes merging into one for a single summed file, in
// `ink`. Sized by its height; 1.25 times as wide.
Canvas {
    id: glyph
    property bool individual: false
    property color ink: "white"
    height: 9
    width: Math.round(height * 1.25)
    onIndividualChanged: requestPaint()
    onInkChanged: requestPaint()
    onPaint: {
        const c = getContext("2d")
        c.reset()
        c.strokeStyle = ink
        c.lineWidth = Math.max(height / 7, 1.2)
        c.lineCap = "round"
        c.lineJoin = "round"
        c.beginPath()
        const w = width, h = height
        if (individual) {
            c.moveTo(0, .12 * h); c.lineTo(.62 * w, .12 * h)
            c.moveTo(.38 * w, .5 * h); c.lineTo(w, .5 * h)
            c.moveTo(0, .88 * h); c.lineTo(.62 * w, .88 * h)
        } else {
            c.moveTo(0, .12 * h); c.lineTo(.48 * w, .12 * h); c.lineTo(.72 * w, .5 * h)
            c.moveTo(0, .88 * h); c.lineTo(.48 * w, .88 * h); c.lineTo(.72 * w, .5 * h)
            c.moveTo(0, .5 * h); c.lineTo(w, .5 * h)
        }
        c.stroke()
    }
}
