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
    readonly property alias model: tourModel
    readonly property bool reduceMotion: theme ? theme.reduceMotion : false

    GuidedTourModel {
        id: tourModel
        onboarding: tour.onboarding
        registry: tour.registry
        clock: tour.clock
        host: tour.host
        overlayWidth: tour.width
        overlayHeight: tour.height
    }
    function measure() {
        const origin = tour.mapToItem(null, 0, 0)
        tourModel.overlayX = origin.x
        tourModel.overlayY = origin.y
    }
    onXChanged: measure()
    onYChanged: measure()
    Component.onCompleted: measure()

    Item {
        anchors.fill: parent
        visible: tourModel.shown
        OnboardingSpotlightVeil {
            objectName: "tourVeil"
            anchors.fill: parent
            visible: tourModel.dimOpacity > 0
            color: Qt.rgba(0, 0, 0, tourModel.dimOpacity)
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
            visible: tourModel.showsArrow
            size: 30
            symbol: "arrow.up.right"
            x: tourModel.arrowX - width / 2
            y: tourModel.arrowY - height / 2
        }
        OnboardingStepCard {
            objectName: "tourCard"
            visible: tourModel.showsCard
            theme: tour.theme
            tour: tourModel
            x: tourModel.cardX
            y: tourModel.cardY
            width: tourModel.cardWidth
            onHeightChanged: tourModel.cardHeight = height
            Behavior on x { enabled: !tour.reduceMotion; SpringAnimation { spring: 4; damping: 0.5 } }
            Behavior on y { enabled: !tour.reduceMotion; SpringAnimation { spring: 4; damping: 0.5 } }
        }
    }
}
