import QtQuick
import Orvin2.Panel

// The walkthrough's hub over the whole panel (OnboardingHubModel): the welcome card over a veil,
// then the flow picker, which dims the home screen, cuts a spotlight over each workflow column it
// shows and puts a clickable column over each (with its chip once all show), the header on a wide
// stage and the demo cursor while the intro talks about one column. The dimming and the columns
// fade as the intro moves from column to column and reveals them all; a column's hover eases.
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
    // How the picker's dimming layers and columns come and go as the intro's cue, its phase and the
    // reveal change them: an ease-in-out fade over 0.5 s, at once with reduce motion.
    component StageFade: MicroFeedbackBehavior {
        duration: 500
        easesInOut: true
        reduceMotion: hubView.reduceMotion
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

        // The dimming: plain, with a hole over the cued column, or with one over every column. Each
        // form is a layer of its own that fades in and out as the cue, its phase and the reveal
        // change it, so a newly cued column cross-fades with the last rather than its hole moving.
        Repeater {
            model: ["plain", "unlocked"].concat(hub.flows.map((id) => "cue:" + id))
            OnboardingSpotlightVeil {
                required property string modelData
                readonly property var column: modelData.startsWith("cue:") ? hub.stageColumns[modelData.slice(4)] : undefined
                objectName: "hubDimming:" + modelData
                anchors.fill: parent
                visible: opacity > 0
                opacity: hub.dimming === modelData ? 1 : 0
                StageFade on opacity {}
                color: Qt.rgba(0, 0, 0, 0.62)
                cutouts: modelData === "plain" ? []
                         : modelData === "unlocked" ? Object.values(hub.stageColumns)
                         : column !== undefined ? [column] : []
            }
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
        // One column per flow, over its home-screen section while the home screen measures it; it
        // fades in and out with the dimming as the cue or the reveal shows or hides it.
        Repeater {
            model: hub.flows
            Item {
                id: column
                required property string modelData
                readonly property string blockID: modelData
                readonly property var target: hub.stageColumns[blockID]
                readonly property bool shown: hub.shownBlocks.indexOf(blockID) >= 0
                readonly property bool hovered: hub.hoveredBlock === blockID
                // 0 at rest, 1 hovered: every hover-dependent change eases with it.
                property real hover: hovered ? 1 : 0
                MicroFeedbackBehavior on hover { reduceMotion: hubView.reduceMotion }
                objectName: "hubColumn:" + blockID
                visible: target !== undefined && opacity > 0
                opacity: shown ? 1 : 0
                StageFade on opacity {}
                x: target ? target.x : 0
                y: target ? target.y : 0
                width: target ? target.width : 0
                height: target ? target.height : 0
                readonly property real radius: target ? target.radius : 0
                scale: 1 + 0.008 * hover
                Accessible.role: Accessible.Button
                Accessible.name: target ? target.accessibleName : ""
                Accessible.description: target ? target.hint : ""
                Accessible.onPressAction: hub.choose(blockID)

                // The column's fill is all but clear: its border casts the shadow, as strong as it is.
                // The resting and the hovered shadow cross-fade, so no blur is redrawn as it eases.
                PanelShadow {
                    objectName: "hubColumnShadow"
                    opacity: 1 - column.hover
                    cornerRadius: column.radius
                    lineWidth: 1
                    color: Qt.rgba(hubView.accent.r, hubView.accent.g, hubView.accent.b, 0.05 * 0.28)
                    radius: 6
                }
                PanelShadow {
                    objectName: "hubColumnHoverShadow"
                    opacity: column.hover
                    visible: opacity > 0
                    cornerRadius: column.radius
                    lineWidth: 1.5
                    color: Qt.rgba(hubView.accent.r, hubView.accent.g, hubView.accent.b, 0.16 * 0.52)
                    radius: 10
                }
                Rectangle {
                    objectName: "hubColumnFill"
                    anchors.fill: parent
                    radius: column.radius
                    color: Qt.rgba(hubView.accent.r, hubView.accent.g, hubView.accent.b, 0.024 + 0.041 * column.hover)
                    border.width: 1 + 0.5 * column.hover
                    border.color: Qt.rgba(hubView.accent.r, hubView.accent.g, hubView.accent.b, 0.28 + 0.24 * column.hover)
                }
                Repeater {
                    model: column.target ? column.target.zones : []
                    Rectangle {
                        required property var modelData
                        objectName: "hubColumnZone"
                        x: modelData.x; y: modelData.y; width: modelData.width; height: modelData.height
                        radius: Math.min(modelData.radius, Math.min(width, height) / 2)
                        opacity: column.hover
                        visible: opacity > 0
                        color: Qt.rgba(hubView.accent.r, hubView.accent.g, hubView.accent.b, 0.045)
                        border.width: 1
                        border.color: Qt.rgba(hubView.accent.r, hubView.accent.g, hubView.accent.b, 0.24)
                    }
                }
                // Once every column shows, its chip fades in a moment after the column.
                Rectangle {
                    id: chip
                    objectName: "hubChip:" + column.blockID
                    readonly property bool completed: column.target ? column.target.completed : false
                    opacity: hub.unlocked ? 1 : 0
                    visible: opacity > 0
                    Behavior on opacity {
                        enabled: !hubView.reduceMotion
                        SequentialAnimation {
                            PauseAnimation { duration: 150 }
                            NumberAnimation { duration: 450; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] }
                        }
                    }
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: parent.height - height / 2
                    width: chipRow.implicitWidth + 28
                    height: chipRow.implicitHeight + 14
                    radius: height / 2
                    color: chip.completed ? (hubView.theme ? hubView.theme.settingsSurface : "#1f1f1f") : hubView.accent
                    border.width: chip.completed ? 1 : 0
                    border.color: Qt.rgba(1, 1, 1, 0.12)
                    scale: 1 + 0.035 * column.hover
                    Row {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: 6
                        PanelIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            size: 10
                            symbol: chip.completed ? "checkmark.circle.fill" : "play.fill"
                            color: chip.completed ? Qt.rgba(0.204, 0.78, 0.349, 0.85) : "white"
                        }
                        PanelLabel {
                            objectName: "hubChipText"
                            anchors.verticalCenter: parent.verticalCenter
                            theme: hubView.theme
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: "white"
                            wrapMode: Text.NoWrap
                            text: column.target ? column.target.chip : ""
                        }
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: column.shown
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onEntered: hub.hover(column.blockID, true)
                    onExited: hub.hover(column.blockID, false)
                    onClicked: hub.choose(column.blockID)
                }
                Component.onDestruction: if (hub) hub.hover(blockID, false)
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
