import QtQuick
import QtQuick.Controls

// Detect Tempo: a bar button that asks the engine to estimate the tempo from the loaded audio; a
// spinner stands in its place while the estimate runs. Its help says what the last one found.
Item {
    id: detect
    property QtObject model
    property color foreground: "#f2f2f5"
    property color accent: "#ff6b3d"
    property color secondaryForeground: "#8cf2f2f5"
    readonly property bool detecting: model ? model.detectingTempo : false
    implicitWidth: 26
    implicitHeight: 24

    BarButton {
        id: button
        objectName: "detectTempoButton"
        anchors.fill: parent
        visible: !detect.detecting
        symbol: "wand.and.stars"
        help: detect.model ? detect.model.tempoDetectHelp : ""
        accessibleLabel: "Detect Tempo"
        isSecondary: true
        secondaryForeground: detect.secondaryForeground
        enabled: detect.model ? detect.model.tempoDetectEnabled : false
        foreground: detect.foreground
        accent: detect.accent
        onClicked: detect.model.detectTempo()
    }
    BusyIndicator {
        objectName: "detectTempoSpinner"
        anchors.centerIn: parent
        width: 16
        height: 16
        visible: detect.detecting
        running: visible
        Accessible.name: "Detecting Tempo"
        ToolTip.text: detect.model ? detect.model.tempoDetectHelp : ""
        ToolTip.visible: hovered && ToolTip.text.length > 0
        ToolTip.delay: 800
    }
}
