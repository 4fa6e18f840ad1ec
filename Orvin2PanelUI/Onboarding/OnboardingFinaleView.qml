import QtQuick
import Orvin2.Panel

// The walkthrough's closing screen over the panel: the presenter's round clip (its own),
// "bravo maestro.", what the panel does in three chips, "Start working", which ends the
// walkthrough, and where to replay it. Clicks on the backdrop do nothing. Return and Escape end it
// too, through the walkthrough's input layer (PanelOnboardingInput), which hears them at the
// panel's window whether or not that window is active. `onboarding` is the panel's
// PanelOnboardingRoot.
Rectangle {
    id: finale
    objectName: "OnboardingFinaleView"
    property QtObject theme
    property QtObject onboarding
    readonly property color accent: theme ? theme.accent : "#ff6b3d"
    color: Qt.rgba(0, 0, 0, 0.72)

    // Takes the pointer's presses and its hover, so no control below shows its help.
    MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: -20
        width: parent.width - 40
        spacing: 22
        OnboardingPresenterCircle {
            objectName: "finaleCircle"
            anchors.horizontalCenter: parent.horizontalCenter
            size: 72
            source: finale.onboarding ? finale.onboarding.presenterClipSource(finale.onboarding.finaleClip) : ""
        }
        Column {
            width: parent.width
            spacing: 8
            Text {
                objectName: "finaleHeadline"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.StyledText
                font.family: finale.theme ? finale.theme.fontFamily : "DejaVu Sans"
                font.pixelSize: 36
                font.weight: Font.DemiBold
                font.letterSpacing: -0.4
                color: finale.theme ? finale.theme.primaryText : "white"
                text: "bravo <font color=\"" + finale.accent + "\">maestro.</font>"
            }
            PanelLabel {
                width: parent.width
                theme: finale.theme
                secondary: true
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 15
                text: "Orvin is ready for your next session."
            }
        }
        // The chips side by side when they fit, else one above the other; never squeezed.
        Row {
            id: chipMeasure
            visible: false
            spacing: 12
            Repeater { model: finale.chips; Chip {} }
        }
        Grid {
            objectName: "finaleChips"
            anchors.horizontalCenter: parent.horizontalCenter
            columns: parent.width >= chipMeasure.implicitWidth ? 3 : 1
            spacing: columns === 3 ? 12 : 8
            horizontalItemAlignment: Grid.AlignHCenter
            Repeater { model: finale.chips; Chip {} }
        }
    }
    readonly property var chips: [{ symbol: "waveform", text: "Import audio to Pro Tools" },
                                  { symbol: "slider.horizontal.3", text: "Organize tracks and routing" },
                                  { symbol: "square.and.arrow.up", text: "Export stems and mixes" }]
    component Chip: Rectangle {
        id: chip
        required property var modelData
        implicitWidth: chipRow.implicitWidth + 26
        implicitHeight: chipRow.implicitHeight + 16
        radius: 10
        color: Qt.rgba(1, 1, 1, 0.045)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.10)
        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: 7
            PanelIcon {
                anchors.verticalCenter: parent.verticalCenter
                size: 11
                symbol: chip.modelData.symbol
                color: finale.accent
            }
            PanelLabel {
                anchors.verticalCenter: parent.verticalCenter
                theme: finale.theme
                secondary: true
                font.pixelSize: 12
                font.weight: Font.Medium
                wrapMode: Text.NoWrap
                text: chip.modelData.text
            }
        }
    }
    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 40
        spacing: 22
        OrvinCTAButton {
            objectName: "finaleStartWorking"
            anchors.horizontalCenter: parent.horizontalCenter
            theme: finale.theme
            text: "Start working"
            onClicked: finale.onboarding.skip()
        }
        PanelLabel {
            theme: finale.theme
            secondary: true
            font.pixelSize: 11
            wrapMode: Text.NoWrap
            text: "Replay the tour anytime from Settings \u2192 Onboarding."
        }
    }
}
