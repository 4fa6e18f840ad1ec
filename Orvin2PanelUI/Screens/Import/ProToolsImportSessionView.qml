import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Orvin2.Panel

// The session settings step of the import and organize workspace: the "Import Session Data" column
// (template tracks, placement, destination on import, sample rate when files differ) beside the
// routing list in the regular width class, above it otherwise. What it does while shown lives in
// `screen` (ImportSessionSettingsScreen): appear() on showing, disappear() on leaving or when its window
// hides; every choice lives in the import model (`screen.viewModel`). Without a screen it shows nothing.
Item {
    id: settings
    objectName: "ProToolsImportSessionView"
    property QtObject theme
    property QtObject screen
    // "import" or "organize".
    property string typeScreen: "import"
    property real bottomInset: 0
    // "regular", "compact" or "narrow".
    property string layoutWidth: "regular"
    // The editor's grid is musical: the spot position may be typed in bars and beats.
    property bool gridMusical: false
    // Whether the host runs the latest change of `layoutWidth` animated: the two layouts then
    // cross-fade; otherwise (and with reduce motion) one takes the other's place at once.
    property bool layoutAnimates: true

    readonly property QtObject viewModel: screen ? screen.viewModel : null
    readonly property bool sideBySide: layoutWidth === "regular"
    readonly property bool reduceMotion: theme ? theme.reduceMotion : false
    readonly property bool layoutSwapsAtOnce: reduceMotion || !layoutAnimates
    readonly property var words: ImportScreensKit.routingWords(viewModel ? viewModel.destinationKind : 0)
    readonly property bool picksRoutes: viewModel ? viewModel.destinationKind === 0 : true
    // The row to bring back into view when the layout flips.
    property string rowToRestore

    // Made and given its inputs: only a later change of the width class is a flip of the layout.
    property bool completed: false
    // The step's reads follow its window too: hiding a window changes no item's `visible`, so a hide
    // of the window it shows in ends them, and that window's next show starts them again. Only a
    // window seen to hide counts as hidden: one not up yet (or just coming up) never stops a read,
    // so the first show always reads.
    readonly property QtObject hostWindow: Window.window
    property bool hiddenWithWindow: false
    function appearIfShown() { if (screen && visible && !hiddenWithWindow) screen.appear() }
    function followWindow() {
        if (!hostWindow) return
        if (!hostWindow.visible) {
            if (hiddenWithWindow) return
            hiddenWithWindow = true
            if (screen && visible) screen.disappear()
        } else if (hiddenWithWindow) {
            hiddenWithWindow = false
            appearIfShown()
        }
    }
    Connections {
        target: settings.hostWindow
        function onVisibleChanged() { settings.followWindow() }
    }
    // Moved into a window that shows: that window's showing is what counts.
    onHostWindowChanged: if (hiddenWithWindow && hostWindow && hostWindow.visible) followWindow()
    Component.onCompleted: {
        completed = true
        appearIfShown()
    }
    onScreenChanged: appearIfShown()
    Component.onDestruction: if (screen) screen.disappear()
    onVisibleChanged: visible ? appearIfShown() : (screen ? screen.disappear() : undefined)
    onSideBySideChanged: {
        if (!screen || !completed) return
        rowToRestore = screen.rowToKeepInView()
        // The new layout's items exist on the next turn: bring back the focus and the row then.
        Qt.callLater(settings.restoreAfterFlip)
    }
    // The entry that last held the keyboard focus ("spotPosition"), kept when the focus leaves.
    property string rememberedFocus
    function visibleNamed(from, name) {
        const pending = [from]
        while (pending.length > 0) {
            const each = pending.pop()
            if (each.objectName === name && each.visible) return each
            for (let index = 0; index < each.children.length; ++index) pending.push(each.children[index])
        }
        return null
    }
    function restoreAfterFlip() {
        if (settings.rememberedFocus === "spotPosition") {
            const field = settings.visibleNamed(settings, "spotPositionField")
            if (field) field.forceActiveFocus()
        }
        const list = settings.sideBySide ? routeTracksCard : stackedColumns
        const index = settings.screen && settings.rowToRestore.length > 0 ? settings.screen.rowIndex(settings.rowToRestore) : -1
        if (index >= 0) {
            list.keepsTop = false
            list.positionViewAtIndex(index, ListView.Beginning)
        }
    }

    // ---- The "Import Session Data" column --------------------------------------------------
    Component {
        id: importSessionData
        Column {
            spacing: 18
            width: parent ? parent.width : 0
            Column {
                width: parent.width
                spacing: 4
                PanelLabel { theme: settings.theme; font.pixelSize: 20; font.weight: Font.DemiBold; text: "Import Session Data" }
                PanelLabel {
                    theme: settings.theme; secondary: true; width: parent.width; font.pixelSize: 12
                    text: "Where it lands in time and in the track layout, plus processing."
                }
            }
            CardSessionView {
                objectName: "templateTracksCard"
                theme: settings.theme
                width: parent.width
                title: "Template Tracks"
                Column {
                    width: parent.width
                    spacing: 8
                    Item {
                        width: parent.width
                        height: templateSwitch.height
                        PanelLabel {
                            theme: settings.theme; anchors.verticalCenter: parent.verticalCenter
                            font.pixelSize: 12; font.weight: Font.Medium; text: "Import Template Tracks"
                        }
                        PanelSwitch {
                            id: templateSwitch
                            objectName: "importTemplateTracksSwitch"
                            anchors.right: parent.right
                            enabled: settings.screen ? settings.screen.templateIsSet : false
                            checked: enabled && settings.viewModel ? settings.viewModel.importsTemplateTracks : false
                            Accessible.name: "Import template tracks"
                            onToggled: if (settings.viewModel) settings.viewModel.importsTemplateTracks = checked
                        }
                    }
                    PanelLabel {
                        theme: settings.theme; secondary: true; width: parent.width; font.pixelSize: 12
                        text: settings.screen && settings.screen.templateIsSet
                              ? "Bring the template’s tracks into the session first. Only the ones it lacks are added. Set the template in Settings."
                              : "No template set. Choose one in Settings."
                    }
                }
            }
            CardSessionView {
                id: placementCard
                objectName: "placementCard"
                OnboardingAnchor.id: "importPlacement"
                theme: settings.theme
                width: parent.width
                title: "Placement"
                // Once where or how the tracks land has changed, the card takes its new height on the
                // structural spring and the cards below it follow (at once with reduce motion); its
                // first measurement lands at once. The height is written rather than bound, so that
                // the spring knows whether to run before it is asked to take a change.
                property bool measured: false
                property bool choiceMoved: false
                property bool springs: false
                StructuralBehavior on height { animates: placementCard.springs; reduceMotion: settings.reduceMotion }
                function place() {
                    springs = measured && choiceMoved
                    height = implicitHeight
                    // A card whose content has been laid out is taller than its padding.
                    if (implicitHeight > 32) measured = true
                }
                onImplicitHeightChanged: place()
                Component.onCompleted: place()
                Column {
                    id: placement
                    width: parent.width
                    spacing: 10
                    // The sections below a changed choice glide to their new places.
                    move: StructuralMove { reduceMotion: settings.reduceMotion }
                    readonly property QtObject vm: settings.viewModel
                    readonly property int importType: vm ? vm.importType : 0
                    readonly property int placeTracks: vm ? vm.placeTracksType : 0
                    readonly property bool canPlaceBelow: vm ? vm.placeTracksOptions.length > 3 : false
                    onImportTypeChanged: if (placementCard.measured) placementCard.choiceMoved = true
                    onPlaceTracksChanged: if (placementCard.measured) placementCard.choiceMoved = true

                    OrvinPicker {
                        objectName: "importAtPicker"
                        OnboardingAnchor.id: "importPlacementImportAt"
                        width: parent.width
                        theme: settings.theme
                        layoutWidth: settings.layoutWidth
                        title: "Import At"
                        items: [0, 1, 2, 3]
                        itemTitle: function(value) { return ImportScreensKit.importAtLabel(value) }
                        selectedItem: parent.importType
                        onPicked: (item) => { if (parent.vm) parent.vm.importType = item }
                    }
                    // Selection
                    Column {
                        visible: selectionFade.present
                        opacity: selectionFade.opacity
                        transform: Translate { y: selectionFade.dy }
                        width: parent.width
                        spacing: 10
                        Rectangle { width: parent.width; height: 1; color: settings.theme ? settings.theme.divider : "#33ffffff" }
                        FadeMotion { id: selectionFade; shown: placement.importType === 1; edge: "top"; reduceMotion: settings.reduceMotion }
                        InlineWarningLabel {
                            objectName: "selectionReadFailure"
                            x: 15; width: parent.width - 15
                            theme: settings.theme
                            visible: settings.viewModel && settings.viewModel.didTimelineSelectionReadFail
                            message: "Couldn't read the Pro Tools selection — open the session you want to import into, or pick another placement."
                        }
                        Item {
                            x: 15; width: parent.width - 15; height: 20
                            visible: settings.viewModel && !settings.viewModel.didTimelineSelectionReadFail && settings.viewModel.timelineSelection.length > 0
                            PanelLabel { theme: settings.theme; text: "Selection"; anchors.verticalCenter: parent.verticalCenter }
                            PanelLabel {
                                objectName: "selectionRange"
                                theme: settings.theme; secondary: true; anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter; wrapMode: Text.NoWrap
                                text: settings.viewModel ? settings.viewModel.timelineSelection : ""
                            }
                        }
                        InlineWarningLabel {
                            x: 15; width: parent.width - 15
                            theme: settings.theme
                            visible: settings.viewModel && !settings.viewModel.didTimelineSelectionReadFail && settings.viewModel.timelineSelection.length === 0
                            message: "No range selected in Pro Tools — the import lands at the edit cursor."
                        }
                    }
                    // Marker
                    Column {
                        visible: markerFade.present
                        opacity: markerFade.opacity
                        transform: Translate { y: markerFade.dy }
                        width: parent.width
                        spacing: 10
                        readonly property var markers: settings.viewModel ? settings.viewModel.markers : []
                        Rectangle { width: parent.width; height: 1; color: settings.theme ? settings.theme.divider : "#33ffffff" }
                        FadeMotion { id: markerFade; shown: placement.importType === 2; edge: "top"; reduceMotion: settings.reduceMotion }
                        InlineWarningLabel {
                            x: 15; width: parent.width - 15
                            theme: settings.theme
                            visible: parent.markers.length === 0
                            message: "This session has no markers — nothing to spot to."
                        }
                        OrvinPicker {
                            objectName: "markerPicker"
                            x: 15; width: parent.width - 15
                            visible: parent.markers.length > 0
                            theme: settings.theme
                            layoutWidth: settings.layoutWidth
                            title: "Marker"
                            items: parent.markers.map(marker => marker.number)
                            itemTitle: function(number) {
                                const marker = parent.markers.find(each => each.number === number)
                                return marker ? marker.displayName : "No marker"
                            }
                            selectedItem: settings.viewModel ? settings.viewModel.selectedMarkerNumber : -1
                            onPicked: (item) => { if (settings.viewModel) settings.viewModel.selectedMarkerNumber = item }
                        }
                        InlineWarningLabel {
                            x: 15; width: parent.width - 15
                            theme: settings.theme
                            visible: parent.markers.length > 0 && settings.viewModel && settings.viewModel.restoredPositionWithoutMarker.length > 0
                            message: "No marker at " + (settings.viewModel ? settings.viewModel.restoredPositionWithoutMarker : "")
                                     + " in this session — the import will land at " + "that position. Pick a marker to change it."
                        }
                    }
                    // Spot
                    Column {
                        visible: spotFade.present
                        opacity: spotFade.opacity
                        transform: Translate { y: spotFade.dy }
                        width: parent.width
                        spacing: 10
                        Rectangle { width: parent.width; height: 1; color: settings.theme ? settings.theme.divider : "#33ffffff" }
                        FadeMotion { id: spotFade; shown: placement.importType === 3; edge: "top"; reduceMotion: settings.reduceMotion }
                        Loader {
                            x: 15; width: parent.width - 15
                            // A new entry each time the section shows, so its format is inferred again.
                            active: parent.visible
                            sourceComponent: SpotPositionField {
                                theme: settings.theme
                                position: settings.viewModel ? settings.viewModel.spotPosition : ""
                                bpm: settings.viewModel ? settings.viewModel.editorTempoBPM : 120
                                beatsPerBar: settings.viewModel ? settings.viewModel.editorBeatsPerBar : 4
                                noteValue: settings.viewModel ? settings.viewModel.editorNoteValue : 4
                                offersBarsBeats: settings.gridMusical
                                onPositionWritten: (text) => { if (settings.viewModel) settings.viewModel.spotPosition = text }
                                onActiveFocusChanged: if (activeFocus) settings.rememberedFocus = "spotPosition"
                            }
                        }
                    }
                    Rectangle { width: parent.width; height: 1; color: settings.theme ? settings.theme.divider : "#33ffffff" }
                    OrvinPicker {
                        objectName: "placeTracksPicker"
                        OnboardingAnchor.id: "importPlacementTracks"
                        width: parent.width
                        theme: settings.theme
                        layoutWidth: settings.layoutWidth
                        title: "Place Tracks"
                        items: settings.viewModel ? settings.viewModel.placeTracksOptions.map(option => option.value) : [0, 1, 2]
                        itemTitle: function(value) { return ImportScreensKit.placeTracksLabel(value) }
                        selectedItem: parent.placeTracks
                        onPicked: (item) => { if (parent.vm) parent.vm.placeTracksType = item }
                    }
                    PanelLabel {
                        objectName: "belowATrackNote"
                        x: 15; width: parent.width - 15
                        visible: !parent.canPlaceBelow
                        theme: settings.theme; secondary: true; font.pixelSize: 11
                        text: "“Below a Track” needs an open Pro Tools session to read its tracks from."
                    }
                    // Below a Track
                    Column {
                        visible: belowFade.present
                        opacity: belowFade.opacity
                        transform: Translate { y: belowFade.dy }
                        width: parent.width
                        spacing: 10
                        readonly property var anchors_: settings.viewModel ? settings.viewModel.sessionPlacementAnchors : []
                        readonly property bool loading: settings.viewModel ? settings.viewModel.isLoadingPlacementAnchors : false
                        readonly property string failure: settings.viewModel ? settings.viewModel.placementAnchorError : ""
                        Rectangle { width: parent.width; height: 1; color: settings.theme ? settings.theme.divider : "#33ffffff" }
                        FadeMotion { id: belowFade; shown: placement.placeTracks === 3; edge: "top"; reduceMotion: settings.reduceMotion }
                        Row {
                            x: 15; width: parent.width - 15
                            spacing: 8
                            visible: parent.anchors_.length > 0
                            OrvinPicker {
                                objectName: "anchorPicker"
                                width: parent.width - (spinner.visible ? spinner.width + 8 : 0)
                                theme: settings.theme
                                layoutWidth: settings.layoutWidth
                                title: "Tracks"
                                items: parent.parent.anchors_.map(anchor => anchor.name)
                                itemTitle: function(name) {
                                    const anchor = parent.parent.anchors_.find(each => each.name === name)
                                    return anchor ? ImportScreensKit.anchorTitle(anchor.name, anchor.kind) : "No track"
                                }
                                selectedItem: settings.viewModel ? settings.viewModel.selectedPlacementAnchor : ""
                                onPicked: (item) => { if (settings.viewModel) settings.viewModel.selectedPlacementAnchor = item }
                            }
                            PanelSpinner {
                                id: spinner
                                visible: parent.parent.loading
                                running: visible
                                width: 16; height: 16
                                ToolTip.text: "Re-reading this session’s tracks — the list below it is the last one read."
                                ToolTip.visible: spinnerHover.hovered
                                HoverHandler { id: spinnerHover }
                            }
                        }
                        PanelLabel {
                            x: 15; width: parent.width - 15
                            visible: parent.anchors_.length === 0 && parent.loading
                            theme: settings.theme; secondary: true; font.pixelSize: 12
                            text: "Reading this session’s tracks…"
                        }
                        InlineWarningLabel {
                            objectName: "anchorWarning"
                            x: 15; width: parent.width - 15
                            theme: settings.theme
                            visible: parent.anchors_.length === 0 && !parent.loading
                            message: parent.failure.length > 0 ? parent.failure
                                                               : "This session has no tracks to place under — pick another placement."
                        }
                    }
                }
            }
            CardSessionView {
                objectName: "destinationCard"
                OnboardingAnchor.id: "importDestination"
                visible: settings.typeScreen === "import"
                theme: settings.theme
                width: parent.width
                title: "Destination"
                Column {
                    width: parent.width
                    spacing: 12
                    PanelLabel { theme: settings.theme; font.pixelSize: 12; font.weight: Font.DemiBold; text: "Current Session" }
                    PanelLabel {
                        objectName: "destinationPrompt"
                        visible: !(settings.screen && settings.screen.hasSession)
                        theme: settings.theme; secondary: true; font.pixelSize: 12
                        text: "Open a session in Pro Tools to import audio."
                    }
                    Row {
                        objectName: "destinationSession"
                        OnboardingAnchor.id: "importDestinationPicker"
                        visible: settings.screen !== null && settings.screen.hasSession
                        width: parent.width
                        spacing: 6
                        PanelIcon { symbol: "checkmark.circle"; size: 12; opacity: 0.7; anchors.verticalCenter: parent.verticalCenter }
                        PanelLabel {
                            objectName: "destinationLine"
                            theme: settings.theme; secondary: true; font.pixelSize: 12
                            width: parent.width - 18
                            wrapMode: Text.NoWrap
                            elide: Text.ElideMiddle
                            text: "Importing into “" + (settings.screen ? settings.screen.sessionName : "") + "” session"
                        }
                    }
                }
            }
            CardSessionView {
                id: rateCard
                objectName: "sampleRateCard"
                readonly property var notice: settings.screen ? settings.screen.sampleRateNotice : ({})
                visible: notice.text !== undefined
                theme: settings.theme
                width: parent.width
                title: "Sample Rate"
                Item {
                    width: parent.width
                    height: rateCard.notice.warns ? hazard.implicitHeight : conversion.implicitHeight
                    InlineWarningLabel {
                        id: hazard
                        width: parent.width
                        visible: rateCard.notice.warns === true
                        theme: settings.theme
                        message: rateCard.notice.text || ""
                    }
                    PanelLabel {
                        id: conversion
                        width: parent.width
                        visible: rateCard.notice.warns === false
                        theme: settings.theme; secondary: true; font.pixelSize: 12
                        text: rateCard.notice.text || ""
                    }
                }
            }
        }
    }

    // ---- The routing column ------------------------------------------------------------------
    Component {
        id: routeTracksHeader
        Column {
            width: parent ? parent.width : 0
            spacing: 4
            // The notice and the status line come and go over 0.2 s, and the lines below follow.
            move: Transition {
                enabled: !settings.reduceMotion
                NumberAnimation { properties: "y"; duration: 200; easing.type: Easing.OutQuad }
            }
            Item {
                width: parent.width
                height: Math.max(title.implicitHeight, 16)
                PanelLabel {
                    id: title
                    theme: settings.theme; font.pixelSize: 20; font.weight: Font.DemiBold
                    text: settings.words.title
                }
                Item {
                    objectName: "refreshRoutesButton"
                    visible: settings.picksRoutes
                    anchors.right: parent.right
                    anchors.verticalCenter: title.verticalCenter
                    width: 16; height: 16
                    enabled: settings.viewModel && settings.screen
                             ? !settings.viewModel.isDiscoveringRoutes && !settings.screen.routesComeFromTemplate : false
                    opacity: enabled ? 1 : 0.4
                    readonly property string help: settings.screen ? settings.screen.refreshHelp : ""
                    Accessible.name: "Refresh I/O from Pro Tools"
                    Accessible.description: help
                    HoverHandler { id: refreshHover }
                    ToolTip.visible: refreshHover.hovered
                    ToolTip.delay: 600
                    ToolTip.text: help
                    PanelIcon { anchors.centerIn: parent; symbol: "arrow.clockwise"; size: 14 }
                    MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: settings.screen.refreshRoutes() }
                }
            }
            PanelLabel { theme: settings.theme; secondary: true; font.pixelSize: 12; width: parent.width; text: settings.words.instructions }
            InlineWarningLabel {
                objectName: "rescanNotice"
                visible: noticeFade.present
                opacity: noticeFade.opacity
                FadeMotion { id: noticeFade; shown: settings.screen && settings.screen.rescanNotice.length > 0; duration: 200 }
                width: parent.width
                theme: settings.theme
                message: settings.screen ? settings.screen.rescanNotice : ""
            }
            PanelLabel {
                id: routingStatus
                objectName: "routingStatus"
                theme: settings.theme
                font.pixelSize: 12
                width: parent.width
                secondary: true
                opacity: statusFade.opacity * (settings.viewModel && !settings.viewModel.isDiscoveringRoutes && settings.screen.routingStatusDone ? 0.6 : 1)
                visible: statusFade.present
                FadeMotion { id: statusFade; shown: routingStatus.text.length > 0; duration: 200 }
                text: settings.viewModel && settings.viewModel.isDiscoveringRoutes ? "Reading routing from Pro Tools…"
                                                                                   : (settings.screen ? settings.screen.routingStatus : "")
            }
        }
    }
    Component {
        id: routeTracksListHeader
        Column {
            id: listHeader
            objectName: "routeTracksList"
            width: parent ? parent.width : (ListView.view ? ListView.view.width : 0)
            spacing: 8
            // As the list's own header, it grows without pushing its top out of sight (see keepsTop).
            readonly property var list: ListView.view
            onHeightChanged: if (list && list.keepsTop) Qt.callLater(() => { if (list) list.positionViewAtBeginning() })
            Column {
                width: parent.width
                spacing: 2
                visible: settings.picksRoutes && settings.viewModel
                         && (settings.viewModel.fellBackRoutes.length > 0 || settings.viewModel.unmatchedCategories.length > 0)
                InlineWarningLabel {
                    objectName: "prefillFallbackNotice"
                    width: parent.width
                    visible: settings.viewModel && settings.viewModel.fellBackRoutes.length > 0
                    theme: settings.theme
                    message: settings.screen ? settings.screen.prefillFallbackMessage : ""
                }
                // The list is cut on its one line; its hover help holds it whole.
                Row {
                    objectName: "unmatchedCategoriesNotice"
                    visible: settings.viewModel && settings.viewModel.unmatchedCategories.length > 0
                    spacing: 6
                    width: parent.width
                    ToolTip.text: settings.viewModel ? settings.viewModel.unmatchedCategories.join(", ") : ""
                    ToolTip.visible: unmatchedHover.hovered && ToolTip.text.length > 0
                    ToolTip.delay: 500
                    HoverHandler { id: unmatchedHover }
                    PanelLabel { id: unmatchedLabel; theme: settings.theme; secondary: true; font.pixelSize: 12; wrapMode: Text.NoWrap; text: "No Import category for:" }
                    PanelLabel {
                        theme: settings.theme; font.pixelSize: 12; opacity: 0.6; wrapMode: Text.NoWrap; elide: Text.ElideRight
                        width: parent.width - unmatchedLabel.width - 14
                        text: settings.viewModel ? settings.viewModel.unmatchedCategories.join(", ") : ""
                    }
                }
            }
            PanelLabel {
                objectName: "templateTrackSummary"
                visible: !settings.picksRoutes
                theme: settings.theme; font.pixelSize: 11; opacity: 0.6; wrapMode: Text.NoWrap; elide: Text.ElideRight
                width: parent.width
                text: settings.screen ? settings.screen.templateTrackSummary : ""
                // Cut on its one line: the same text as its hover help.
                ToolTip.text: text
                ToolTip.visible: summaryHover.hovered && text.length > 0
                ToolTip.delay: 500
                HoverHandler { id: summaryHover }
            }
            Item {
                width: parent.width
                height: 18
                PanelLabel { x: 5; theme: settings.theme; font.pixelSize: 11; opacity: 0.6; text: "Track"; anchors.verticalCenter: parent.verticalCenter }
                PanelLabel {
                    x: parent.width - 190 - 5 - 22; width: 190
                    theme: settings.theme; font.pixelSize: 11; opacity: 0.6; text: settings.words.columnHeading
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            Rectangle { width: parent.width; height: 1; color: settings.theme ? settings.theme.divider : "#33ffffff" }
        }
    }

    Component {
        id: routeRowDelegate
        Rectangle {
            id: line
            required property int index
            required property string trackId
            required property string trackName
            required property string categoryName
            required property real categoryColor
            required property int verdict
            required property int stereoAction
            required property var selectedRoute
            required property string templateSelection
            required property bool isSelected
            required property string fallbackHelp
            width: ListView.view ? ListView.view.width : 0
            height: rowView.implicitHeight
            color: index % 2 === 1 && settings.theme ? Qt.rgba(settings.theme.primaryText.r, settings.theme.primaryText.g, settings.theme.primaryText.b, 0.025) : "transparent"
            RoutingMapView {
                id: rowView
                width: parent.width - 22
                // The tour points at the first row's route button.
                isOnboardingTarget: index === 0
                theme: settings.theme
                layoutWidth: settings.layoutWidth
                trackId: line.trackId
                trackName: line.trackName
                categoryName: line.categoryName
                categoryColor: line.categoryColor
                f2mVerdict: line.verdict
                f2mAction: line.stereoAction
                routes: settings.viewModel ? settings.viewModel.routeDestinations : []
                isLoadingRoutes: settings.viewModel ? settings.viewModel.isDiscoveringRoutes : false
                selectedRoute: line.selectedRoute
                showsCategoryColor: settings.viewModel ? settings.viewModel.destinationKind !== 2 : true
                templateKind: !settings.viewModel || settings.viewModel.destinationKind === 0 ? ""
                              : settings.viewModel.destinationKind === 2 ? "trackPresets" : "templateTracks"
                templateOptions: !settings.viewModel ? []
                                 : settings.viewModel.destinationKind === 2 ? settings.viewModel.trackPresets
                                 : settings.viewModel.offerableTemplateTracks
                templateSelection: line.templateSelection
                isSelected: line.isSelected
                categoryOptions: settings.screen ? settings.screen.categoryOptions : []
                changesCategory: true
                onRoutePicked: (route) => settings.screen.pickRoute(line.trackId, route)
                onRoutePickerOpened: settings.screen.routePickerOpened()
                onTemplateNamePicked: (name) => settings.screen.pickTemplateName(line.trackId, name)
                onSelectClicked: (kind) => settings.screen.clickRow(line.trackId, kind)
                onCategoryChosen: (category) => settings.screen.changeCategory(line.trackId, category)
            }
            PanelIcon {
                objectName: "substitutedRouteGlyph"
                visible: settings.picksRoutes && line.fallbackHelp.length > 0
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                symbol: "exclamationmark.triangle.fill"
                size: 11
                Accessible.name: "Warning. " + line.fallbackHelp
                HoverHandler { id: glyphHover }
                ToolTip.visible: glyphHover.hovered
                ToolTip.delay: 600
                ToolTip.text: line.fallbackHelp
            }
        }
    }

    // ---- The two layouts -------------------------------------------------------------------
    // The rows are a list view, so only the rows in sight are made, however many tracks there are.
    Item {
        id: sideBySideColumns
        objectName: "sideBySideColumns"
        anchors.fill: parent
        visible: sideBySideFade.present
        opacity: sideBySideFade.opacity
        FadeMotion { id: sideBySideFade; shown: settings.sideBySide; reduceMotion: settings.layoutSwapsAtOnce; stillWithReduceMotion: true }
        readonly property real usable: Math.max(0, width - 24)
        Flickable {
            id: leftColumn
            OnboardingScrollFollower.followsOnboardingTarget: true
            width: sideBySideColumns.usable * 0.45
            height: parent.height
            contentHeight: leftLoader.height + settings.bottomInset
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Loader { id: leftLoader; width: parent.width; active: settings.sideBySide; sourceComponent: importSessionData }
        }
        Rectangle {
            x: leftColumn.width + 12
            width: 1
            height: parent.height
            color: settings.theme ? settings.theme.divider : "#33ffffff"
        }
        Column {
            x: leftColumn.width + 24
            width: Math.max(0, sideBySideColumns.usable * 0.55 - 24)
            height: parent.height
            spacing: 18
            Loader { id: rightHeader; width: parent.width; active: settings.sideBySide; sourceComponent: routeTracksHeader }
            ListView {
                id: routeTracksCard
                objectName: "routeTracksCard"
                OnboardingAnchor.id: "importRouting"
                OnboardingScrollFollower.followsOnboardingTarget: true
                width: parent.width
                height: parent.height - rightHeader.height - 18
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                // Until the user scrolls it, the list stays at its top while its header grows (the
                // route notices come once the routes are read, and would push the header up).
                property bool keepsTop: true
                onMovementStarted: keepsTop = false
                ScrollBar.vertical: OverlayScrollers { objectName: "routingScrollers" }
                model: settings.sideBySide && settings.screen ? settings.screen.rows : null
                header: routeTracksListHeader
                delegate: routeRowDelegate
                footer: Item { width: 1; height: settings.bottomInset + 10 }
            }
        }
    }
    ListView {
        id: stackedColumns
        objectName: "stackedColumns"
        OnboardingScrollFollower.followsOnboardingTarget: true
        anchors.fill: parent
        anchors.rightMargin: 12
        visible: stackedFade.present
        opacity: stackedFade.opacity
        FadeMotion { id: stackedFade; shown: !settings.sideBySide; reduceMotion: settings.layoutSwapsAtOnce; stillWithReduceMotion: true }
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // As the side-by-side list's: at its top while the header grows, until the user scrolls it.
        property bool keepsTop: true
        onMovementStarted: keepsTop = false
        // In the margin beside the list, so that it covers none of the cards.
        ScrollBar.vertical: OverlayScrollers {
            objectName: "stackedScrollers"
            parent: settings
            anchors.top: stackedColumns.top
            anchors.bottom: stackedColumns.bottom
            anchors.left: stackedColumns.right
            anchors.leftMargin: 2
            visible: stackedColumns.visible
        }
        model: !settings.sideBySide && settings.screen ? settings.screen.rows : null
        header: Column {
            width: stackedColumns.width
            spacing: 18
            // Where the routing list's own content (its headings, then the rows) begins.
            readonly property real routingTop: routingList.y
            onHeightChanged: if (stackedColumns.keepsTop) Qt.callLater(() => stackedColumns.positionViewAtBeginning())
            Loader { width: parent.width; active: !settings.sideBySide; sourceComponent: importSessionData }
            Loader { width: parent.width; active: !settings.sideBySide; sourceComponent: routeTracksHeader }
            Loader { id: routingList; width: parent.width; active: !settings.sideBySide; sourceComponent: routeTracksListHeader }
        }
        delegate: routeRowDelegate
        footer: Item { width: 1; height: settings.bottomInset }
        // The routing list's content, from its headings to its last row, is the tour's routing
        // target in this layout, as the routing card is side by side.
        Item {
            objectName: "stackedRouting"
            OnboardingAnchor.id: "importRouting"
            parent: stackedColumns.contentItem
            readonly property Item head: stackedColumns.headerItem
            readonly property Item foot: stackedColumns.footerItem
            width: stackedColumns.width
            y: head ? head.y + head.routingTop : 0
            height: head && foot ? Math.max(0, foot.y - y) : 0
        }
    }

    OrvinDialogCard {
        id: noSourceDialog
        objectName: "noSourceDialog"
        theme: settings.theme
        title: "Open a Pro Tools session"
        message: "Open a session in Pro Tools or load a template in Settings before importing."
        buttons: [
            {label: "Open Pro Tools", role: "standard", isDefault: false, action: function() { settings.screen.openProTools() }},
            {label: "Cancel", role: "cancel", isDefault: false, action: function() { settings.screen.cancelNoSource() }}
        ]
    }
    // Shown exactly while the screen asks; the card's own closing after a button is the same answer.
    Binding {
        target: noSourceDialog
        property: "isPresented"
        value: settings.screen ? settings.screen.isShowingNoSourceAlert : false
    }
}
