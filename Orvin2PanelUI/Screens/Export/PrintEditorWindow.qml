import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Orvin2.Panel

// The print editor: a window of its own over the panel (960–1320 by 560–860), made while the
// export model's editor flag is set. The header names what it does and carries the favourite star;
// the settings column holds the name, mode, whole mix and range; the picking pane the categories
// and tracks; the footer Cancel and Create Print (Save Print when editing), enabled once the
// draft names a track or a category or is the whole mix. Escape asks "Leave the editor?" (leaving
// closes it and goes home); Cancel and the window's close close it without saving. Behaviour
// lives in `editor` (PrintEditorScreen).
Window {
    id: sheet
    objectName: "PrintEditorWindow"
    property QtObject theme
    property QtObject editor
    // The Mix Source section starts folded each time the window opens.
    property bool isMixSourceExpanded: false
    // The way home the export screen offers (a PanelHomeExit), or null.
    property QtObject homeExit: null
    // The panel's part in the walkthrough (PanelOnboardingRoot), or null, and the panel's clock.
    property QtObject onboarding: null
    property QtObject clock: null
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
    onClosing: if (editor) editor.cancel()

    Shortcut {
        sequences: ["Escape"]
        context: Qt.WindowShortcut
        // While the walkthrough runs, its input layer takes Escape.
        enabled: !leaveConfirmation.opened && !(sheet.onboarding && sheet.onboarding.engaged)
        onActivated: leaveConfirmation.open()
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
                objectName: "printEditorFavorite"
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                width: 30
                height: 30
                radius: 15
                color: Qt.rgba(1, 1, 1, 0.06)
                opacity: sheet.editor && sheet.editor.offersFavorite ? 1 : 0
                enabled: opacity > 0
                Accessible.role: Accessible.Button
                Accessible.name: "Favorite"
                Accessible.ignored: !enabled
                PanelLabel {
                    anchors.centerIn: parent
                    theme: sheet.theme
                    font.pixelSize: 15
                    color: sheet.editor && sheet.editor.addToFavorites ? "#ffd60a" : (sheet.theme ? sheet.theme.secondaryText : "gray")
                    text: sheet.editor && sheet.editor.addToFavorites ? "\u2605" : "\u2606"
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
                            selectedItem: sheet.editor ? sheet.editor.layout : 0
                            onSelectedItemChanged: if (sheet.editor && selectedItem !== sheet.editor.layout)
                                                       sheet.editor.chooseLayout(selectedItem)
                        }
                        Row {
                            spacing: 10
                            PanelLabel { theme: sheet.theme; text: "Mode"; anchors.verticalCenter: parent.verticalCenter }
                            SlidingSegmentedControl {
                                objectName: "printEditorMode"
                                width: 126
                                height: 26
                                theme: sheet.theme
                                segments: [{ item: 0, title: "S", help: "Solo: only the print\u2019s tracks are heard" },
                                           { item: 1, title: "M", help: "Mute: the print\u2019s tracks are left out" },
                                           { item: 2, title: "F", help: "Full mix: the whole session" }]
                                selection: sheet.editor ? sheet.editor.modeChoice : 0
                                onSelectionChanged: if (sheet.editor && selection !== sheet.editor.modeChoice)
                                                        sheet.editor.chooseMode(selection)
                            }
                        }
                        PanelLabel {
                            visible: sheet.editor !== null && sheet.editor.isMute
                            width: parent.width
                            theme: sheet.theme
                            secondary: true
                            font.pixelSize: 11
                            text: "Mute prints render one summed file."
                        }
                        PanelLabel {
                            visible: sheet.editor !== null && sheet.editor.isWholeMix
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
                        Item {
                            objectName: "mixSourceHeader"
                            width: parent.width
                            height: 22
                            Accessible.role: Accessible.Button
                            Accessible.name: "Mix Source"
                            Accessible.description: sheet.isMixSourceExpanded ? "Expanded" : "Collapsed"
                            Row {
                                spacing: 6
                                anchors.verticalCenter: parent.verticalCenter
                                PanelIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    symbol: "chevron.right"
                                    size: 10
                                    rotation: sheet.isMixSourceExpanded ? 90 : 0
                                    opacity: 0.7
                                }
                                PanelLabel { theme: sheet.theme; secondary: true; text: "Mix Source" }
                            }
                            ToolTip.visible: mixSourceHeaderArea.containsMouse
                            ToolTip.delay: 600
                            ToolTip.text: sheet.isMixSourceExpanded ? "Hide the mix source" : "Show the mix source"
                            MouseArea {
                                id: mixSourceHeaderArea
                                anchors.fill: parent
                                hoverEnabled: true
                                onClicked: sheet.isMixSourceExpanded = !sheet.isMixSourceExpanded
                            }
                        }
                        Collapsible {
                            width: parent.width
                            expanded: sheet.isMixSourceExpanded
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
                                    opacity: enabled ? 1 : 0.5
                                    items: sheet.editor ? [...Array(sheet.editor.mixSourceTitles.length).keys()] : []
                                    itemTitle: function(entry) { return sheet.editor ? sheet.editor.mixSourceTitles[entry] : "" }
                                    selectedItem: sheet.editor ? sheet.editor.mixSourceIndex : -1
                                    onSelectedItemChanged: if (sheet.editor && selectedItem !== sheet.editor.mixSourceIndex)
                                                               sheet.editor.chooseMixSource(selectedItem)
                                    ToolTip.visible: mixSourceHelpHover.hovered && sheet.editor !== null && sheet.editor.mixSourceHelp.length > 0
                                    ToolTip.delay: 600
                                    ToolTip.text: sheet.editor ? sheet.editor.mixSourceHelp : ""
                                    HoverHandler { id: mixSourceHelpHover }
                                }
                            }
                        }
                    }
                    Rectangle { width: parent.width; height: 1; color: sheet.theme ? sheet.theme.divider : "#33ffffff" }
                    PanelLabel { theme: sheet.theme; font.weight: Font.DemiBold; text: "Range" }
                    PrintEditorRangeSection {
                        OnboardingAnchor.id: "printEditorRange"
                        width: parent.width
                        theme: sheet.theme
                        editor: sheet.editor
                    }
                    Rectangle { width: parent.width; height: 1; color: sheet.theme ? sheet.theme.divider : "#33ffffff" }
                    PanelLabel { theme: sheet.theme; font.weight: Font.DemiBold; text: "Audio Format" }
                    PrintEditorFormatsSection {
                        OnboardingAnchor.id: "printEditorAudio"
                        width: parent.width
                        theme: sheet.theme
                        editor: sheet.editor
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
                    width: pickingPane.width / 2 - 20
                    height: pickingPane.height - 28
                    y: 14
                    leftPadding: 20
                    theme: sheet.theme
                    editor: sheet.editor
                }
                PrintEditorTrackColumn {
                    width: pickingPane.width / 2
                    height: pickingPane.height - 28
                    y: 14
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
