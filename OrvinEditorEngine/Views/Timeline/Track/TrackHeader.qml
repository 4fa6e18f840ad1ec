// The control strip at the left of one track row; everything it shows and does comes from
// TrackHeaderItem.
import QtQuick
import QtQuick.Controls
import OrvinEditor.Timeline

TrackHeaderItem {
    id: header
    // Words of the secondary label level in the appearance in force.
    readonly property color secondaryInk: dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)

    transform: Translate { y: header.dragOffset }

    // A new header softens in; a reordered row springs to its new place.
    onMaterialized: materializeFade.start()
    NumberAnimation on opacity {
        id: materializeFade
        running: false
        from: 0
        to: 1
        duration: 220
        easing.type: Easing.OutCubic
    }
    Behavior on y { enabled: header.reordering; SpringAnimation { spring: TimelineMotion.cardSpring; damping: TimelineMotion.cardDamping } }

    Rectangle { anchors.fill: parent; color: header.surfaceColor }
    Rectangle {
        anchors.fill: parent
        visible: header.selected
        color: header.inkChrome
        opacity: 0.1
    }

    Rectangle {
        // The colour strip.
        x: 6
        y: header.stripInset
        width: 3
        height: Math.max(0, parent.height - 2 * header.stripInset)
        radius: 1.5
        color: header.inkChrome
    }

    Column {
        id: content
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, parent.width - 16 - 8)
        spacing: header.columnSpacing
        onYChanged: controlFrameTimer.restart()

        Row {
            width: parent.width
            spacing: 6
            onYChanged: controlFrameTimer.restart()

            Column {
                width: Math.max(0, parent.width - picker.width - 6)
                clip: true
                Text {
                    objectName: "nameText"
                    visible: !header.editingName
                    width: parent.width
                    text: header.name
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: header.dark ? "white" : "black"
                    MouseArea {
                        id: nameHover
                        anchors.fill: parent
                        acceptedButtons: Qt.NoButton
                        hoverEnabled: true
                        ToolTip.visible: containsMouse && header.name.length > 0
                        ToolTip.text: header.name
                        ToolTip.delay: 800
                    }
                    TapHandler {
                        acceptedButtons: Qt.LeftButton
                        onDoubleTapped: header.beginRename()
                    }
                }
                TextField {
                    id: nameField
                    objectName: "nameField"
                    visible: header.editingName
                    width: parent.width
                    padding: 0
                    background: null
                    placeholderText: "Track name"
                    color: header.dark ? "white" : "black"
                    selectionColor: header.inkChrome
                    text: header.draftName
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    onTextEdited: header.editDraftName(text)
                    onAccepted: header.commitRename()
                    onActiveFocusChanged: if (!activeFocus) header.commitRename()
                    Keys.onEscapePressed: { header.cancelRename(); focus = false }
                }
                Row {
                    visible: header.showsCategoryLine
                    spacing: 4
                    Text {
                        text: header.categoryName
                        font.pixelSize: 10
                        color: header.textInk
                    }
                    ChannelCountBadge {
                        visible: header.hasChannelBadge
                        isStereo: header.isStereo
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }

            MuteSoloPicker {
                id: picker
                objectName: "muteSoloPicker"
                selection: header.pickerSelection
                column: header.pickerColumn
                onMute: header.toggleMute()
                onSolo: header.toggleSolo()
                onXChanged: controlFrameTimer.restart()
                onWidthChanged: controlFrameTimer.restart()
            }
        }

        Row {
            visible: header.showsFaderRow
            spacing: 4
            onYChanged: controlFrameTimer.restart()
            // Tinted with the track's ink: the filled part of the groove, and a handle of the
            // appearance's greys rather than the style's light ones.
            Slider {
                id: fader
                objectName: "fader"
                width: Math.max(40, content.width - 34 - 20 - 8)
                height: 16
                palette.highlight: header.inkChrome
                palette.button: header.dark ? Qt.rgba(0.36, 0.36, 0.38, 1) : "white"
                palette.window: header.surfaceColor
                palette.dark: header.hairlineColor
                palette.mid: header.hairlineColor
                from: 0
                to: 1
                value: header.faderPosition
                onMoved: header.sliderMoved(value)
                onWidthChanged: controlFrameTimer.restart()
                onPressedChanged: header.sliderPressedChanged(pressed)
            }
            TextField {
                id: dbField
                objectName: "dbField"
                width: 34
                padding: 0
                background: null
                horizontalAlignment: TextInput.AlignRight
                font.pixelSize: 10
                font.family: "DejaVu Sans Mono"
                color: header.secondaryInk
                selectionColor: header.inkChrome
                text: header.faderDraft
                onTextEdited: header.faderTextEdited(text)
                onAccepted: header.faderReturnPressed()
                onActiveFocusChanged: header.faderFieldFocusChanged(activeFocus)
                Keys.onEscapePressed: header.faderEscapePressed()
            }
            Text {
                text: "dB"
                font.pixelSize: 10
                color: Qt.rgba(0.5, 0.5, 0.5, 0.7)
                anchors.verticalCenter: parent.verticalCenter
                MouseArea {
                    id: unitHover
                    anchors.fill: parent
                    hoverEnabled: true
                    onDoubleClicked: header.resetFader()
                    ToolTip.visible: containsMouse
                    ToolTip.text: "Double-click to reset this fader to 0 dB"
                    ToolTip.delay: 800
                }
            }
        }
    }

    Rectangle { x: parent.width - 1; width: 1; height: parent.height; color: header.hairlineColor }
    Rectangle { y: parent.height - 1; width: parent.width; height: 1; color: header.hairlineColor }
    Rectangle {
        anchors.fill: parent
        visible: header.selected
        color: "transparent"
        border.width: 2
        border.color: header.inkChrome
    }
    Rectangle {
        objectName: "dropMark"
        anchors.fill: parent
        anchors.margins: 2
        visible: header.dropTarget
        radius: 6
        color: Qt.rgba(0, 0.48, 1, 0.1)
        border.width: 2
        border.color: Qt.rgba(0, 0.48, 1, 1)
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: header.openMenu()
    }

    // The whole header tells how to reorder (and how many tracks a drag moves); the name and the
    // dB label show their own tips over it.
    HoverHandler { id: headerHover }
    ToolTip {
        id: reorderTip
        objectName: "reorderTip"
        text: header.reorderHelp
        delay: 800
        visible: headerHover.hovered && !nameHover.containsMouse && !unitHover.containsMouse && header.dragOffset === 0
    }

    // The context menu is rebuilt from TrackHeaderItem.menuEntries() each time it opens.
    function openMenu() {
        while (trackMenu.count > 0) {
            const old = trackMenu.takeItem(0)
            if (old) old.destroy()
        }
        const entries = header.menuEntries()
        for (let i = 0; i < entries.length; ++i) {
            const entry = entries[i]
            if (entry.kind === "separator") {
                trackMenu.addItem(separatorItem.createObject(trackMenu))
            } else if (entry.kind === "title") {
                trackMenu.addItem(titleItem.createObject(trackMenu, { text: entry.title }))
            } else if (entry.kind === "submenu") {
                const submenu = submenuItem.createObject(trackMenu, { title: entry.title })
                for (let j = 0; j < entry.items.length; ++j) {
                    submenu.addItem(menuItem.createObject(submenu, { text: entry.items[j].title, checkable: true,
                        checked: entry.items[j].checked, entryIndex: i, subIndex: j }))
                }
                trackMenu.addMenu(submenu)
            } else {
                trackMenu.addItem(menuItem.createObject(trackMenu, { text: entry.title, enabled: entry.enabled,
                    entryIndex: i, subIndex: -1 }))
            }
        }
        trackMenu.popup()
    }

    EditorMenu { id: trackMenu; objectName: "trackMenu" }
    Component { id: separatorItem; MenuSeparator {} }
    // The title of the menu's first section: the track's name, shown and never chosen.
    Component {
        id: titleItem
        MenuItem {
            objectName: "menuSectionTitle"
            enabled: false
            font.weight: Font.DemiBold
        }
    }
    Component { id: submenuItem; EditorMenu {} }
    Component {
        id: menuItem
        MenuItem {
            property int entryIndex: -1
            property int subIndex: -1
            onTriggered: header.triggerMenu(entryIndex, subIndex)
        }
    }

    Connections {
        target: header
        function onFaderFocusReleased() { dbField.focus = false }
        function onRenameBegan() { nameField.forceActiveFocus() }
        function onControlFramesStale() { controlFrameTimer.restart() }
        function onHeaderChanged() { controlFrameTimer.restart() }
    }

    // The tour's frames of the mute and solo cells and of the fader (shown only in tall rows), in
    // the window's coordinates, when this header is the one chosen to report them.
    function frameOf(item) {
        if (!item || !item.visible || !header.visible) return null
        const at = item.mapToItem(null, 0, 0)
        return Qt.rect(at.x, at.y, item.width, item.height)
    }
    function measureControlFrames() {
        const frames = {}
        const named = [[header.muteSoloFrameName, picker], [header.volumeFrameName, fader]]
        for (const [name, item] of named) {
            if (name.length === 0) continue
            const frame = frameOf(item)
            if (frame) frames[name] = frame
        }
        header.reportControlFrames(frames)
    }
    Timer {
        id: controlFrameTimer
        interval: 0
        onTriggered: header.measureControlFrames()
    }
    onXChanged: controlFrameTimer.restart()
    onYChanged: controlFrameTimer.restart()
    onWidthChanged: controlFrameTimer.restart()
    onHeightChanged: controlFrameTimer.restart()
    onVisibleChanged: controlFrameTimer.restart()
}
