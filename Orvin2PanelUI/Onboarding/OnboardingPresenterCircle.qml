import QtQuick
import Qt5Compat.GraphicalEffects
import Orvin2.Panel

// The presenter's round clip (the finale's and the prompt card's): the clip `source` plays once in
// a circle with a faint rim and, once it has ended, a replay control over it plays it again from
// the start. Without a clip (missing, or held still for a picture) it shows the placeholder, a dark
// gradient with the waveform mark. The clips are silent (the narration voice speaks beside them),
// so the circle offers no mute control.
Item {
    id: circle
    objectName: "OnboardingPresenterCircle"
    property real size: 62
    // The clip's file; empty shows the placeholder.
    property url source
    property bool ended: false
    property int replayToken: 0
    readonly property bool hasClip: source.toString() !== ""
    readonly property bool masks: GraphicsInfo.api !== GraphicsInfo.Software
    width: size
    height: size

    PanelShadow {
        objectName: "presenterCircleShadow"
        kind: SurfaceShadowItem.Circle
        color: Qt.rgba(0, 0, 0, 0.35)
        radius: 10
        offsetY: 4
    }
    function replay() {
        ended = false;
        replayToken += 1;
    }

    Item {
        id: inner
        anchors.fill: parent
        clip: !circle.masks
        layer.enabled: circle.masks
        layer.effect: OpacityMask {
            maskSource: Rectangle { width: inner.width; height: inner.height; radius: width / 2 }
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            visible: !circle.hasClip
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(0.16, 0.17, 0.21, 1) }
                GradientStop { position: 1; color: Qt.rgba(0.09, 0.10, 0.13, 1) }
            }
        }
        PanelIcon {
            anchors.centerIn: parent
            visible: !circle.hasClip
            size: circle.size * 0.62
            symbol: "waveform"
        }
        Loader {
            objectName: "presenterCircleClip"
            anchors.fill: parent
            active: circle.hasClip
            sourceComponent: PresenterVideoView {
                source: circle.source
                restartToken: circle.replayToken
                onEnded: circle.ended = true
            }
        }
        Rectangle {
            objectName: "presenterCircleReplay"
            anchors.fill: parent
            visible: circle.hasClip && circle.ended
            color: Qt.rgba(0, 0, 0, 0.45)
            PanelIcon {
                anchors.centerIn: parent
                size: 18
                symbol: "arrow.counterclockwise"
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: circle.replay()
            }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.14)
    }
}
