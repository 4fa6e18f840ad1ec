import QtQuick
import Orvin2.Panel
import QtQuick.Controls

// One track's row in the import screen's routing list: the category dot, the name, a note on the
// stereo conversion decided for its audio, and the destination control of the import mode (the
// route button with its searchable list, or the template-track or track-preset picker), which
// shimmers and takes no click while the session's routes are read. A click on
// the row reports how it selects (`selectClicked`: 0 replace, 1 toggle with Ctrl, 2 range with
// Shift); a secondary click offers "Change Category". The row keeps no import state: picks leave
// through its signals and the host feeds the values back.
Item {
    id: row
    objectName: "routingRow:" + trackId
    property QtObject theme
    property string trackId
    property string trackName
    property string categoryName
    property real categoryColor: 0
    // Route maps ({"name", "type"}) offered by the route button, in the order given.
    property var routes: []
    // FakeToMono and StereoContentAction as case indices.
    property int f2mVerdict: 0
    property int f2mAction: 0
    property bool isLoadingRoutes: false
    // The route in force for this track (a route map), or null.
    property var selectedRoute: null
    property bool showsCategoryColor: true
    // "" (the row picks routes), "templateTracks" or "trackPresets".
    property string templateKind: ""
    property var templateOptions: []
    property string templateSelection
    property bool isSelected: false
    // The row whose destination control the guided tour points at.
    property bool isOnboardingTarget: false
    // [{"name", "color"}] offered by "Change Category"; the menu needs `changesCategory` too.
    property var categoryOptions: []
    property bool changesCategory: false
    // "regular", "compact" or "narrow".
    property string layoutWidth: "regular"
    readonly property bool isRoutePickerPresented: popup !== null
    property QtObject popup: null

    signal routePicked(var route)
    // The route picker opened (the walkthrough counts it on its routing step).
    signal routePickerOpened()
    signal templateNamePicked(string name)
    signal selectClicked(int kind)
    signal categoryChosen(var category)

    readonly property bool reduceMotion: theme ? theme.reduceMotion : false
    readonly property color primary: theme ? theme.primaryText : "white"
    readonly property string stereoNote: ImportScreensKit.stereoNote(f2mVerdict, f2mAction)
    property bool hovering: hover.hovered
    // How far the hover (an ease out over 0.15 s) and the selection (the structural spring) have
    // brought the row's fill, 0 to 1; at once with reduce motion.
    property real hoverShown: hovering ? 1 : 0
    MicroFeedbackBehavior on hoverShown { reduceMotion: row.reduceMotion }
    property real selectionShown: isSelected ? 1 : 0
    StructuralBehavior on selectionShown { reduceMotion: row.reduceMotion }

    implicitHeight: Math.max(nameLabel.implicitHeight, 26) + 8
    implicitWidth: 400

    function pick(route) {
        row.routePicked(route)
    }
    function openRoutePicker() {
        if (row.isLoadingRoutes) return
        // The popover hangs 14 points under the point it is given: aim 14 above the bottom edge, so it
        // opens right under the button, centred on it.
        row.popup = PanelPickerPopover.show(popupComponent, routeButton,
                                            Qt.point(routeButton.width / 2, routeButton.height - 14))
        row.routePickerOpened()
    }

    Rectangle {
        objectName: "routingRowFill"
        anchors.fill: parent
        color: ImportScreensKit.rowFillBetween(row.selectionShown, row.hoverShown,
                                               row.theme ? row.theme.accent : "#ff6b3d", row.primary)
    }
    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    MouseArea {
        objectName: "routingRowClicks"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: (mouse) => {
            if (mouse.button === Qt.RightButton) {
                if (row.changesCategory && row.categoryOptions.length > 0) categoryMenu.popup()
                return
            }
            row.selectClicked(ImportScreensKit.clickKind((mouse.modifiers & Qt.ShiftModifier) !== 0,
                                                         (mouse.modifiers & Qt.ControlModifier) !== 0))
        }
    }
    Accessible.role: Accessible.Row
    Accessible.name: row.trackName
    Accessible.selected: row.isSelected

    Row {
        id: trackCell
        x: 5
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        width: Math.max(row.layoutWidth === "narrow" ? 96 : 150, row.width - 10 - 8 - destination.width)
        Rectangle {
            id: dot
            visible: row.showsCategoryColor
            width: 12
            height: 12
            radius: 6
            anchors.verticalCenter: parent.verticalCenter
            color: ImportScreensKit.categoryDot(row.categoryColor)
            border.width: 0.5
            border.color: Qt.rgba(row.primary.r, row.primary.g, row.primary.b, 0.15)
        }
        PanelLabel {
            id: nameLabel
            objectName: "routingRowName"
            theme: row.theme
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, trackCell.width - (dot.visible ? dot.width + 8 : 0) - 8 - 4 - note.width)
            wrapMode: Text.NoWrap
            elide: Text.ElideMiddle
            text: row.trackName
            ToolTip.visible: nameHover.hovered && help.length > 0
            ToolTip.delay: 600
            ToolTip.text: help
            HoverHandler { id: nameHover }
            readonly property string help: row.trackName
        }
        Item { width: 4; height: 1 }
        PanelLabel {
            id: note
            objectName: "routingRowStereoNote"
            theme: row.theme
            secondary: true
            width: 72
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignRight
            wrapMode: Text.NoWrap
            font.pixelSize: 11
            opacity: row.stereoNote.length > 0 ? 1 : 0
            text: row.stereoNote
            Accessible.ignored: row.stereoNote.length === 0
            readonly property string help: ImportScreensKit.stereoNoteHelp(row.f2mVerdict, row.f2mAction)
            ToolTip.visible: noteHover.hovered && help.length > 0
            ToolTip.delay: 600
            ToolTip.text: help
            HoverHandler { id: noteHover }
        }
    }

    // The destination control takes its own clicks, also while it is disabled: they never select.
    MouseArea {
        anchors.fill: destination
        acceptedButtons: Qt.LeftButton | Qt.RightButton
    }
    Item {
        id: destination
        objectName: "routingRowDestination"
        OnboardingAnchor.id: row.isOnboardingTarget ? "importRoutingPicker" : ""
        width: 190
        height: 26
        anchors.left: trackCell.right
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        enabled: !row.isLoadingRoutes
        // Not announced while it shimmers: it says nothing true until the routes are read.
        Accessible.ignored: row.isLoadingRoutes

        Item {
            id: routeButton
            objectName: "routeButton"
            visible: row.templateKind === ""
            anchors.fill: parent
            readonly property bool chosen: row.selectedRoute !== null && row.selectedRoute !== undefined
            readonly property string help: ImportScreensKit.routeHelp(row.selectedRoute)
            ToolTip.visible: buttonHover.hovered && row.popup === null
            ToolTip.delay: 600
            ToolTip.text: help
            HoverHandler { id: buttonHover; cursorShape: Qt.PointingHandCursor }
            SurfaceShapeItem {
                anchors.fill: parent
                kind: SurfaceShapeItem.RoundedRect
                cornerRadius: 10
                color: Qt.rgba(row.primary.r, row.primary.g, row.primary.b, 0.03)
            }
            SurfaceShapeItem {
                anchors.fill: parent
                kind: SurfaceShapeItem.RoundedRect
                cornerRadius: 10
                lineWidth: 1
                color: Qt.rgba(row.primary.r, row.primary.g, row.primary.b, 0.09)
            }
            PanelLabel {
                id: routeTitle
                objectName: "routeButtonTitle"
                opacity: row.isLoadingRoutes ? 0 : 1
                theme: row.theme
                secondary: !routeButton.chosen
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.right: chevron.left
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                wrapMode: Text.NoWrap
                elide: Text.ElideMiddle
                text: ImportScreensKit.routeTitle(row.selectedRoute)
            }
            PanelIcon {
                id: chevron
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                symbol: "chevron.up.chevron.down"
                size: 9
                opacity: row.isLoadingRoutes ? 0 : 0.7
            }
            // A mouse area, so the row's own click handler never sees a press on the button.
            MouseArea {
                anchors.fill: parent
                onClicked: row.openRoutePicker()
            }
        }
        // Made only in the modes that pick template tracks or presets, so a long list of routed rows
        // stays light.
        Loader {
            id: templateTracksPicker
            anchors.fill: parent
            opacity: row.isLoadingRoutes ? 0 : 1
            active: row.templateKind === "templateTracks"
            sourceComponent: TemplateTrackPicker {
                theme: row.theme
                tracks: row.templateOptions
                chosenName: row.templateSelection
                onNamePicked: (name) => row.templateNamePicked(name)
            }
        }
        Loader {
            id: trackPresetsPicker
            anchors.fill: parent
            opacity: row.isLoadingRoutes ? 0 : 1
            active: row.templateKind === "trackPresets"
            sourceComponent: TrackPresetPicker {
                theme: row.theme
                presets: row.templateOptions
                chosenName: row.templateSelection
                onNamePicked: (name) => row.templateNamePicked(name)
            }
        }
        // While the routes are read: the control's title and symbol (or its picker) as placeholders.
        LoadingShimmer {
            objectName: "routingRowShimmer"
            anchors.fill: parent
            theme: row.theme
            active: row.isLoadingRoutes
            placeholders: row.templateKind === "templateTracks" ? [templateTracksPicker]
                          : row.templateKind === "trackPresets" ? [trackPresetsPicker] : [routeTitle, chevron]
        }
    }

    // Made on the first secondary click.
    Loader {
        id: categoryMenu
        active: false
        function popup() {
            active = true
            item.popup()
        }
        sourceComponent: PanelMenu {
            theme: row.theme
            objectName: "routingRowCategoryMenu"
            PanelMenu {
                theme: row.theme
                id: categorySubmenu
                objectName: "changeCategoryMenu"
                title: "Change Category"
                Instantiator {
                    model: row.categoryOptions
                    delegate: PanelMenuItem {
                        required property var modelData
                        objectName: "category:" + modelData.name
                        text: modelData.name
                        checkable: true
                        checked: modelData.name === row.categoryName && modelData.color === row.categoryColor
                        onTriggered: row.categoryChosen(modelData)
                    }
                    onObjectAdded: (index, item) => categorySubmenu.insertItem(index, item)
                    onObjectRemoved: (index, item) => categorySubmenu.removeItem(item)
                }
            }
        }
    }

    Component {
        id: popupComponent
        PanelPickerPopup {
            id: popover
            theme: row.theme
            onClosed: if (row.popup === popover) row.popup = null
            RoutePickerList {
                theme: row.theme
                presentation: "routingRow"
                loading: row.isLoadingRoutes
                selection: row.selectedRoute
                options: row.routes
                onSelectionPicked: (route) => row.pick(route)
                onPickDone: popover.dismiss()
            }
        }
    }
}
