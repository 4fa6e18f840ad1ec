import QtQuick
import Orvin2.Panel

// The panel's structural motion for a positioner's `move`: the items that give way to one coming or
// going glide to their new places; with reduce motion they land there at once. A positioner's
// transition runs a timed animation to the place it computed, so the spring is drawn as its curve:
// an ease out of the structural spring's settling time with its slight overshoot.
Transition {
    id: move
    property bool reduceMotion: false
    enabled: !reduceMotion
    NumberAnimation {
        properties: "x,y"
        duration: PanelMotion.structuralSettleDuration
        easing.type: Easing.OutBack
        easing.overshoot: 0.6
    }
}
