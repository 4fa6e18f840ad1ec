import QtQuick
import Orvin2.Panel

// The hub intro's demo cursor: a pointer that glides to the middle of its target ({"x", "y",
// "width", "height"} in its parent's coordinates) and pulses there, as if clicking it. Hidden
// without a target; it never takes a click.
Item {
    id: cursor
    property var target: ({})
    property bool reduceMotion: false
    readonly property bool hasTarget: target !== undefined && target.width !== undefined
    visible: hasTarget
    x: hasTarget ? target.x + target.width / 2 : 0
    y: hasTarget ? target.y + target.height / 2 : 0
    width: 19
    height: 22
    Behavior on x { enabled: !cursor.reduceMotion; NumberAnimation { duration: 450; easing.type: Easing.InOutQuad } }
    Behavior on y { enabled: !cursor.reduceMotion; NumberAnimation { duration: 450; easing.type: Easing.InOutQuad } }

    Rectangle {
        anchors.centerIn: parent
        width: 30; height: 30; radius: 15
        color: "transparent"
        border.width: 2
        border.color: Qt.rgba(1, 0.42, 0.24, 0.7)
        SequentialAnimation on scale {
            running: cursor.visible && !cursor.reduceMotion
            loops: Animation.Infinite
            NumberAnimation { from: 0.6; to: 1.2; duration: 700 }
            PauseAnimation { duration: 500 }
        }
    }
    Canvas {
        width: 19; height: 22
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.beginPath()
            ctx.moveTo(1, 1); ctx.lineTo(1, 18); ctx.lineTo(5.5, 14); ctx.lineTo(9, 21)
            ctx.lineTo(12, 19.5); ctx.lineTo(8.5, 13); ctx.lineTo(15, 13); ctx.closePath()
            ctx.fillStyle = "white"; ctx.strokeStyle = "black"; ctx.lineWidth = 1.2
            ctx.fill(); ctx.stroke()
        }
    }
}
