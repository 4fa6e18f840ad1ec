import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The session print settings page of the export screen: naming, bounce, audio formats, delivery and
// destination of every print, edited live in the export model's draft through `page`
// (PrintSettingsPage). A narrow panel (`layoutWidth` 2) gets the compact layout of small rows and
// collapsible format rows; wider panels get the full layout of cards, whose format cells share one
// line in the regular width class and form a grid in the compact one.
Item {
    id: settings
    objectName: "PrintSettingsView"
    property QtObject theme
    property QtObject page
    // The panel's width class (0 regular, 1 compact, 2 narrow).
    property int layoutWidth: 0
    // Whether the latest change of `layoutWidth` runs on the structural spring, as the export
    // screen's width-class motion says: a wider class does, a narrower one (and any with reduce
    // motion) lands at once. Only what the width class rearranges follows it.
    property bool widthAnimates: false
    property real bottomInset: 0
    readonly property bool reduceMotion: theme ? theme.reduceMotion : false
    readonly property bool isCompactLayout: layoutWidth === 2
    readonly property color accent: Qt.rgba(1.0, 0.42, 0.239, 1)
    readonly property color primaryText: theme ? theme.primaryText : "white"
    readonly property color tertiaryText: Qt.rgba(primaryText.r, primaryText.g, primaryText.b, 0.35)
    // Re-read the formats whenever the draft changes.
    readonly property int revision: page ? page.revision : 0

    // The mix source menus' titles, read once per change: each read of the page's list builds every
    // title anew from the session's routes, and a menu asks for each title on its own. Right after a
    // pick the menu's selection can still be an index of the longer list before it, hence no title.
    readonly property var mixSourceLabels: page ? Array.from(page.mixSourceLabels) : []

    // How many compact format rows are folding open or shut just now. While one is, the rows and
    // sections below it glide to their new places on the structural spring; other changes of
    // height (a format switched to MP3, the position row) move them at once.
    property int foldingFormats: 0
    readonly property bool foldGlides: foldingFormats > 0 && !reduceMotion

    function formatAt(index) { return settings.revision, (page ? page.format(index) : ({ exists: false })) }
    function indexes(count) { const list = []; for (let i = 0; i < count; ++i) list.push(i); return list }

    PanelFilePicker {
        id: folderPicker
        objectName: "printFolderPicker"
        theme: settings.theme
        title: "Choose Export Folder"
        mode: "folder"
        acceptLabel: "Choose"
        onPicked: urls => { if (settings.page) settings.page.chooseFolder(urls[0]) }
    }
    // `remembered`: open where the last export folder was chosen rather than in the home folder.
    function chooseFolder(remembered) {
        folderPicker.startFolder = remembered && page ? page.folderDialogStart() : ""
        folderPicker.show()
    }

    Flickable {
        id: scroller
        objectName: "printSettingsScroll"
        OnboardingScrollFollower.followsOnboardingTarget: true
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: (settings.isCompactLayout ? mini.implicitHeight : full.implicitHeight) + settings.bottomInset + 10
        ScrollBar.vertical: OverlayScrollers { objectName: "printSettingsScrollers" }

        // ---- Full layout ----
        Column {
            id: full
            objectName: "printSettingsFull"
            visible: !settings.isCompactLayout
            x: 26
            y: 8
            width: Math.max(0, scroller.width - 52)
            spacing: 18

            Header {}

            CardSessionView {
                objectName: "exportSettingsNaming"
                OnboardingAnchor.id: "exportSettingsNaming"
                width: parent.width
                theme: settings.theme
                title: "Naming"
                Group {
                    LabeledField { label: "Base filename"; placeholder: "Song name"; field: "baseFileName" }
                    Divider {}
                    LabeledField { label: "Suffix"; placeholder: "e.g. _master"; field: "fileSuffix" }
                    Divider {}
                    OrvinPicker {
                        objectName: "casingPicker"
                        width: parent.innerWidth
                        theme: settings.theme
                        title: "Casing"
                        layoutWidth: settings.layoutWidth === 0 ? "regular" : "compact"
                        items: [0, 1, 2, 3, 4]
                        itemTitle: (i) => settings.page ? settings.page.namingStyleLabels[i] : ""
                        selectedItem: settings.page ? settings.page.namingStyle : 0
                        onPicked: (item) => { if (settings.page) settings.page.namingStyle = item }
                    }
                }
            }

            CardSessionView {
                objectName: "exportSettingsBounce"
                OnboardingAnchor.id: "exportSettingsBounce"
                width: parent.width
                theme: settings.theme
                title: "Bounce"
                Group {
                    OrvinPicker {
                        objectName: "mixSourcePicker"
                        width: parent.innerWidth
                        theme: settings.theme
                        title: "Mix source"
                        enabled: settings.page ? !settings.page.routesLoading : false
                        loading: settings.page ? settings.page.routesLoading : false
                        opacity: enabled || loading ? 1 : 0.5
                        layoutWidth: settings.layoutWidth === 0 ? "regular" : "compact"
                        items: settings.indexes(settings.mixSourceLabels.length)
                        itemTitle: (i) => settings.page ? (i >= 0 ? (settings.mixSourceLabels[i] ?? "") : settings.page.mixSourceLabel()) : ""
                        selectedItem: settings.page ? settings.page.mixSourceIndex : 0
                        onPicked: (item) => { if (settings.page) settings.page.mixSourceIndex = item }
                    }
                    InlineWarningLabel {
                        objectName: "mixSourceWarning"
                        visible: settings.page !== null && settings.page.mixSourceWarning.length > 0
                        width: parent.innerWidth
                        theme: settings.theme
                        message: settings.page ? settings.page.mixSourceWarning : ""
                    }
                    Divider {}
                    OrvinPicker {
                        objectName: "methodPicker"
                        width: parent.innerWidth
                        theme: settings.theme
                        title: "Method"
                        layoutWidth: settings.layoutWidth === 0 ? "regular" : "compact"
                        items: [0, 1, 2]
                        itemTitle: (i) => settings.page ? settings.page.methodLabels[i] : ""
                        selectedItem: settings.page ? settings.page.method : 0
                        onPicked: (item) => { if (settings.page) settings.page.method = item }
                    }
                }
            }

            CardSessionView {
                objectName: "exportSettingsFormats"
                OnboardingAnchor.id: "exportSettingsFormats"
                width: parent.width
                theme: settings.theme
                title: "Audio formats"
                // A format added or removed, or one whose kind changes its height, moves the rest on
                // the structural spring; a narrower width class puts them in their places at once.
                Group {
                    id: formatsGroup
                    move: StructuralMove { reduceMotion: settings.reduceMotion || formatsGroup.nextLayoutAtOnce }
                    Connections {
                        target: settings
                        function onLayoutWidthChanged() { formatsGroup.nextLayoutAtOnce = !settings.widthAnimates }
                    }
                    add: StructuralAdd {}
                    Repeater {
                        model: settings.page ? settings.page.formatCount : 0
                        delegate: Column {
                            id: formatRow
                            required property int index
                            readonly property var format: settings.formatAt(index)
                            objectName: "formatRow:" + index
                            width: parent.innerWidth
                            spacing: 10
                            // One line of cells in the regular width class; two columns in the compact
                            // one. Each cell is as wide as its longest choice, so no choice is cut short.
                            // A wider width class fades one arrangement out as the other fades in; a
                            // narrower one swaps them at once.
                            Row {
                                spacing: 8
                                width: parent.width
                                Item {
                                    width: Math.max(regularCells.shownWidth, compactCells.shownWidth)
                                    height: Math.max(regularCells.shownHeight, compactCells.shownHeight)
                                    FormatArrangement { id: regularCells; at: formatRow.index; columns: 4; shown: settings.layoutWidth === 0 }
                                    FormatArrangement { id: compactCells; at: formatRow.index; columns: 2; shown: settings.layoutWidth !== 0 }
                                }
                                OrvinChromeButton {
                                    objectName: "removeFormatButton"
                                    visible: settings.page ? settings.page.canRemoveFormat : false
                                    theme: settings.theme
                                    ToolTip.text: "Remove this format"
                                    ToolTip.visible: tip1.hovered
                                    HoverHandler { id: tip1 }
                                    onClicked: settings.page.removeFormat(formatRow.index)
                                    symbol: "minus.circle"
                                }
                            }
                            PanelSwitch {
                                objectName: "addToFileNameSwitch"
                                theme: settings.theme
                                width: parent.width
                                secondary: true
                                text: "Add format to filename"
                                font.family: settings.theme ? settings.theme.fontFamily : "DejaVu Sans"
                                font.pixelSize: 12
                                Binding on checked { value: formatRow.format.addToFileName }
                                onToggled: settings.page.setFormatField(formatRow.index, "addToFileName", checked)
                            }
                            Divider { visible: formatRow.index < (settings.page ? settings.page.formatCount - 1 : 0) }
                        }
                    }
                    AddFormatButton {}
                }
            }

            Column {
                objectName: "exportSettingsDelivery"
                OnboardingAnchor.id: "exportSettingsDelivery"
                width: parent.width
                spacing: 6
                CardSessionView {
                    width: parent.width
                    theme: settings.theme
                    title: "Delivery"
                    Group {
                        PanelSwitch {
                            objectName: "addToProjectSwitch"
                            theme: settings.theme
                            text: "Add prints to session"
                            font.family: settings.theme ? settings.theme.fontFamily : "DejaVu Sans"
                            Binding on checked { value: settings.page ? settings.page.addToProject : false }
                            onToggled: settings.page.addToProject = checked
                        }
                        // The position control comes and goes with the switch; its form (segments in the
                        // regular width class, a pop-up in the compact one) changes with the width class,
                        // by its motion.
                        FadeMotion { id: positionFade; shown: settings.page !== null && settings.page.addToProject
                                     reduceMotion: settings.reduceMotion; stillWithReduceMotion: true }
                        SlidingSegmentedControl {
                            objectName: "positionSegments"
                            visible: positionFade.present && segmentsForm.present
                            opacity: positionFade.opacity * segmentsForm.opacity
                            WidthClassFade { id: segmentsForm; shown: settings.layoutWidth === 0 }
                            width: 260
                            height: 26
                            theme: settings.theme
                            segments: [{ item: 0, title: "Session Start" }, { item: 1, title: "Selection" }]
                            Binding on selection { value: settings.page ? settings.page.position : 0 }
                            onSelectionChanged: if (settings.page && selection !== settings.page.position) settings.page.position = selection
                        }
                        PanelPopUp {
                            objectName: "positionPopUp"
                            visible: positionFade.present && popUpForm.present
                            opacity: positionFade.opacity * popUpForm.opacity
                            WidthClassFade { id: popUpForm; shown: settings.layoutWidth !== 0 }
                            theme: settings.theme
                            title: "Position"
                            items: [0, 1]
                            itemTitle: (i) => settings.page ? settings.page.positionLabels[i] : ""
                            Binding on selection { value: settings.page ? settings.page.position : 0 }
                            onSelectionChanged: if (settings.page && selection !== settings.page.position) settings.page.position = selection
                        }
                    }
                }
                Footnote { text: "Imports each rendered file back into the Pro Tools session as a new audio track." }
            }

            CardSessionView {
                objectName: "exportSettingsDestination"
                OnboardingAnchor.id: "exportSettingsDestination"
                width: parent.width
                theme: settings.theme
                title: "Destination"
                Group {
                    Item {
                        width: parent.innerWidth
                        height: Math.max(saveIn.implicitHeight, folderButton.implicitHeight)
                        PanelLabel { id: saveIn; theme: settings.theme; secondary: true; font.pixelSize: 14; text: "Save In"
                                     anchors.verticalCenter: parent.verticalCenter }
                        PanelLabel {
                            objectName: "folderPath"
                            anchors.right: folderButton.left
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, parent.width - saveIn.implicitWidth - folderButton.width - 24)
                            theme: settings.theme
                            wrapMode: Text.NoWrap
                            elide: Text.ElideMiddle
                            font.pixelSize: 12
                            color: settings.page && settings.page.hasCustomFolder ? (settings.theme ? settings.theme.secondaryText : "gray")
                                                                               : settings.tertiaryText
                            text: settings.page ? settings.page.folderDisplayPath : ""
                        }
                        OrvinChromeButton {
                            id: folderButton
                            objectName: "chooseFolderButton"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            theme: settings.theme
                            Accessible.name: "Choose a folder"
                            ToolTip.text: "Choose a folder"
                            ToolTip.visible: tip2.hovered
                            HoverHandler { id: tip2 }
                            onClicked: settings.chooseFolder(true)
                            symbol: "folder"
                        }
                    }
                }
            }
        }

        // ---- Compact layout ----
        Column {
            id: mini
            objectName: "printSettingsCompact"
            visible: settings.isCompactLayout
            x: 26
            y: 8
            width: Math.max(0, scroller.width - 52)
            spacing: 0
            move: StructuralMove { reduceMotion: !settings.foldGlides }

            Header { bottomPadding: 4 }

            MiniSection {
                objectName: "exportSettingsNaming"
                OnboardingAnchor.id: "exportSettingsNaming"
                title: "Naming"
                MiniRow { label: "Base filename"; MiniField { placeholder: "Song name"; field: "baseFileName" } }
                MiniRow { label: "Suffix"; MiniField { placeholder: "e.g. _master"; field: "fileSuffix" } }
                MiniRow { label: "Casing"; isLast: true
                          MiniMenu { objectName: "casingMenu"; items: [0, 1, 2, 3, 4]; titles: settings.page ? settings.page.namingStyleLabels : []
                                     current: settings.page ? settings.page.namingStyle : 0
                                     onChosen: (v) => settings.page.namingStyle = v } }
            }
            MiniSection {
                objectName: "exportSettingsBounce"
                OnboardingAnchor.id: "exportSettingsBounce"
                title: "Bounce"
                MiniRow { label: "Mix source"
                          MiniMenu { objectName: "mixSourceMenu"; enabled: settings.page ? !settings.page.routesLoading : false
                                     loading: settings.page ? settings.page.routesLoading : false
                                     items: settings.indexes(settings.mixSourceLabels.length)
                                     titleOf: (i) => settings.page ? (i >= 0 ? (settings.mixSourceLabels[i] ?? "") : settings.page.mixSourceLabel()) : ""
                                     current: settings.page ? settings.page.mixSourceIndex : 0
                                     onChosen: (v) => settings.page.mixSourceIndex = v } }
                MiniRow { label: "Method"; isLast: true
                          MiniMenu { objectName: "methodMenu"; items: [0, 1, 2]; titles: settings.page ? settings.page.methodLabels : []
                                     current: settings.page ? settings.page.method : 0
                                     onChosen: (v) => settings.page.method = v } }
            }
            InlineWarningLabel {
                objectName: "mixSourceWarningCompact"
                visible: settings.page !== null && settings.page.mixSourceWarning.length > 0
                width: parent.width
                topPadding: 6
                theme: settings.theme
                message: settings.page ? settings.page.mixSourceWarning : ""
            }
            MiniSection {
                objectName: "exportSettingsFormats"
                OnboardingAnchor.id: "exportSettingsFormats"
                title: "Audio formats"
                move: StructuralMove { reduceMotion: !settings.foldGlides }
                Repeater {
                    model: settings.page ? settings.page.formatCount : 0
                    delegate: MiniFormat {}
                }
                AddFormatButton { topPadding: 8; bottomPadding: 8 }
            }
            MiniSection {
                objectName: "exportSettingsDelivery"
                OnboardingAnchor.id: "exportSettingsDelivery"
                title: "Delivery"
                MiniRow { label: "Add prints to session"; isLast: settings.page ? !settings.page.addToProject : true
                          PanelSwitch { objectName: "addToProjectSwitchCompact"; theme: settings.theme; Binding on checked { value: settings.page ? settings.page.addToProject : false }
                                   onToggled: settings.page.addToProject = checked } }
                MiniRow { label: "Position"; isLast: true; visible: settings.page ? settings.page.addToProject : false
                          MiniMenu { objectName: "positionMenu"; items: [0, 1]; titles: settings.page ? settings.page.positionLabels : []
                                     current: settings.page ? settings.page.position : 0
                                     onChosen: (v) => settings.page.position = v } }
            }
            Footnote { topPadding: 6; text: "Imports each rendered file back into the Pro Tools session as a new audio track." }
            MiniSection {
                objectName: "exportSettingsDestination"
                OnboardingAnchor.id: "exportSettingsDestination"
                title: "Destination"
                Column {
                    width: parent.width
                    spacing: 5
                    topPadding: 7
                    bottomPadding: 7
                    Item {
                        width: parent.width
                        height: 24
                        PanelLabel { theme: settings.theme; text: "Save in"; anchors.verticalCenter: parent.verticalCenter }
                        OrvinChromeButton {
                            objectName: "chooseFolderButtonCompact"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            theme: settings.theme
                            ToolTip.text: "Choose a folder"
                            ToolTip.visible: tip3.hovered
                            HoverHandler { id: tip3 }
                            onClicked: settings.chooseFolder(false)
                            symbol: "folder"
                        }
                    }
                    PanelLabel {
                        objectName: "folderPathCompact"
                        width: Math.max(0, scroller.width - 76)
                        clip: true
                        theme: settings.theme
                        secondary: true
                        wrapMode: Text.NoWrap
                        elide: Text.ElideMiddle
                        font.pixelSize: 11
                        text: settings.page ? settings.page.folderDisplayPath : ""
                        ToolTip.text: text
                        ToolTip.visible: folderPathHover.hovered && text.length > 0
                        ToolTip.delay: 600
                        HoverHandler { id: folderPathHover }
                    }
                }
            }
        }
    }

    // ---- Pieces ----

    component Header: Column {
        spacing: 3
        PanelLabel { theme: settings.theme; font.pixelSize: 20; font.weight: Font.DemiBold; text: "Print settings" }
        PanelLabel { objectName: "overridesSummary"; theme: settings.theme; secondary: true
                     text: settings.page ? settings.page.overridesSummary : "" }
    }

    // A card's rows, inset from its edges, over a faint rounded fill (radius 12, the primary colour
    // at 3 %); rows take `innerWidth` so they end where the dividers do.
    component Group: Item {
        id: group
        default property alias content: rows.data
        property alias move: rows.move
        property alias add: rows.add
        // Set for a change whose rows are to stand in their new places at once rather than go there
        // by `move`; it holds until the rows have been laid out anew.
        property bool nextLayoutAtOnce: false
        width: parent ? parent.width : 0
        implicitHeight: rows.implicitHeight
        Rectangle {
            anchors.fill: parent
            radius: 12
            readonly property color primary: settings.theme ? settings.theme.primaryText : "white"
            color: Qt.rgba(primary.r, primary.g, primary.b, 0.03)
        }
        Column {
            id: rows
            readonly property real innerWidth: width - leftPadding - rightPadding
            width: parent.width
            spacing: 14
            padding: 8
            onPositioningComplete: group.nextLayoutAtOnce = false
        }
    }

    // How a view that one width class shows and another does not comes and goes: a fade when the
    // change of class runs animated (a wider class), at once otherwise and with reduce motion.
    component WidthClassFade: FadeMotion {
        changesAnimate: settings.widthAnimates
        reduceMotion: settings.reduceMotion
        stillWithReduceMotion: true
    }

    // A row or cell that comes with a change of the formats fades in on the structural curve.
    component StructuralAdd: Transition {
        enabled: !settings.reduceMotion
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: PanelMotion.structuralSettleDuration; easing.type: Easing.OutCubic }
    }

    component Divider: Rectangle {
        width: parent ? parent.width - 16 : 0
        height: 1
        color: settings.theme ? settings.theme.divider : Qt.rgba(1, 1, 1, 0.1)
    }

    component Footnote: PanelLabel {
        width: parent ? parent.width : 0
        theme: settings.theme
        color: settings.tertiaryText
        font.pixelSize: 11
    }

    component LabeledField: Item {
        id: labeled
        property string label
        property string placeholder
        property string field
        objectName: "field:" + field
        width: parent ? parent.width - 16 : 0
        height: Math.max(caption.implicitHeight, input.implicitHeight)
        PanelLabel { id: caption; theme: settings.theme; secondary: true; font.pixelSize: 14; text: labeled.label
                     anchors.verticalCenter: parent.verticalCenter }
        TextField {
            id: input
            objectName: "textField"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(120, Math.min(220, labeled.width - caption.implicitWidth - 12))
            horizontalAlignment: TextInput.AlignRight
            placeholderText: labeled.placeholder
            font.family: settings.theme ? settings.theme.fontFamily : "DejaVu Sans"
            background: null
            color: settings.primaryText
            Binding on text { value: settings.page ? settings.page[labeled.field] : "" }
            onTextEdited: settings.page[labeled.field] = text
        }
    }

    // The cells of the format at `at` in `columns` columns, while `shown` or fading out; its room
    // is that of the shown one.
    component FormatArrangement: Loader {
        id: arrangement
        property int at
        property int columns
        property alias shown: fade.shown
        readonly property real shownWidth: shown && item ? item.implicitWidth : 0
        readonly property real shownHeight: shown && item ? item.implicitHeight : 0
        objectName: "formatArrangement:" + columns
        WidthClassFade { id: fade }
        active: fade.present
        opacity: fade.opacity
        sourceComponent: Component { FormatCells { at: arrangement.at; columns: arrangement.columns } }
    }

    // The cells of the format at `at`, laid out as a grid of `columns` columns would place them: one
    // line (4), or two columns (2) of the format and the sample rate over the bit depth and the file
    // format, for MP3 the format and the quality over the file format. A switch to or from MP3 runs
    // on the row's structural spring: the quality cell fades in where it goes as the sample-rate and
    // bit-depth cells fade out where they stand, or the reverse, and the file-format cell (and with
    // it the row's width) glides to its new place. With reduce motion all of it lands at once.
    component FormatCells: Item {
        id: cells
        property int at
        property int columns: 4
        readonly property var format: settings.formatAt(at)
        readonly property bool isMP3: !!format.isMP3
        readonly property real gap: 8
        readonly property bool oneLine: columns !== 2
        readonly property real rowStep: audioCell.height + gap
        readonly property real qualityX: oneLine ? audioCell.width + gap : Math.max(audioCell.width, fileCell.width) + gap
        readonly property real rateX: oneLine ? audioCell.width + gap : Math.max(audioCell.width, depthCell.width) + gap
        readonly property real fileX: oneLine ? (isMP3 ? qualityX + qualityCell.width : depthCell.x + depthCell.width) + gap
                                              : (isMP3 ? 0 : rateX)
        readonly property real fileY: oneLine ? 0 : rowStep
        readonly property real restingWidth: oneLine ? fileX + fileCell.width
                                                     : isMP3 ? qualityX + qualityCell.width
                                                             : rateX + Math.max(rateCell.width, fileCell.width)
        objectName: "formatCells"
        property real shownWidth: restingWidth
        StructuralBehavior on shownWidth { reduceMotion: settings.reduceMotion }
        implicitWidth: shownWidth
        implicitHeight: oneLine ? audioCell.height : rowStep + audioCell.height

        FormatCell { id: audioCell; objectName: "audioFormatCell"; items: [0, 1, 2]; field: "audioFormat"; at: cells.at
                     titles: settings.page ? settings.page.audioFormatLabels : [] }
        FormatCell { id: qualityCell; objectName: "qualityCell"; items: [0, 1, 2]; field: "mp3Quality"; at: cells.at
                     titles: settings.page ? settings.page.mp3QualityLabels : []
                     x: cells.qualityX
                     visible: qualityFade.present; opacity: qualityFade.opacity
                     FadeMotion { id: qualityFade; shown: cells.isMP3; duration: PanelMotion.structuralSettleDuration
                                  reduceMotion: settings.reduceMotion; stillWithReduceMotion: true } }
        FormatCell { id: rateCell; objectName: "sampleRateCell"; field: "sampleRate"; at: cells.at
                     items: settings.page ? settings.page.sampleRates : []; titleOf: (v) => settings.page ? settings.page.rateLabel(v) : ""
                     x: cells.rateX
                     visible: rateFade.present; opacity: rateFade.opacity
                     FadeMotion { id: rateFade; shown: !cells.isMP3; duration: PanelMotion.structuralSettleDuration
                                  reduceMotion: settings.reduceMotion; stillWithReduceMotion: true } }
        FormatCell { id: depthCell; objectName: "bitDepthCell"; field: "bitDepth"; at: cells.at
                     items: settings.page ? settings.page.bitDepths : []; titleOf: (v) => settings.page ? settings.page.bitDepthLabel(v) : ""
                     x: cells.oneLine ? rateCell.x + rateCell.width + cells.gap : 0
                     y: cells.oneLine ? 0 : cells.rowStep
                     visible: rateFade.present; opacity: rateFade.opacity }
        FormatCell { id: fileCell; objectName: "fileFormatCell"; items: [0, 1, 2]; field: "fileFormat"; at: cells.at
                     titles: settings.page ? settings.page.fileFormatLabels : []
                     x: cells.fileX
                     y: cells.fileY
                     StructuralBehavior on x { reduceMotion: settings.reduceMotion }
                     StructuralBehavior on y { reduceMotion: settings.reduceMotion } }
    }

    component FormatCell: MenuCellView {
        property string field
        property int at
        property var titles: []
        property var titleOf: (v) => titles[v]
        width: Math.max(130, fittingWidth)
        theme: settings.theme
        loadingLabel: "Loading…"
        emptyLabel: "No options"
        itemTitle: titleOf
        Binding on selection { value: settings.formatAt(at)[field] }
        onSelectionChanged: if (selection !== settings.formatAt(at)[field]) settings.page.setFormatField(at, field, selection)
    }

    // "Add format" after the "plus" symbol, in the accent.
    component AddFormatButton: AbstractButton {
        objectName: "addFormatButton"
        implicitWidth: addContent.implicitWidth + leftPadding + rightPadding
        implicitHeight: addContent.implicitHeight + topPadding + bottomPadding
        onClicked: settings.page.addFormat()
        contentItem: Row {
            id: addContent
            spacing: 5
            PanelIcon { objectName: "addFormatSymbol"; anchors.verticalCenter: parent.verticalCenter
                        symbol: "plus"; size: 11; color: settings.accent }
            PanelLabel { theme: settings.theme; color: settings.accent; text: "Add format" }
        }
    }

    component MiniSection: Column {
        id: section
        property string title
        default property alias content: box.data
        property alias move: box.move
        width: parent ? parent.width : 0
        topPadding: 16
        spacing: 6
        PanelLabel { theme: settings.theme; secondary: true; font.weight: Font.DemiBold; leftPadding: 2; text: section.title }
        Item {
            width: section.width
            height: box.implicitHeight
            Rectangle {
                anchors.fill: parent
                radius: 10
                color: Qt.rgba(settings.primaryText.r, settings.primaryText.g, settings.primaryText.b, 0.04)
            }
            Column {
                id: box
                x: 12
                width: parent.width - 24
            }
        }
    }

    component MiniRow: Column {
        id: miniRow
        property string label
        property bool isLast: false
        default property alias value: control.data
        objectName: "miniRow:" + label
        width: parent ? parent.width : 0
        Item {
            width: miniRow.width
            height: Math.max(rowLabel.implicitHeight, control.childrenRect.height) + 14
            PanelLabel { id: rowLabel; theme: settings.theme; wrapMode: Text.NoWrap; text: miniRow.label
                         anchors.verticalCenter: parent.verticalCenter }
            Item {
                id: control
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: childrenRect.width
                height: childrenRect.height
            }
        }
        Rectangle {
            visible: !miniRow.isLast
            width: miniRow.width
            height: 1
            color: settings.theme ? settings.theme.divider : Qt.rgba(1, 1, 1, 0.1)
        }
    }

    component MiniField: TextField {
        property string field
        property string placeholder
        placeholderText: placeholder
        objectName: "miniField:" + field
        width: 170
        horizontalAlignment: TextInput.AlignRight
        font.family: settings.theme ? settings.theme.fontFamily : "DejaVu Sans"
        background: null
        color: settings.theme ? settings.theme.secondaryText : "gray"
        Binding on text { value: settings.page ? settings.page[field] : "" }
        onTextEdited: settings.page[field] = text
    }

    // A pull-down of `items` named by `titleOf`; choosing one reports it through `chosen`.
    component MiniMenu: AbstractButton {
        id: miniMenu
        property var items: []
        property var titles: []
        property var titleOf: (v) => titles[v]
        property var current
        // The choices are still being read: the title shimmers as a placeholder (disabled meanwhile).
        property bool loading: false
        signal chosen(var value)
        implicitWidth: menuLabel.implicitWidth
        implicitHeight: menuLabel.implicitHeight
        opacity: enabled || loading ? 1 : 0.5
        Accessible.ignored: loading
        onClicked: menu.open()
        // The current value's title and the "chevron.up.chevron.down" symbol, 4 apart.
        Row {
            id: menuLabel
            opacity: miniMenu.loading ? 0 : 1
            spacing: 4
            PanelLabel {
                id: menuTitle
                objectName: "menuTitle"
                anchors.verticalCenter: parent.verticalCenter
                theme: settings.theme
                secondary: true
                wrapMode: Text.NoWrap
                text: miniMenu.titleOf(miniMenu.current)
            }
            PanelIcon {
                objectName: "menuSymbol"
                anchors.verticalCenter: parent.verticalCenter
                symbol: "chevron.up.chevron.down"
                size: 13
                color: settings.theme ? settings.theme.secondaryText : "gray"
            }
        }
        LoadingShimmer {
            objectName: "miniMenuShimmer"
            anchors.fill: parent
            theme: settings.theme
            active: miniMenu.loading
            placeholders: [menuLabel]
        }
        PanelMenu {
            theme: settings.theme
            id: menu
            y: miniMenu.height
            Instantiator {
                model: miniMenu.items
                delegate: MenuItem {
                    required property var modelData
                    objectName: "miniMenuItem:" + text
                    text: miniMenu.titleOf(modelData)
                    // Closed first, as the pop-up's menu is: the pick can change the choices.
                    onTriggered: { menu.close(); miniMenu.chosen(modelData) }
                }
                onObjectAdded: (index, object) => menu.insertItem(index, object)
                onObjectRemoved: (index, object) => menu.removeItem(object)
            }
        }
    }

    component MiniFormat: Column {
        id: miniFormat
        required property int index
        readonly property var format: settings.formatAt(index)
        readonly property bool expanded: settings.revision, (settings.page ? settings.page.isExpanded(index) : false)
        readonly property bool several: settings.page ? settings.page.formatCount >= 2 : false
        objectName: "miniFormat:" + index
        width: parent ? parent.width : 0
        move: StructuralMove { reduceMotion: !settings.foldGlides }
        // The details fading in or out: the row is folding.
        readonly property bool folding: detailsFade.opacity !== (expanded ? 1 : 0)
        onFoldingChanged: settings.foldingFormats += folding ? 1 : -1
        Component.onDestruction: if (folding) settings.foldingFormats -= 1

        AbstractButton {
            objectName: "formatHeader"
            width: miniFormat.width
            height: summary.implicitHeight + 16
            ToolTip.text: miniFormat.expanded ? "Hide this format's settings" : "Show this format's settings"
            ToolTip.visible: hovered
            onClicked: settings.page.toggleExpanded(miniFormat.index)
            PanelLabel { id: summary; objectName: "formatSummary"; theme: settings.theme; wrapMode: Text.NoWrap
                         text: miniFormat.format.summary; anchors.verticalCenter: parent.verticalCenter }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                PanelLabel { objectName: "formatFileText"; theme: settings.theme; secondary: true; wrapMode: Text.NoWrap
                             text: miniFormat.format.fileText }
                // The chevron's drawing is narrower than its square: the row keeps the drawing's
                // width, the square turning about its centre over it.
                Item {
                    width: 5
                    height: 10
                    anchors.verticalCenter: parent.verticalCenter
                    PanelIcon {
                        objectName: "formatChevron"
                        anchors.centerIn: parent
                        symbol: "chevron.right"
                        size: 10
                        color: settings.theme ? settings.theme.secondaryText : "gray"
                        rotation: miniFormat.expanded ? 90 : 0
                        StructuralBehavior on rotation { reduceMotion: settings.reduceMotion }
                    }
                }
            }
        }
        // The details take their room at once, opening or shutting; the rows below glide to their
        // places as the details fade in or out over them.
        Item {
            width: miniFormat.width
            height: miniFormat.expanded ? details.height : 0
            Column {
                id: details
                objectName: "formatDetails"
                visible: detailsFade.present
                opacity: detailsFade.opacity
                FadeMotion { id: detailsFade; shown: miniFormat.expanded; reduceMotion: settings.reduceMotion; stillWithReduceMotion: true }
                x: 12
                width: miniFormat.width - 12
                Rectangle { width: parent.width; height: 1; color: settings.theme ? settings.theme.divider : Qt.rgba(1, 1, 1, 0.1) }
                MiniRow { label: "Format"
                          MiniMenu { objectName: "formatMenu"; items: [0, 1, 2]; titles: settings.page ? settings.page.audioFormatLabels : []
                                     current: miniFormat.format.audioFormat
                                     onChosen: (v) => settings.page.setFormatField(miniFormat.index, "audioFormat", v) } }
                MiniRow { label: "Quality"; visible: miniFormat.format.isMP3
                          MiniMenu { objectName: "qualityMenu"; items: [0, 1, 2]; titles: settings.page ? settings.page.mp3QualityLabels : []
                                     current: miniFormat.format.mp3Quality
                                     onChosen: (v) => settings.page.setFormatField(miniFormat.index, "mp3Quality", v) } }
                MiniRow { label: "Sample rate"; visible: !miniFormat.format.isMP3
                          MiniMenu { objectName: "sampleRateMenu"; items: settings.page ? settings.page.sampleRates : []
                                     titleOf: (v) => settings.page ? settings.page.rateLabel(v) : ""
                                     current: miniFormat.format.sampleRate
                                     onChosen: (v) => settings.page.setFormatField(miniFormat.index, "sampleRate", v) } }
                MiniRow { label: "Bit depth"; visible: !miniFormat.format.isMP3
                          MiniMenu { objectName: "bitDepthMenu"; items: settings.page ? settings.page.bitDepths : []
                                     titleOf: (v) => settings.page ? settings.page.bitDepthLabel(v) : ""
                                     current: miniFormat.format.bitDepth
                                     onChosen: (v) => settings.page.setFormatField(miniFormat.index, "bitDepth", v) } }
                MiniRow { label: "File"
                          MiniMenu { objectName: "fileMenu"; items: [0, 1, 2]; titles: settings.page ? settings.page.fileFormatLabels : []
                                     current: miniFormat.format.fileFormat
                                     onChosen: (v) => settings.page.setFormatField(miniFormat.index, "fileFormat", v) } }
                MiniRow { label: "Add to filename"; isLast: !miniFormat.format.addToFileName && !miniFormat.several
                          PanelSwitch { objectName: "addToFileNameSwitchCompact"; theme: settings.theme; Binding on checked { value: miniFormat.format.addToFileName }
                                   onToggled: settings.page.setFormatField(miniFormat.index, "addToFileName", checked) } }
                MiniRow { label: "Suffix format"; visible: suffixFade.present; opacity: suffixFade.opacity; isLast: !miniFormat.several
                          FadeMotion { id: suffixFade; shown: miniFormat.format.addToFileName; reduceMotion: settings.reduceMotion
                                       stillWithReduceMotion: true }
                          MiniMenu { objectName: "suffixMenu"; items: [0, 1, 2]; titles: miniFormat.format.suffixLabels || []
                                     current: miniFormat.format.suffixStyle
                                     onChosen: (v) => settings.page.setFormatField(miniFormat.index, "suffixStyle", v) } }
                AbstractButton {
                    objectName: "removeFormatCompact"
                    visible: miniFormat.several
                    width: parent.width
                    height: removeLabel.implicitHeight + 16
                    onClicked: settings.page.removeFormat(miniFormat.index)
                    PanelLabel { id: removeLabel; theme: settings.theme; color: "#ff453a"; text: "Remove format"
                                 anchors.verticalCenter: parent.verticalCenter }
                }
            }
        }
        Rectangle { width: miniFormat.width; height: 1; color: settings.theme ? settings.theme.divider : Qt.rgba(1, 1, 1, 0.1) }
    }
}
