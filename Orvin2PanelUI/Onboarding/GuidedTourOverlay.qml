import QtQuick
import Orvin2.Panel

// One step of the guided tour over a surface (GuidedTourModel): the dimming with its spotlight
// around the step's control, the demo cursor over it (when the step has a highlight), an arrow
// towards the settings button when that button is not measured, and the step card. Clicks inside
// the spotlight reach the control; the dimmed part takes them.
Item {
    id: tour
    objectName: "GuidedTourOverlay"
    property QtObject theme
    property QtObject onboarding
    property QtObject registry
    property QtObject clock
    property string host: "main"
    // How far down the surface its own controls reach (the panel's toolbar); the card stays below.
    property real topInset: 0
    readonly property alias model: tourModel
    // The step's spotlight and card, in the overlay's coordinates: what the presenter keeps clear of.
    readonly property var keptClear: {
        if (!tourModel.shown) return [];
        const clear = tourModel.cutouts.map((hole) => Qt.rect(hole.x, hole.y, hole.width, hole.height));
        if (tourModel.showsCard && tourCard.height > 0) {
            clear.push(Qt.rect(tourModel.cardX, tourModel.cardY, tourModel.cardWidth, tourCard.height));
        }
        return clear;
    }
    readonly property bool reduceMotion: theme ? theme.reduceMotion : false
    // A change of step moves the card on its spring and eases the layers over 0.25 s; any other
    // change of place (the card measured anew, the panel resized) lands at once, unless it comes
    // while the step's spring still runs. `stepping` is set before the card's place changes.
    readonly property var cardSpring: PanelMotion.spring(0.42, 0.86)
    property string lastStepID
    property bool stepping: false
    property real cardX: 0
    property real cardY: 0
    Connections {
        target: tourModel
        function onChanged() { tour.followStep() }
    }
    function followStep() {
        // The first step's card is placed where it belongs, as is one of a tour that shows again.
        stepping = !reduceMotion && lastStepID.length > 0
                   && (tourModel.stepID !== lastStepID || cardXSpring.running || cardYSpring.running)
        lastStepID = tourModel.shown ? tourModel.stepID : ""
        cardX = tourModel.cardX
        cardY = tourModel.cardY
    }

    GuidedTourModel {
        id: tourModel
        onboarding: tour.onboarding
        registry: tour.registry
        clock: tour.clock
        host: tour.host
        // A surface whose window is hidden shows no step: none of its views is on screen, so it
        // neither looks for the step's view nor reports it missing.
        overlayWidth: tour.Window.window && tour.Window.window.visible ? tour.width : 0
        overlayHeight: tour.height
        topInset: tour.topInset
    }
    function measure() {
        const origin = tour.mapToItem(null, 0, 0)
        tourModel.overlayX = origin.x
        tourModel.overlayY = origin.y
    }
    onXChanged: measure()
    onYChanged: measure()
    Component.onCompleted: {
        measure()
        followStep()
    }

    Item {
        anchors.fill: parent
        visible: tourModel.shown
        OnboardingSpotlightVeil {
            objectName: "tourVeil"
            anchors.fill: parent
            visible: tourModel.dimOpacity > 0 || veilEase.running
            // Clearing, it no longer takes the clicks it lets through.
            enabled: tourModel.dimOpacity > 0
            color: Qt.rgba(0, 0, 0, tourModel.dimOpacity)
            MicroFeedbackBehavior on color { id: veilEase; duration: 250; easesInOut: true; reduceMotion: !tour.stepping }
            cutouts: tourModel.cutouts
        }
        OnboardingAppCursor {
            objectName: "tourCursor"
            anchors.fill: parent
            visible: tourModel.highlight.cutout !== undefined
            theme: tour.theme
            onboarding: tour.onboarding
            clock: tour.clock
            highlight: tourModel.highlight
            stepID: tourModel.stepID
            gesture: tourModel.demoGesture
            narrationClip: tourModel.narrationClip
            reduceMotion: tour.reduceMotion
        }
        PanelIcon {
            objectName: "tourSettingsArrow"
            visible: arrowFade.present
            opacity: arrowFade.opacity
            FadeMotion { id: arrowFade; shown: tourModel.showsArrow; duration: 250; reduceMotion: tour.reduceMotion; stillWithReduceMotion: true }
            size: 30
            symbol: "arrow.up.right"
            color: tour.theme ? tour.theme.accent : "#ff6b3d"
            x: tourModel.arrowX - width / 2
            y: tourModel.arrowY - height / 2
            // It glows in the accent round its own strokes.
            PanelShadow {
                objectName: "tourSettingsArrowShadow"
                symbol: parent.symbolSource
                color: Qt.rgba(parent.color.r, parent.color.g, parent.color.b, 0.4)
                radius: 8
            }
        }
        OnboardingStepCard {
            id: tourCard
            objectName: "tourCard"
            visible: cardFade.present
            opacity: cardFade.opacity
            FadeMotion { id: cardFade; shown: tourModel.showsCard; duration: 250; reduceMotion: tour.reduceMotion; stillWithReduceMotion: true }
            theme: tour.theme
            tour: tourModel
            x: tour.cardX
            y: tour.cardY
            width: tourModel.cardWidth
            onHeightChanged: tourModel.cardHeight = height
            Behavior on x { enabled: tour.stepping; SpringAnimation { id: cardXSpring; spring: tour.cardSpring.spring; damping: tour.cardSpring.damping; epsilon: 0.05 } }
            Behavior on y { enabled: tour.stepping; SpringAnimation { id: cardYSpring; spring: tour.cardSpring.spring; damping: tour.cardSpring.damping; epsilon: 0.05 } }
        }
    }
}
