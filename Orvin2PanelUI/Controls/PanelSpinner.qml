import QtQuick
import Orvin2.Panel

// The panel's indeterminate activity spinner, shown wherever work of unknown length goes on: twelve
// spokes round a centre, the brightest one stepping round once a second so the trail seems to turn.
// It animates only while `running` and visible, and wakes the window once per step (twelve times a
// second), never on every frame between steps, which would change nothing; a hidden spinner costs
// nothing. Sized by its width and height (16 by default); drawn in `color`.
Item {
    id: spinner
    objectName: "PanelSpinner"
    property bool running: true
    property color color: "white"
    readonly property int spokes: 12
    // Which spoke is the brightest, 0 … spokes − 1; it advances by whole spokes.
    property int step: 0
    readonly property bool animating: turning.running

    implicitWidth: 16
    implicitHeight: 16
    Accessible.role: Accessible.Animation
    Accessible.name: "In progress"

    Repeater {
        model: spinner.spokes
        delegate: Item {
            required property int index
            width: spinner.width
            height: spinner.height
            rotation: index * 360 / spinner.spokes
            Rectangle {
                objectName: "spinnerSpoke"
                x: (parent.width - width) / 2
                y: 0
                width: Math.max(1.5, parent.width * 0.12)
                height: parent.height * 0.3
                radius: width / 2
                color: spinner.color
                // The spoke `step` is full; the ones behind it fade to a quarter.
                opacity: 1 - 0.75 * (((spinner.step - index) % spinner.spokes + spinner.spokes) % spinner.spokes)
                                   / (spinner.spokes - 1)
            }
        }
    }

    // A timer, not an animation on `step`: an animation would tick on every frame of the window's
    // frame clock while `step` changes only once per spoke.
    Timer {
        id: turning
        interval: 1000 / spinner.spokes
        repeat: true
        running: spinner.running && spinner.visible
        onTriggered: spinner.step = (spinner.step + 1) % spinner.spokes
    }
}
