import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvin2.Panel

// The dashboard: the "Start" header with the check receipt and the refresh button, the three
// workflows (the drop zone; the current-session cards with their "Open a Session…" rows), and the
// recent sessions. Side by side in a wide panel, stacked in a narrower one, without the header and
// the shelf in a narrow one. Every action goes to the home screen's model (`home`), which switches
// the screen and hands loads to the panel's load slot; the view only lays out and binds. Given no
// model (a stand-in graph), the cards switch screens through `chosen`.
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
    // The panel's PanelLayoutWidth, whose growing changes move the page's margins on the spring.
    property QtObject widthClass: null
    readonly property var layout: home ? home.layout : ({})
    readonly property var entries: home ? home.entries : ({})
    readonly property bool isMini: layoutWidth === 2
    readonly property bool inRow: layoutWidth === 0
    readonly property bool reduceMotion: theme ? theme.reduceMotion : false
    readonly property color ruleColor: theme ? Qt.rgba(theme.primaryText.r, theme.primaryText.g,
                                                       theme.primaryText.b, 0.13) : Qt.rgba(1, 1, 1, 0.13)
    signal chosen(string state)
    signal removeRecent(string id)

    onLayoutWidthChanged: if (home) home.layoutWidth = ["regular", "compact", "narrow"][layoutWidth]
    onHomeChanged: if (home) home.layoutWidth = ["regular", "compact", "narrow"][layoutWidth]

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
            WidthClassMotion {
                id: widthMotion
                source: homeView.widthClass
                fallback: homeView.layoutWidth
                reduceMotion: homeView.reduceMotion
            }
            width: scroller.width - 2 * x
            height: Math.max(implicitHeight, scroller.height - (homeView.isMini ? 32 : 60)) + 2 * y - y

            // Header: the title (wide panels only), the receipt and the refresh button.
            Item {
                objectName: "homeHeader"
                visible: !homeView.isMini
                width: parent.width
                height: visible ? headerRow.height + 20 : 0
                RowLayout {
                    id: headerRow
                    width: parent.width
                    spacing: 12
                    PanelLabel {
                        objectName: "screenTitle"
                        visible: titleFade.present
                        opacity: titleFade.opacity
                        transform: Translate { y: titleFade.dy }
                        FadeMotion { id: titleFade; shown: homeView.inRow; edge: "top"; reduceMotion: homeView.reduceMotion }
                        Layout.alignment: Qt.AlignBottom
                        theme: homeView.theme
                        text: "Start"
                        font.pixelSize: 26
                        font.bold: true
                        wrapMode: Text.NoWrap
                        Accessible.role: Accessible.Heading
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
                        Behavior on opacity { enabled: !homeView.reduceMotion; NumberAnimation { duration: 150 } }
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
            // stacked with horizontal ones.
            Item {
                id: workflows
                objectName: "workflows"
                readonly property bool inRow: homeView.inRow
                readonly property real spacing: homeView.layout.workflowSpacing || 20
                // A rule is 1 point with 2 points either side, and the spacing on each side of that.
                readonly property real ruleSpan: 2 * spacing + 5
                readonly property real columnWidth: inRow ? (width - 2 * ruleSpan) / 3 : width
                width: parent.width
                height: inRow ? Math.max(importSection.height, organizeSection.height, exportSection.height)
                              : exportSection.y + exportSection.height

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
                    x: workflows.inRow ? workflows.columnWidth + workflows.ruleSpan : 0
                    y: workflows.inRow ? 0 : importSection.height + workflows.ruleSpan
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
                    x: workflows.inRow ? 2 * (workflows.columnWidth + workflows.ruleSpan) : 0
                    y: workflows.inRow ? 0 : organizeSection.y + organizeSection.height + workflows.ruleSpan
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
                        x: workflows.inRow ? above.x + workflows.columnWidth + workflows.spacing + 2 : 0
                        y: workflows.inRow ? 0 : above.y + above.height + workflows.spacing + 2
                        width: workflows.inRow ? 1 : workflows.width
                        height: workflows.inRow ? workflows.height : 1
                        color: homeView.ruleColor
                    }
                }
            }

            // The recents, in wide panels only.
            Item {
                visible: homeView.inRow
                width: parent.width
                height: visible ? 32 : 0
            }
            RecentSessionsShelf {
                objectName: "recentsShelf"
                OnboardingAnchor.id: "startRecents"
                visible: shelfFade.present
                opacity: shelfFade.opacity
                transform: Translate { y: shelfFade.dy }
                FadeMotion { id: shelfFade; shown: homeView.inRow; edge: "bottom"; reduceMotion: homeView.reduceMotion }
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
