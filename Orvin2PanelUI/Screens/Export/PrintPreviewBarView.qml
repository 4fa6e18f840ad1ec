import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The strip inside a print's row while that print is previewed in Pro Tools: "Setting up Pro
// Tools…" while the session is isolated, what went wrong when nothing plays, and once it plays the
// envelope with its playhead, the elapsed and total time and the stop button. A click (or a drag's
// release) on the envelope moves the playback position. Everything it shows is the list's preview
// controller's (PrintPreviewController); the readout and playhead follow its clock on every frame
// while it plays and stand still otherwise. Stop runs `close`, the row's collapse.
Item {
    id: bar
    objectName: "previewBar"
    property QtObject theme
    property QtObject controller
    signal close()

    readonly property int phase: controller ? controller.phase : 0
    readonly property bool isReady: phase === 2
    readonly property color accent: theme ? theme.accent : "#ff6b3d"
    readonly property color secondaryColor: theme ? theme.secondaryText : "#99ffffff"
    // Moves on every frame while playing and whenever the clock jumps, so the bindings that read
    // the clock look again.
    property int tick: 0
    readonly property real progress: { bar.tick; return controller ? controller.progress() : 0 }

    implicitHeight: Math.max(30, isReady ? player.implicitHeight : status.implicitHeight) + 12
    implicitWidth: 200

    FrameAnimation {
        running: bar.controller !== null && bar.controller.isPlaying
        onTriggered: bar.tick++
    }
    Connections {
        target: bar.controller
        function onClockChanged() { bar.tick++ }
    }

    Row {
        id: status
        objectName: "previewStatus"
        visible: bar.phase === 1 || bar.phase === 3 || bar.phase === 4
        x: 25
        y: 12
        height: 30
        spacing: 8
        PanelSpinner {
            visible: bar.phase === 1
            running: visible
            width: 14
            height: 14
            anchors.verticalCenter: parent.verticalCenter
            color: bar.secondaryColor
        }
        PanelLabel {
            objectName: "previewStatusText"
            anchors.verticalCenter: parent.verticalCenter
            theme: bar.theme
            secondary: true
            font.pixelSize: 12
            text: bar.controller ? bar.controller.statusText : ""
        }
    }

    Row {
        id: player
        objectName: "previewPlayer"
        visible: bar.isReady
        x: 25
        y: 12
        width: bar.width - 25
        height: 30
        spacing: 12
        Item {
            id: waveform
            objectName: "previewWaveform"
            visible: bar.controller !== null && bar.controller.envelopeSize > 0
            width: Math.max(0, player.width - readout.width - stopButton.width - 2 * player.spacing)
            height: 30
            PrintPreviewEnvelopeItem {
                objectName: "previewEnvelope"
                anchors.fill: parent
                controller: bar.controller
                progress: bar.progress
                playedColor: bar.accent
                unplayedColor: bar.secondaryColor
            }
            Rectangle {
                objectName: "previewPlayhead"
                visible: bar.controller !== null && bar.controller.windowDuration > 0
                width: 1.5
                height: parent.height
                x: bar.progress * Math.max(parent.width - 1.5, 0)
                color: bar.accent
            }
            MouseArea {
                objectName: "previewSeekArea"
                anchors.fill: parent
                // A click seeks to its point, a drag once to where it is released.
                onReleased: (mouse) => bar.controller.seek(mouse.x / width)
            }
        }
        PanelLabel {
            objectName: "previewSourceText"
            visible: !waveform.visible
            width: waveform.width
            anchors.verticalCenter: parent.verticalCenter
            theme: bar.theme
            secondary: true
            font.pixelSize: 12
            text: bar.controller ? bar.controller.statusText : ""
        }
        PanelLabel {
            id: readout
            objectName: "previewTime"
            anchors.verticalCenter: parent.verticalCenter
            theme: bar.theme
            secondary: true
            font.pixelSize: 11
            font.family: "DejaVu Sans Mono"
            text: { bar.tick; return bar.controller ? bar.controller.timeText() : "" }
        }
        Item {
            id: stopButton
            objectName: "previewStop"
            width: 22
            height: 22
            anchors.verticalCenter: parent.verticalCenter
            Accessible.role: Accessible.Button
            Accessible.name: "Stop preview"
            PanelIcon {
                anchors.centerIn: parent
                symbol: "stop.fill"
                size: 14
            }
            ToolTip.visible: stopArea.containsMouse
            ToolTip.delay: 600
            ToolTip.text: "Stop preview and restore the session"
            MouseArea {
                id: stopArea
                anchors.fill: parent
                hoverEnabled: true
                onClicked: bar.close()
            }
        }
    }
}
