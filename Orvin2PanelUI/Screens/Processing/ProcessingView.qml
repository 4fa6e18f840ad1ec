import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The processing screen: "Processing" with the queue's headline, the overall progress while a run
// goes on, the summary of the last run once it has ended, one card per job (or the empty state),
// and the bar's "Stop" / "Start new". The screen object (ProcessingScreen) decides what each card
// is offered and carries the cards' commands out on the queue; stopping a running import or
// organize asks first. Narrow panels use the compact cards. The progress row fades in and out, the
// banner comes down from the top edge as it fades, the list and the empty state cross-fade and a
// card comes and goes scaled at its top edge; with reduce motion all of it lands at once.
Item {
    id: processing
    objectName: "ProcessingView"
    property QtObject theme
    property string currentState
    property QtObject queue
    property QtObject navigator
    property QtObject clock
    // The panel's width class (PanelLayoutWidth.Class: 0 regular, 1 compact, 2 narrow).
    property int layoutWidth: 0
    // The panel's PanelLayoutWidth: whether a change of class runs on the structural spring.
    property QtObject widthClass: null
    readonly property alias screen: screenObject
    readonly property bool isMiniView: layoutWidth === 2
    readonly property bool reduceMotion: theme ? theme.reduceMotion : false
    property bool hasAppeared: false

    // Set once the first frame is up, so the title, the cards and the empty state make their
    // entrance; cards added later find it set and enter with the list's transition alone.
    Timer {
        interval: 16
        running: true
        onTriggered: processing.hasAppeared = true
    }

    ProcessingScreen {
        id: screenObject
        queue: processing.queue
        navigator: processing.navigator
    }

    // The margins follow the width class as Home's do: a class that widened moves them on the
    // structural spring, a narrower one (or any under reduce motion) lands at once.
    WidthClassMotion {
        id: widthMotion
        source: processing.widthClass
        fallback: processing.layoutWidth
        reduceMotion: processing.reduceMotion
    }
    // What comes and goes on the screen. Changes of the run and of its summary ease out over
    // 0.25 s, changes of the list run on the structural spring; with reduce motion nothing of it
    // animates.
    FadeMotion {
        id: progressFade
        shown: screenObject.isProcessing
        reduceMotion: processing.reduceMotion
        stillWithReduceMotion: true
    }
    FadeMotion {
        id: bannerFade
        shown: screenObject.showsSummary
        edge: "top"
        reduceMotion: processing.reduceMotion
        stillWithReduceMotion: true
    }
    FadeMotion {
        id: listFade
        shown: screenObject.jobCount > 0
        duration: PanelMotion.structuralSettleDuration
        reduceMotion: processing.reduceMotion
        stillWithReduceMotion: true
    }
    FadeMotion {
        id: emptyFade
        shown: screenObject.jobCount === 0
        duration: PanelMotion.structuralSettleDuration
        reduceMotion: processing.reduceMotion
        stillWithReduceMotion: true
    }

    Item {
        id: page
        x: widthMotion.shown === 2 ? 26 : 30
        StructuralBehavior on x { animates: widthMotion.animates }
        y: 30
        width: processing.width - 2 * x
        height: processing.height - 60
        // Where the content starts: under the header, following it as the header grows or shrinks
        // (its first height, as it is laid out, taken at once).
        property real headerHeight: header.height
        property bool headerMeasured: false
        MicroFeedbackBehavior on headerHeight {
            duration: 250
            reduceMotion: processing.reduceMotion || !page.headerMeasured
        }

        Column {
            id: header
            width: parent.width
            spacing: 14
            onHeightChanged: if (height > 0 && !page.headerMeasured) Qt.callLater(() => page.headerMeasured = true)
            StaggeredEntrance {
                target: header
                titleOnly: true
                shown: processing.hasAppeared
                reduceMotion: processing.reduceMotion
            }
            // The banner moves up into the place the progress row leaves.
            move: Transition {
                enabled: !processing.reduceMotion
                NumberAnimation {
                    properties: "y"
                    duration: 250
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
                }
            }

            Column {
                spacing: 3
                width: parent.width
                PanelLabel {
                    objectName: "processingTitle"
                    theme: processing.theme
                    text: "Processing"
                    font.pixelSize: 26
                    font.bold: true
                }
                // Its changes roll in over 0.2 s, also with reduce motion.
                NumericText {
                    objectName: "processingHeadline"
                    width: parent.width
                    theme: processing.theme
                    secondary: true
                    reduceMotion: false
                    duration: 200
                    text: screenObject.headline
                }
            }
            Row {
                objectName: "progressRow"
                visible: progressFade.present
                opacity: progressFade.opacity
                width: parent.width
                spacing: 12
                EmberProgressBar {
                    objectName: "overallProgressBar"
                    width: parent.width - percentLabel.width - parent.spacing
                    anchors.verticalCenter: parent.verticalCenter
                    theme: processing.theme
                    value: screenObject.overallProgress
                }
                NumericText {
                    id: percentLabel
                    objectName: "progressPercent"
                    theme: processing.theme
                    secondary: true
                    wrapMode: Text.NoWrap
                    text: screenObject.percentText
                }
            }
            Item {
                objectName: "completionBanner"
                visible: bannerFade.present
                opacity: bannerFade.opacity
                transform: Translate { y: bannerFade.dy }
                width: parent.width
                height: 40
                SurfaceShapeItem {
                    anchors.fill: parent
                    cornerRadius: 12
                    color: Qt.rgba(1, 1, 1, 0.06)
                }
                Row {
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 28
                    spacing: 10
                    PanelIcon {
                        objectName: "completionSymbol"
                        symbol: screenObject.summarySymbol
                        size: 16
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    PanelLabel {
                        objectName: "completionSummary"
                        theme: processing.theme
                        wrapMode: Text.NoWrap
                        elide: Text.ElideRight
                        width: parent.width - 16 - 22 - 3 * parent.spacing
                        text: screenObject.completionSummary
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Item {
                        objectName: "dismissSummary"
                        width: 22
                        height: 22
                        anchors.verticalCenter: parent.verticalCenter
                        Accessible.role: Accessible.Button
                        Accessible.name: "Dismiss summary"
                        PanelIcon { anchors.centerIn: parent; symbol: "xmark"; size: 14 }
                        TapHandler { onTapped: screenObject.acknowledgeSummary() }
                    }
                }
            }
            Item { width: 1; height: 8 }
        }

        Item {
            id: content
            y: page.headerHeight
            width: parent.width
            height: parent.height - y

            ListView {
                id: jobList
                objectName: "jobList"
                OnboardingScrollFollower.followsOnboardingTarget: true
                anchors.fill: parent
                visible: listFade.present
                opacity: listFade.opacity
                clip: true
                spacing: 10
                topMargin: 2
                bottomMargin: 96
                model: screenObject.jobs
                reuseItems: false
                ScrollBar.vertical: ScrollBar {}
                delegate: QueueJobRowView {
                    id: card
                    required property var model
                    required property int index
                    objectName: "jobCard:" + model.title
                    OnboardingAnchor.id: model.isActiveJob ? "processingActiveJob" : ""
                    width: jobList.width
                    // A card comes and goes scaled from its top edge.
                    transformOrigin: Item.Top
                    theme: processing.theme
                    clock: processing.clock
                    card: model
                    isMini: processing.isMiniView
                    StaggeredEntrance {
                        target: card
                        index: card.index + 1
                        shown: processing.hasAppeared
                        reduceMotion: processing.reduceMotion
                    }
                    onCommand: (action) => processing.perform(model.jobId, action)
                }
                // Cards come and go scaled to 0.97 at their top edge and faded, and the others give
                // way, on the structural spring; with reduce motion they come and go at once.
                add: Transition {
                    enabled: !processing.reduceMotion
                    CardSpring { property: "opacity"; from: 0; to: 1 }
                    CardSpring { property: "scale"; from: 0.97; to: 1 }
                }
                remove: Transition {
                    enabled: !processing.reduceMotion
                    CardSpring { property: "opacity"; to: 0 }
                    CardSpring { property: "scale"; to: 0.97 }
                }
                displaced: Transition {
                    enabled: !processing.reduceMotion
                    SpringAnimation {
                        property: "y"
                        spring: PanelMotion.structuralSpring
                        damping: PanelMotion.structuralDamping
                        epsilon: 0.5
                    }
                }
                move: displaced
            }

            Item {
                objectName: "emptyArea"
                anchors.fill: parent
                visible: emptyFade.present
                opacity: emptyFade.opacity
                Column {
                    id: emptyState
                    objectName: "emptyState"
                    StaggeredEntrance {
                        target: emptyState
                        index: 1
                        shown: processing.hasAppeared
                        reduceMotion: processing.reduceMotion
                    }
                    anchors.centerIn: parent
                    spacing: 18
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 68
                        height: 68
                        radius: 18
                        color: processing.theme ? processing.theme.tertiaryFill : "#2effffff"
                        PanelIcon { anchors.centerIn: parent; symbol: "tray"; size: 30 }
                    }
                    Column {
                        spacing: 6
                        anchors.horizontalCenter: parent.horizontalCenter
                        PanelLabel {
                            anchors.horizontalCenter: parent.horizontalCenter
                            theme: processing.theme
                            text: "Your queue is empty"
                            font.pixelSize: 17
                            font.weight: Font.DemiBold
                        }
                        PanelLabel {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: Math.min(360, content.width)
                            horizontalAlignment: Text.AlignHCenter
                            theme: processing.theme
                            secondary: true
                            text: "Exports and imports you add to the queue line up here, ready to run in one click."
                        }
                    }
                    OrvinChromeButton {
                        objectName: "backToHome"
                        anchors.horizontalCenter: parent.horizontalCenter
                        theme: processing.theme
                        text: "Back to Home"
                        symbol: "house"
                        onClicked: screenObject.goHome()
                    }
                }
            }
        }
    }

    BottomNavigationBarView {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        theme: processing.theme
        maxPages: 1
        finalActionLabel: screenObject.finalActionLabel
        hasFinalAction: true
        onFinalAction: screenObject.pressFinalAction()
    }

    OrvinDialogCard {
        id: stopDialog
        objectName: "stopDialog"
        theme: processing.theme
        title: screenObject.stopTitle
        message: screenObject.stopMessage
        buttons: [{ label: "Keep Running", role: "cancel", isDefault: true, action: () => screenObject.keepRunning() },
                  { label: "Stop", role: "destructive", isDefault: false, action: () => screenObject.confirmStop() }]
        onIsPresentedChanged: if (!isPresented) screenObject.dismissStop()
    }
    Connections {
        target: screenObject
        function onStopPendingChanged() { stopDialog.isPresented = screenObject.isStopPending }
    }

    component CardSpring: SpringAnimation {
        spring: PanelMotion.structuralSpring
        damping: PanelMotion.structuralDamping
        epsilon: 0.002
    }

    function perform(id, action) {
        switch (action) {
        case "stop": screenObject.stopJob(id); break
        case "remove": screenObject.removeJob(id); break
        case "resume": screenObject.resumeJob(id); break
        case "moveUp": screenObject.moveUp(id); break
        case "moveDown": screenObject.moveDown(id); break
        case "reveal": screenObject.reveal(id); break
        case "retryRouting": screenObject.retryRouting(id); break
        case "toggleSelection": screenObject.toggleSelection(id); break
        case "removeSelected": screenObject.removeSelected(); break
        }
    }
}
