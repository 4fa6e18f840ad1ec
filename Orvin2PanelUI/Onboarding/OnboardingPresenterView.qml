import QtQuick
import Qt5Compat.GraphicalEffects
import Orvin2.Panel

// The presenter in the panel's window while the walkthrough presents a clip, in the panel's lower
// right corner: a clip that is there plays in a rounded card (the full look) or a round bubble (the
// mini look) and reports its time and end to the walkthrough (a held one shows its card, still);
// for a missing clip the full look shows its placeholder (a dark card with moving bars and the
// clip's label) and the mini look shows the lens, in a smaller bubble. Each fades in and out; none
// takes clicks. Every presentation gets a new clip view, so a clip starts from its beginning.
Item {
    id: presenter
    objectName: "OnboardingPresenterView"
    property QtObject theme
    property QtObject onboarding
    readonly property bool presenting: onboarding !== null && onboarding.presenterShown
    readonly property bool hasClip: presenting && onboarding.presenterSource.toString() !== ""
    readonly property bool shown: presenting && onboarding.presenterFull && !hasClip
    readonly property bool lensShown: presenting && !onboarding.presenterFull && !hasClip
    readonly property bool masks: GraphicsInfo.api !== GraphicsInfo.Software
    // The presentation whose clip plays; 0: none. A number, so that the clip view is made anew only
    // when it changes, not whenever the walkthrough's state does.
    readonly property int clipPresentation: hasClip ? onboarding.presenterPresentation : 0
    readonly property bool reduceMotion: theme ? theme.reduceMotion : false
    // What shows of it now, in its lower right corner: the clip, the placeholder's card or the lens.
    readonly property size shownSize: hasClip ? (onboarding.presenterFull ? Qt.size(136, 92) : Qt.size(76, 76))
                                              : shown ? Qt.size(width, height) : Qt.size(124, 76)
    width: 170
    height: 120

    PresenterLensView {
        objectName: "presenterMiniLens"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        width: 124
        height: 76
        reduceMotion: presenter.reduceMotion
        darkAppearance: presenter.theme ? presenter.theme.darkAppearance : false
        opacity: presenter.lensShown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { enabled: !presenter.reduceMotion; NumberAnimation { duration: 550 } }
    }

    Item {
        objectName: "presenterCard"
        anchors.fill: parent
        opacity: presenter.shown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { enabled: !presenter.reduceMotion; NumberAnimation { duration: 550 } }

        Rectangle {
            anchors.fill: parent
            radius: 14
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(0.16, 0.17, 0.21, 1) }
                GradientStop { position: 1; color: Qt.rgba(0.09, 0.10, 0.13, 1) }
            }
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.14)
        }
        Row {
            anchors.centerIn: parent
            anchors.verticalCenterOffset: -8
            spacing: 4
            Repeater {
                model: 5
                Rectangle {
                    required property int index
                    width: 4
                    radius: 2
                    anchors.verticalCenter: parent.verticalCenter
                    color: Qt.rgba(1, 0.42, 0.24, 0.85)
                    height: 10 + 4 * ((index * 7) % 5)
                    SequentialAnimation on height {
                        running: presenter.shown && !presenter.reduceMotion
                        loops: Animation.Infinite
                        NumberAnimation { to: 30 - 3 * index; duration: 300 + 60 * index }
                        NumberAnimation { to: 8 + 2 * index; duration: 300 + 60 * index }
                    }
                }
            }
        }
        PanelLabel {
            objectName: "presenterLabel"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 12
            theme: presenter.theme
            secondary: true
            font.pixelSize: 10
            font.weight: Font.DemiBold
            font.letterSpacing: 1
            wrapMode: Text.NoWrap
            text: presenter.onboarding ? presenter.onboarding.presenterLabel : ""
        }
    }
    // One clip view per presentation, made anew when the presentation changes.
    Repeater {
        model: presenter.clipPresentation > 0 ? [presenter.clipPresentation] : []
        Item {
            id: clipCard
            objectName: "presenterClip"
            required property int modelData
            readonly property bool full: presenter.onboarding ? presenter.onboarding.presenterFull : false
            readonly property real radius: full ? 14 : height / 2
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            // The full look's clip keeps its 368:248 frame, smaller than the placeholder's card so
            // that it stays below a docked panel's last column.
            width: full ? 136 : 76
            height: full ? 92 : 76

            Rectangle {
                anchors.fill: parent
                radius: clipCard.radius
                gradient: Gradient {
                    GradientStop { position: 0; color: Qt.rgba(0.16, 0.17, 0.21, 1) }
                    GradientStop { position: 1; color: Qt.rgba(0.09, 0.10, 0.13, 1) }
                }
            }
            Item {
                id: clipInner
                anchors.fill: parent
                clip: !presenter.masks
                layer.enabled: presenter.masks
                layer.effect: OpacityMask {
                    maskSource: Rectangle { width: clipInner.width; height: clipInner.height; radius: clipCard.radius }
                }
                // A held clip is never opened: no player is made for it.
                Loader {
                    anchors.fill: parent
                    active: presenter.onboarding !== null && !presenter.onboarding.presenterHeld
                    sourceComponent: PresenterVideoView {
                        objectName: "presenterClipVideo"
                        // Read once, as the view is made.
                        source: presenter.onboarding ? presenter.onboarding.presenterSource : ""
                        onEnded: if (presenter.onboarding) presenter.onboarding.presenterClipEnded(clipCard.modelData)
                        onTime: (seconds) => {
                            if (presenter.onboarding) presenter.onboarding.presenterClipTime(clipCard.modelData, seconds);
                        }
                    }
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: clipCard.radius
                color: "transparent"
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.14)
            }
        }
    }
}
