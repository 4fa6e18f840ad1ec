import QtQuick
import Orvin2.Panel

// The panel's structural spring for a positioner's `move`: the items that give way to one coming or
// going glide to their new places; with reduce motion they land there at once.
Transition {
    id: move
    property bool reduceMotion: false
    enabled: !reduceMotion
    SpringAnimation {
        properties: "x,y"
        spring: PanelMotion.structuralSpring
        damping: PanelMotion.structuralDamping
        epsilon: 0.05
    }
}
