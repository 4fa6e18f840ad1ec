import QtQuick

// The message at the bottom of the panel after a commit or a print shortcut, with a button that
// dismisses it.
Rectangle {
    id: toast
    objectName: "CommitToast"
    property QtObject theme
    property string message
    signal dismissed()

    width: Math.min(parent ? parent.width - 24 : 300, row.implicitWidth + 28)
    height: row.implicitHeight + 16
    radius: height / 2
    color: theme ? theme.settingsSurface : "#303030"
    border.color: theme ? theme.divider : "#444444"

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 10
        PanelLabel {
            theme: toast.theme
            text: toast.message
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            width: Math.min(implicitWidth, toast.parent ? toast.parent.width - 80 : 240)
        }
        PanelLabel {
            objectName: "dismissToast"
            theme: toast.theme
            secondary: true
            text: "\u2715"
            TapHandler {
                onTapped: toast.dismissed()
            }
        }
    }
}
