import QtQuick
import QtQuick.Controls
import OrvinEditor.ControlBar
import OrvinEditor.Timeline
import Orvin2.Panel

// The import workspace's editor step: the control bar (between two dividers) over the multitrack
// timeline of the panel's editor engine, clipped to a rounded rectangle. The timeline's "+" opens
// the picker of audio files, its track menu offers "Reorder by Varda Rename" and the import
// categories; the screen (EditSessionScreen) zooms it to fit as tracks arrive, keeps the stored
// track-panel width and shows the notice of files that could not be added.
//
// The zoom belongs to the workspace: it binds `pointsPerSecond` and `verticalZoom` in, and takes
// every change the timeline makes back through zoomEdited().
Item {
    id: view
    objectName: "EditSessionView"
    OnboardingAnchor.id: "workflowEditor"
    property QtObject theme
    // The editor engine's model (MultiTrackEngineModel), the screen, the control bar's model.
    property QtObject engine
    property QtObject screen
    property QtObject controlBar
    // The session load status shown over the timeline (SessionLoadStatusModel).
    property QtObject loadStatus
    property real pointsPerSecond: 25
    property real verticalZoom: 1
    readonly property real minimumZoom: 2
    readonly property real maximumZoom: 750
    readonly property real minimumVerticalZoom: 0.5
    readonly property real maximumVerticalZoom: 4
    // Height kept free at the bottom of the timeline for the workspace's bars, and below the load
    // status's capsule.
    property real bottomInset: 0
    property real hudBottomInset: 0
    // The picker of audio files: an object with show() and a picked(urls) signal. The panel's own
    // picker unless a test hands in another.
    property QtObject filePicker: audioFilesPicker
    readonly property alias timeline: timeline
    signal zoomEdited(real pointsPerSecond, real verticalZoom)

    readonly property color dividerColor: theme ? theme.divider : "#3a3a3a"

    Column {
        id: controlSurface
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        spacing: 0
        Rectangle { width: parent.width; height: 1; color: view.dividerColor }
        MultiTrackControlBar {
            id: controlBarView
            width: parent.width
            model: view.controlBar
            foreground: view.theme ? view.theme.primaryText : "#f2f2f5"
            secondaryForeground: view.theme ? view.theme.secondaryText : "#8cf2f2f5"
            accent: view.theme ? view.theme.accent : "#ff6b3d"
            material: view.theme ? view.theme.screenSurface : "#262626"
            reduceMotion: view.theme ? view.theme.reduceMotion : false
        }
        Rectangle { width: parent.width; height: 1; color: view.dividerColor }
    }
    // The bar's control frames and the first track header's, as one map, for the tour's spotlights.
    function reportControlFrames() {
        if (view.screen) view.screen.reportControlFrames(Object.assign({}, controlBarView.controlFrames, timeline.host.controlFrames))
    }
    Connections {
        target: controlBarView
        function onControlFramesChanged() { view.reportControlFrames() }
    }

    Rectangle {
        id: editorSurface
        objectName: "editorSurface"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: controlSurface.bottom
        anchors.topMargin: 12
        anchors.bottom: parent.bottom
        radius: 6
        clip: true
        color: "transparent"

        MultiTrackView {
            id: timeline
            objectName: "multiTrackView"
            anchors.fill: parent
            host.engineModel: view.engine
            host.pointsPerSecond: view.pointsPerSecond
            host.verticalZoom: view.verticalZoom
            host.minimumZoom: view.minimumZoom
            host.maximumZoom: view.maximumZoom
            host.minimumVerticalZoom: view.minimumVerticalZoom
            host.maximumVerticalZoom: view.maximumVerticalZoom
            host.zoomToFitTick: view.screen ? view.screen.zoomToFitTick : 0
            host.trackCategories: view.screen ? view.screen.trackCategories : []
            host.trackMenuTitles: view.screen ? [view.screen.reorderActionTitle] : []
            host.trackPanelWidth: view.screen ? view.screen.trackPanelWidth : 200
            host.keyBindings: view.screen ? view.screen.keyBindings : undefined
            host.drawsMinMax: view.screen ? view.screen.drawsMinMax : false
            host.canAddTrack: view.screen !== null
            host.allowsClipMoves: false
            host.bottomContentInset: view.bottomInset
            // The panel is dark.
            host.dark: true
            host.reduceMotion: view.theme ? view.theme.reduceMotion : false
        }
        Connections {
            target: timeline.host
            function onZoomChanged() { view.zoomEdited(timeline.host.pointsPerSecond, timeline.host.verticalZoom) }
            function onTrackPanelWidthEdited(width) { if (view.screen) view.screen.trackPanelWidth = width }
            function onTrackMenuActionChosen(title, trackId) {
                if (view.screen && title === view.screen.reorderActionTitle) view.screen.reorderByVardaRename()
            }
            function onAddTrackRequested() { if (view.filePicker) view.filePicker.show() }
            function onSelectingRange(active, start, end) { if (view.screen) view.screen.reportSelectingRange(active, start, end) }
            function onControlFramesChanged() { view.reportControlFrames() }
        }

        // The guided tour's targets on the timeline: the track headers and the lanes. Neither
        // draws nor takes a click.
        Item {
            objectName: "trackHeadersAnchor"
            OnboardingAnchor.id: "vizTrackHeaders"
            x: 6
            y: 6
            width: Math.max(56, timeline.host.trackPanelWidth - 6)
            height: Math.max(160, timeline.height - view.bottomInset + 49)
        }
        Item {
            objectName: "timelineAnchor"
            OnboardingAnchor.id: "vizTimeline"
            x: Math.max(70, timeline.host.trackPanelWidth + 10)
            width: Math.max(0, timeline.width - x)
            height: timeline.height
        }

        SessionLoadStatusView {
            anchors.fill: parent
            theme: view.theme
            status: view.loadStatus
            bottomInset: view.hudBottomInset
        }

        // The files an addition could not decode, named once, until dismissed.
        Rectangle {
            objectName: "editorLoadNotice"
            visible: view.screen !== null && view.screen.showsNotice
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: view.bottomInset + 12
            width: Math.min(parent.width - 40, noticeColumn.implicitWidth + 56)
            height: noticeColumn.implicitHeight + 20
            radius: 10
            color: view.theme ? view.theme.settingsSurface : "#2a2a2a"
            border.color: view.dividerColor
            Column {
                id: noticeColumn
                x: 14
                y: 10
                width: parent.width - 48
                spacing: 4
                PanelLabel {
                    objectName: "editorLoadNoticeTitle"
                    width: parent.width
                    text: view.screen ? view.screen.noticeTitle : ""
                    font.weight: Font.DemiBold
                    theme: view.theme
                }
                PanelLabel {
                    objectName: "editorLoadNoticeMessage"
                    width: parent.width
                    text: view.screen ? view.screen.noticeMessage : ""
                    wrapMode: Text.Wrap
                    theme: view.theme
                    secondary: true
                }
            }
            ToolButton {
                objectName: "editorLoadNoticeDismiss"
                anchors.right: parent.right
                anchors.top: parent.top
                width: 26
                height: 26
                text: "\u2715"
                Accessible.name: "Dismiss"
                onClicked: view.screen.dismissNotice()
            }
        }
    }

    PanelFilePicker {
        id: audioFilesPicker
        objectName: "AudioFilesPicker"
        title: "Choose Audio Files"
        theme: view.theme
        nameFilters: ControlRules.pickerPatterns(["audio/*"])
        startFolder: view.screen ? view.screen.pickerFolder : ""
    }
    Connections {
        target: view.filePicker
        function onPicked(urls) { if (view.screen) view.screen.addFiles(urls) }
    }
    // Undo and redo of the editor's edits, from anywhere in the workspace window: the screen
    // publishes its undo state while the editor shows in the active window.
    readonly property bool hasWindowFocus: visible && Window.active
    onHasWindowFocusChanged: if (view.screen) view.screen.setFocused(hasWindowFocus)
    onScreenChanged: if (view.screen) view.screen.setFocused(hasWindowFocus)
    readonly property QtObject timelineUndo: view.screen ? view.screen.timelineUndo : null
    Shortcut {
        sequences: ["Ctrl+Z"]
        enabled: view.timelineUndo !== null && view.timelineUndo.canUndo
        onActivated: view.timelineUndo.undo()
    }
    Shortcut {
        sequences: ["Ctrl+Shift+Z"]
        enabled: view.timelineUndo !== null && view.timelineUndo.canRedo
        onActivated: view.timelineUndo.redo()
    }
    // The timeline takes the keys (Space, Return, the editing shortcuts) whenever the step shows.
    onVisibleChanged: if (visible) timeline.host.forceActiveFocus()
    Component.onCompleted: {
        if (view.screen) view.screen.appeared()
        if (view.screen) view.screen.setFocused(hasWindowFocus)
        if (visible) timeline.host.forceActiveFocus()
    }
}
