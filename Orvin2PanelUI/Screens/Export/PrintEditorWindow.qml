import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Orvin2.Panel
import OrvinEditor.ControlBar

// The print editor: a window of its own over the panel (960–1320 by 560–860), made while the
// export model's editor flag is set. The header names what it does and carries the favourite star;
// the settings column holds the name, type and mode, then the Mix Source, Range and Audio Format
// sections, each folded when the window opens; the picking pane the categories and tracks; the
// footer Cancel and Create Print (Save Print when editing), enabled once the draft names a track
// or a category or is the whole mix. Escape asks "Leave the editor?" (leaving closes it and goes
// home), and does nothing while the panel is busy (the queue runs a job or the session's markers
// are read); Cancel and the window's close close it without saving. Behaviour lives in `editor`
// (PrintEditorScreen).
Window {
    id: sheet
    objectName: "PrintEditorWindow"
    property QtObject theme
    property QtObject editor
    // The folding sections start folded each time the window opens, but for the walkthrough, whose
    // steps show what the range and format sections hold.
    property bool isMixSourceExpanded: false
    // The mix source menu's titles, copied once per change: each read of the editor's list builds
    // every title anew from the session's routes, and the menu asks for each title on its own.
    readonly property var mixSourceTitles: editor ? Array.from(editor.mixSourceTitles) : []
    property bool isRangeExpanded: onboarding !== null && onboarding.engaged
    property bool isAudioFormatExpanded: onboarding !== null && onboarding.engaged
    // The way home the export screen offers (a PanelHomeExit), or null.
    property QtObject homeExit: null
    // The panel's part in the walkthrough (PanelOnboardingRoot), or null, and the panel's clock.
    property QtObject onboarding: null
    property QtObject clock: null
    readonly property bool reduceMotion: theme !== null && theme.reduceMotion
    // The frames of the tour's targets in this window.
    readonly property alias anchorFrames: anchorRegistry
    OnboardingAnchor.registry: anchorRegistry
    OnboardingAnchorRegistry {
        id: anchorRegistry
    }

    title: editor ? editor.title : "Create Print"
    flags: Qt.Dialog
    modality: Qt.WindowModal
    width: 1080
    height: 640
    minimumWidth: 960
    minimumHeight: 560
    maximumWidth: 1320
    maximumHeight: 860
    color: theme ? theme.settingsSurface : "#1f1f1f"
    palette.toolTipBase: theme ? theme.settingsSurface : "#1f1f1f"
    palette.toolTipText: theme ? theme.primaryText : "#f2f2f5"
    PanelToolTipLook { theme: sheet.theme }
    onClosing: if (editor) editor.cancel()

    Shortcut {
        sequences: ["Escape"]
        context: Qt.WindowShortcut
        // While the walkthrough runs, its input layer takes Escape.
        enabled: !leaveConfirmation.opened && !(sheet.onboarding && sheet.onboarding.engaged)
        // Busy, the key is taken and does nothing.
        onActivated: if (sheet.editor && !sheet.editor.isEscapeBusy()) leaveConfirmation.open()
    }

    Column {
        id: frame
        anchors.fill: parent

        // Header: the title and the favourite star.
        Item {
            width: frame.width
            height: 56
            PanelLabel {
                objectName: "printEditorTitle"
                x: 20
                anchors.verticalCenter: parent.verticalCenter
                theme: sheet.theme
                font.pixelSize: 17
                font.weight: Font.DemiBold
                text: sheet.editor ? sheet.editor.title : ""
            }
            Rectangle {
                id: favorite
                objectName: "printEditorFavorite"
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                width: 30
                height: 30
                radius: 15
                color: Qt.rgba(1, 1, 1, 0.06)
                opacity: sheet.editor && sheet.editor.offersFavorite ? 1 : 0
                MicroFeedbackBehavior on opacity { reduceMotion: sheet.reduceMotion }
                enabled: opacity > 0
                Accessible.role: Accessible.Button
                Accessible.name: "Favorite"
                // A button that reads "On" or "Off", and is selected while set.
                Accessible.selected: !!(sheet.editor && sheet.editor.addToFavorites)
                Accessible.onPressAction: if (enabled) sheet.editor.toggleFavorite()
                Accessible.ignored: !enabled
                AccessibleExtras {
                    target: favorite
                    value: favorite.Accessible.selected ? "On" : "Off"
                }
                // "star.fill" in yellow while the print is to be kept as a favourite, "star" otherwise.
                PanelIcon {
                    objectName: "favoriteStar"
                    anchors.centerIn: parent
                    size: 16
                    symbol: sheet.editor && sheet.editor.addToFavorites ? "star.fill" : "star"
                    color: sheet.editor && sheet.editor.addToFavorites ? "#ffd60a" : (sheet.theme ? sheet.theme.secondaryText : "gray")
                }
                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: sheet.editor.toggleFavorite()
                    ToolTip.visible: containsMouse
                    ToolTip.delay: 600
                    ToolTip.text: sheet.editor && sheet.editor.addToFavorites ? "Remove from Favorites" : "Add to Favorites"
                }
            }
        }
        Rectangle { width: frame.width; height: 1; color: sheet.theme ? sheet.theme.divider : "#33ffffff" }

        Row {
            id: columns
            width: frame.width
            height: frame.height - 56 - 64 - 2

            Flickable {
                id: settingsScroll
                OnboardingScrollFollower.followsOnboardingTarget: true
                width: Math.min(360, Math.max(300, columns.width * 0.3))
                height: columns.height
                contentHeight: settingsColumn.implicitHeight + 40
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                Column {
                    id: settingsColumn
                    x: 20
                    y: 14
                    width: settingsScroll.width - 40
                    spacing: 14

                    Column {
                        objectName: "printEditorGeneral"
                        OnboardingAnchor.id: "printEditorGeneral"
                        width: parent.width
                        spacing: 10
                        PanelLabel { theme: sheet.theme; secondary: true; font.pixelSize: 12; text: "Name" }
                        PanelTextField {
                            id: nameField
                            objectName: "printEditorName"
                            width: parent.width
                            theme: sheet.theme
                            placeholderText: sheet.editor ? sheet.editor.namePlaceholder : ""
                            Accessible.name: "Name"
                            Component.onCompleted: text = sheet.editor ? sheet.editor.draftName : ""
                            onTextEdited: sheet.editor.typeName(text)
                            onAccepted: sheet.editor.flushName()
                        }
                        OrvinPicker {
                            objectName: "printEditorType"
                            width: parent.width
                            theme: sheet.theme
                            title: "Type"
                            items: [0, 1, 2, 3]
                            itemTitle: function(layout) { return sheet.editor ? sheet.editor.layoutTitles[layout] : "" }
                            itemEnabled: function(layout) { return !sheet.editor || sheet.editor.layoutEnabled[layout] === true }
                            itemGlyph: function(layout) { return layout >= 2 ? 1 : 0 }
                            // Why the individual entries cannot be chosen for a mute print.
                            ToolTip.visible: typeHover.hovered && sheet.editor !== null && sheet.editor.layoutRefusal.length > 0
                            ToolTip.delay: 600
                            ToolTip.text: sheet.editor ? sheet.editor.layoutRefusal : ""
                            HoverHandler { id: typeHover }
                            selectedItem: sheet.editor ? sheet.editor.layout : 0
                            onPicked: (item) => sheet.editor.chooseLayout(item)
                        }
                        Row {
                            spacing: 10
                            PanelLabel { theme: sheet.theme; text: "Mode"; anchors.verticalCenter: parent.verticalCenter }
                            SlidingSegmentedControl {
                                objectName: "printEditorMode"
                                width: 126
                                height: 26
                                theme: sheet.theme
                                segments: [{ item: 0, title: "S", accessibilityLabel: "Solo", help: "Solo", tint: "#ffd60a", selectedInk: "black" },
                                           { item: 1, title: "M", accessibilityLabel: "Mute", help: "Mute \u2014 renders one summed file",
                                             tint: "#ff9f0a", selectedInk: "black" },
                                           { item: 2, title: "F", accessibilityLabel: "Full mix",
                                             help: "Full mix \u2014 nothing soloed or muted, every track in the session is printed",
                                             tint: "white", selectedInk: "black" }]
                                selection: sheet.editor ? sheet.editor.modeChoice : 0
                                onSelectionChanged: if (sheet.editor && selection !== sheet.editor.modeChoice)
                                                        sheet.editor.chooseMode(selection)
                            }
                        }
                        PanelLabel {
                            visible: muteCaptionFade.present
                            opacity: muteCaptionFade.opacity
                            transform: Translate { y: muteCaptionFade.dy }
                            FadeMotion { id: muteCaptionFade; shown: sheet.editor !== null && sheet.editor.isMute; edge: "top"; reduceMotion: sheet.reduceMotion }
                            width: parent.width
                            theme: sheet.theme
                            secondary: true
                            font.pixelSize: 11
                            text: "Mute prints render one summed file."
                        }
                        PanelLabel {
                            visible: wholeMixCaptionFade.present
                            opacity: wholeMixCaptionFade.opacity
                            transform: Translate { y: wholeMixCaptionFade.dy }
                            FadeMotion { id: wholeMixCaptionFade; shown: sheet.editor !== null && sheet.editor.isWholeMix; edge: "top"; reduceMotion: sheet.reduceMotion }
                            width: parent.width
                            theme: sheet.theme
                            secondary: true
                            font.pixelSize: 11
                            text: "Full mix: nothing soloed or muted, the whole session is printed."
                        }
                    }
                    Column {
                        objectName: "printEditorMixSource"
                        width: parent.width
                        PrintEditorSectionHeader {
                            objectName: "mixSourceHeader"
                            width: parent.width
                            theme: sheet.theme
                            title: "Mix Source"
                            expanded: sheet.isMixSourceExpanded
                            openHelp: "Show the mix source"
                            closeHelp: "Hide the mix source"
                            onToggled: sheet.isMixSourceExpanded = !sheet.isMixSourceExpanded
                        }
                        Collapsible {
                            width: parent.width
                            expanded: sheet.isMixSourceExpanded
                            animated: true
                            reduceMotion: sheet.reduceMotion
                            Item {
                                width: parent.width
                                height: mixSourcePicker.height + 10
                                enabled: sheet.isMixSourceExpanded
                                OrvinPicker {
                                    id: mixSourcePicker
                                    objectName: "printEditorMixSourcePicker"
                                    y: 10
                                    width: parent.width
                                    theme: sheet.theme
                                    title: "Mix source"
                                    enabled: sheet.editor !== null && !sheet.editor.mixSourceLoading
                                    loading: sheet.editor !== null && sheet.editor.mixSourceLoading
                                    opacity: enabled || loading ? 1 : 0.5
                                    items: [...Array(sheet.mixSourceTitles.length).keys()]
                                    itemTitle: function(entry) { return sheet.mixSourceTitles[entry] || "" }
                                    selectedItem: sheet.editor ? sheet.editor.mixSourceIndex : -1
                                    onPicked: (item) => sheet.editor.chooseMixSource(item)
                                    ToolTip.visible: mixSourceHelpHover.hovered && sheet.editor !== null && sheet.editor.mixSourceHelp.length > 0
                                    ToolTip.delay: 600
                                    ToolTip.text: sheet.editor ? sheet.editor.mixSourceHelp : ""
                                    HoverHandler { id: mixSourceHelpHover }
                                }
                            }
                        }
                    }
                    Rectangle { width: parent.width; height: 1; color: sheet.theme ? sheet.theme.divider : "#33ffffff" }
                    Column {
                        OnboardingAnchor.id: "printEditorRange"
                        width: parent.width
                        PrintEditorSectionHeader {
                            objectName: "rangeHeader"
                            width: parent.width
                            theme: sheet.theme
                            title: "Range"
                            expanded: sheet.isRangeExpanded
                            openHelp: "Show the render range"
                            closeHelp: "Hide the render range"
                            onToggled: sheet.isRangeExpanded = !sheet.isRangeExpanded
                        }
                        Collapsible {
                            objectName: "rangeFold"
                            width: parent.width
                            expanded: sheet.isRangeExpanded
                            animated: true
                            reduceMotion: sheet.reduceMotion
                            // 10 points above the content, inside the fold.
                            Item {
                                width: parent.width
                                height: printEditorRangeSection.height + 10
                                PrintEditorRangeSection {
                                    id: printEditorRangeSection
                                    y: 10
                                    width: parent.width
                                    enabled: sheet.isRangeExpanded
                                    Accessible.ignored: !sheet.isRangeExpanded
                                    theme: sheet.theme
                                    editor: sheet.editor
                                }
                            }
                        }
                    }
                    Rectangle { width: parent.width; height: 1; color: sheet.theme ? sheet.theme.divider : "#33ffffff" }
                    Column {
                        OnboardingAnchor.id: "printEditorAudio"
                        width: parent.width
                        PrintEditorSectionHeader {
                            objectName: "audioFormatHeader"
                            width: parent.width
                            theme: sheet.theme
                            title: "Audio Format"
                            expanded: sheet.isAudioFormatExpanded
                            openHelp: "Show audio formats"
                            closeHelp: "Hide audio formats"
                            onToggled: sheet.isAudioFormatExpanded = !sheet.isAudioFormatExpanded
                        }
                        Collapsible {
                            objectName: "audioFormatFold"
                            width: parent.width
                            expanded: sheet.isAudioFormatExpanded
                            animated: true
                            reduceMotion: sheet.reduceMotion
                            // The formats move their own rows and the add button as entries come
                            // and go; the fold follows them at once.
                            animatesContent: false
                            // 10 points above the content, inside the fold.
                            Item {
                                width: parent.width
                                height: printEditorFormatsSection.height + 10
                                PrintEditorFormatsSection {
                                    id: printEditorFormatsSection
                                    y: 10
                                    width: parent.width
                                    enabled: sheet.isAudioFormatExpanded
                                    Accessible.ignored: !sheet.isAudioFormatExpanded
                                    theme: sheet.theme
                                    editor: sheet.editor
                                }
                            }
                        }
                    }
                }
            }
            Rectangle { width: 1; height: columns.height; color: sheet.theme ? sheet.theme.divider : "#33ffffff" }
            Row {
                id: pickingPane
                OnboardingAnchor.id: "printEditorTracks"
                width: columns.width - settingsScroll.width - 1
                height: columns.height
                PrintEditorCategoryColumn {
                    width: (pickingPane.width - 1) / 2
                    height: pickingPane.height
                    theme: sheet.theme
                    editor: sheet.editor
                }
                Rectangle { width: 1; height: pickingPane.height; color: sheet.theme ? sheet.theme.divider : "#33ffffff" }
                PrintEditorTrackColumn {
                    width: (pickingPane.width - 1) / 2
                    height: pickingPane.height
                    theme: sheet.theme
                    editor: sheet.editor
                }
            }
        }
        Rectangle { width: frame.width; height: 1; color: sheet.theme ? sheet.theme.divider : "#33ffffff" }

        // Footer: Cancel and the commit.
        Item {
            width: frame.width
            height: 64
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                OrvinChromeButton {
                    objectName: "printEditorCancel"
                    theme: sheet.theme
                    text: "Cancel"
                    onClicked: sheet.editor.cancel()
                }
                OrvinCTAButton {
                    objectName: "printEditorCommit"
                    OnboardingAnchor.id: "printEditorCommit"
                    width: 140
                    theme: sheet.theme
                    text: sheet.editor ? sheet.editor.commitTitle : ""
                    enabled: sheet.editor !== null && sheet.editor.canCommit
                    opacity: enabled ? 1 : 0.5
                    onClicked: sheet.editor.commit()
                }
            }
        }
    }
    Shortcut {
        sequences: ["Return", "Enter"]
        context: Qt.WindowShortcut
        enabled: !leaveConfirmation.opened && !nameField.activeFocus
        onActivated: sheet.editor.commit()
    }

    // The walkthrough's steps in this window: the input layer behind the content (clicks counted,
    // Escape ends the walk) and the tour over it.
    PanelOnboardingInput {
        anchors.fill: parent
        z: -1
        onboarding: sheet.onboarding
        active: sheet.onboarding !== null && sheet.onboarding.engaged
        panel: sheet.contentItem
    }
    Loader {
        objectName: "printEditorTour"
        anchors.fill: parent
        z: 5
        active: sheet.onboarding !== null && sheet.onboarding.walking
        sourceComponent: GuidedTourOverlay {
            theme: sheet.theme
            onboarding: sheet.onboarding
            registry: anchorRegistry
            clock: sheet.clock
            host: "printEditor"
        }
    }

    HomeExitConfirmation {
        id: leaveConfirmation
        objectName: "printEditorLeave"
        theme: sheet.theme
        title: sheet.editor ? sheet.editor.leaveTitle : ""
        message: sheet.editor ? sheet.editor.leaveMessage : ""
        leaveTitle: sheet.editor ? sheet.editor.leaveButtonTitle : ""
        onLeave: {
            sheet.editor.cancel()
            if (sheet.homeExit) sheet.homeExit.leave()
        }
    }
}
