import QtQuick
import Orvin2.Panel
import QtQuick.Controls

// The searchable list a route destination picker opens: "None", a divider, the options grouped
// under their headings (or why there are none). A click writes the row's value through
// `selectionPicked` (null for "None") and then reports `pickDone`; the host owns the value.
FocusScope {
    id: list
    objectName: "routePickerList"
    property QtObject theme
    // A route map, or null for "None".
    property var selection: null
    property var options: []
    property var optionTags: ({})
    // "route", "templateTrack" or "trackPreset".
    property string subject: "route"
    // "destinationField" or "routingRow": a routing row's list shows only "Loading routes…" while
    // `loading`, and only "No routes available" when there are no options.
    property string presentation: "destinationField"
    property bool loading: false
    readonly property alias query: search.query
    signal selectionPicked(var route)
    signal pickDone()

    implicitWidth: 320
    implicitHeight: column.implicitHeight

    RoutePickerListModel {
        id: lines
        selection: list.selection
        options: list.options
        optionTags: list.optionTags
        subject: list.subject
        query: search.query
        presentation: list.presentation
        loading: list.loading
    }
    PanelPopoverSearchFocus {
        anchors.fill: parent
        scope: list
    }
    Column {
        id: column
        width: list.width
        PopoverSearchRow {
            id: search
            width: parent.width
            theme: list.theme
        }
        Rectangle {
            width: parent.width
            height: 1
            color: list.theme ? list.theme.divider : "#33ffffff"
        }
        ListView {
            id: rows
            objectName: "routePickerRows"
            width: parent.width
            height: Math.max(180, Math.min(420, contentHeight))
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: lines
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            delegate: Item {
                id: line
                required property string kind
                required property string lineId
                required property string title
                required property string tag
                required property bool checked
                required property var route
                readonly property bool choosable: kind === "none" || kind === "option"

                objectName: "line:" + lineId
                width: ListView.view ? ListView.view.width : 320
                height: kind === "divider" ? 1 : kind === "heading" ? 26 : kind === "empty" ? 34 : 28

                Rectangle {
                    visible: line.kind === "divider"
                    anchors.fill: parent
                    color: list.theme ? list.theme.divider : "#33ffffff"
                }
                PanelLabel {
                    visible: line.kind === "heading" || line.kind === "empty"
                    theme: list.theme
                    secondary: true
                    x: 10
                    y: 8
                    width: parent.width - 20
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                    font.pixelSize: line.kind === "heading" ? 11 : 13
                    text: line.title
                }
                PanelIcon {
                    id: check
                    visible: line.choosable
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "checkmark"
                    size: 11
                    opacity: line.checked ? 1 : 0
                }
                PanelLabel {
                    visible: line.choosable
                    theme: list.theme
                    anchors.left: check.right
                    anchors.leftMargin: 6
                    anchors.right: tagLabel.visible ? tagLabel.left : parent.right
                    anchors.rightMargin: tagLabel.visible ? 6 : 10
                    anchors.verticalCenter: parent.verticalCenter
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                    text: line.title
                }
                PanelLabel {
                    id: tagLabel
                    visible: line.choosable && line.tag.length > 0
                    theme: list.theme
                    secondary: true
                    opacity: 0.75
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    wrapMode: Text.NoWrap
                    font.pixelSize: 10
                    text: line.tag
                }
                TapHandler {
                    enabled: line.choosable
                    onTapped: {
                        list.selectionPicked(line.kind === "none" ? null : line.route)
                        list.pickDone()
                    }
                }
            }
        }
    }
}
