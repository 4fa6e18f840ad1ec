import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// One print of the prints table. The wide line: the selection box, the name over its tracks chip,
// the mode badge, the file layout, the audio formats and the range (as the list's columns allow),
// the mix source and the actions menu; below it the print's tracks, grouped by category, fold open
// from the chip. The compact line (`isMini`): the selection box, the name over a summary chip that
// says as much as the list's width allows, the small mode badge and layout button, and the menu;
// the chip folds open the print's settings (tracks, audio format, mix source, range), each opening
// the print in the editor. The play button auditions the print in Pro Tools through the list's
// preview controller, whose bar (PrintPreviewBarView) opens under the line of the print it shows.
// Every change goes to the prints list (PrintsListScreen) by the print's id; the row keeps only its
// display states (hover, rename in progress, open lists, delete question).
Item {
    id: row
    objectName: "printRow:" + name
    OnboardingAnchor.id: onboardingFocus ? "exportNewPrint" : ""
    property QtObject theme
    property QtObject screen
    property bool isMini: false
    // Whether the change of width class that brought `isMini` runs on the structural spring (the
    // export screen's width-class motion says so for a wider class); off, and with reduce motion,
    // the row takes its new form at once.
    property bool widthAnimates: false
    property bool striped: false
    // The compact form draws a divider above every row but a group's first.
    property bool showsDivider: false

    required property int index
    required property string printId
    required property string name
    required property string storedName
    required property bool selected
    required property bool wholeMix
    required property bool mute
    required property bool hasTracks
    required property bool hasCategories
    required property bool favorite
    required property string badgeLetter
    required property string badgeHelp
    required property string badgeLabel
    required property string badgeHint
    required property string formatSummary
    required property string formatHelpWords
    required property string formatHelpGlyph
    required property bool individualTracks
    required property string trackSummary
    required property string audioFormat
    required property string audioFormatHelp
    required property int rangeKind
    required property string rangeText
    required property string rangeHelp
    required property string mixSourceWarning
    required property string sourceTitle
    required property bool sourceUnset
    required property string sourceHelp
    required property string deleteMenuLabel
    required property string deleteTitle
    required property string deleteConfirmLabel
    required property var trackGroups
    required property var chipCandidates
    required property string chipHelp
    required property var miniSettings
    required property string miniBadgeHelp
    required property string miniLayoutHelp
    required property string miniLayoutLabel
    // The print the model created last, which the tour points at.
    required property bool onboardingFocus

    property bool isHover: false
    property bool isEditingName: false
    property string draftName
    property bool isTracksExpanded: false
    property bool isSettingsExpanded: false
    property bool isConfirmingDelete: false
    // Counts the changes of the session's routes and settings, which the wide source menu's entries
    // follow.
    property int sourceMenuRevision: 0
    Connections {
        target: row.wideSource && row.screen ? row.screen.viewModel : null
        function onRoutesChanged() { ++row.sourceMenuRevision }
        function onRoutesLoadingChanged() { ++row.sourceMenuRevision }
        function onSettingsChanged() { ++row.sourceMenuRevision }
        function onMixSourceChanged() { ++row.sourceMenuRevision }
        function onPrintsChanged() { ++row.sourceMenuRevision }
    }
    // The Flickable the row scrolls in, or null (the row is then made at once). The row's content is
    // made when the row first comes within one screen of the viewport's visible part.
    property Item viewport: null
    // The content's height before it is made: one line's.
    readonly property real restingContentHeight: 30
    // Set once, when the row first comes in or near sight; it then stops following the scroll. The
    // geometry is looked at on the moves that can bring the row into sight (scrolling, resizing, the
    // list's growth, the row's own moves), not in a binding: a binding that read this flag and whose
    // change set it would loop.
    property bool hasBeenInSight: !viewport
    function isInOrNearSight() {
        // Until its list has laid it out every row stands at 0, where only the first belongs.
        if (row.y <= 0 && row.index > 0) return false
        const top = viewport.contentY
        const seen = viewport.height
        const at = row.mapToItem(viewport.contentItem, 0, 0).y
        return at + restingContentHeight + 18 >= top - seen && at <= top + 2 * seen
    }
    function lookForSight() {
        if (!hasBeenInSight && viewport && isInOrNearSight()) hasBeenInSight = true
    }
    Connections {
        target: row.hasBeenInSight ? null : row.viewport
        function onContentYChanged() { row.lookForSight() }
        function onHeightChanged() { row.lookForSight() }
        function onContentHeightChanged() { row.lookForSight() }
    }
    onYChanged: lookForSight()
    onIndexChanged: lookForSight()
    Component.onCompleted: lookForSight()

    readonly property color accent: theme ? theme.accent : "#ff6b3d"
    readonly property QtObject preview: screen ? screen.preview : null
    readonly property bool isPreviewed: preview !== null && preview.activePrintId === printId
    readonly property bool showsPreviewBar: preview !== null && preview.panelPrintId === printId
    // The bar opens once this print's preview is no longer loading (phase 1). Only changes act: a
    // row that comes while its print already fills the bar keeps it folded until the next change.
    readonly property bool showsWaveform: showsPreviewBar && preview.phase !== 1
    property bool showWaveformPanel: false
    onShowsWaveformChanged: showWaveformPanel = showsWaveform
    readonly property color primaryColor: theme ? theme.primaryText : "white"
    readonly property color secondaryColor: theme ? theme.secondaryText : "#99ffffff"
    readonly property bool formatWords: !isMini && screen && screen.showsFormatWords
    readonly property bool wideSource: !isMini && screen && screen.showsSourceMenu
    // The wide line's own pieces (its dividers, the optional columns, the mix source) come and go
    // with the form, by the width class's motion: they fade in on the structural curve as the
    // class widens and go at once as it narrows. `wideness` carries the sizes that differ between
    // the forms the same way, 1 wide and 0 compact. The columns the list's width brings or takes
    // fade and move by their own motion within the wide form.
    FadeMotion {
        id: wideForm
        shown: !row.isMini
        changesAnimate: row.widthAnimates
        duration: PanelMotion.structuralSettleDuration
        reduceMotion: row.reduceMotion
        stillWithReduceMotion: true
    }
    property real wideness: isMini ? 0 : 1
    StructuralBehavior on wideness { animates: row.widthAnimates; reduceMotion: row.reduceMotion }
    // A size `wide` in the wide line and `compact` in the compact one, on its way between them.
    function formSize(wide, compact) { return compact + (wide - compact) * wideness }
    readonly property bool chipActive: isMini ? isSettingsExpanded : isTracksExpanded
    readonly property real miniNameWidth: screen && screen.nameColumnWidth >= 0 ? screen.nameColumnWidth : -1
    readonly property string miniChipTitle: isMini && screen ? screen.chipTitle(chipCandidates, screen.chipTitleWidth) : ""

    // Ends a rename and hands the typed name over, once: Return and the focus leaving both end up here.
    function commitRename() {
        if (!isEditingName) return
        isEditingName = false
        screen.rename(printId, draftName)
    }
    function beginRename() {
        draftName = storedName
        isEditingName = true
    }
    // Starting this print's preview closes its track list; the controller then starts, pauses,
    // resumes or stops it.
    function togglePreview() {
        if (!isPreviewed) isTracksExpanded = false
        preview.toggle(printId)
    }
    // The bar folds away first; the list closes the preview once it has (at once with reduced motion).
    property bool isClosingPreview: false
    readonly property bool reduceMotion: theme ? theme.reduceMotion : false
    onShowsPreviewBarChanged: if (!showsPreviewBar) isClosingPreview = false
    function closePreview() {
        isClosingPreview = true
        screen.closePreviewAfterCollapse(printId, reduceMotion)
    }
    // The chip: opening the track list closes this print's preview bar.
    function toggleTracks() {
        isTracksExpanded = !isTracksExpanded
        if (isTracksExpanded) preview.closePanel(printId)
    }
    // `a` moved a fraction `t` of the way to `b`, every channel alike.
    function mix(a, b, t) {
        return Qt.rgba(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t)
    }
    function openPrintMenu() {
        printMenuLoader.active = true
        printMenuLoader.item.popup()
    }
    function deleteConfirmed() {
        if (selected && screen.viewModel.selectedCount > 1) screen.deleteSelection()
        else screen.deletePrint(printId)
    }

    implicitHeight: (contentLoader.item ? contentLoader.item.implicitHeight : restingContentHeight) + 18
    height: implicitHeight
    Accessible.role: Accessible.Button
    Accessible.name: name + ", " + trackSummary
    Accessible.checked: selected

    Rectangle {
        objectName: "miniDivider"
        visible: row.showsDivider
        x: 38
        width: parent.width - 38
        height: 1
        color: row.theme ? row.theme.divider : Qt.rgba(1, 1, 1, 0.1)
    }
    // The selection's and the hover's fills ease in and out over the row's resting look; the wide
    // table's stripe is part of that look and comes and goes with the width class, at once.
    Rectangle {
        objectName: "rowBackground"
        anchors.fill: parent
        radius: row.isMini ? 0 : 6
        property color feedback: row.selected ? Qt.rgba(row.accent.r, row.accent.g, row.accent.b, 0.14)
                                              : Qt.rgba(row.primaryColor.r, row.primaryColor.g, row.primaryColor.b, 0.05)
        MicroFeedbackBehavior on feedback { reduceMotion: row.reduceMotion }
        // 1 while selected or under the pointer, 0 otherwise.
        property real lit: row.selected || row.isHover ? 1 : 0
        MicroFeedbackBehavior on lit { reduceMotion: row.reduceMotion }
        readonly property color resting: row.striped ? Qt.rgba(row.primaryColor.r, row.primaryColor.g, row.primaryColor.b, 0.025)
                                                     : "transparent"
        color: lit === 0 ? resting : lit === 1 ? feedback : row.mix(resting, feedback, lit)
    }
    MouseArea {
        objectName: "rowArea"
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        cursorShape: Qt.PointingHandCursor
        onContainsMouseChanged: row.isHover = containsMouse
        onClicked: (mouse) => {
            if (mouse.button === Qt.RightButton) {
                row.openPrintMenu()
                return
            }
            row.screen.select(row.printId, (mouse.modifiers & Qt.ShiftModifier) !== 0)
        }
    }

    // The row's content, made once the row comes in or near sight (see `viewport`): a list of a
    // thousand prints builds only the rows it shows; a row made stays made.
    Loader {
        id: contentLoader
        objectName: "rowContent"
        x: 12
        y: 9
        width: row.width - 24
        active: row.hasBeenInSight
        sourceComponent: Component {
            Column {
                id: content
                width: contentLoader.width
                Row {
                    id: line
                    spacing: row.isMini ? 10 : 3
                    // A column coming or going: the others glide to their new places; a change of
                    // form that lands at once puts them there at once.
                    property bool nextLayoutAtOnce: false
                    move: StructuralMove { reduceMotion: row.reduceMotion || line.nextLayoutAtOnce }
                    onPositioningComplete: nextLayoutAtOnce = false
                    Connections {
                        target: row
                        function onIsMiniChanged() {
                            line.nextLayoutAtOnce = !row.widthAnimates
                            meta.nextLayoutAtOnce = !row.widthAnimates
                        }
                    }
                    height: Math.max(nameColumn.height, 30)

                    // Selection box.
                    Item {
                        objectName: "select:" + row.name
                        width: row.isMini ? 16 : 22
                        height: parent.height
                        ToolTip.visible: row.isMini && selectionHover.hovered
                        ToolTip.delay: 600
                        ToolTip.text: "Select this print. Shift-click selects a range."
                        HoverHandler { id: selectionHover; enabled: row.isMini }
                        // A ticked box in the accent while selected, an empty one otherwise.
                        PanelIcon {
                            objectName: "selectionGlyph"
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: row.selected ? "checkmark.square.fill" : "square"
                            size: 18
                            color: row.selected ? row.accent : row.secondaryColor
                        }
                    }
                    // Name over the tracks chip.
                    Column {
                        id: nameColumn
                        spacing: 2
                        width: row.isMini ? (row.miniNameWidth >= 0 ? row.miniNameWidth : Math.max(nameTitle.implicitWidth, chipBox.width))
                             : (row.screen && row.screen.pinsName ? 190 : 120)
                        clip: row.isMini
                        anchors.verticalCenter: parent.verticalCenter
                        Item {
                            width: parent.width
                            height: 20
                            PanelLabel {
                                id: nameTitle
                                objectName: "nameTitle"
                                visible: !row.isEditingName
                                theme: row.theme
                                width: parent.width
                                anchors.verticalCenter: parent.verticalCenter
                                wrapMode: Text.NoWrap
                                elide: Text.ElideMiddle
                                font.pixelSize: 13
                                font.weight: Font.DemiBold
                                text: row.name
                                MouseArea {
                                    objectName: "nameArea"
                                    anchors.fill: parent
                                    // The compact line names the print and says how to rename it.
                                    hoverEnabled: row.isMini
                                    ToolTip.visible: row.isMini && containsMouse
                                    ToolTip.delay: 600
                                    ToolTip.text: row.name + ". Double-click to rename."
                                    // A single click waits out a possible second one: a double click renames
                                    // and selects nothing.
                                    onClicked: (mouse) => {
                                        singleClick.extendsRange = (mouse.modifiers & Qt.ShiftModifier) !== 0
                                        if (singleClick.extendsRange) {
                                            row.screen.select(row.printId, true)
                                        } else {
                                            singleClick.restart()
                                        }
                                    }
                                    onDoubleClicked: {
                                        singleClick.stop()
                                        row.beginRename()
                                    }
                                }
                                Timer {
                                    id: singleClick
                                    property bool extendsRange: false
                                    interval: Qt.styleHints.mouseDoubleClickInterval
                                    onTriggered: row.screen.select(row.printId, false)
                                }
                            }
                            TextField {
                                id: nameField
                                objectName: "nameField"
                                visible: row.isEditingName
                                width: parent.width
                                height: 22
                                anchors.verticalCenter: parent.verticalCenter
                                padding: 2
                                font.family: row.theme ? row.theme.fontFamily : "DejaVu Sans"
                                font.pixelSize: 13
                                font.weight: Font.DemiBold
                                color: row.primaryColor
                                placeholderText: row.name
                                text: row.draftName
                                onTextEdited: row.draftName = text
                                // Hidden, the field gives the keys back: an item keeps its focus while
                                // invisible, and a hidden field holding it would take the list's keys
                                // and the print shortcuts.
                                onVisibleChanged: {
                                    if (visible) { text = row.draftName; forceActiveFocus(); selectAll() }
                                    else if (activeFocus) focus = false
                                }
                                onActiveFocusChanged: if (!activeFocus) row.commitRename()
                                Keys.onReturnPressed: (event) => { event.accepted = true; row.commitRename() }
                                Keys.onEnterPressed: (event) => { event.accepted = true; row.commitRename() }
                                Keys.onEscapePressed: (event) => { event.accepted = true; row.isEditingName = false }
                                Keys.onShortcutOverride: (event) => {
                                    // The field keeps Return and Escape from the screen's shortcuts.
                                    if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Escape)
                                        event.accepted = true
                                }
                                background: Rectangle {
                                    radius: 4
                                    color: Qt.rgba(1, 1, 1, 0.08)
                                    border.color: row.accent
                                }
                            }
                        }
                        // Tracks chip; in the compact form the summary chip that opens the settings list.
                        // Its open look (the accent, the chevron a quarter turn round) comes on the
                        // structural spring with the list it opens; the wide chip's hover look eases in
                        // over 0.12 s. Both land at once with reduced motion.
                        Rectangle {
                            id: chipBox
                            objectName: "tracksChip"
                            // The chevron's turn, in degrees: 90 open, 0 closed.
                            property real turn: row.chipActive ? 90 : 0
                            StructuralBehavior on turn { reduceMotion: row.reduceMotion }
                            // 1 while the pointer is over the wide chip, 0 otherwise.
                            property real hoverness: chipArea.containsMouse && !row.isMini ? 1 : 0
                            MicroFeedbackBehavior on hoverness { duration: 120; reduceMotion: row.reduceMotion }
                            // How far the open look has come; the spring's overshoot turns the chevron
                            // only.
                            readonly property real openness: Math.max(0, Math.min(1, turn / 90))
                            readonly property color tint: row.mix(row.mix(row.secondaryColor, row.primaryColor, hoverness),
                                                                  row.accent, openness)
                            width: chipRow.implicitWidth + 14
                            height: chipRow.implicitHeight + 4
                            radius: height / 2
                            opacity: row.hasTracks || row.isMini ? 1 : 0.6
                            color: row.mix(Qt.rgba(row.primaryColor.r, row.primaryColor.g, row.primaryColor.b, 0.05 + 0.05 * hoverness),
                                           Qt.rgba(row.accent.r, row.accent.g, row.accent.b, 0.15), openness)
                            Row {
                                id: chipRow
                                anchors.centerIn: parent
                                spacing: 4
                                PanelLabel {
                                    objectName: "chipTitle"
                                    theme: row.theme
                                    wrapMode: Text.NoWrap
                                    elide: Text.ElideRight
                                    width: row.isMini && row.screen && row.screen.chipTitleWidth >= 0
                                           ? Math.min(implicitWidth, row.screen.chipTitleWidth) : implicitWidth
                                    font.pixelSize: 11
                                    text: row.isMini ? row.miniChipTitle : row.trackSummary
                                    color: chipBox.tint
                                }
                                // The chevron's drawing is narrower than its square: the chip keeps the
                                // drawing's width, the square turning about its centre over it.
                                Item {
                                    visible: row.hasTracks || row.isMini
                                    width: 5
                                    height: 10
                                    anchors.verticalCenter: parent.verticalCenter
                                    PanelIcon {
                                        objectName: "chipChevron"
                                        anchors.centerIn: parent
                                        symbol: "chevron.right"
                                        size: 10
                                        color: chipBox.tint
                                        rotation: chipBox.turn
                                    }
                                }
                            }
                            ToolTip.visible: row.isMini && chipArea.containsMouse
                            ToolTip.delay: 600
                            ToolTip.text: row.chipHelp
                            MouseArea {
                                id: chipArea
                                anchors.fill: parent
                                hoverEnabled: true
                                enabled: row.hasTracks || row.isMini
                                onClicked: {
                                    if (row.isMini) row.isSettingsExpanded = !row.isSettingsExpanded
                                    else row.toggleTracks()
                                }
                            }
                        }
                    }
                    Rectangle {
                        visible: wideForm.present && formatDividerFade.present
                        opacity: wideForm.opacity * formatDividerFade.opacity
                        ColumnFade { id: formatDividerFade; shown: row.screen !== null && row.screen.showsFormatWords }
                        width: 1
                        height: 16
                        anchors.verticalCenter: parent.verticalCenter
                        color: Qt.rgba(row.primaryColor.r, row.primaryColor.g, row.primaryColor.b, 0.12)
                    }
                    // The meta columns.
                    Row {
                        id: meta
                        objectName: "printMeta:" + row.name
                        OnboardingAnchor.id: row.onboardingFocus ? "exportPrintMeta" : ""
                        spacing: row.isMini ? 8 : 12
                        anchors.verticalCenter: parent.verticalCenter
                        property bool nextLayoutAtOnce: false
                        move: StructuralMove { reduceMotion: row.reduceMotion || meta.nextLayoutAtOnce }
                        onPositioningComplete: nextLayoutAtOnce = false
                        Item {
                            width: row.isMini ? 16 : 44
                            height: 22
                            Rectangle {
                                objectName: "modeBadge"
                                width: row.isMini ? 16 : 22
                                height: width
                                radius: row.isMini ? 4 : 6
                                anchors.verticalCenter: parent.verticalCenter
                                color: row.wholeMix ? Qt.rgba(1, 1, 1, 0.85)
                                     : row.isMini ? (row.mute ? Qt.rgba(0.95, 0.58, 0.27, 1) : Qt.rgba(0.98, 0.82, 0.2, 1))
                                     : row.mute ? "#ff9f0a" : "#ffd60a"
                                border.width: modeArea.containsMouse && !row.wholeMix && !row.isMini ? 1.5 : 0
                                MicroFeedbackBehavior on border.width { duration: 120; reduceMotion: row.reduceMotion }
                                border.color: Qt.rgba(row.primaryColor.r, row.primaryColor.g, row.primaryColor.b, 0.55)
                                Accessible.role: Accessible.Button
                                Accessible.name: row.badgeLabel
                                Accessible.description: row.badgeHint
                                Text {
                                    objectName: "modeBadgeLetter"
                                    anchors.centerIn: parent
                                    text: row.badgeLetter
                                    font.family: row.theme ? row.theme.fontFamily : "DejaVu Sans"
                                    font.pixelSize: row.isMini ? 10 : 12
                                    font.weight: row.isMini ? Font.Bold : Font.Black
                                    color: Qt.rgba(0, 0, 0, row.isMini ? 0.85 : 0.82)
                                }
                                ToolTip.visible: modeArea.containsMouse
                                ToolTip.delay: 600
                                ToolTip.text: row.isMini ? row.miniBadgeHelp : row.badgeHelp
                                MouseArea {
                                    id: modeArea
                                    anchors.fill: parent
                                    hoverEnabled: true
                                    enabled: !row.wholeMix
                                    onClicked: row.screen.toggleMode(row.printId)
                                }
                            }
                        }
                        Item {
                            objectName: "formatCell"
                            // The words' room comes and goes with the list's width, on the spring.
                            property real wideWidth: row.screen && row.screen.showsFormatWords ? 184 : 30
                            StructuralBehavior on wideWidth { reduceMotion: row.reduceMotion }
                            width: row.formSize(wideWidth, 16)
                            height: 22
                            Rectangle {
                                objectName: "formatControl"
                                width: row.isMini ? 16 : formatRow.implicitWidth + 14
                                height: row.isMini ? 16 : formatRow.implicitHeight + 4
                                radius: height / 2
                                anchors.verticalCenter: parent.verticalCenter
                                opacity: row.mute ? (row.isMini ? 0.4 : 0.45) : 1
                                readonly property bool active: !row.mute && formatArea.containsMouse
                                // The wide capsule's fill brightens on the hover; the compact button has none.
                                property color fill: Qt.rgba(row.primaryColor.r, row.primaryColor.g, row.primaryColor.b, active ? 0.1 : 0.05)
                                MicroFeedbackBehavior on fill { duration: 120; reduceMotion: row.reduceMotion }
                                color: row.isMini ? "transparent" : fill
                                Accessible.role: Accessible.Button
                                Accessible.name: row.isMini ? row.miniLayoutLabel : row.individualTracks ? "Individual files" : "Single file"
                                Accessible.description: row.mute ? "Unavailable for mute prints"
                                                                 : "Switches between individual files and a single file"
                                Row {
                                    id: formatRow
                                    anchors.centerIn: parent
                                    spacing: 5
                                    // The track layout glyph: three staggered strokes for individual files,
                                    // two merging into one for a single file.
                                    // The hover brightens the glyph and its words over 0.12 s, as it does the fill.
                                    LayoutGlyph {
                                        objectName: "layoutGlyph"
                                        height: 9
                                        anchors.verticalCenter: parent.verticalCenter
                                        individual: row.individualTracks
                                        ink: parent.parent.active ? row.primaryColor : row.secondaryColor
                                        MicroFeedbackBehavior on ink { duration: 120; reduceMotion: row.reduceMotion }
                                    }
                                    PanelLabel {
                                        visible: row.formatWords
                                        theme: row.theme
                                        wrapMode: Text.NoWrap
                                        elide: Text.ElideMiddle
                                        font.pixelSize: 12
                                        text: row.formatSummary
                                        color: parent.parent.active ? row.primaryColor : row.secondaryColor
                                        MicroFeedbackBehavior on color { duration: 120; reduceMotion: row.reduceMotion }
                                    }
                                }
                                ToolTip.visible: formatArea.containsMouse
                                ToolTip.delay: 600
                                ToolTip.text: row.isMini ? row.miniLayoutHelp : row.formatWords ? row.formatHelpWords : row.formatHelpGlyph
                                MouseArea {
                                    id: formatArea
                                    objectName: "formatArea"
                                    anchors.fill: parent
                                    hoverEnabled: true
                                    // A mute print always renders one summed file: the compact button says so and does nothing.
                                    enabled: !(row.isMini && row.mute)
                                    onClicked: row.screen.toggleIndividualTracks(row.printId)
                                }
                            }
                        }
                        Row {
                            objectName: "audioFormatColumn"
                            visible: wideForm.present && audioFormatFade.present
                            opacity: wideForm.opacity * audioFormatFade.opacity
                            ColumnFade { id: audioFormatFade; shown: row.screen !== null && row.screen.showsAudioFormat }
                            width: 112
                            spacing: 5
                            anchors.verticalCenter: parent.verticalCenter
                            ToolTip.text: row.audioFormatHelp
                            ToolTip.visible: audioFormatHover.hovered && row.audioFormatHelp.length > 0
                            ToolTip.delay: 600
                            HoverHandler { id: audioFormatHover }
                            PanelIcon {
                                id: audioFormatSymbol
                                anchors.verticalCenter: parent.verticalCenter
                                size: 11
                                symbol: "doc.badge.gearshape"
                                color: row.secondaryColor
                            }
                            PanelLabel {
                                objectName: "audioFormatText"
                                theme: row.theme
                                secondary: true
                                width: 112 - audioFormatSymbol.width - 5
                                wrapMode: Text.NoWrap
                                elide: Text.ElideMiddle
                                font.pixelSize: 12
                                text: row.audioFormat
                            }
                        }
                        // The range: a marker range after the "flag" symbol, start and stop times after
                        // the "clock" symbol, or "Whole session", faint.
                        Row {
                            objectName: "rangeColumn"
                            visible: wideForm.present && rangeFade.present
                            ToolTip.text: row.rangeHelp
                            ToolTip.visible: rangeHover.hovered && row.rangeHelp.length > 0
                            ToolTip.delay: 600
                            HoverHandler { id: rangeHover }
                            width: 190
                            spacing: 5
                            anchors.verticalCenter: parent.verticalCenter
                            opacity: wideForm.opacity * rangeFade.opacity
                            ColumnFade { id: rangeFade; shown: row.screen !== null && row.screen.showsRangeAlways }
                            PanelIcon {
                                id: rangeSymbol
                                objectName: "rangeSymbol"
                                visible: row.rangeKind !== 2
                                anchors.verticalCenter: parent.verticalCenter
                                size: 10
                                symbol: row.rangeKind === 0 ? "flag" : "clock"
                                color: row.secondaryColor
                            }
                            PanelLabel {
                                objectName: "rangeText"
                                width: 190 - (rangeSymbol.visible ? rangeSymbol.width + 5 : 0)
                                anchors.verticalCenter: parent.verticalCenter
                                theme: row.theme
                                secondary: row.rangeKind !== 2
                                opacity: row.rangeKind === 2 ? 0.4 : 1
                                wrapMode: Text.NoWrap
                                elide: Text.ElideMiddle
                                font.pixelSize: 12
                                font.family: row.rangeKind === 1 ? "DejaVu Sans Mono" : (row.theme ? row.theme.fontFamily : "DejaVu Sans")
                                text: row.rangeText
                            }
                        }
                    }
                    Rectangle {
                        visible: wideForm.present && sourceDividerFade.present
                        opacity: wideForm.opacity * sourceDividerFade.opacity
                        ColumnFade { id: sourceDividerFade; shown: row.screen !== null && row.screen.showsFormatWords }
                        width: 1
                        height: 16
                        anchors.verticalCenter: parent.verticalCenter
                        color: Qt.rgba(row.primaryColor.r, row.primaryColor.g, row.primaryColor.b, 0.12)
                    }
                    // Mix source: the source glyph (the warning triangle while the print's source has a
                    // warning), and in the wide form a menu cell of the session's routes beside it; in
                    // the narrow form the glyph itself opens the menu. Both shimmer as placeholders, and
                    // open nothing, while the routes are read.
                    Item {
                        id: sourceCell
                        objectName: "sourceCell"
                        readonly property bool loading: !!(row.screen && row.screen.viewModel && row.screen.viewModel.routesLoading)
                        visible: wideForm.present
                        opacity: wideForm.opacity
                        width: row.screen && row.screen.showsSourceMenu ? 182 : 22
                        StructuralBehavior on width { reduceMotion: row.reduceMotion }
                        height: Math.max(22, sourceMenuCell.visible ? sourceMenuCell.height : 0)
                        anchors.verticalCenter: parent.verticalCenter
                        Accessible.ignored: loading
                        LoadingShimmer {
                            objectName: "printRowSourceShimmer"
                            anchors.fill: parent
                            theme: row.theme
                            active: sourceCell.loading
                            placeholders: row.wideSource ? [sourceGlyph, sourceMenuCell] : [sourceGlyph]
                        }
                        Row {
                            spacing: 6
                            opacity: sourceCell.loading ? 0 : 1
                            anchors.verticalCenter: parent.verticalCenter
                            Item {
                                id: sourceGlyph
                                objectName: "sourceGlyph"
                                width: 16
                                height: 16
                                anchors.verticalCenter: parent.verticalCenter
                                PanelIcon {
                                    visible: row.mixSourceWarning.length === 0
                                    anchors.centerIn: parent
                                    symbol: "arrow.triangle.branch"
                                    size: 12
                                    opacity: 0.6
                                }
                                PanelIcon {
                                    objectName: "sourceWarningGlyph"
                                    visible: row.mixSourceWarning.length > 0
                                    anchors.centerIn: parent
                                    symbol: "exclamationmark.triangle.fill"
                                    size: 11
                                    color: "#ffd60a"
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: "Warning. " + row.mixSourceWarning
                                }
                            }
                            // The print's source among the offered entries: the session's routes, an
                            // inherited source the session lacks in front, and "No mapped output" only
                            // while the print has no source at all. A print's own source the session
                            // lacks is shown without an entry of its own.
                            MenuCellView {
                                id: sourceMenuCell
                                objectName: "sourceMenuCell"
                                // The entries as the list computes them, again whenever the print, the
                                // session's routes or its mix source change.
                                readonly property var menuData: row.wideSource && row.screen
                                    ? (row.sourceMenuRevision, row.sourceTitle, row.sourceUnset, row.mixSourceWarning,
                                       row.screen.sourceMenu(row.printId, false))
                                    : ({})
                                readonly property var menuEntries: menuData.entries || []
                                readonly property int checkedEntry: menuEntries.findIndex((entry) => entry.checked)
                                function entry(i) { return i >= 0 && i < menuEntries.length ? menuEntries[i] : null }
                                visible: sourceMenuFade.present
                                opacity: sourceMenuFade.opacity
                                scale: sourceMenuFade.scale
                                ColumnFade { id: sourceMenuFade; shown: row.screen !== null && row.screen.showsSourceMenu; fromScale: 0.9 }
                                width: 160
                                anchors.verticalCenter: parent.verticalCenter
                                enabled: !sourceCell.loading
                                theme: row.theme
                                // The entries by place, made again only when their number changes: a pick
                                // that only moves the check keeps the menu's entries as they are.
                                readonly property int entryCount: menuEntries.length
                                items: {
                                    const places = []
                                    for (let i = 0; i < entryCount; ++i) places.push(i)
                                    return places
                                }
                                itemTitle: (i) => entry(i) ? entry(i).title : row.sourceTitle
                                isUnset: (i) => entry(i) ? entry(i).unset : row.sourceUnset
                                // Only "No mapped output" explains itself.
                                itemHelp: (i) => (entry(i) ? entry(i).unset : row.sourceUnset)
                                                 ? (entry(i) ? entry(i).help : row.sourceHelp) : undefined
                                isLoading: sourceCell.loading
                                loadingLabel: "Reading routes\u2026"
                                emptyLabel: "No routes available"
                                Binding on selection { value: sourceMenuCell.checkedEntry }
                                onSelectionChanged: {
                                    if (selection >= 0 && selection !== checkedEntry) row.screen.chooseSource(row.printId, selection)
                                }
                            }
                        }
                        // The glyph's help: in the wide form the source's warning, if any; in the narrow
                        // form the source or its warning, the glyph opening the menu.
                        ToolTip.visible: sourceArea.containsMouse && (!row.wideSource || row.mixSourceWarning.length > 0)
                        ToolTip.delay: 600
                        ToolTip.text: row.wideSource ? row.mixSourceWarning : row.sourceHelp
                        MouseArea {
                            id: sourceArea
                            objectName: "sourceArea"
                            width: row.wideSource ? sourceGlyph.width : parent.width
                            height: parent.height
                            hoverEnabled: true
                            enabled: !sourceCell.loading
                            onClicked: {
                                if (row.wideSource) return
                                sourceMenuLoader.active = true
                                sourceMenuLoader.item.menu = row.screen.sourceMenu(row.printId, true)
                                sourceMenuLoader.item.popup()
                            }
                        }
                        Loader {
                            id: sourceMenuLoader
                            active: false
                            sourceComponent: Component {
                                PanelMenu {
                                    theme: row.theme
                                    id: sourceMenu
                                    objectName: "sourceMenu"
                                    property var menu: ({})
                                    Repeater {
                                        model: sourceMenu.menu.placeholder ? [] : (sourceMenu.menu.entries || [])
                                        // The print's source carries the check mark; every entry keeps
                                        // its room, so the names line up.
                                        delegate: MenuItem {
                                            id: sourceEntry
                                            required property var modelData
                                            required property int index
                                            objectName: "sourceMenuEntry:" + modelData.title
                                            text: modelData.title
                                            Component.onCompleted: leftPadding = leftPadding + 18
                                            PanelIcon {
                                                objectName: "sourceMenuCheck"
                                                visible: sourceEntry.modelData.checked
                                                x: sourceEntry.mirrored ? sourceEntry.width - width - 10 : 10
                                                anchors.verticalCenter: parent.verticalCenter
                                                symbol: "checkmark"
                                                size: 12
                                            }
                                            ToolTip.text: modelData.help || ""
                                            ToolTip.visible: hovered && ToolTip.text.length > 0
                                            ToolTip.delay: 600
                                            onTriggered: row.screen.chooseSource(row.printId, index)
                                        }
                                    }
                                    MenuItem {
                                        visible: !!sourceMenu.menu.placeholder
                                        height: visible ? implicitHeight : 0
                                        enabled: false
                                        text: sourceMenu.menu.placeholder || ""
                                    }
                                }
                            }
                        }
                    }
                    Item { visible: wideForm.present; width: row.wideSource ? 16 : 8; height: 1 }
                    // The menu and the preview, which the tour points at on the print it made last: the
                    // wide row shows the menu and then the play square, 12 apart; the compact line the
                    // play square and then the menu, within the width its name column leaves them
                    // (PrintCompactLine::kNameColumnChrome): 22 points each, 6 apart after the line's 10.
                    Row {
                        objectName: "printActions:" + row.name
                        OnboardingAnchor.id: row.onboardingFocus ? "exportPrintActions" : ""
                        spacing: row.isMini ? 6 : 12
                        layoutDirection: row.isMini ? Qt.RightToLeft : Qt.LeftToRight
                        anchors.verticalCenter: parent.verticalCenter
                        // Actions.
                        Item {
                            objectName: "overflowMenuButton"
                            width: row.isMini ? 22 : 24
                            height: 22
                            anchors.verticalCenter: parent.verticalCenter
                            Accessible.role: Accessible.Button
                            Accessible.name: "More actions"
                            PanelIcon {
                                anchors.centerIn: parent
                                symbol: "ellipsis.circle"
                                size: 15
                                opacity: 0.7
                            }
                            ToolTip.visible: moreArea.containsMouse
                            ToolTip.delay: 600
                            ToolTip.text: "More actions for this print"
                            MouseArea {
                                id: moreArea
                                anchors.fill: parent
                                hoverEnabled: true
                                onClicked: row.openPrintMenu()
                            }
                        }
                        // Preview in Pro Tools: plays, pauses and resumes this print; a spinner while
                        // its preview loads. A square filled with the accent, its glyph white.
                        Rectangle {
                            id: playButton
                            objectName: "playButton"
                            readonly property bool loading: row.isPreviewed && row.preview.phase === 1
                            readonly property string help: row.isPreviewed && row.preview.isPlaying ? "Pause preview"
                                                           : row.isPreviewed && row.preview.isPaused ? "Resume preview"
                                                           : "Preview this print"
                            width: row.isMini ? 22 : 30
                            height: width
                            radius: row.isMini ? 6 : 8
                            color: row.accent
                            anchors.verticalCenter: parent.verticalCenter
                            Accessible.role: Accessible.Button
                            Accessible.name: help
                            PanelIcon {
                                objectName: "playGlyph"
                                visible: !playButton.loading
                                anchors.centerIn: parent
                                symbol: row.isPreviewed && row.preview.isPlaying ? "pause.fill" : "play.fill"
                                size: row.isMini ? 10 : 13
                                color: "white"
                            }
                            PanelSpinner {
                                objectName: "playSpinner"
                                visible: playButton.loading
                                running: visible
                                anchors.centerIn: parent
                                width: row.isMini ? 10 : 13
                                height: width
                                color: "white"
                            }
                            ToolTip.visible: playArea.containsMouse
                            ToolTip.delay: 600
                            ToolTip.text: help
                            MouseArea {
                                id: playArea
                                anchors.fill: parent
                                hoverEnabled: true
                                onClicked: row.togglePreview()
                            }
                        }
                    }
                }
                // The print's tracks by category, folded open and shut from the chip on the structural
                // spring. The groups are made while the list is open or still folding shut, and only
                // then: a long table keeps no track rows it does not show. The column's padding alone
                // is measured beforehand, so the first opening springs as well.
                Collapsible {
                    id: trackFold
                    objectName: "trackList"
                    width: content.width
                    expanded: row.isTracksExpanded && !row.isMini
                    animated: true
                    reduceMotion: row.reduceMotion
                    readonly property bool holdsGroups: expanded || height > 0
                    Column {
                        x: 25
                        width: content.width - 25
                        topPadding: 12
                        bottomPadding: 6
                        spacing: 14
                        Repeater {
                            model: trackFold.holdsGroups ? row.trackGroups : []
                            delegate: Column {
                                required property var modelData
                                objectName: "trackGroup:" + modelData.name
                                width: parent.width
                                spacing: 8
                                Row {
                                    spacing: 5
                                    PanelLabel {
                                        theme: row.theme
                                        font.pixelSize: 11
                                        font.weight: Font.DemiBold
                                        text: modelData.name
                                        color: modelData.color
                                    }
                                    PanelLabel {
                                        theme: row.theme
                                        secondary: true
                                        font.pixelSize: 11
                                        text: "\u00B7 " + modelData.count
                                    }
                                }
                                Repeater {
                                    model: modelData.tracks
                                    delegate: Row {
                                        required property var modelData
                                        spacing: 11
                                        Rectangle {
                                            width: 10
                                            height: 10
                                            radius: 5
                                            color: modelData.color
                                            anchors.verticalCenter: parent.verticalCenter
                                        }
                                        PanelLabel {
                                            theme: row.theme
                                            width: Math.min(implicitWidth, content.width - 60)
                                            text: modelData.name
                                            wrapMode: Text.NoWrap
                                            elide: Text.ElideMiddle
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
                // The preview bar of this print, while the list's preview shows it: it opens and
                // closes on the structural spring; the user's close folds it over 0.28 s before the
                // preview closes, the rows below following the fold as it goes.
                Collapsible {
                    objectName: "previewBarFold"
                    width: content.width
                    expanded: row.showWaveformPanel
                    animated: !row.isClosingPreview
                    reduceMotion: row.reduceMotion
                    Item {
                        objectName: "previewBarHolder"
                        width: content.width
                        height: !row.isClosingPreview && barLoader.item ? barLoader.item.implicitHeight : 0
                        clip: true
                        Behavior on height {
                            enabled: !row.reduceMotion && row.isClosingPreview
                            NumberAnimation { duration: 280; easing.type: Easing.OutCubic }
                        }
                        Loader {
                            id: barLoader
                            objectName: "previewBarLoader"
                            active: row.showsPreviewBar
                            width: content.width
                            sourceComponent: Component {
                                PrintPreviewBarView {
                                    width: content.width
                                    theme: row.theme
                                    controller: row.preview
                                    onClose: row.closePreview()
                                }
                            }
                        }
                    }
                }
                // The compact line's settings, folded open and shut from its chip on the structural
                // spring, made only while open or folding shut (as the track list); each opens the
                // print in the editor.
                Collapsible {
                    id: settingsFold
                    objectName: "miniSettings"
                    width: content.width
                    expanded: row.isSettingsExpanded && row.isMini
                    animated: true
                    reduceMotion: row.reduceMotion
                    readonly property bool holdsRows: expanded || height > 0
                    Column {
                        x: 26
                        width: content.width - 26
                        topPadding: 4
                        Repeater {
                            model: settingsFold.holdsRows ? row.miniSettings : []
                            delegate: Item {
                                required property var modelData
                                required property int index
                                objectName: "miniSetting:" + modelData.label
                                width: parent.width
                                height: 28
                                Row {
                                    width: parent.width
                                    height: 27
                                    spacing: 8
                                    PanelLabel {
                                        id: settingLabel
                                        anchors.verticalCenter: parent.verticalCenter
                                        theme: row.theme
                                        font.pixelSize: 11
                                        wrapMode: Text.NoWrap
                                        text: modelData.label
                                    }
                                    Row {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: parent.width - settingLabel.width - 8
                                        layoutDirection: Qt.RightToLeft
                                        spacing: 4
                                        Item {
                                            width: 5
                                            height: 10
                                            anchors.verticalCenter: parent.verticalCenter
                                            PanelIcon {
                                                anchors.centerIn: parent
                                                symbol: "chevron.right"
                                                size: 10
                                                color: row.secondaryColor
                                            }
                                        }
                                        PanelLabel {
                                            objectName: "settingValue"
                                            theme: row.theme
                                            width: Math.min(implicitWidth, parent.width - 12)
                                            font.pixelSize: 11
                                            wrapMode: Text.NoWrap
                                            elide: Text.ElideMiddle
                                            horizontalAlignment: Text.AlignRight
                                            text: modelData.value
                                            color: modelData.isCustom ? row.primaryColor : row.secondaryColor
                                        }
                                    }
                                }
                                Rectangle {
                                    visible: index < row.miniSettings.length - 1
                                    anchors.bottom: parent.bottom
                                    width: parent.width
                                    height: 1
                                    color: row.theme ? row.theme.divider : Qt.rgba(1, 1, 1, 0.1)
                                }
                                ToolTip.visible: settingArea.containsMouse
                                ToolTip.delay: 600
                                ToolTip.text: modelData.help
                                MouseArea {
                                    id: settingArea
                                    objectName: "miniSettingArea"
                                    anchors.fill: parent
                                    hoverEnabled: true
                                    onClicked: row.screen.edit(row.printId)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // Made when first asked for: a table of many prints keeps one menu per row it showed.
    Loader {
        id: printMenuLoader
        active: false
        sourceComponent: Component {
            PanelMenu {
                theme: row.theme
                id: printMenu
                objectName: "printMenu"
                PanelMenuItem {
                    objectName: "editPrintMenuItem"
                    symbol: "pencil"
                    text: "Edit Print"
                    onTriggered: row.screen.edit(row.printId)
                }
                PanelMenuItem {
                    objectName: "favoriteMenuItem"
                    visible: row.favorite || row.hasCategories
                    height: visible ? implicitHeight : 0
                    symbol: row.favorite ? "star.slash" : "star"
                    text: row.favorite ? "Remove from Favorite Prints" : "Save as Favorite Print"
                    onTriggered: row.screen.toggleFavorite(row.printId)
                }
                MenuSeparator {}
                PanelMenuItem {
                    objectName: "deleteMenuItem"
                    symbol: "trash"
                    destructive: true
                    text: row.deleteMenuLabel
                    onTriggered: row.isConfirmingDelete = true
                }
            }
        }
    }
    Loader {
        active: row.isConfirmingDelete
        sourceComponent: Component {
            OrvinDialogCard {
                objectName: "rowDeleteDialog"
                theme: row.theme
                title: row.deleteTitle
                message: "No audio files are deleted \u2014 only the prints themselves."
                isPresented: true
                onIsPresentedChanged: if (!isPresented) row.isConfirmingDelete = false
                buttons: [{ label: row.deleteConfirmLabel, role: "destructive", isDefault: false,
                            action: () => row.deleteConfirmed() },
                          { label: "Cancel", role: "cancel", isDefault: false }]
            }
        }
    }

    // The outline of a print the editor has just created, for a moment; it takes no clicks.
    Rectangle {
        objectName: "justCreatedOutline"
        anchors.fill: parent
        z: 10
        radius: 10
        color: "transparent"
        border.width: 2
        border.color: row.accent
        opacity: row.screen && row.screen.justCreatedId === row.printId ? 1 : 0
        Behavior on opacity { enabled: !(row.theme && row.theme.reduceMotion); NumberAnimation { duration: 400; easing.type: Easing.OutQuad } }
    }

    // How one of the wide line's optional columns comes and goes as the list's width brings or takes
    // it: a fade (and a grow, if asked); at once with reduce motion.
    component ColumnFade: FadeMotion {
        reduceMotion: row.reduceMotion
        stillWithReduceMotion: true
    }
}
