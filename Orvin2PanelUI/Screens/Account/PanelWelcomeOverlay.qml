import QtQuick
import Orvin2.Panel

// The first-run welcome over the whole panel: "Welcome to Orvin", one line, and "Start" (also
// Return), which hands the user to the onboarding, its only way out. Nothing else can be clicked
// while it shows, and it takes the keyboard focus as it appears (Escape reaches nothing beneath).
// Its host decides when it shows and what "Start" does. Its column eases in over 0.38 s from 8
// points lower, at 0.985 of its size and transparent; at once under reduce motion.
Rectangle {
    id: welcome
    objectName: "PanelWelcomeOverlay"
    property QtObject theme
    property bool appeared: false
    readonly property bool reduceMotion: theme ? theme.reduceMotion : false
    signal start()

    color: Qt.rgba(0.05, 0.05, 0.06, 0.86)
    focus: visible
    Keys.onReturnPressed: welcome.start()
    Keys.onEnterPressed: welcome.start()
    Keys.onEscapePressed: (event) => { event.accepted = true }
    // Its keys are its own: no shortcut of a screen beneath takes them first.
    Keys.onShortcutOverride: (event) => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Escape) event.accepted = true
    }
    Component.onCompleted: {
        forceActiveFocus()
        // The entrance starts on the next turn, once the overlay is in place, as it is first shown.
        if (reduceMotion) appeared = true
        else Qt.callLater(() => { welcome.appeared = true })
    }

    // Takes the pointer's presses and its hover, so no control of the dashboard below shows its help.
    MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true }

    Column {
        objectName: "welcomeColumn"
        anchors.centerIn: parent
        width: Math.min(parent.width - 64, 320)
        spacing: 11
        opacity: columnFade.opacity
        scale: columnFade.scale
        transform: Translate { y: columnFade.dy }
        FadeMotion {
            id: columnFade
            objectName: "welcomeColumnFade"
            shown: welcome.appeared
            edge: "bottom"
            distance: 8
            fromScale: 0.985
            duration: 380
            reduceMotion: welcome.reduceMotion
            stillWithReduceMotion: true
        }

        PanelIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 60; height: 60
            symbol: "waveform"
            Accessible.ignored: true
        }
        PanelLabel {
            width: parent.width
            theme: welcome.theme
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 26
            font.weight: Font.Medium
            font.letterSpacing: -0.4
            text: "Welcome to Orvin"
        }
        PanelLabel {
            width: parent.width
            theme: welcome.theme
            secondary: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: "Learn the three main workflows in a few minutes."
        }
        Item { width: 1; height: 14 }
        OrvinCTAButton {
            objectName: "welcomeStart"
            anchors.horizontalCenter: parent.horizontalCenter
            theme: welcome.theme
            text: "Start"
            onClicked: welcome.start()
        }
    }
}
