import QtQuick
import Orvin2.Panel

// The bar along the bottom of the step-by-step screens: the caller's content and a status text on
// the left; the home button, Back, an optional secondary action and the primary action (Return) on
// the right; an optional step indicator centred over it. The bar keeps its own page unless the
// caller passes `currentPage` (>= 0), which it then shows (clamped) and never changes itself: every
// Next and Back is stored and reported through `clicked(page)`. On the last page with a final
// action label and `hasFinalAction`, Next only emits `finalAction`. The rules are BottomBarPages'.
Item {
    id: bar
    objectName: "BottomNavigationBarView"
    OnboardingAnchor.id: "wizardFooter"
    property QtObject theme
    property int maxPages: 0
    property int currentPage: -1
    property var finalActionLabel
    property bool hasFinalAction: false
    property bool isFinalActionDisabled: false
    // Optional functions of a page: its primary label (a string or nothing) and whether it is disabled.
    property var pageActionLabel
    property var isPageActionDisabled
    property string statusText
    property var secondaryActionLabel
    property bool hasSecondaryAction: false
    property bool isSecondaryDisabled: false
    property bool hasExitBack: false
    property bool showsPageIndicator: false
    property bool showsNavigationButton: false
    property bool escapeAsksHome: false
    property Component leadingContent
    // The screen's way home (a PanelHomeExit), or null: the home button leads the right-hand cluster
    // while the screen offers one.
    property QtObject homeExit: null
    signal clicked(int page)
    signal finalAction()
    signal secondaryAction()
    signal exitBack()

    property int indicatorPage: 0
    readonly property var values: ({
        maxPages: maxPages, currentPage: currentPage, indicatorPage: indicatorPage,
        finalActionLabel: finalActionLabel, hasFinalAction: hasFinalAction,
        isFinalActionDisabled: isFinalActionDisabled, showsNavigationButton: showsNavigationButton,
        hasExitBack: hasExitBack, secondaryActionLabel: secondaryActionLabel,
        hasSecondaryAction: hasSecondaryAction, escapeAsksHome: escapeAsksHome
    })
    readonly property var rules: {
        const current = ControlRules.bottomBar(values).current
        const withPage = Object.assign({}, values)
        if (typeof pageActionLabel === "function") withPage.pageActionLabel = pageActionLabel(current)
        if (typeof isPageActionDisabled === "function") withPage.isPageActionDisabled = !!isPageActionDisabled(current)
        return ControlRules.bottomBar(withPage)
    }
    readonly property bool reduceMotion: theme ? theme.reduceMotion : false

    function next() {
        if (primary.enabled === false) return
        if (rules.nextRunsFinalAction) {
            bar.finalAction()
            return
        }
        const target = rules.nextPage
        bar.indicatorPage = target
        bar.clicked(target)
    }
    function back() {
        const target = rules.backPage
        bar.indicatorPage = target
        bar.clicked(target)
    }

    // The step indicator sits centred on the bar, over the row. In a narrow panel the centre may fall
    // on a cluster: the indicator then moves sideways into the free space between the clusters (as
    // near the centre as it can), and when even that space is too small it takes a line of its own
    // above the row, so that it never covers a button or the status text.
    readonly property real stepsGap: 8
    readonly property real stepsMin: content.x + (leading.width > 0 ? leading.width + stepsGap : 0)
    readonly property real stepsMax: content.x + trailing.x - stepsGap - steps.width
    readonly property bool stepsStacked: showsPageIndicator && steps.width > 0 && stepsMin > stepsMax
    readonly property real stepsLine: stepsStacked ? steps.height + 10 : 0

    implicitHeight: content.implicitHeight + 30 + stepsLine
    Accessible.role: Accessible.ToolBar

    // The backdrop hides what the page scrolls under the bar: a translucent one without the blur of
    // the platform's material would leave the page's words sharp among the bar's own.
    Rectangle {
        anchors.fill: parent
        color: bar.theme ? bar.theme.screenSurface : "#262626"
        Rectangle {
            width: parent.width
            height: 1
            color: bar.theme ? bar.theme.divider : "#444444"
        }
    }
    Item {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 26
        anchors.rightMargin: 26
        anchors.topMargin: bar.stepsLine
        implicitHeight: Math.max(leading.implicitHeight, trailing.implicitHeight)

        Row {
            id: leading
            spacing: 10
            anchors.verticalCenter: parent.verticalCenter
            Loader {
                sourceComponent: bar.leadingContent
                active: bar.leadingContent !== null
                anchors.verticalCenter: parent.verticalCenter
            }
            NumericText {
                objectName: "barStatus"
                visible: statusFade.present
                opacity: statusFade.opacity
                FadeMotion { id: statusFade; shown: bar.statusText.length > 0 }
                theme: bar.theme
                secondary: true
                font.pixelSize: 12
                wrapMode: Text.NoWrap
                text: bar.statusText
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Row {
            id: trailing
            spacing: 8
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            BottomBarHomeButton {
                objectName: "barHome"
                theme: bar.theme
                homeExit: bar.homeExit
                anchors.verticalCenter: parent.verticalCenter
            }
            BarIconButton {
                objectName: "barBack"
                visible: backFade.present
                opacity: backFade.opacity
                transform: Translate { x: backFade.dx }
                FadeMotion { id: backFade; shown: bar.rules.backButton !== "hidden"; edge: "trailing"; distance: 24; reduceMotion: bar.reduceMotion }
                theme: bar.theme
                systemImage: "chevron.left"
                name: "Back"
                help: bar.rules.backButton === "exitsFlow" ? "Back to where you were" : "Back to the previous step"
                anchors.verticalCenter: parent.verticalCenter
                onClicked: bar.rules.backButton === "exitsFlow" ? bar.exitBack() : bar.back()
            }
            OrvinChromeButton {
                objectName: "barSecondary"
                visible: secondaryFade.present
                opacity: secondaryFade.opacity
                transform: Translate { x: secondaryFade.dx }
                FadeMotion { id: secondaryFade; shown: bar.rules.showsSecondaryAction; edge: "trailing"; distance: 24; reduceMotion: bar.reduceMotion }
                enabled: !bar.isSecondaryDisabled
                theme: bar.theme
                text: bar.secondaryActionLabel !== undefined ? String(bar.secondaryActionLabel) : ""
                anchors.verticalCenter: parent.verticalCenter
                onClicked: bar.secondaryAction()
            }
            OrvinCTAButton {
                id: primary
                objectName: "barPrimary"
                OnboardingAnchor.id: "wizardCommitBar"
                theme: bar.theme
                enabled: !bar.rules.isTrailingDisabled
                text: bar.rules.trailingLabel
                anchors.verticalCenter: parent.verticalCenter
                onClicked: bar.next()
            }
        }
    }
    Row {
        id: steps
        objectName: "barSteps"
        visible: bar.showsPageIndicator
        x: bar.stepsStacked ? Math.round((bar.width - width) / 2)
                            : Math.round(Math.max(bar.stepsMin, Math.min(bar.stepsMax, (bar.width - width) / 2)))
        y: bar.stepsStacked ? 15 : Math.round((bar.height - height) / 2)
        spacing: 5
        Accessible.role: Accessible.Indicator
        Accessible.name: bar.rules.stepDescription
        Repeater {
            model: bar.showsPageIndicator ? bar.maxPages : 0
            delegate: Rectangle {
                required property int index
                width: 25
                height: 7
                radius: 3.5
                color: bar.theme ? bar.theme.secondaryText : "#99ffffff"
                Rectangle {
                    objectName: "stepFill"
                    height: parent.height
                    radius: parent.radius
                    width: index <= bar.rules.current ? 25 : 0
                    color: bar.theme ? bar.theme.accent : "#ff6b3d"
                    // The fill grows or shrinks from the leading edge on the structural spring.
                    StructuralBehavior on width { reduceMotion: bar.reduceMotion }
                }
            }
        }
    }
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: bar.visible && primary.enabled
        onActivated: bar.next()
    }
    Shortcut {
        sequence: "Escape"
        enabled: bar.visible && bar.rules.backTakesEscape
        onActivated: bar.rules.backButton === "exitsFlow" ? bar.exitBack() : bar.back()
    }
}
