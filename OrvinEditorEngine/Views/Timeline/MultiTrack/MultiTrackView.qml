// The multitrack timeline on the editor screen: the layout host, with the track panel's resize
// handle over the boundary between the headers and the lanes. The handle's cursor is its own
// shape while the pointer is over it or drags it, never a pushed cursor that could be left behind.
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
}
