import QtQuick
import Orvin2.Panel

// The panel's structural spring on one property (a height, a width, a column's place): the change
// follows AppMotion's structural spring, and lands at once with reduce motion or while `animates`
// is off (a first measurement, a change that must not move).
Behavior {
    id: behavior
    property bool reduceMotion: false
    property bool animates: true
    enabled: animates && !reduceMotion
    SpringAnimation {
        spring: PanelMotion.structuralSpring
        damping: PanelMotion.structuralDamping
        epsilon: 0.05
    }
}
