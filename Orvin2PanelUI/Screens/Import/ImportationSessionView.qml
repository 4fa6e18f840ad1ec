import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The import and organize workspace: the editor step and the session settings step, moved between
// with the bottom bar (whose last step's button reads "Import" or "Organize", disabled with the reason
// as its status while the run cannot start), the editor's zoom controls floating above the bar, and
// the confirmation card before a run. It holds no import state: the run (`run`, ImportRun) decides
// when a run may start and runs it, the session settings screen (`settingsScreen`) keeps the model in
// step, and the navigation holds the step shown.
Item {
    id: workspace
    objectName: "ImportationSessionView"
    property QtObject theme
    property QtObject navigation
    property string layoutWidth: "regular"
    // Whether the latest change of `layoutWidth` runs animated (the window's width class says so).
    property bool layoutAnimates: true
    property QtObject run: null
    property QtObject settingsScreen: null
    // The editor engine (its `tracks`, `gridMode` and `stop()`), when there is one.
    property QtObject engine: null
    // The workspace's way home (a PanelHomeExit) for the bar's home button, or null.
    property QtObject homeExit: null
    // The editor step's screen (EditSessionScreen), its control bar (ControlBarModel) and its
    // session load status (SessionLoadStatusModel), when there are.
    property QtObject editSession: null
    property QtObject controlBar: null
    property QtObject loadStatus: null
    // The walkthrough (PanelOnboardingRoot), or null: while it walks a block the steps only fade.
    property QtObject onboarding: null
    // The window takes Escape for itself (the workflow sheet asks to leave): the bar's Back then
    // answers no key.
    property bool escapeAsksHome: false

    property real pointsPerSecond: 25
    property real verticalZoom: 1.0
    // The zoom sliders' ticks so far: there is no haptic device here, so they are only counted.
    property int zoomTicks: 0
    readonly property real minimumZoom: 2
    readonly property real maximumZoom: 750
    readonly property real minimumVerticalZoom: 0.5
    readonly property real maximumVerticalZoom: 4

    readonly property string subScreen: navigation ? navigation.importSubScreen : "editor"
    readonly property string currentState: navigation ? navigation.currentState : "import"
    readonly property bool onSettings: subScreen === "sessionSettings"
    readonly property string modeLabel: currentState === "import" ? "Import" : "Organize"
    readonly property bool reduceMotion: theme ? theme.reduceMotion : false
    // A step comes in from its edge as it fades (the editor from the leading edge, the session
    // settings from the trailing one, each moving by its own width), on the structural animation of
    // the step change; it only fades with reduce motion or while the walkthrough walks a block, so the
    // tour's targets do not slide under its spotlight.
    readonly property bool stepsOnlyFade: reduceMotion || (onboarding !== null && onboarding.walking === true)
    readonly property int trackCount: engine && engine.tracks ? engine.tracks.length : 0
    // The bottom space the steps keep free for the bar (never below 0).
    readonly property real reservedBottomInset: Math.max(0, bottomStack.height)

    StoredSetting {
        id: linkedBPM
        objectName: "linkedBPM"
        suite: typeof panel !== "undefined" && panel && panel.settingsDomain ? panel.settingsDomain : ""
        key: "Orvin2.settings.linkedBPM"
        defaultValue: true
    }

    function showStep(page) {
        if (workspace.engine && workspace.engine.stop) workspace.engine.stop()
        if (workspace.navigation) workspace.navigation.showImportSubScreen(page === 1 ? "sessionSettings" : "editor")
    }

    // The editor step.
    Item {
        id: editorPage
        objectName: "editorStep"
        anchors.fill: parent
        visible: editorMotion.present
        // A step on its way out takes no input (and gives up the keyboard) while it fades.
        enabled: editorMotion.shown
        opacity: editorMotion.opacity
        transform: Translate { x: editorMotion.dx }
        FadeMotion {
            id: editorMotion
            objectName: "editorStepMotion"
            shown: !workspace.onSettings
            edge: "leading"
            distance: editorPage.width
            duration: PanelMotion.structuralSettleDuration
            reduceMotion: workspace.stepsOnlyFade
        }
        EditSessionView {
            id: editSessionView
            anchors.fill: parent
            theme: workspace.theme
            engine: workspace.engine
            screen: workspace.editSession
            controlBar: workspace.controlBar
            loadStatus: workspace.loadStatus
            pointsPerSecond: workspace.pointsPerSecond
            verticalZoom: workspace.verticalZoom
            bottomInset: workspace.reservedBottomInset
            hudBottomInset: bar.height + 20
            onZoomEdited: (pointsPerSecond, verticalZoom) => {
                workspace.pointsPerSecond = pointsPerSecond
                workspace.verticalZoom = verticalZoom
            }
        }
    }
    // The session settings step, made when it comes and dropped once it has gone.
    Loader {
        id: settingsPage
        objectName: "sessionSettingsStep"
        anchors.fill: parent
        anchors.leftMargin: 26
        anchors.rightMargin: 26
        anchors.topMargin: 18
        active: settingsMotion.present
        visible: active
        enabled: settingsMotion.shown
        opacity: settingsMotion.opacity
        transform: Translate { x: settingsMotion.dx }
        FadeMotion {
            id: settingsMotion
            objectName: "settingsStepMotion"
            shown: workspace.onSettings
            edge: "trailing"
            distance: settingsPage.width
            duration: PanelMotion.structuralSettleDuration
            reduceMotion: workspace.stepsOnlyFade
        }
        sourceComponent: ProToolsImportSessionView {
            theme: workspace.theme
            screen: workspace.settingsScreen
            typeScreen: workspace.currentState === "organize" ? "organize" : "import"
            bottomInset: workspace.reservedBottomInset
            layoutWidth: workspace.layoutWidth
            layoutAnimates: workspace.layoutAnimates
            gridMusical: workspace.engine ? workspace.engine.gridMode === "musical" : false
        }
    }

    Column {
        id: bottomStack
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        spacing: 0
        // The zoom controls, on the editor step only: they rise from behind the bar as they fade in
        // and sink behind it as they fade out (a fade alone with reduce motion). Their room above
        // the bar goes with the step at once; they keep their place while they leave.
        Item {
            width: parent.width
            height: zoomMotion.shown ? zoomPanel.height + 8 : 0
            Rectangle {
                id: zoomPanel
                objectName: "zoomPanel"
                visible: zoomMotion.present
                opacity: zoomMotion.opacity
                transform: Translate { y: zoomMotion.dy }
                FadeMotion {
                    id: zoomMotion
                    objectName: "zoomPanelMotion"
                    shown: !workspace.onSettings
                    edge: "bottom"
                    distance: zoomPanel.height + 8
                    duration: PanelMotion.structuralSettleDuration
                    reduceMotion: workspace.reduceMotion
                }
                anchors.right: parent.right
                anchors.rightMargin: 15
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 8
                width: zoomRow.width + 18
                height: 22 + 8
                radius: 12
                color: workspace.theme ? Qt.rgba(workspace.theme.settingsSurface.r, workspace.theme.settingsSurface.g,
                                                 workspace.theme.settingsSurface.b, 0.92) : "#e01f1f1f"
                Row {
                    id: zoomRow
                    anchors.centerIn: parent
                    spacing: 8
                    height: 22
                    PanelIcon { symbol: "arrow.left.and.right"; size: 12; opacity: 0.7; anchors.verticalCenter: parent.verticalCenter }
                    PanelSlider {
                        objectName: "horizontalZoom"
                        theme: workspace.theme
                        fill: workspace.theme ? workspace.theme.secondaryText : "gray"
                        width: 150
                        anchors.verticalCenter: parent.verticalCenter
                        from: workspace.minimumZoom
                        to: workspace.maximumZoom
                        value: workspace.pointsPerSecond
                        onMoved: {
                            workspace.zoomTicks += ImportScreensKit.zoomTicks(false, from, to, workspace.pointsPerSecond, value)
                            workspace.pointsPerSecond = value
                        }
                    }
                    PanelIcon { symbol: "arrow.up.and.down"; size: 12; opacity: 0.7; anchors.verticalCenter: parent.verticalCenter }
                    PanelSlider {
                        objectName: "verticalZoom"
                        theme: workspace.theme
                        fill: workspace.theme ? workspace.theme.secondaryText : "gray"
                        width: 90
                        anchors.verticalCenter: parent.verticalCenter
                        from: workspace.minimumVerticalZoom
                        to: workspace.maximumVerticalZoom
                        value: workspace.verticalZoom
                        onMoved: {
                            workspace.zoomTicks += ImportScreensKit.zoomTicks(true, from, to, workspace.verticalZoom, value)
                            workspace.verticalZoom = value
                        }
                    }
                }
            }
        }
        BottomNavigationBarView {
            id: bar
            objectName: "importBar"
            width: parent.width
            theme: workspace.theme
            homeExit: workspace.homeExit
            maxPages: 2
            currentPage: workspace.onSettings ? 1 : 0
            finalActionLabel: workspace.modeLabel
            hasFinalAction: true
            isFinalActionDisabled: workspace.trackCount === 0 || !workspace.run || !workspace.run.canRun
            // The wrong session open in Pro Tools is said on both steps; the rest only where they are fixed.
            statusText: !workspace.run ? "" : workspace.onSettings ? workspace.run.commitBlockReason
                                                                   : workspace.run.sessionMismatch
            showsPageIndicator: true
            showsNavigationButton: true
            escapeAsksHome: workspace.escapeAsksHome
            onClicked: (page) => workspace.showStep(page)
            onFinalAction: if (workspace.run) workspace.run.requestRun()
        }
    }

    // The confirmation before a run: a modal sheet over the workspace. While it asks it holds the
    // keyboard (Return confirms, Escape keeps editing) and the dimmed window behind it takes no click,
    // so neither the bar's Return and Escape nor a click reaches the steps under the card.
    Popup {
        id: confirmationSheet
        objectName: "importConfirmationSheet"
        readonly property bool asks: workspace.run !== null && workspace.run.isConfirmingImport
        onAsksChanged: asks ? open() : close()
        Component.onCompleted: if (asks) open()
        modal: true
        focus: true
        closePolicy: Popup.NoAutoClose
        anchors.centerIn: parent
        padding: 0
        background: null
        Overlay.modal: DialogScrim {}
        contentItem: PanelImportConfirmation {
            focus: true
            maximumHeight: workspace.height - 40
            theme: workspace.theme
            title: workspace.run ? workspace.run.confirmationTitle : ""
            message: workspace.run ? workspace.run.confirmationMessage : ""
            primaryTitle: workspace.run ? workspace.run.confirmationPrimaryTitle : ""
            onConfirmed: workspace.run.confirm()
            onCancelled: workspace.run.cancel()
        }
    }
}
