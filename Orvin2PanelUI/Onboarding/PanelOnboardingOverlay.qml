import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The walkthrough over one surface of its owning panel: the input layer behind the content (clicks
// counted, Escape ends the walk), the tour's step, the hub and the finale (where `showsHub`), the
// Skip control beside the settings button, and the presenter in the lower right corner, or
// wherever else it covers neither the step's spotlight nor its card (a presenter in a window of its
// own is told where they are). Shows nothing while `shown` is false or the panel does not own an
// engaged walkthrough.
Item {
    id: overlay
    objectName: "PanelOnboardingOverlay"
    property QtObject theme
    // The panel's PanelOnboardingRoot, its surface's anchor registry and its clock.
    property QtObject onboarding
    property QtObject registry
    property QtObject clock
    property string host: "main"
    property bool showsHub: true
    property bool shown: true
    readonly property bool engaged: shown && onboarding !== null && onboarding.engaged
    // Which layer shows, taken up once the change that caused it is over (a layer made in the
    // middle of the walkthrough's change would see it half done).
    property bool showsTour: false
    property bool showsHubLayer: false
    property bool showsFinale: false
    Binding on showsTour { value: overlay.engaged && overlay.onboarding.walking; delayed: true }
    Binding on showsHubLayer { value: overlay.engaged && overlay.showsHub && overlay.onboarding.hubVisible; delayed: true }
    Binding on showsFinale { value: overlay.engaged && overlay.showsHub && overlay.onboarding.finaleVisible; delayed: true }
    // The tour's spotlight and card, in this overlay's coordinates.
    readonly property var presenterClear: tourLayer.item ? tourLayer.item.keptClear : []
    onPresenterClearChanged: {
        if (!overlay.engaged) return;
        overlay.onboarding.keepPresenterClearOf(overlay.presenterClear.map((rect) => {
            const at = overlay.mapToGlobal(rect.x, rect.y);
            return Qt.rect(at.x, at.y, rect.width, rect.height);
        }));
    }
    readonly property var settingsFrame: registry && registry.frames.chromeSettingsButton !== undefined
                                         ? registry.frames.chromeSettingsButton : null

    PanelOnboardingInput {
        anchors.fill: parent
        onboarding: overlay.onboarding
        // The "Ready to try it out?" dialog keeps its own keys.
        active: overlay.engaged && !overlay.onboarding.showsContinueDialog
        panel: overlay.parent
        // The finale's Return is "Start working".
        returnEnds: overlay.showsFinale
    }
    Loader {
        id: tourLayer
        objectName: "tourLayer"
        anchors.fill: parent
        active: overlay.showsTour
        sourceComponent: GuidedTourOverlay {
            theme: overlay.theme
            onboarding: overlay.onboarding
            registry: overlay.registry
            clock: overlay.clock
            host: overlay.host
            // The toolbar's band, where the settings button and Skip are.
            topInset: overlay.settingsFrame
                      ? Math.max(0, overlay.settingsFrame.y + overlay.settingsFrame.height - overlay.mapToItem(null, 0, 0).y)
                      : 0
        }
    }
    Loader {
        objectName: "hubLayer"
        anchors.fill: parent
        active: overlay.showsHubLayer
        sourceComponent: OnboardingHubView {
            theme: overlay.theme
            onboarding: overlay.onboarding
            registry: overlay.registry
            clock: overlay.clock
        }
    }
    Loader {
        objectName: "finaleLayer"
        anchors.fill: parent
        active: overlay.showsFinale
        sourceComponent: OnboardingFinaleView {
            theme: overlay.theme
            onboarding: overlay.onboarding
        }
    }
    // Skip, 10 points left of the settings button, in its band.
    Item {
        objectName: "onboardingSkip"
        visible: overlay.engaged && overlay.onboarding.offersSkip && overlay.settingsFrame !== null
        readonly property point origin: overlay.mapToItem(null, 0, 0)
        x: 0
        y: overlay.settingsFrame ? overlay.settingsFrame.y - origin.y : 0
        width: overlay.settingsFrame ? Math.max(0, overlay.settingsFrame.x - origin.x - 10) : 0
        height: overlay.settingsFrame ? overlay.settingsFrame.height : 0
        PanelLabel {
            id: skipText
            objectName: "onboardingSkipTitle"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: parent.width >= implicitWidth
            theme: overlay.theme
            secondary: true
            wrapMode: Text.NoWrap
            text: overlay.onboarding ? overlay.onboarding.skipTitle : ""
            HoverHandler { id: skipHover }
            ToolTip.text: overlay.onboarding ? overlay.onboarding.skipHelp : ""
            ToolTip.visible: skipHover.hovered
            ToolTip.delay: 600
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: overlay.onboarding.skip()
            }
        }
    }
    OnboardingPresenterView {
        id: presenterView
        // Where its shown part rests; the view draws that part in its own lower right corner.
        readonly property point corner: overlay.onboarding
                                        ? overlay.onboarding.presenterCorner(Qt.rect(0, 0, overlay.width, overlay.height),
                                                                             shownSize, 14, overlay.presenterClear)
                                        : Qt.point(overlay.width - 14 - shownSize.width,
                                                   overlay.height - 14 - shownSize.height)
        x: corner.x + shownSize.width - width
        y: corner.y + shownSize.height - height
        theme: overlay.theme
        onboarding: overlay.shown ? overlay.onboarding : null
    }
}
