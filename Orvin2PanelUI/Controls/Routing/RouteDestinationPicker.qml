import QtQuick
import Orvin2.Panel

// The full-width field showing one chosen destination (its cleaned name and tag, or "None"); a click
// opens the route picker list at the click point, and a pick is handed to the host through
// `selectionPicked` (a route map, or null for "None"). The field keeps no value of its own.
Item {
    id: picker
    objectName: "routeDestinationPicker"
    property QtObject theme
    // A route map, or null for "None".
    property var selection: null
    property var options: []
    property var optionTags: ({})
    // "route", "templateTrack" or "trackPreset".
    property string subject: "route"
    readonly property string valueTitle: RoutingPickerKit.valueTitle(selection)
    readonly property string valueTag: RoutingPickerKit.valueTag(selection, optionTags)
    signal selectionPicked(var route)

    implicitWidth: 200
    implicitHeight: valueLabel.implicitHeight + 12

    readonly property color primary: picker.theme ? picker.theme.primaryText : "white"
    // A faint fill and an inner border on one rounded rectangle, as every field of the panel.
    SurfaceShapeItem {
        anchors.fill: parent
        kind: SurfaceShapeItem.RoundedRect
        cornerRadius: 10
        color: Qt.rgba(picker.primary.r, picker.primary.g, picker.primary.b, 0.03)
    }
    SurfaceShapeItem {
        anchors.fill: parent
        kind: SurfaceShapeItem.RoundedRect
        cornerRadius: 10
        lineWidth: 1.5
        color: Qt.rgba(picker.primary.r, picker.primary.g, picker.primary.b, 0.09)
    }
    PanelLabel {
        id: valueLabel
        objectName: "routeDestinationValue"
        theme: picker.theme
        secondary: picker.selection === null || picker.selection === undefined
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.right: tag.visible ? tag.left : chevron.left
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
        text: picker.valueTitle
    }
    PanelLabel {
        id: tag
        objectName: "routeDestinationTag"
        visible: picker.valueTag.length > 0
        theme: picker.theme
        secondary: true
        opacity: 0.75
        anchors.right: chevron.left
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        wrapMode: Text.NoWrap
        font.pixelSize: 10
        text: picker.valueTag
    }
    PanelIcon {
        id: chevron
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        symbol: "chevron.up.chevron.down"
        size: 10
        opacity: 0.7
    }
    // A mouse area rather than a handler: a press the open popup has taken must not reach it.
    MouseArea {
        anchors.fill: parent
        onClicked: (mouse) => PanelPickerPopover.show(popupComponent, picker, Qt.point(mouse.x, mouse.y))
    }
    Component {
        id: popupComponent
        PanelPickerPopup {
            id: popover
            theme: picker.theme
            RoutePickerList {
                theme: picker.theme
                selection: picker.selection
                options: picker.options
                optionTags: picker.optionTags
                subject: picker.subject
                onSelectionPicked: (route) => picker.selectionPicked(route)
                onPickDone: popover.dismiss()
            }
        }
    }
}
