import QtQuick
import Orvin2.Panel

// A label whose changes of number roll, counting up: the new text rises into place from below while
// the old one rises away and fades. With reduce motion (the theme's unless set), before the label
// has shown its first text, or to or from no text, a change lands at once. `rolling` tells whether
// a roll is under way.
PanelLabel {
    id: numeric
    property bool reduceMotion: theme ? theme.reduceMotion : false
    property int duration: 300
    readonly property bool rolling: roll.running
    property string previous: ""
    property real rise: 0
    property bool animates: false

    Component.onCompleted: {
        previous = text
        animates = true
    }
    onTextChanged: () => {
        if (!animates) return
        if (reduceMotion || previous.length === 0 || text.length === 0) {
            roll.stop()
            rise = 0
        } else {
            leaving.text = previous
            roll.restart()
        }
        previous = text
    }

    transform: Translate { y: (1 - numeric.rise) * numeric.height * 0.5 * (numeric.rolling ? 1 : 0) }

    // The text that gives way, drawn where it stood (the label itself moves up by as much).
    Text {
        id: leaving
        visible: numeric.rolling
        y: -numeric.height * 0.5
        width: numeric.width
        font: numeric.font
        color: numeric.color
        wrapMode: numeric.wrapMode
        horizontalAlignment: numeric.horizontalAlignment
        elide: numeric.elide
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
