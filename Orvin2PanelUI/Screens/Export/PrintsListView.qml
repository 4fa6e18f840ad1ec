import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The prints page of the export screen: the session-change and mix-source banners, then "Favorite
// Prints" and "Custom Prints" as two folding groups of print rows (a table whose columns follow the
// list's width, or compact lines when the panel is narrow), the create row, or the empty state.
// Delete asks before removing the selected prints; "Prints imported" tells what an import of prints
// did. A row's content is made only once it comes in or near sight, so a long list opens and scrolls
// at the cost of the rows it shows. Everything it shows and changes goes through `screen`
// (PrintsListScreen) and its export model.
Item {
    id: list
    objectName: "PrintsListView"
    property QtObject theme
    property QtObject screen
    property real bottomInset: 0
    property bool isMini: false
    // Whether the change of width class that brought `isMini` runs on the structural spring (the
    // panel's width-class motion); off, the list takes its new form at once.
    property bool widthAnimates: false

    readonly property QtObject viewModel: screen ? screen.viewModel : null
    readonly property QtObject favorites: screen ? screen.favorites : null
    readonly property QtObject customs: screen ? screen.customs : null
    readonly property int favoriteCount: favorites ? favorites.count : 0
    readonly property int customCount: customs ? customs.count : 0
    readonly property bool reduceMotion: theme ? theme.reduceMotion : false

    function measure() { if (screen && width > 0) screen.measureWidth(width) }

    // A just-created print's row scrolls into the middle of the list.
    function rowOf(id, from) {
        for (let i = 0; i < from.children.length; ++i) {
            const child = from.children[i]
            if (child.printId === id) return child
            const found = rowOf(id, child)
            if (found) return found
        }
        return null
    }
    // The list's height once its folds have come to rest: a group that the reveal has just opened
    // is still unfolding when the list scrolls to a row in it.
    function restingContentHeight() {
        return flick.contentHeight + (favoritesFold.implicitHeight - favoritesFold.height)
                + (customFold.implicitHeight - customFold.height)
    }
    Connections {
        target: list.screen
        function onRevealRequested(id) {
            const row = list.rowOf(id, column)
            if (row) reveal.start(row, id)
        }
        // The row is kept in the middle while it is outlined as just created.
        function onJustCreatedChanged() {
            if (reveal.row && list.screen.justCreatedId !== reveal.id) reveal.row = null
        }
    }
    // The scroll that brings a revealed print to the middle, on the structural spring (at once with
    // reduce motion). The rows it passes are made as they come near sight and the group may still
    // be unfolding, so the place is worked out again as the list's height or the row's place
    // changes, for as long as the row is outlined; the user's own scrolling ends it.
    property real revealY: 0
    StructuralBehavior on revealY { animates: reveal.glides; reduceMotion: list.reduceMotion }
    onRevealYChanged: if (reveal.row) flick.contentY = revealY
    QtObject {
        id: reveal
        property Item row: null
        property string id
        property real target: 0
        property bool glides: false

        function start(shown, shownId) {
            row = null
            glides = false
            list.revealY = flick.contentY
            glides = true
            id = shownId
            row = shown
            target = NaN
            aim()
        }
        function place(of) {
            const y = of.mapToItem(flick.contentItem, 0, 0).y
            return Math.max(0, Math.min(list.restingContentHeight() - flick.height, y + of.height / 2 - flick.height / 2))
        }
        function aim() {
            if (!row) return
            const to = place(row)
            if (Math.abs(to - target) < 0.5) return
            target = to
            list.revealY = to
        }
    }
    Connections {
        target: reveal.row
        function onYChanged() { Qt.callLater(reveal.aim) }
    }
    onWidthChanged: measure()
    onScreenChanged: measure()

    Flickable {
        id: flick
        objectName: "printsFlick"
        OnboardingScrollFollower.followsOnboardingTarget: true
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.y + column.height + list.bottomInset + 10
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        onMovementStarted: reveal.row = null
        onContentHeightChanged: if (reveal.row) Qt.callLater(reveal.aim)

        Column {
            id: column
            x: 26
            y: 8
            width: Math.max(list.width - 52, 0)
            spacing: 0

            InlineWarningBanner {
                objectName: "sessionChangeBanner"
                width: column.width
                theme: list.theme
                messages: list.viewModel && list.viewModel.sessionChangeNotice.length > 0 ? [list.viewModel.sessionChangeNotice] : []
                actionTitle: "Reload"
                actionHelp: "Clear this session\u2019s custom prints and read the session open in Pro Tools."
                onPerform: list.screen.reload()
            }
            Item { width: 1; height: list.viewModel && list.viewModel.sessionChangeNotice.length > 0 ? 12 : 0 }
            InlineWarningBanner {
                objectName: "mixSourceBanner"
                width: column.width
                theme: list.theme
                messages: list.viewModel ? list.viewModel.mixSourceWarnings : []
            }
            Item { width: 1; height: list.viewModel && list.viewModel.mixSourceWarnings.length > 0 ? 12 : 0 }
            InlineWarningBanner {
                objectName: "previewRestoreBanner"
                width: column.width
                theme: list.theme
                readonly property string problem: list.screen ? list.screen.preview.restoreProblem : ""
                messages: problem.length > 0 ? [problem] : []
                actionTitle: "Retry"
                actionHelp: "Send the solo and mute changes Pro Tools refused again."
                onPerform: list.screen.preview.retryRestore()
            }
            Item { width: 1; height: list.screen && list.screen.preview.restoreProblem.length > 0 ? 12 : 0 }

            Column {
                objectName: "printGroups"
                visible: list.favoriteCount + list.customCount > 0
                width: column.width
                spacing: 24

                Column {
                    objectName: "favoritesGroup"
                    OnboardingAnchor.id: "exportFavorites"
                    visible: list.favoriteCount > 0
                    width: column.width
                    spacing: 0
                    PrintsTableHeaderView {
                        width: column.width
                        theme: list.theme
                        title: "Favorite Prints"
                        count: list.favoriteCount
                        isExpanded: list.viewModel ? list.viewModel.isFavoritesExpanded : true
                        columns: list.screen
                        showsColumnTitles: !list.isMini
                        onToggle: list.viewModel.isFavoritesExpanded = !list.viewModel.isFavoritesExpanded
                    }
                    Collapsible {
                        id: favoritesFold
                        objectName: "favoritesFold"
                        width: column.width
                        expanded: list.viewModel ? list.viewModel.isFavoritesExpanded : true
                        animated: true
                        animatesContent: false
                        reduceMotion: list.reduceMotion
                        MiniPrintsGroup {
                            objectName: "favoritesRows"
                            width: column.width
                            isOn: list.isMini
                            theme: list.theme
                            Repeater {
                                model: list.favorites
                                delegate: PrintRowView {
                                    width: column.width
                                    theme: list.theme
                                    screen: list.screen
                                    viewport: flick
                                    isMini: list.isMini
                                    widthAnimates: list.widthAnimates
                                    striped: !list.isMini && index % 2 === 1
                                    showsDivider: list.isMini && index > 0
                                }
                            }
                        }
                    }
                }
                Column {
                    objectName: "customGroup"
                    width: column.width
                    spacing: 0
                    PrintsTableHeaderView {
                        width: column.width
                        theme: list.theme
                        title: "Custom Prints"
                        count: list.customCount
                        isExpanded: list.viewModel ? list.viewModel.isCustomExpanded : true
                        columns: list.screen
                        showsColumnTitles: !list.isMini
                        onToggle: list.viewModel.isCustomExpanded = !list.viewModel.isCustomExpanded
                    }
                    Collapsible {
                        id: customFold
                        objectName: "customFold"
                        width: column.width
                        expanded: list.viewModel ? list.viewModel.isCustomExpanded : true
                        animated: true
                        animatesContent: false
                        reduceMotion: list.reduceMotion
                        Column {
                            width: column.width
                            MiniPrintsGroup {
                                objectName: "customRows"
                                visible: list.customCount > 0
                                width: column.width
                                isOn: list.isMini
                                theme: list.theme
                                Repeater {
                                    model: list.customs
                                    delegate: PrintRowView {
                                        width: column.width
                                        theme: list.theme
                                        screen: list.screen
                                        viewport: flick
                                        isMini: list.isMini
                                        widthAnimates: list.widthAnimates
                                        striped: !list.isMini && index % 2 === 1
                                        showsDivider: list.isMini && index > 0
                                    }
                                }
                            }
                            Item {
                                objectName: "customRowsGap"
                                // The compact form's room under the rows moves with the width class.
                                property real compactGap: list.isMini ? 10 : 0
                                StructuralBehavior on compactGap { animates: list.widthAnimates; reduceMotion: list.reduceMotion }
                                width: 1
                                height: list.customCount === 0 ? 7 : compactGap
                            }
                            CreateCustomPrintRow {
                                width: column.width
                                theme: list.theme
                                screen: list.screen
                                onCreate: list.screen.beginCreate()
                            }
                        }
                    }
                }
            }

            // The empty state.
            Column {
                objectName: "emptyState"
                visible: list.favoriteCount + list.customCount === 0
                width: column.width
                spacing: 14
                topPadding: 8
                Column {
                    spacing: 4
                    width: column.width
                    PanelLabel {
                        theme: list.theme
                        width: column.width
                        font.weight: Font.DemiBold
                        text: "No prints yet"
                    }
                    PanelLabel {
                        theme: list.theme
                        secondary: true
                        width: column.width
                        font.pixelSize: 12
                        text: "A print is a render \u2014 a set of tracks, a format and a range. Create your first one to start."
                    }
                }
                CreateCustomPrintRow {
                    width: column.width
                    theme: list.theme
                    screen: list.screen
                    onCreate: list.screen.beginCreate()
                }
            }
        }
    }

    // Space pauses, previews the selected print or resumes (PrintsListScreen.space); a text field
    // with focus keeps its Space.
    Shortcut {
        sequences: ["Space"]
        enabled: list.visible && list.enabled && list.screen !== null && list.screen.catchesSpace
        onActivated: list.screen.space()
    }
    // Leaving the list stops any preview and puts the session back.
    onVisibleChanged: if (!visible && screen) screen.preview.closePanel("")
    Shortcut {
        sequences: ["Delete", "Backspace"]
        enabled: list.visible && list.enabled && list.screen !== null && list.screen.catchesDelete
        onActivated: deleteDialog.isPresented = true
    }
    OrvinDialogCard {
        id: deleteDialog
        objectName: "keyboardDeleteDialog"
        theme: list.theme
        title: list.screen ? list.screen.keyboardDeleteTitle : ""
        message: "No audio files are deleted \u2014 only the prints themselves."
        buttons: [{ label: list.screen ? list.screen.keyboardDeleteConfirmLabel : "", role: "destructive",
                    isDefault: false, action: () => list.screen.deleteSelection() },
                  { label: "Cancel", role: "cancel", isDefault: false }]
    }
    // What the last import of prints did, while it has something to say; however it is dismissed,
    // the report is cleared, so it is read once.
    OrvinDialogCard {
        id: importReportDialog
        objectName: "printImportDialog"
        theme: list.theme
        title: "Prints imported"
        message: list.viewModel ? list.viewModel.printImportSummary : ""
        buttons: [{ label: "OK", role: "standard", isDefault: false, action: () => list.viewModel.clearPrintImportReport() }]
        onIsPresentedChanged: if (!isPresented && list.viewModel) list.viewModel.clearPrintImportReport()
    }
    function showImportReport() {
        importReportDialog.isPresented = viewModel !== null && viewModel.printImportSummary.length > 0
    }
    onViewModelChanged: showImportReport()
    Component.onCompleted: showImportReport()
    Connections {
        target: list.viewModel
        function onPrintImportReportChanged() { list.showImportReport() }
    }
}
