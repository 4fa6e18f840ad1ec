import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Orvin2.Panel

// What fills the presenter's window for one presentation: the clip in a rounded card (the full
// look) or a round bubble (the mini look), its placeholder with the label when the full look's clip
// is missing, a replay control over the ended clip and, in the full look while the clip plays, a
// mute control. In the mini look without a clip the window shows the voice's lens in the lens slot.
// An empty clip name shows nothing. The window makes a new content for every presentation, so the
// clip's state (muted, ended, replays) starts afresh with each.
Item {
    id: content
    objectName: "PresenterPanelContent"
    property QtObject theme
    // The clip's name; empty: nothing to show.
    property string videoName
    // The clip's file; empty when the clip is missing.
    property url source
    property string label
    property bool full: false
    property bool showsReplay: true
    property bool showsLens: false
    // What the lens draws from, set by the window every frame while it shows: the narration's
    // meter and the bubble's travel.
    property real rms: 0
    property real peak: 0
    property real low: 0
    property real lowMid: 0
    property real highMid: 0
    property real high: 0
    property point velocity: Qt.point(0, 0)
    property point acceleration: Qt.point(0, 0)

    // Each presentation starts with the clip's own sound on; the mute control silences it.
    property bool muted: false
    property bool ended: false
    property int replayToken: 0

    // The clip played to its end (once per start); its position in seconds while it plays.
    signal clipEnded()
    signal clipTime(real seconds)

    readonly property bool hasVideo: source.toString() !== ""
    readonly property bool showsCard: videoName !== "" && (hasVideo || full)
    readonly property real radius: full ? 16 : Math.min(width, height) / 2
    readonly property bool masks: GraphicsInfo.api !== GraphicsInfo.Software

    function replay() {
        ended = false;
        replayToken += 1;
    }

    PresenterLensView {
        objectName: "presenterLensSlot"
        anchors.fill: parent
        visible: content.showsLens
        rms: content.rms
        peak: content.peak
        low: content.low
        lowMid: content.lowMid
        highMid: content.highMid
        high: content.high
        velocity: content.velocity
        acceleration: content.acceleration
        reduceMotion: content.theme ? content.theme.reduceMotion : false
        darkAppearance: content.theme ? content.theme.darkAppearance : false
    }

    Item {
        id: card
        objectName: "presenterCard"
        visible: content.showsCard
        anchors.centerIn: parent
        width: content.full ? parent.width : Math.min(parent.width, parent.height)
        height: content.full ? parent.height : width

        PanelShadow {
            objectName: "presenterCardShadow"
            kind: content.full ? SurfaceShadowItem.RoundedRect : SurfaceShadowItem.Circle
            cornerRadius: content.radius
            color: Qt.rgba(0, 0, 0, 0.5)
            radius: content.full ? 16 : 9
            offsetY: 5
        }
        Item {
            id: inner
            anchors.fill: parent
            clip: !content.masks
            layer.enabled: content.masks
            layer.effect: OpacityMask {
                maskSource: Rectangle { width: inner.width; height: inner.height; radius: content.radius }
            }

            PresenterPlaceholder {
                anchors.fill: parent
                visible: !content.hasVideo
                theme: content.theme
                label: content.label
            }
            Loader {
                anchors.fill: parent
                active: content.hasVideo
                sourceComponent: PresenterVideoView {
                    source: content.source
                    muted: content.muted
                    restartToken: content.replayToken
                    onEnded: {
                        content.ended = true;
                        content.clipEnded();
                    }
                    onTime: (seconds) => content.clipTime(seconds)
                }
            }
            Rectangle {
                objectName: "presenterReplay"
                anchors.fill: parent
                visible: content.ended && content.showsReplay
                color: Qt.rgba(0, 0, 0, 0.45)
                PanelIcon {
                    anchors.centerIn: parent
                    size: content.full ? 18 : 12
                    symbol: "arrow.counterclockwise"
                }
                MouseArea { anchors.fill: parent; onClicked: content.replay() }
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: content.radius
            color: "transparent"
            border.width: 0.5
            border.color: Qt.rgba(1, 1, 1, 0.07)
        }
    }

    Rectangle {
        objectName: "presenterMute"
        visible: content.showsCard && content.hasVideo && !content.ended && content.full
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 6
        width: 22
        height: 22
        radius: 11
        color: Qt.rgba(0, 0, 0, 0.55)
        readonly property string help: content.muted ? "Unmute" : "Mute"
        PanelIcon {
            objectName: "presenterMuteSymbol"
            anchors.centerIn: parent
            size: 9
            symbol: content.muted ? "speaker.slash.fill" : "speaker.wave.2.fill"
        }
        MouseArea { anchors.fill: parent; onClicked: content.muted = !content.muted }
        HoverHandler { id: muteHover }
        ToolTip.text: help
        ToolTip.visible: muteHover.hovered
        ToolTip.delay: 600
    }
}
