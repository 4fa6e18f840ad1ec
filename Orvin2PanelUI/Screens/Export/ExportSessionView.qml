import QtQuick
import QtQuick.Window
import Orvin2.Panel

// The export screen: the prints list or the session's print settings above the bottom bar, whose
// final action is Print. Print asks "Run this print?" when other jobs wait in the queue, otherwise
// commits at once; a commit that sends no job stays here and says why. The bar's home button and,
// on the prints list, Escape go home through `homeExit` (on the print settings Escape goes back to
// the list). It attaches the export model and loads the open session each time it appears. The
// print editor's window ("Create Custom Print", "Edit Print", a compact row's settings) is shown
// while the model's editor flag is set, and closes when this screen goes out of sight.
// Behaviour lives in `screen` (ExportSessionScreen); without one (no panel graph) it shows an empty
// list.
Item {
    id: exporting
    objectName: "ExportSessionView"
    property QtObject theme
    property QtObject screen
    property string subScreen
    property string currentState
    // The way home the panel offers here (a PanelHomeExit), or null.
    property QtObject homeExit: null
    // The panel's part in the walkthrough (PanelOnboardingRoot) and its clock, for the print editor.
    property QtObject onboarding: null
    property QtObject clock: null
    // The panel's width class (PanelLayoutWidth.Class: 0 regular, 1 compact, 2 narrow).
    property int layoutWidth: 0
    // The panel's PanelLayoutWidth: whether a change of class runs on the structural spring.
    property QtObject widthClass: null

    readonly property QtObject viewModel: screen ? screen.viewModel : null
    readonly property int page: subScreen === "printSettings" ? 1 : 0
    readonly property bool reduceMotion: theme ? theme.reduceMotion : false
    // The pages change by a plain fade under reduce motion and while a walkthrough block runs (its
    // spotlight follows the page's controls, which must not slide from under it); otherwise the
    // prints come in from the leading edge and the print settings from the trailing edge as the
    // other page leaves to its own edge, each by its own width, as they fade.
    readonly property bool pagesSlide: !reduceMotion && !(onboarding !== null && onboarding.walking)
    // The width class the pages lay out in: a wider class runs on the structural spring, a narrower
    // one lands at once, none moves with reduce motion.
    readonly property int shownLayoutWidth: widthMotion.shown
    WidthClassMotion {
        id: widthMotion
        objectName: "exportWidthMotion"
        source: exporting.widthClass
        fallback: exporting.layoutWidth
        reduceMotion: exporting.reduceMotion
    }

    // The model loads when the screen comes into sight, not while a layer merely holds it hidden.
    function appearIfShown() { if (screen && visible && currentState === "export") screen.appear() }
    Component.onCompleted: appearIfShown()
    onScreenChanged: appearIfShown()
    onVisibleChanged: { appearIfShown(); closeEditorUnlessShown() }
    onCurrentStateChanged: { appearIfShown(); closeEditorUnlessShown() }
    // The print editor lives only while this screen is in sight: going away closes it.
    readonly property QtObject printEditor: screen ? screen.printEditor : null
    function closeEditorUnlessShown() {
        if (printEditor && printEditor.isPresented && !(visible && currentState === "export")) printEditor.cancel()
    }
    Component.onDestruction: if (printEditor && printEditor.isPresented) printEditor.cancel()

    // Escape on the prints list leaves for home; the print settings' Back takes it there.
    PanelEscapeMonitor {
        objectName: "exportEscape"
        anchors.fill: parent
        visible: exporting.page === 0
        responder: exporting.homeExit
    }

    // Leaving the prints stops a preview at once, not only once the page has faded out.
    onPageChanged: if (page !== 0 && screen) screen.printsList.preview.closePanel("")

    Item {
        id: pages
        anchors.fill: parent
        clip: true
        readonly property real bottomInset: Math.max(bar.height, 0)

        // The page on its way out keeps showing until its fade has ended, but takes no input.
        PrintsListView {
            id: printsPage
            OnboardingAnchor.id: "workflowExportArea"
            width: parent.width
            height: parent.height
            visible: printsMotion.present
            enabled: exporting.page === 0
            opacity: printsMotion.opacity
            transform: Translate { x: printsMotion.dx }
            theme: exporting.theme
            screen: exporting.screen ? exporting.screen.printsList : null
            bottomInset: pages.bottomInset + (refusal.visible ? refusal.height + 8 : 0)
            isMini: exporting.shownLayoutWidth === 2
            widthAnimates: widthMotion.animates
            FadeMotion {
                id: printsMotion
                objectName: "printsPageMotion"
                shown: exporting.page === 0
                edge: exporting.pagesSlide ? "leading" : ""
                distance: pages.width
                duration: PanelMotion.structuralSettleDuration
                reduceMotion: exporting.reduceMotion
            }
        }
        PrintSettingsView {
            id: settingsPage
            OnboardingAnchor.id: "workflowExportArea"
            width: parent.width
            height: parent.height
            visible: settingsMotion.present
            enabled: exporting.page === 1
            opacity: settingsMotion.opacity
            transform: Translate { x: settingsMotion.dx }
            theme: exporting.theme
            page: exporting.screen ? exporting.screen.printSettings : null
            layoutWidth: exporting.shownLayoutWidth
            widthAnimates: widthMotion.animates
            bottomInset: pages.bottomInset + (refusal.visible ? refusal.height + 8 : 0)
            FadeMotion {
                id: settingsMotion
                objectName: "settingsPageMotion"
                shown: exporting.page === 1
                edge: exporting.pagesSlide ? "trailing" : ""
                distance: pages.width
                duration: PanelMotion.structuralSettleDuration
                reduceMotion: exporting.reduceMotion
            }
        }
    }

    // Why the last Print sent nothing.
    Rectangle {
        id: refusal
        objectName: "commitRefusal"
        visible: exporting.screen !== null && exporting.screen.commitRefusal.length > 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bar.top
        anchors.margins: 26
        anchors.bottomMargin: 8
        height: visible ? refusalText.implicitHeight + 16 : 0
        radius: 8
        color: Qt.rgba(1, 0.8, 0, 0.12)
        border.color: Qt.rgba(1, 0.8, 0, 0.35)
        InlineWarningLabel {
            id: refusalText
            x: 10
            width: parent.width - 20
            anchors.verticalCenter: parent.verticalCenter
            theme: exporting.theme
            message: exporting.screen ? exporting.screen.commitRefusal : ""
        }
    }

    BottomNavigationBarView {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        theme: exporting.theme
        homeExit: exporting.homeExit
        maxPages: 2
        currentPage: exporting.page
        pageActionLabel: (page) => page === 0 ? "Print settings" : undefined
        finalActionLabel: "Print"
        hasFinalAction: true
        isFinalActionDisabled: !exporting.viewModel || exporting.viewModel.printDisabledReason.length > 0
        statusText: exporting.screen && exporting.viewModel
                    ? (exporting.viewModel.selectedCount, exporting.viewModel.isReadingSession,
                       exporting.screen.statusText(exporting.page)) : ""
        showsPageIndicator: exporting.shownLayoutWidth !== 2
        showsNavigationButton: true
        onClicked: (target) => { if (exporting.screen) exporting.screen.showPage(target) }
        onFinalAction: {
            if (exporting.screen && exporting.screen.requestPrint()) confirm.isPresented = true
        }
    }

    Loader {
        id: printEditorLoader
        objectName: "printEditorLoader"
        active: exporting.printEditor !== null && exporting.printEditor.isPresented
        sourceComponent: PrintEditorWindow {
            transientParent: exporting.Window.window
            theme: exporting.theme
            editor: exporting.printEditor
            homeExit: exporting.homeExit
            onboarding: exporting.onboarding
            clock: exporting.clock
            visible: true
        }
    }

    OrvinDialogCard {
        id: confirm
        objectName: "runThisPrintDialog"
        theme: exporting.theme
        title: "Run this print?"
        message: exporting.screen ? exporting.screen.confirmMessage : ""
        buttons: [{ label: "Print this only", role: "standard", isDefault: false,
                    action: () => exporting.screen.commit(false) },
                  { label: exporting.screen ? exporting.screen.processAllLabel : "Process all", role: "standard",
                    isDefault: false, action: () => exporting.screen.commit(true) },
                  { label: "Cancel", role: "cancel", isDefault: false }]
    }
}
