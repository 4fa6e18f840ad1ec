import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The print editor's range section: the kind (Time, Bars, Markers, Selection) and below it two
// timecode fields, two bars-beats fields, the From and To marker pickers with their warning, or the
// Pro Tools selection. Typed range texts go to `editor` (PrintEditorScreen), which writes them
// into the draft once the field has been idle for 400 ms.
Column {
    id: section
    objectName: "printEditorRange"
    property QtObject theme
    property QtObject editor
    spacing: 14

    Row {
        spacing: 10
        PanelLabel { id: kindLabel; theme: section.theme; text: "Kind"; anchors.verticalCenter: parent.verticalCenter }
        SlidingSegmentedControl {
            objectName: "rangeKind"
            // 260 wide where the column has room, else as wide as it leaves.
            width: Math.min(260, section.width - kindLabel.width - 10)
            height: 26
            theme: section.theme
            segments: [{ item: 0, title: "Time", help: "Render between two timecodes" },
                       { item: 1, title: "Bars", help: "Bars|Beats \u2014 render between two bar|beat positions" },
                       { item: 2, title: "Markers", help: "Render between two memory locations" },
                       { item: 3, title: "Selection", help: "Use what is selected in Pro Tools\u2019 timeline now" }]
            selection: section.editor ? section.editor.rangeKind : 0
            onSelectionChanged: if (section.editor && selection !== section.editor.rangeKind)
                                    section.editor.chooseRangeKind(selection)
        }
    }

    // The detail of the kind shown: a newly chosen kind's comes in from the top as it fades in, and
    // the one it replaces leaves the same way, over it, taking no input as it goes (fades alone
    // with reduce motion). The area is as tall as the detail shown.
    Item {
        id: details
        objectName: "rangeDetails"
        width: parent.width
        height: shownDetail ? shownDetail.height : 0
        property Item shownDetail: null
        Repeater {
            model: [timeRange, beatsRange, markerRange, selectionRange]
            delegate: Loader {
                id: detail
                required property int index
                required property var modelData
                readonly property bool isShown: section.editor !== null && section.editor.rangeKind === index
                objectName: "rangeDetail:" + index
                width: details.width
                active: kindFade.present
                visible: kindFade.present
                enabled: isShown
                opacity: kindFade.opacity
                transform: Translate { y: kindFade.dy }
                FadeMotion { id: kindFade; shown: detail.isShown; edge: "top"; reduceMotion: section.theme !== null && section.theme.reduceMotion }
                sourceComponent: modelData
                onIsShownChanged: if (isShown) details.shownDetail = detail
                Component.onCompleted: if (isShown) details.shownDetail = detail
            }
        }
    }

    Component {
        id: timeRange
        // Start beside End while both fit the column, else below it.
        Flow {
            width: section.width
            spacing: 24
            TimecodeField {
                objectName: "rangeStartTimecode"
                theme: section.theme
                label: "Start"
                text: section.editor.rangeStart
                onEdited: (text) => section.editor.typeRangeEnd(true, text)
            }
            TimecodeField {
                objectName: "rangeEndTimecode"
                theme: section.theme
                label: "End"
                text: section.editor.rangeStop
                onEdited: (text) => section.editor.typeRangeEnd(false, text)
            }
        }
    }
    Component {
        id: beatsRange
        // Start beside End while both fit the column, else below it.
        Flow {
            width: section.width
            spacing: 24
            BarsBeatsField {
                objectName: "rangeStartBars"
                theme: section.theme
                label: "Start"
                text: section.editor.rangeStart
                onEdited: (text) => section.editor.typeRangeEnd(true, text)
            }
            BarsBeatsField {
                objectName: "rangeEndBars"
                theme: section.theme
                label: "End"
                text: section.editor.rangeStop
                onEdited: (text) => section.editor.typeRangeEnd(false, text)
            }
        }
    }
    Component {
        id: markerRange
        Column {
            spacing: 10
            OrvinPicker {
                objectName: "rangeFrom"
                width: parent.width
                theme: section.theme
                title: "From"
                items: section.editor.startOptions.map((title, index) => index)
                itemTitle: function(index) { return section.editor.startOptions[index] }
                selectedItem: section.editor.startEndpointIndex
                onPicked: (item) => section.editor.chooseStartEndpoint(item)
            }
            OrvinPicker {
                objectName: "rangeTo"
                width: parent.width
                theme: section.theme
                title: "To"
                items: section.editor.endOptions.map((title, index) => index)
                itemTitle: function(index) { return section.editor.endOptions[index] }
                selectedItem: section.editor.endEndpointIndex
                onPicked: (item) => section.editor.chooseEndEndpoint(item)
            }
            PanelLabel {
                visible: section.editor.startOptions.length <= 2
                width: parent.width
                theme: section.theme
                secondary: true
                font.pixelSize: 11
                text: "This session has no memory locations, so only the session\u2019s own start and end can bound the range."
            }
            PanelLabel {
                objectName: "keptRange"
                visible: text.length > 0
                width: parent.width
                theme: section.theme
                secondary: true
                font.pixelSize: 11
                text: section.editor.keptRange
            }
            InlineWarningLabel {
                objectName: "rangeProblem"
                visible: section.editor.rangeProblem.length > 0
                width: parent.width
                theme: section.theme
                message: section.editor.rangeProblem
            }
        }
    }
    Component {
        id: selectionRange
        Column {
            spacing: 6
            Row {
                spacing: 8
                PanelSpinner {
                    visible: section.editor.isReadingSelection
                    running: visible
                    width: 14
                    height: 14
                    anchors.verticalCenter: parent.verticalCenter
                    color: section.theme ? section.theme.secondaryText : "gray"
                }
                PanelLabel {
                    objectName: "selectionRangeText"
                    readonly property bool hasRange: section.editor.rangeStart.length > 0 && section.editor.rangeStop.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    theme: section.theme
                    secondary: section.editor.isReadingSelection || !hasRange
                    font.pixelSize: 12
                    wrapMode: Text.NoWrap
                    text: section.editor.isReadingSelection ? "Reading\u2026"
                          : hasRange ? section.editor.rangeStart + " \u2013 " + section.editor.rangeStop
                          : "No selection \u00B7 whole session"
                    ToolTip.visible: selectionHover.hovered && !section.editor.isReadingSelection && !hasRange
                    ToolTip.delay: 600
                    ToolTip.text: "Nothing is selected in Pro Tools, so this print covers the whole session."
                    HoverHandler { id: selectionHover }
                }
            }
            OrvinChromeButton {
                objectName: "readSelectionAgain"
                theme: section.theme
                text: "Read again"
                enabled: !section.editor.isReadingSelection
                onClicked: section.editor.readSelectionAgain()
            }
        }
    }
}
