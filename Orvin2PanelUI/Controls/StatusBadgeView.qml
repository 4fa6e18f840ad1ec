import QtQuick
import Orvin2.Panel

// A small capsule with a status word in its role's colour and, for any role but "neutral", an
// optional dot. Roles: "neutral", "success", "failure", "warning", "running", "live".
Item {
    id: badge
    property QtObject theme
    property string text
    property string role: "neutral"
    property bool showsDot: false

    readonly property color roleColor: {
        switch (role) {
        case "success": return "#34c759"
        case "failure": return "#ff3b30"
        case "warning": return "#ffcc00"
        case "running":
        case "live": return theme ? theme.accent : "#ff6b3d"
        }
        return theme ? theme.secondaryText : "#99ffffff"
    }
    readonly property bool dotShown: showsDot && role !== "neutral"
    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 6
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    SurfaceShapeItem {
        anchors.fill: parent
        kind: SurfaceShapeItem.Capsule
        color: Qt.rgba(1, 1, 1, 0.06)
    }
    SurfaceShapeItem {
        objectName: "badgeOutline"
        anchors.fill: parent
        kind: SurfaceShapeItem.Capsule
        color: Qt.rgba(badge.roleColor.r, badge.roleColor.g, badge.roleColor.b,
                       badge.role === "neutral" ? 0.25 : 0.55)
        lineWidth: 1
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
        Rectangle {
            objectName: "badgeDot"
            visible: badge.dotShown
            width: 6
            height: 6
            radius: 3
            color: badge.roleColor
            anchors.verticalCenter: parent.verticalCenter
        }
        PanelLabel {
            theme: badge.theme
            font.pixelSize: 10
            font.weight: Font.DemiBold
            color: badge.roleColor
            wrapMode: Text.NoWrap
            text: badge.text
        }
    }
}
