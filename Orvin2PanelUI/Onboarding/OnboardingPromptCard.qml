import QtQuick
import Orvin2.Panel

// The walkthrough's decision card over the whole host: a dimmed backdrop that takes every click and
// a centred card with the presenter's round clip (or the symbol `icon` without a clip), a title,
// a message and two pills, the primary (also Return) after the secondary (also Escape), stacked
// primary first when they do not fit side by side. The card never closes itself: its host removes
// it when the walkthrough's state behind it changes.
Item {
    id: prompt
    objectName: "OnboardingPromptCard"
    property QtObject theme
    property string icon
    property string title
    property string message
    property string primaryLabel
    property string secondaryLabel
    property string videoName
    // The file of the clip `videoName`; empty shows the circle's placeholder.
    property url videoSource
    signal primary()
    signal secondary()
    readonly property color accent: theme ? theme.accent : "#ff6b3d"
    readonly property color primaryText: theme ? theme.primaryText : "white"

    Rectangle { anchors.fill: parent; color: Qt.rgba(0, 0, 0, 0.55) }
    MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }
    Shortcut { sequences: ["Return", "Enter"]; enabled: prompt.visible; onActivated: prompt.primary() }
    Shortcut { sequence: "Escape"; enabled: prompt.visible; onActivated: prompt.secondary() }

    Rectangle {
        objectName: "promptCard"
        anchors.centerIn: parent
        width: Math.min(392, prompt.width - 40)
        height: column.implicitHeight + 44
        radius: 12
        color: prompt.theme ? prompt.theme.settingsSurface : "#1f1f1f"
        border.width: 1
        border.color: Qt.rgba(prompt.primaryText.r, prompt.primaryText.g, prompt.primaryText.b, 0.12)
        MouseArea { anchors.fill: parent }
        PanelShadow {
            objectName: "promptCardShadow"
            cornerRadius: 12
            color: Qt.rgba(0, 0, 0, 0.32)
            radius: 16
            offsetY: 7
        }
        Column {
            id: column
            x: 22; y: 22
            width: parent.width - 44
            spacing: 12
            OnboardingPresenterCircle {
                objectName: "promptCircle"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: prompt.videoName.length > 0
                size: 62
                source: prompt.videoSource
            }
            Rectangle {
                objectName: "promptSymbolRing"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: prompt.videoName.length === 0
                width: 46; height: 46; radius: 23
                color: Qt.rgba(prompt.primaryText.r, prompt.primaryText.g, prompt.primaryText.b, 0.07)
                border.width: 1
                border.color: Qt.rgba(prompt.primaryText.r, prompt.primaryText.g, prompt.primaryText.b, 0.10)
                PanelIcon {
                    objectName: "promptSymbol"
                    anchors.centerIn: parent
                    size: 20
                    symbol: prompt.icon
                    color: prompt.accent
                }
            }
            PanelLabel {
                objectName: "promptTitle"
                width: parent.width
                theme: prompt.theme
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 16
                font.weight: Font.DemiBold
                text: prompt.title
            }
            PanelLabel {
                objectName: "promptMessage"
                width: parent.width
                theme: prompt.theme
                secondary: true
                horizontalAlignment: Text.AlignHCenter
                lineHeight: 1.15
                text: prompt.message
            }
            Grid {
                id: pills
                readonly property bool sideBySide: column.width >= primaryPill.implicitWidth + secondaryPill.implicitWidth + 10
                anchors.horizontalCenter: parent.horizontalCenter
                columns: sideBySide ? 2 : 1
                spacing: sideBySide ? 10 : 8
                horizontalItemAlignment: Grid.AlignHCenter
                layoutDirection: Qt.LeftToRight
                // Side by side the secondary comes first; stacked, the primary.
                Pill {
                    id: secondaryPill
                    objectName: "promptSecondary"
                    visible: pills.sideBySide
                    label: prompt.secondaryLabel
                    filled: false
                    onClicked: prompt.secondary()
                }
                Pill {
                    id: primaryPill
                    objectName: "promptPrimary"
                    label: prompt.primaryLabel
                    filled: true
                    onClicked: prompt.primary()
                }
                Pill {
                    objectName: "promptSecondaryStacked"
                    visible: !pills.sideBySide
                    label: prompt.secondaryLabel
                    filled: false
                    onClicked: prompt.secondary()
                }
            }
        }
    }

    component Pill: Rectangle {
        id: pill
        property string label
        property bool filled
        signal clicked()
        implicitWidth: pillText.implicitWidth + 36
        implicitHeight: pillText.implicitHeight + 16
        radius: height / 2
        color: filled ? prompt.accent : Qt.rgba(prompt.primaryText.r, prompt.primaryText.g, prompt.primaryText.b, 0.09)
        border.width: filled ? 0 : 1
        border.color: Qt.rgba(prompt.primaryText.r, prompt.primaryText.g, prompt.primaryText.b, 0.10)
        Accessible.role: Accessible.Button
        Accessible.name: label
        PanelLabel {
            id: pillText
            anchors.centerIn: parent
            theme: prompt.theme
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: pill.filled ? "white" : prompt.primaryText
            wrapMode: Text.NoWrap
            text: pill.label
        }
        MouseArea { anchors.fill: parent; onClicked: pill.clicked() }
    }
}
