import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The print editor's track column: the header (its picked-of-offered count, and All / Active /
// Hidden while the session has tracks hidden in Pro Tools), the select-all box over what is shown
// beside the search field, and the tracks in their folder outline: each with its arrow (a folder
// with tracks below it), its check box (partly ticked while only tracks below it are picked), its
// colour dot, its name (dimmed when hidden in Pro Tools) and, for a folder, how many tracks it
// holds. A whole-mix print picks no track: the rows are then dimmed and take no clicks. Rows are
// `editor.tracks` (keyed), so a row lives as long as its track.
Column {
    id: column
    objectName: "printEditorTracks"
    property QtObject theme
    property QtObject editor
    readonly property bool locked: editor !== null && editor.isWholeMix
    readonly property color accent: theme ? theme.accent : "#ff6b3d"
    spacing: 6

    PrintEditorPickingHeader {
        width: column.width
        theme: column.theme
        title: "Tracks"
        count: column.editor ? column.editor.trackCount : ""
        help: column.editor ? column.editor.trackCountHelp : ""
        Row {
            objectName: "trackVisibility"
            spacing: 12
            visible: column.editor !== null && column.editor.offersTrackVisibility
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            Repeater {
                model: [{ title: "All", help: "Show every track, the ones hidden in Pro Tools too \u2014 a hidden track is printed only if you tick it" },
                        { title: "Active", help: "Show the active tracks" },
                        { title: "Hidden", help: "Show only the tracks hidden in Pro Tools" }]
                delegate: PanelLabel {
                    id: choice
                    required property var modelData
                    required property int index
                    readonly property bool chosen: column.editor !== null && column.editor.trackVisibility === index
                    objectName: "trackVisibility:" + modelData.title
                    theme: column.theme
                    font.pixelSize: 12
                    color: chosen ? column.accent : (column.theme ? column.theme.secondaryText : "gray")
                    text: modelData.title
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.title
                    Accessible.selected: chosen
                    ToolTip.visible: choiceArea.containsMouse
                    ToolTip.delay: 600
                    ToolTip.text: modelData.help
                    MouseArea {
                        id: choiceArea
                        anchors.fill: parent
                        anchors.margins: -3
                        hoverEnabled: true
                        onClicked: column.editor.trackVisibility = choice.index
                    }
                }
            }
        }
    }
    PrintEditorFilterRow {
        width: column.width
        theme: column.theme
        checkboxInset: 20
        boxName: "selectAllTracks"
        fieldName: "trackFilter"
        placeholder: "Search tracks"
        locked: column.locked
        selection: column.editor ? column.editor.trackSelection : 0
        text: column.editor ? column.editor.trackFilter : ""
        onToggle: column.editor.toggleShownTracks()
        onEdited: (text) => column.editor.trackFilter = text
    }
    Item {
        width: column.width
        height: Math.max(110, column.height - y)
        PanelLabel {
            objectName: "trackEmpty"
            visible: text.length > 0
            x: 20
            y: 10
            width: parent.width - 40
            theme: column.theme
            secondary: true
            font.pixelSize: 12
            text: column.editor ? column.editor.trackEmptyText : ""
        }
        ListView {
            objectName: "trackList"
            anchors.fill: parent
            clip: true
            enabled: !column.locked
            opacity: column.locked ? 0.4 : 1
            model: column.editor ? column.editor.tracks : null
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            delegate: Item {
                id: trackRow
                required property string name
                required property int depth
                required property bool isFolder
                required property bool selected
                required property bool closed
                required property bool partial
                required property bool expandable
                required property int descendantCount
                required property bool isHidden
                required property color dotColor
                required property int index
                objectName: "trackRow:" + name
                width: ListView.view.width
                height: 26
                Accessible.role: Accessible.Button
                Accessible.name: expandable ? name + ", folder, " + descendantCount + " rows" : name
                Accessible.description: selected ? "Selected" : partial ? "Partially selected" : "Not selected"
                Accessible.selected: selected
                Rectangle {
                    anchors.fill: parent
                    color: trackRow.selected ? Qt.rgba(column.accent.r, column.accent.g, column.accent.b, rowArea.containsMouse ? 0.16 : 0.10)
                           : rowArea.containsMouse ? Qt.rgba(1, 1, 1, 0.05) : "transparent"
                    MicroFeedbackBehavior on color { reduceMotion: column.theme !== null && column.theme.reduceMotion }
                }
                Rectangle {
                    visible: trackRow.index > 0
                    x: 20
                    width: parent.width - 20
                    height: 1
                    color: column.theme ? column.theme.divider : "#22ffffff"
                }
                MouseArea {
                    id: rowArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: (mouse) => column.editor.clickTrack(trackRow.name, (mouse.modifiers & Qt.ShiftModifier) !== 0)
                }
                Row {
                    x: 20
                    spacing: 8
                    anchors.verticalCenter: parent.verticalCenter
                    PanelIcon {
                        objectName: "folderDisclosure"
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "chevron.right"
                        size: 10
                        width: 12
                        rotation: trackRow.closed ? 0 : 90
                        opacity: trackRow.expandable ? 0.7 : 0
                        Accessible.ignored: !trackRow.expandable
                        Accessible.name: (trackRow.closed ? "Expand " : "Collapse ") + trackRow.name
                        MouseArea {
                            anchors.fill: parent
                            anchors.margins: -4
                            onClicked: if (trackRow.expandable) column.editor.toggleFolderClosed(trackRow.name)
                        }
                    }
                    PrintEditorCheckBox {
                        objectName: "trackCheck"
                        anchors.verticalCenter: parent.verticalCenter
                        theme: column.theme
                        selection: trackRow.selected ? 3 : trackRow.partial ? 2 : 1
                    }
                    Item {
                        width: 8 + trackRow.depth * 16
                        height: 8
                        anchors.verticalCenter: parent.verticalCenter
                        Rectangle {
                            objectName: "trackDot"
                            x: trackRow.depth * 16
                            width: 8
                            height: 8
                            radius: 4
                            color: trackRow.dotColor
                        }
                    }
                    PanelLabel {
                        objectName: "trackName"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, trackRow.width - x - 80)
                        theme: column.theme
                        secondary: trackRow.isHidden
                        font.pixelSize: 12
                        font.weight: trackRow.expandable ? Font.Medium : Font.Normal
                        wrapMode: Text.NoWrap
                        elide: Text.ElideMiddle
                        text: trackRow.name
                    }
                }
                PanelLabel {
                    objectName: "descendantCount"
                    visible: trackRow.expandable
                    anchors.right: parent.right
                    anchors.rightMargin: 20
                    anchors.verticalCenter: parent.verticalCenter
                    theme: column.theme
                    secondary: true
                    opacity: 0.7
                    font.pixelSize: 11
                    text: trackRow.descendantCount
                }
            }
        }
    }
}
