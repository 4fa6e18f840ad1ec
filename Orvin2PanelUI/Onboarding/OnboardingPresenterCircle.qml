import QtQuick
import Orvin2.Panel

// The presenter's still circle (the finale's and the prompt card's): its clip does not ship, so it
// shows the placeholder, a dark gradient with the waveform mark, in a circle with a faint rim.
Item {
    id: circle
    property real size: 62
    width: size
    height: size
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0.16, 0.17, 0.21, 1) }
            GradientStop { position: 1; color: Qt.rgba(0.09, 0.10, 0.13, 1) }
        }
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.14)
    }
    PanelIcon {
        anchors.centerIn: parent
        size: circle.size * 0.62
        symbol: "waveform"
    }
}
