// The multitrack timeline on the editor screen: the layout host, with the track panel's resize
// handle over the boundary between the headers and the lanes. The handle's cursor is its own
// shape while the pointer is over it or drags it, never a pushed cursor that could be left behind.
// A double-clicked marker gets a field on the ruler at its flag: Return renames it, Escape leaves
// the name as it was, and moving the focus elsewhere renames, as a track's name field does.
import QtQuick
import QtQuick.Controls
import OrvinEditor.Timeline

Item {
    id: view

    property alias host: host

    MultiTrackLayoutItem {
        id: host
        anchors.fill: parent
    }

    MouseArea {
        id: resizeHandle
        objectName: "panelResizeHandle"
        x: host.trackPanelWidth - 4
        width: 8
        height: parent.height
        hoverEnabled: true
        preventStealing: true
        cursorShape: Qt.SizeHorCursor
        property real startX: 0
        Accessible.name: "Track panel width"
        ToolTip.visible: containsMouse && !pressed
        ToolTip.delay: 800
        ToolTip.text: "Drag to resize the track list"
        onPressed: (mouse) => {
            startX = mapToItem(view, mouse.x, 0).x
            host.beginPanelResize()
        }
        onPositionChanged: (mouse) => { if (pressed) host.resizePanel(mapToItem(view, mouse.x, 0).x - startX) }
        onReleased: host.endPanelResize()
        onCanceled: host.endPanelResize()
    }

    TextField {
        id: markerRenameField
        objectName: "markerRenameField"
        visible: host.renamingMarkerId !== ""
        x: Math.max(host.trackPanelWidth, Math.min(host.renamingMarkerX, view.width - width))
        y: 0
        width: 140
        height: 24
        padding: 2
        font.pixelSize: 11
        selectByMouse: true
        Accessible.name: "Marker name"
        onVisibleChanged: {
            if (!visible) return
            text = host.renamingMarkerName
            selectAll()
            forceActiveFocus()
        }
        onAccepted: {
            host.commitMarkerRename(text)
            host.forceActiveFocus()
        }
        Keys.onEscapePressed: {
            host.cancelMarkerRename()
            host.forceActiveFocus()
        }
        onActiveFocusChanged: if (!activeFocus && visible) host.commitMarkerRename(text)
    }
}
