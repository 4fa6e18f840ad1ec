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

    // While the welcome hands over to the picker, the header's mark and title glide from where the
    // card's stand into their own places as the picker fades in: 1 at the card, 0 in the header. It
    // rides the picker's own fade, so it lasts the phase change and is still with reduce motion.
    readonly property real glide: welcomeFade.present && pickerFade.present && !reduceMotion ? 1 - pickerFade.opacity : 0
    // The welcome card comes in (fades, rises and grows) on an ease-out of 0.38 s and goes (fades,
    // sinks and shrinks) on an ease-in of 0.28 s; at once with reduce motion. Which way it goes is
    // read from the value it goes to, set before the ease starts.
    component CardEase: Behavior {
        id: ease
        property bool entering: true
        enabled: !hubView.reduceMotion
        NumberAnimation {
            duration: ease.entering ? 380 : 280
            easing.type: Easing.BezierSpline
            easing.bezierCurve: ease.entering ? [0, 0, 0.58, 1, 1, 1] : [0.42, 0, 1, 1, 1, 1]
        }
    }
    // How far, and how much larger, an item of the header is drawn so that it stands where `from`
    // (its counterpart on the card) stands, `progress` of the way (1 all the way at the card): moved
    // by `shift` and scaled by `ratio` (the two heights') about its centre.
    component GlideFrom: QtObject {
        property Item item
        property Item from
        property real progress: 0
        readonly property real ratio: progress > 0 && item && from && item.height > 0
                                      ? 1 + progress * (from.height / item.height - 1) : 1
        readonly property point shift: {
            if (progress <= 0 || !item || !from) return Qt.point(0, 0)
            const target = item.parent.mapToItem(hubView, item.x + item.width / 2, item.y + item.height / 2)
            const source = from.mapToItem(hubView, from.width / 2, from.height / 2)
            return Qt.point(progress * (source.x - target.x), progress * (source.y - target.y))
        }
    }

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
            CardEase on opacity { entering: targetValue === 1 }
            CardEase on anchors.verticalCenterOffset { entering: targetValue === 0 }
            CardEase on scale { entering: targetValue === 1 }
            PanelIcon {
                id: welcomeMark
                objectName: "hubWelcomeMark"
                anchors.horizontalCenter: parent.horizontalCenter
                size: 60
                symbol: "waveform"
                Accessible.ignored: true
            }
            PanelLabel {
                id: welcomeTitle
                objectName: "hubWelcomeTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, parent.width)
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
                PanelIcon {
                    id: headerMark
                    objectName: "hubHeaderMark"
                    size: 28
                    symbol: "waveform"
                    anchors.verticalCenter: parent.verticalCenter
                    GlideFrom { id: markGlide; item: headerMark; from: welcomeMark; progress: hubView.glide }
                    transform: [
                        Scale { origin.x: headerMark.width / 2; origin.y: headerMark.height / 2; xScale: markGlide.ratio; yScale: markGlide.ratio },
                        Translate { x: markGlide.shift.x; y: markGlide.shift.y }
                    ]
                }
                PanelLabel {
                    id: headerTitle
                    objectName: "hubHeaderText"
                    theme: hubView.theme
                    anchors.verticalCenter: parent.verticalCenter
                    GlideFrom { id: titleGlide; item: headerTitle; from: welcomeTitle; progress: hubView.glide }
                    transform: [
                        Scale { origin.x: headerTitle.width / 2; origin.y: headerTitle.height / 2; xScale: titleGlide.ratio; yScale: titleGlide.ratio },
                        Translate { x: titleGlide.shift.x; y: titleGlide.shift.y }
                    ]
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
