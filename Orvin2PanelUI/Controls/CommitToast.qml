import QtQuick
import Orvin2.Panel

// The capsule that confirms a commit or a print shortcut for a moment: a click anywhere on it, or
// 4.5 s after it showed or its message last changed, asks its owner to remove it (`dismissed`,
// safe to receive more than once). It only waits while it is visible; `clock` is the panel's
// ControlClock.
Rectangle {
    id: toast
    objectName: "CommitToast"
    property QtObject theme
    property QtObject clock
    property string message
    signal dismissed()

    width: Math.min(parent ? parent.width - 24 : 300, row.implicitWidth + 32)
    height: row.implicitHeight + 20
    radius: height / 2
    color: theme ? theme.settingsSurface : "#303030"
    border.color: theme ? theme.divider : "#444444"
    Accessible.role: Accessible.AlertMessage
    Accessible.name: message

    ControlDelay {
        id: leaving
        clock: toast.clock
        seconds: 4.5
        key: toast.message
        running: toast.visible
        onElapsedChanged: if (elapsed) toast.dismissed()
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 10
        PanelIcon {
            objectName: "toastSymbol"
            symbol: "checkmark.circle.fill"
            size: 16
            color: toast.theme ? toast.theme.accent : "#ff6b3d"
            anchors.verticalCenter: parent.verticalCenter
        }
        PanelLabel {
            theme: toast.theme
            text: toast.message
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            width: Math.min(implicitWidth, toast.parent ? toast.parent.width - 80 : 240)
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    TapHandler {
        onTapped: toast.dismissed()
    }
}
