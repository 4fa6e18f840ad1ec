import QtQuick
import Orvin2.Panel

// The presenter in the panel's window while the walkthrough presents a clip: no clip ships, so the
// full look shows its placeholder (a dark card with moving bars and the clip's label) in the panel's
// lower right corner, and the mini look shows the lens there instead, in a smaller bubble. Each
// fades in and out; neither takes clicks.
Item {
    id: presenter
    objectName: "OnboardingPresenterView"
    property QtObject theme
    property QtObject onboarding
    readonly property bool presenting: onboarding !== null && onboarding.presenterShown
    readonly property bool shown: presenting && onboarding.presenterFull
    readonly property bool lensShown: presenting && !onboarding.presenterFull
    readonly property bool reduceMotion: theme ? theme.reduceMotion : false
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
}
