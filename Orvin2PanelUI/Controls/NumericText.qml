import QtQuick
import Orvin2.Panel

// A label whose changes of number roll, counting up: the new text rises into the label's cell from
// below while the old one rises out of it at the top and fades, each clipped to the cell, so the
// two never stand one over the other. With reduce motion (the theme's unless set), before the label
// has shown its first text, or to or from no text, a change lands at once. `rolling` tells whether
// a roll is under way.
PanelLabel {
    id: numeric
    property bool reduceMotion: theme ? theme.reduceMotion : false
    property int duration: 300
    readonly property bool rolling: roll.running
    property string previous: ""
    // 0 as a roll starts (the new text a cell below its place), 1 once it has landed.
    property real rise: 1
    property bool animates: false
    // The cell's height as the roll started: how far the texts travel.
    property real cell: 0
    // How far the new text still stands below its place. The label's own text is moved down inside
    // its cell by padding it as much at the top as it is unpadded at the bottom, so the label keeps
    // its size and its lines while it rolls.
    readonly property real lag: rolling ? (1 - rise) * cell : 0

    Component.onCompleted: {
        previous = text
        animates = true
    }
    onTextChanged: () => {
        if (!animates) return
        if (reduceMotion || previous.length === 0 || text.length === 0) {
            roll.stop()
            rise = 1
        } else {
            leaving.text = previous
            cell = height
            roll.restart()
        }
        previous = text
    }

    clip: rolling
    topPadding: lag
    bottomPadding: -lag

    // The text that gives way: it starts where it stood and leaves through the cell's top edge as
    // the new text comes in under it.
    Text {
        id: leaving
        objectName: "numericLeaving"
        visible: numeric.rolling
        y: -numeric.rise * numeric.cell
        width: numeric.width
        height: numeric.height
        font: numeric.font
        color: numeric.color
        wrapMode: numeric.wrapMode
        horizontalAlignment: numeric.horizontalAlignment
        verticalAlignment: numeric.verticalAlignment
        elide: numeric.elide
        maximumLineCount: numeric.maximumLineCount
        opacity: 1 - numeric.rise
    }

    NumberAnimation {
        id: roll
        target: numeric
        property: "rise"
        from: 0
        to: 1
        duration: numeric.duration
        easing.type: Easing.OutCubic
    }
}
