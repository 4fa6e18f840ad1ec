import QtQuick
import Orvin2.Panel

// What the presenter shows in place of a clip that is not there: a dark gradient, a row of eleven
// bars swaying in the accent colour (redrawn at most twelve times a second) and the clip's label,
// as given, at its foot.
Item {
    id: placeholder
    objectName: "PresenterPlaceholder"
    property QtObject theme
    property string label
    // Seconds on the bars' time line; the bars move while the placeholder is visible.
    property real seconds: 0
    readonly property color accent: theme ? theme.accent : Qt.rgba(1, 0.42, 0.24, 1)

    // Bar `index` at `seconds`: between 8 and 32 points high.
    function barHeight(index, seconds) {
        return 8 + 24 * (0.5 + 0.5 * Math.sin(0.9 * index + 2.6 * seconds));
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0.16, 0.17, 0.21, 1) }
            GradientStop { position: 1; color: Qt.rgba(0.09, 0.10, 0.13, 1) }
        }
    }
    Timer {
        interval: 83
        repeat: true
        triggeredOnStart: true
        running: placeholder.visible
        // Seconds since the start of 2001, the time line the bars were tuned on.
        onTriggered: placeholder.seconds = Date.now() / 1000 - 978307200
    }
    Row {
        objectName: "presenterBars"
        anchors.centerIn: parent
        spacing: 3.5
        Repeater {
            model: 11
            Rectangle {
                required property int index
                anchors.verticalCenter: parent.verticalCenter
                width: 3.5
                height: placeholder.barHeight(index, placeholder.seconds)
                radius: width / 2
                color: Qt.rgba(placeholder.accent.r, placeholder.accent.g, placeholder.accent.b, 0.85)
            }
        }
    }
    PanelLabel {
        objectName: "presenterPlaceholderLabel"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 9
        theme: placeholder.theme
        secondary: true
        font.pixelSize: 8
        font.bold: true
        font.letterSpacing: 2.4
        wrapMode: Text.NoWrap
        text: placeholder.label
    }
}
