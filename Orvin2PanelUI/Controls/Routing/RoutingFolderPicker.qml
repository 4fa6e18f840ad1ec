import QtQuick
import Orvin2.Panel
import QtQuick.Controls

// A field that ticks any number of routing folders: a click opens, below the field, a searchable
// list with "None" and one checkable row per folder; every click hands the new list of names to the
// host through `selectionPicked` at once (no confirm step).
Item {
    id: picker
    objectName: "routingFolderPicker"
    property QtObject theme
    property var options: []
    property var selection: []
    signal selectionPicked(var names)
    readonly property string title: RoutingPickerKit.folderTitle(selection)

    implicitWidth: 200
    implicitHeight: titleLabel.implicitHeight + 12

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
        id: titleLabel
        objectName: "routingFolderTitle"
        theme: picker.theme
        secondary: picker.selection.length === 0
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.right: chevron.left
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
        text: picker.title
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
    MouseArea {
        anchors.fill: parent
        // Below the field, centred on it.
        onClicked: PanelPickerPopover.show(popupComponent, picker,
                                          Qt.point(picker.width / 2, picker.height - 14))
    }
    Component {
        id: popupComponent
        PanelPickerPopup {
            theme: picker.theme
            FocusScope {
                id: content
                objectName: "routingFolderList"
                readonly property var shown: RoutingPickerKit.filteredFolders(picker.options, search.query)
                implicitWidth: 260
                implicitHeight: column.implicitHeight
                PanelPopoverSearchFocus {
                    anchors.fill: parent
                    scope: content
                }
                Column {
                    id: column
                    width: 260
                    PopoverSearchRow {
                        id: search
                        width: parent.width
                        theme: picker.theme
                    }
                    Rectangle { width: parent.width; height: 1; color: picker.theme ? picker.theme.divider : "#33ffffff" }
                    ListView {
                        objectName: "routingFolderRows"
                        width: parent.width
                        height: Math.min(320, contentHeight)
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        header: Column {
                            width: ListView.view ? ListView.view.width : 260
                            RoutingFolderRow {
                                objectName: "folder:None"
                                theme: picker.theme
                                title: "None"
                                secondary: true
                                checked: picker.selection.length === 0
                                onClicked: picker.selectionPicked([])
                            }
                            Rectangle { width: parent.width; height: 1; color: picker.theme ? picker.theme.divider : "#33ffffff" }
                            PanelLabel {
                                objectName: "routingFolderHint"
                                visible: content.shown.length === 0
                                theme: picker.theme
                                secondary: true
                                font.pixelSize: 11
                                leftPadding: 10
                                topPadding: 8
                                width: parent.width
                                height: visible ? 120 : 0
                                text: RoutingPickerKit.folderHint(picker.options)
                            }
                        }
                        model: content.shown
                        delegate: RoutingFolderRow {
                            required property string modelData
                            objectName: "folder:" + modelData
                            width: ListView.view ? ListView.view.width : 260
                            theme: picker.theme
                            title: modelData
                            checked: picker.selection.indexOf(modelData) >= 0
                            onClicked: picker.selectionPicked(
                                RoutingPickerKit.togglingFolder(modelData, picker.selection, picker.options))
                        }
                    }
                }
            }
        }
    }
}
