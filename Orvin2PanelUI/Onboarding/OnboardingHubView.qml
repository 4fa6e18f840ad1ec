import QtQuick
import Orvin2.Panel

// The walkthrough's hub over the whole panel (OnboardingHubModel): the welcome card over a veil,
// then the flow picker, which dims the home screen, cuts a spotlight over each workflow column it
// shows and puts a clickable column over each (with its chip once all show), the header on a wide
// stage and the demo cursor while the intro talks about one column.
Item {
    id: hubView
    objectName: "OnboardingHubView"
    property QtObject theme
    property QtObject onboarding
    property QtObject registry
    property QtObject clock
    readonly property alias model: hub
    readonly property bool reduceMotion: theme ? theme.reduceMotion : false
    readonly property color accent: theme ? theme.accent : "#ff6b3d"

    OnboardingHubModel {
        id: hub
        onboarding: hubView.onboarding
        registry: hubView.registry
        clock: hubView.clock
        reduceMotion: hubView.reduceMotion
        stageWidth: hubView.width
        stageHeight: hubView.height
    }
    // The stage's place in the scene, for the anchors' frames.
    function measure() {
        const origin = hubView.mapToItem(null, 0, 0)
        hub.stageX = origin.x
        hub.stageY = origin.y
    }
    onXChanged: measure()
    onYChanged: measure()
    Component.onCompleted: { measure(); hub.appeared() }

    // --- The welcome
    Item {
        objectName: "hubWelcome"
        anchors.fill: parent
        visible: welcomeFade.present
        opacity: welcomeFade.opacity
        FadeMotion { id: welcomeFade; shown: hub.phase === "welcome"; duration: 420; reduceMotion: hubView.reduceMotion; stillWithReduceMotion: true }
        Rectangle { anchors.fill: parent; color: Qt.rgba(0.08, 0.08, 0.09, 0.78) }
        Rectangle { anchors.fill: parent; color: Qt.rgba(0, 0, 0, 0.24) }
        MouseArea {
            objectName: "hubWelcomeButton"
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            onClicked: hub.advanceFromWelcome()
            Accessible.role: Accessible.Button
            Accessible.name: "Welcome to Orvin. Onboarding is starting."
            Accessible.description: "Activate to continue immediately"
        }
        Column {
            objectName: "hubWelcomeCard"
            anchors.centerIn: parent
            anchors.verticalCenterOffset: hub.welcomeShown ? 0 : 8
            width: Math.min(parent.width - 64, 360)
            spacing: 11
            opacity: hub.welcomeShown ? 1 : 0
            scale: hub.welcomeShown ? 1 : 0.985
            Behavior on opacity { enabled: !hubView.reduceMotion; NumberAnimation { duration: hub.welcomeShown ? 380 : 280 } }
            Behavior on anchors.verticalCenterOffset { enabled: !hubView.reduceMotion; NumberAnimation { duration: 380 } }
            Behavior on scale { enabled: !hubView.reduceMotion; NumberAnimation { duration: hub.welcomeShown ? 380 : 280; easing.type: hub.welcomeShown ? Easing.OutQuad : Easing.InQuad } }
            PanelIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                size: 60
                symbol: "waveform"
                Accessible.ignored: true
            }
            PanelLabel {
                width: parent.width
                theme: hubView.theme
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 26
                font.weight: Font.Medium
                font.letterSpacing: -0.4
                text: "Welcome to Orvin"
            }
            PanelLabel {
                width: parent.width
                theme: hubView.theme
                secondary: true
                horizontalAlignment: Text.AlignHCenter
                text: "Learn the three main workflows in a few minutes."
            }
        }
    }

    // --- The flow picker
    Item {
        objectName: "hubPicker"
        anchors.fill: parent
        visible: pickerFade.present
        opacity: pickerFade.opacity
        FadeMotion { id: pickerFade; shown: hub.phase === "chooseFlow"; duration: 420; reduceMotion: hubView.reduceMotion; stillWithReduceMotion: true }

        OnboardingSpotlightVeil {
            objectName: "hubVeil"
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.62)
            cutouts: hub.cutouts
        }
        Rectangle {
            objectName: "hubHeader"
            visible: hub.showsHeader
            x: (parent.width - width) / 2
            y: 30 - height / 2
            width: headerRow.implicitWidth + 24
            height: headerRow.implicitHeight + 14
            radius: 12
            color: theme ? theme.settingsSurface : "#1f1f1f"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.14)
            Row {
                id: headerRow
                anchors.centerIn: parent
                spacing: 9
                PanelIcon { size: 28; symbol: "waveform"; anchors.verticalCenter: parent.verticalCenter }
                PanelLabel {
                    objectName: "hubHeaderText"
                    theme: hubView.theme
                    anchors.verticalCenter: parent.verticalCenter
                    font.weight: Font.DemiBold
                    wrapMode: Text.NoWrap
                    text: hub.headerText
                }
            }
        }
        Repeater {
            model: hub.columns
            Item {
                id: column
                required property var modelData
                readonly property bool hovered: hub.hoveredBlock === modelData.blockID
                objectName: "hubColumn:" + modelData.blockID
                x: modelData.x
                y: modelData.y
                width: modelData.width
                height: modelData.height
                scale: hovered ? 1.008 : 1
                Behavior on scale { enabled: !hubView.reduceMotion; NumberAnimation { duration: 150 } }
                Accessible.role: Accessible.Button
                Accessible.name: modelData.accessibleName
                Accessible.description: modelData.hint
                Accessible.onPressAction: hub.choose(modelData.blockID)

                // The column's fill is all but clear: its border casts the shadow, as strong as it is.
                PanelShadow {
                    objectName: "hubColumnShadow"
                    cornerRadius: column.modelData.radius
                    lineWidth: column.hovered ? 1.5 : 1
                    color: Qt.rgba(hubView.accent.r, hubView.accent.g, hubView.accent.b,
                                   column.hovered ? 0.16 * 0.52 : 0.05 * 0.28)
                    radius: column.hovered ? 10 : 6
                }
                Rectangle {
                    anchors.fill: parent
                    radius: column.modelData.radius
                    color: Qt.rgba(hubView.accent.r, hubView.accent.g, hubView.accent.b, column.hovered ? 0.065 : 0.024)
                    border.width: column.hovered ? 1.5 : 1
                    border.color: Qt.rgba(hubView.accent.r, hubView.accent.g, hubView.accent.b, column.hovered ? 0.52 : 0.28)
                }
                Repeater {
                    model: column.hovered ? column.modelData.zones : []
                    Rectangle {
                        required property var modelData
                        x: modelData.x; y: modelData.y; width: modelData.width; height: modelData.height
                        radius: Math.min(modelData.radius, Math.min(width, height) / 2)
                        color: Qt.rgba(hubView.accent.r, hubView.accent.g, hubView.accent.b, 0.045)
                        border.width: 1
                        border.color: Qt.rgba(hubView.accent.r, hubView.accent.g, hubView.accent.b, 0.24)
                    }
                }
                Rectangle {
                    objectName: "hubChip:" + column.modelData.blockID
                    visible: hub.unlocked
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: parent.height - height / 2
                    width: chipRow.implicitWidth + 28
                    height: chipRow.implicitHeight + 14
                    radius: height / 2
                    color: column.modelData.completed ? (theme ? theme.settingsSurface : "#1f1f1f") : hubView.accent
                    border.width: column.modelData.completed ? 1 : 0
                    border.color: Qt.rgba(1, 1, 1, 0.12)
                    scale: column.hovered ? 1.035 : 1
                    Row {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: 6
                        PanelIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            size: 10
                            symbol: column.modelData.completed ? "checkmark.circle.fill" : "play.fill"
                            color: column.modelData.completed ? Qt.rgba(0.204, 0.78, 0.349, 0.85) : "white"
                        }
                        PanelLabel {
                            objectName: "hubChipText"
                            anchors.verticalCenter: parent.verticalCenter
                            theme: hubView.theme
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: "white"
                            wrapMode: Text.NoWrap
                            text: column.modelData.chip
                        }
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onEntered: hub.hover(column.modelData.blockID, true)
                    onExited: hub.hover(column.modelData.blockID, false)
                    onClicked: hub.choose(column.modelData.blockID)
                }
                Component.onDestruction: if (hub) hub.hover(modelData.blockID, false)
            }
        }
        // The demo cursor works on the cued column for as long as its cue lasts; each cue is a step
        // of its own, so a new one starts its demonstration afresh.
        OnboardingAppCursor {
            objectName: "hubCursor"
            anchors.fill: parent
            visible: hub.cursorHighlight.cutout !== undefined
            theme: hubView.theme
            onboarding: hubView.onboarding
            clock: hubView.clock
            highlight: hub.cursorHighlight
            stepID: hub.cursorStepID
            gesture: hub.cursorGesture
            budget: hub.cursorBudget
            reduceMotion: hubView.reduceMotion
        }
    }
}
