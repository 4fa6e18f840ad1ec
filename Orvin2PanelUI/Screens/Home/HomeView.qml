import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvin2.Panel

// The dashboard: the "Start" header with the check receipt and the refresh button, the three
// workflows (the drop zone; the current-session cards with their "Open a Session…" rows), and the
// recent sessions. Side by side in a wide panel, stacked in a narrower one, without the header and
// the shelf in a narrow one. A change that widens the panel moves the sections to their new places,
// opens the header and brings the title and the shelf in on the structural spring; one that
// narrows it, or any with reduce motion, lands at once. Every action goes to the home screen's
// model (`home`), which switches the screen and hands loads to the panel's load slot; the view only
// lays out and binds. Given no model (a stand-in graph), the cards switch screens through `chosen`.
Item {
    id: homeView
    objectName: "HomeView"
    property QtObject theme
    property string currentState
    property QtObject home
    property QtObject clock
    // The recents list's entries ({id, name, path, operation, tracksCount, openedAt}).
    property var recents: []
    // The panel's width class (0 regular, 1 compact, 2 narrow).
    property int layoutWidth: 0
    // The panel's PanelLayoutWidth, which says whether each change of class runs on the spring.
    property QtObject widthClass: null
    readonly property var layout: home ? home.layout : ({})
    readonly property var entries: home ? home.entries : ({})
    // The width class the page is laid out for. Everything that depends on the class reads it from
    // here, so the motion has been told whether the change animates before anything moves.
    readonly property int shownWidth: widthMotion.shown
    readonly property bool isMini: shownWidth === 2
    readonly property bool inRow: shownWidth === 0
    readonly property bool reduceMotion: theme ? theme.reduceMotion : false
    readonly property color ruleColor: theme ? Qt.rgba(theme.primaryText.r, theme.primaryText.g,
                                                       theme.primaryText.b, 0.13) : Qt.rgba(1, 1, 1, 0.13)
    signal chosen(string state)
    signal removeRecent(string id)

    onShownWidthChanged: if (home) home.layoutWidth = ["regular", "compact", "narrow"][shownWidth]
    onHomeChanged: if (home) home.layoutWidth = ["regular", "compact", "narrow"][shownWidth]

    WidthClassMotion {
        id: widthMotion
        source: homeView.widthClass
        fallback: homeView.layoutWidth
        reduceMotion: homeView.reduceMotion
    }
    // Percent of the way from the stacked workflows to side by side (and the title's room in the
    // header with them).
    property real rowness: inRow ? 100 : 0
    StructuralBehavior on rowness { animates: widthMotion.animates }

    function organizeCurrent() {
        if (home) home.useCurrentSessionForOrganize()
        else homeView.chosen("organize")
    }
    function exportCurrent() {
        if (home) home.useCurrentSessionForExport()
        else homeView.chosen("export")
    }
    function takeFiles(urls) {
        if (home) home.takeFiles(urls)
        else homeView.chosen("import")
    }
    function remembered(purpose) {
        return home ? home.pickerFolder(purpose) : ""
    }
    function pickSession(purpose) {
        sessionPicker.purpose = purpose
        sessionPicker.startFolder = remembered(purpose)
        sessionPicker.show()
    }

    ControlDelay {
        objectName: "receiptDelay"
        clock: homeView.clock
        seconds: 5
        key: homeView.home ? homeView.home.connectionProbe : 0
        running: homeView.home ? homeView.home.hasReceipt : false
        onElapsedChanged: if (elapsed && homeView.home) homeView.home.clearReceipt()
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        OnboardingScrollFollower.followsOnboardingTarget: true
        contentHeight: page.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: page
            x: widthMotion.shown === 2 ? 26 : 30
            y: widthMotion.shown === 2 ? 16 : 30
            StructuralBehavior on x { animates: widthMotion.animates }
            StructuralBehavior on y { animates: widthMotion.animates }
            width: scroller.width - 2 * x
            height: Math.max(implicitHeight, scroller.height - (homeView.isMini ? 32 : 60)) + 2 * y - y

            // Header: the title (wide panels only), the receipt and the refresh button. Coming back
            // as the panel widens, it opens on the spring, pushing the workflows down, and fades in.
            Item {
                objectName: "homeHeader"
                // Percent open.
                property real openness: homeView.isMini ? 0 : 100
                StructuralBehavior on openness { animates: widthMotion.animates }
                visible: openness > 0
                opacity: Math.min(1, openness / 100)
                clip: openness < 100
                width: parent.width
                height: Math.max(0, openness / 100) * (headerRow.height + 20)
                RowLayout {
                    id: headerRow
                    width: parent.width
                    spacing: 12
                    // The title's room in the row grows with the sections' way to side by side, so the
                    // header deepens on the same spring as they glide.
                    Item {
                        visible: titleFade.present
                        Layout.alignment: Qt.AlignBottom
                        Layout.preferredWidth: title.implicitWidth
                        Layout.preferredHeight: title.implicitHeight * Math.max(0, homeView.rowness / 100)
                        PanelLabel {
                            id: title
                            objectName: "screenTitle"
                            anchors.bottom: parent.bottom
                            opacity: titleFade.opacity
                            transform: Translate { y: titleFade.dy }
                            FadeMotion {
                                id: titleFade
                                shown: homeView.inRow
                                edge: "top"
                                reduceMotion: homeView.reduceMotion
                                changesAnimate: widthMotion.animates
                            }
                            theme: homeView.theme
                            text: "Start"
                            font.pixelSize: 26
                            font.bold: true
                            wrapMode: Text.NoWrap
                            Accessible.role: Accessible.Heading
                        }
                    }
                    Item {
                        Layout.fillWidth: true
                        Layout.minimumWidth: 8
                        height: 1
                    }
                    Row {
                        objectName: "openingSession"
                        Layout.alignment: Qt.AlignBottom
                        Layout.maximumWidth: headerRow.width * 0.7
                        visible: homeView.home ? homeView.home.openingText.length > 0 : false
                        spacing: 6
                        Accessible.role: Accessible.StaticText
                        Accessible.name: openingLabel.text
                        BusyIndicator {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 14
                            height: 14
                            running: parent.visible
                        }
                        PanelLabel {
                            id: openingLabel
                            objectName: "openingText"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, headerRow.width * 0.7 - 20)
                            theme: homeView.theme
                            secondary: true
                            text: homeView.home ? homeView.home.openingText : ""
                            font.pixelSize: 11
                            wrapMode: Text.NoWrap
                            elide: Text.ElideRight
                        }
                    }
                    Row {
                        objectName: "checkReceipt"
                        Layout.alignment: Qt.AlignBottom
                        Layout.maximumWidth: headerRow.width * 0.7
                        visible: opacity > 0
                        opacity: homeView.home && homeView.home.hasReceipt ? 1 : 0
                        spacing: 5
                        Accessible.role: Accessible.StaticText
                        Accessible.name: receiptText.text
                        ToolTip.visible: receiptHover.hovered
                        ToolTip.text: receiptText.text
                        MicroFeedbackBehavior on opacity { reduceMotion: homeView.reduceMotion }
                        HoverHandler { id: receiptHover }
                        PanelIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: homeView.home ? homeView.home.receiptSymbol : ""
                            size: 12
                        }
                        PanelLabel {
                            id: receiptText
                            objectName: "receiptText"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, headerRow.width * 0.7 - 17)
                            theme: homeView.theme
                            secondary: true
                            text: homeView.home ? homeView.home.receiptText : ""
                            font.pixelSize: 11
                            wrapMode: Text.NoWrap
                            elide: Text.ElideRight
                        }
                    }
                    ProToolsStatusRefreshButton {
                        objectName: "refreshStatusButton"
                        Layout.alignment: Qt.AlignBottom
                        Layout.bottomMargin: 1
                        theme: homeView.theme
                        isLive: homeView.home ? homeView.home.isLive : false
                        isRefreshing: homeView.home ? homeView.home.isRefreshing : false
                        onRefresh: if (homeView.home) homeView.home.refreshStatus()
                    }
                }
            }

            // The three workflows, with rules between them: side by side with vertical rules, or
            // stacked with horizontal ones. Every place and size is worked out for both layouts and
            // taken between them by the view's `rowness`, so the sections glide from one to the
            // other while the change springs, and a resize in between follows at once.
            Item {
                id: workflows
                objectName: "workflows"
                property real spacing: homeView.layout.workflowSpacing || 20
                StructuralBehavior on spacing { animates: widthMotion.animates }
                // A rule is 1 point with 2 points either side, and the spacing on each side of that.
                readonly property real ruleSpan: 2 * spacing + 5
                readonly property real rowColumnWidth: (width - 2 * ruleSpan) / 3
                readonly property real columnWidth: between(width, rowColumnWidth)
                // Where each section starts when stacked.
                readonly property real organizeStackedY: importSection.height + ruleSpan
                readonly property real exportStackedY: organizeStackedY + organizeSection.height + ruleSpan
                // `stacked` and `inRow` taken `rowness` of the way.
                function between(stacked, inRow) { return stacked + (inRow - stacked) * homeView.rowness / 100 }
                width: parent.width
                height: between(exportStackedY + exportSection.height,
                                Math.max(importSection.height, organizeSection.height, exportSection.height))

                StartWorkflowSection {
                    id: importSection
                    objectName: "importSection"
                    OnboardingAnchor.id: "startImportColumn"
                    width: workflows.columnWidth
                    x: 0
                    y: 0
                    theme: homeView.theme
                    title: "Import Audio"
                    subtitle: "Tracks are recognized, named and colored for you"
                    headingToContent: homeView.layout.headingToContent || 12

                    ImportFilesRowView {
                        objectName: "chooseImport"
                        OnboardingAnchor.id: "workflowDropZone"
                        width: parent.width
                        height: homeView.layout.dropZoneHeight || 150
                        StructuralBehavior on height { animates: widthMotion.animates }
                        minHeight: homeView.layout.dropZoneMinimumHeight || 128
                        theme: homeView.theme
                        title: homeView.entries.dropTitle || "Drop audio here"
                        subtitle: homeView.entries.dropSubtitle || ""
                        icon: homeView.entries.dropIcon || "waveform.badge.plus"
                        pickerFolder: homeView.remembered("audioFiles")
                        opensPicker: homeView.home !== null
                        onFilesTaken: urls => homeView.takeFiles(urls)
                        onTapped: homeView.chosen("import")
                        picker.onPicked: urls => {
                            if (homeView.home && urls.length > 0) homeView.home.rememberPicked("audioFiles", urls[0])
                        }
                    }
                }
                StartWorkflowSection {
                    id: organizeSection
                    objectName: "organizeSection"
                    OnboardingAnchor.id: "startOrganizeColumn"
                    width: workflows.columnWidth
                    x: workflows.between(0, workflows.rowColumnWidth + workflows.ruleSpan)
                    y: workflows.between(workflows.organizeStackedY, 0)
                    theme: homeView.theme
                    title: "Organize Session"
                    subtitle: "Rename, reorder and recolor tracks"
                    headingToContent: homeView.layout.headingToContent || 12

                    Column {
                        width: parent.width
                        spacing: 8
                        CurrentSessionAction {
                            objectName: "chooseOrganize"
                            OnboardingAnchor.id: "organizePTStatus"
                            width: parent.width
                            theme: homeView.theme
                            icon: "music.note.list"
                            title: homeView.home ? homeView.home.organizeCard.title : "Organize"
                            subtitle: homeView.home ? homeView.home.organizeCard.subtitle : ""
                            help: homeView.home ? homeView.home.organizeCard.helpText : ""
                            isLive: homeView.home ? homeView.home.organizeCard.isLive : true
                            isMini: homeView.isMini
                            onClicked: homeView.organizeCurrent()
                        }
                        RowHomeView {
                            objectName: "organizeOpenSession"
                            OnboardingAnchor.id: "organizeOpenSession"
                            width: parent.width
                            theme: homeView.theme
                            icon: homeView.entries.openSessionIcon || "folder"
                            title: homeView.entries.openSessionTitle || ""
                            subtitle: homeView.entries.openSessionSubtitle || ""
                            isMini: homeView.isMini
                            onClicked: homeView.pickSession("organizeSession")
                        }
                    }
                }
                StartWorkflowSection {
                    id: exportSection
                    objectName: "exportSection"
                    OnboardingAnchor.id: "startExportColumn"
                    width: workflows.columnWidth
                    x: workflows.between(0, 2 * (workflows.rowColumnWidth + workflows.ruleSpan))
                    y: workflows.between(workflows.exportStackedY, 0)
                    theme: homeView.theme
                    title: "Export Deliverables"
                    subtitle: "Bounce stems and mixes"
                    headingToContent: homeView.layout.headingToContent || 12

                    Column {
                        width: parent.width
                        spacing: 8
                        CurrentSessionAction {
                            objectName: "chooseExport"
                            OnboardingAnchor.id: "exportPTStatus"
                            width: parent.width
                            theme: homeView.theme
                            icon: "tray.and.arrow.up"
                            title: homeView.home ? homeView.home.exportCard.title : "Export"
                            subtitle: homeView.home ? homeView.home.exportCard.subtitle : ""
                            help: homeView.home ? homeView.home.exportCard.helpText : ""
                            isLive: homeView.home ? homeView.home.exportCard.isLive : true
                            isMini: homeView.isMini
                            onClicked: homeView.exportCurrent()
                        }
                        RowHomeView {
                            objectName: "exportOpenSession"
                            OnboardingAnchor.id: "exportOpenSession"
                            width: parent.width
                            theme: homeView.theme
                            icon: homeView.entries.openSessionIcon || "folder"
                            title: homeView.entries.openSessionTitle || ""
                            subtitle: homeView.entries.openSessionSubtitle || ""
                            isMini: homeView.isMini
                            onClicked: homeView.pickSession("exportSession")
                        }
                    }
                }
                Repeater {
                    model: 2
                    Rectangle {
                        required property int index
                        readonly property Item above: index === 0 ? importSection : organizeSection
                        readonly property real stackedY: (index === 0 ? workflows.organizeStackedY : workflows.exportStackedY)
                                                         - workflows.ruleSpan + workflows.spacing + 2
                        objectName: "workflowRule" + index
                        x: workflows.between(0, (index + 1) * workflows.rowColumnWidth + index * workflows.ruleSpan
                                                + workflows.spacing + 2)
                        y: workflows.between(stackedY, 0)
                        width: workflows.between(workflows.width, 1)
                        height: workflows.between(1, workflows.height)
                        color: homeView.ruleColor
                    }
                }
            }

            // The recents, in wide panels only.
            Item {
                visible: shelfFade.present
                width: parent.width
                height: visible ? 32 : 0
            }
            RecentSessionsShelf {
                objectName: "recentsShelf"
                OnboardingAnchor.id: "startRecents"
                visible: shelfFade.present
                opacity: shelfFade.opacity
                transform: Translate { y: shelfFade.dy }
                FadeMotion {
                    id: shelfFade
                    shown: homeView.inRow
                    edge: "bottom"
                    reduceMotion: homeView.reduceMotion
                    changesAnimate: widthMotion.animates
                }
                width: parent.width
                theme: homeView.theme
                recents: homeView.recents
                presentation: entry => homeView.home ? homeView.home.recentRow(entry) : ({})
                onOpenRequested: entry => {
                    if (homeView.home) homeView.home.openRecent(entry.operation, entry.path, entry.name)
                }
                onRemoveRequested: entry => homeView.removeRecent(entry.id)
            }
        }
    }

    // "Open a Session…" of the Organize and the Export section: one picker of session files, opened
    // in the folder the same section's last pick came from.
    PanelFilePicker {
        id: sessionPicker
        objectName: "sessionPicker"
        // The purpose of the opening: "organizeSession" or "exportSession".
        property string purpose
        theme: homeView.theme
        title: "Open a Session"
        mode: "file"
        nameFilters: ["*.ptx"]
        fileSymbol: "music.note.list"
        onPicked: urls => {
            if (!homeView.home) return
            homeView.home.rememberPicked(purpose, urls[0])
            if (purpose === "organizeSession") homeView.home.organizeSessionPicked(urls[0])
            else homeView.home.exportSessionPicked(urls[0])
        }
    }
    OrvinDialogCard {
        id: proToolsDialog
        objectName: "proToolsNotRunningDialog"
        theme: homeView.theme
        title: "Pro Tools isn't running"
        message: homeView.home ? homeView.home.proToolsDialogMessage : ""
        buttons: [
            { label: "Open Pro Tools", role: "standard", isDefault: false,
              action: () => { if (homeView.home) homeView.home.confirmRecent() } },
            { label: "Cancel", role: "cancel", isDefault: false,
              action: () => { if (homeView.home) homeView.home.dismissRecent() } }
        ]
        onIsPresentedChanged: if (!isPresented && homeView.home) homeView.home.dismissRecent()
    }
    OrvinDialogCard {
        id: errorDialog
        objectName: "sessionPickerErrorDialog"
        theme: homeView.theme
        title: "Couldn't open that session"
        message: homeView.home ? homeView.home.sessionPickerError : ""
        buttons: [
            { label: "OK", role: "standard", isDefault: false,
              action: () => { if (homeView.home) homeView.home.dismissSessionPickerError() } }
        ]
        onIsPresentedChanged: if (!isPresented && homeView.home) homeView.home.dismissSessionPickerError()
    }
    // The dialogs show while the model holds what they ask about; a button or a dismissal clears it.
    Connections {
        target: homeView.home
        function onDialogsChanged() {
            proToolsDialog.isPresented = homeView.home.proToolsDialogMessage.length > 0
            errorDialog.isPresented = homeView.home.sessionPickerError.length > 0
        }
    }
}
