import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// A workflow row of the home screen ("Open a Session…"): a large card with an icon tile, a title
// cut at its end and a one-line subtitle cut in its middle. Hovering fills and outlines it and,
// unless reduce motion is on, enlarges its symbol, every part of it easing out over 0.15 s; a
// disabled row is drawn at 0.45 and its symbol stays still. `isMini` is the narrow layout's tighter
// form.
Item {
    id: row
    property QtObject theme
    property string icon
    property string title
    property string subtitle
    property bool isMini: false
    readonly property bool isHover: hover.hovered
    readonly property bool reduceMotion: theme ? theme.reduceMotion : false
    readonly property color accent: theme ? theme.accent : "#ff6b3d"
    readonly property color primaryText: theme ? theme.primaryText : "white"
    signal clicked()

    implicitHeight: tile.height + 2 * (isMini ? 7.5 : 12)
    opacity: enabled ? 1 : 0.45
    Accessible.role: Accessible.Button
    Accessible.name: row.title + ", " + row.subtitle

    HoverHandler {
        id: hover
    }
    PressableCard {
        anchors.fill: parent
        theme: row.theme
        isEnabled: row.enabled
        onClicked: row.clicked()

        Rectangle {
            width: row.width
            height: row.height
            radius: 12
            objectName: "rowShape"
            color: Qt.rgba(row.primaryText.r, row.primaryText.g, row.primaryText.b, row.isHover ? 0.1 : 0.045)
            border.width: 1.5
            // Clear is the accent without opacity, so the outline fades without darkening on its way.
            border.color: Qt.rgba(row.accent.r, row.accent.g, row.accent.b, row.isHover ? 1 : 0)
            MicroFeedbackBehavior on color {}
            MicroFeedbackBehavior on border.color {}
        }
        Row {
            x: 12
            y: (row.height - height) / 2
            width: row.width - 24
            spacing: 14
            Rectangle {
                id: tile
                width: 25 + 2 * (row.isMini ? 8 : 11)
                height: width
                radius: 10
                color: row.theme ? Qt.rgba(row.theme.tertiaryFill.r, row.theme.tertiaryFill.g,
                                           row.theme.tertiaryFill.b, 0.18) : Qt.rgba(1, 1, 1, 0.05)
                PanelIcon {
                    objectName: "rowSymbol"
                    anchors.centerIn: parent
                    symbol: row.icon
                    size: 22
                    color: row.isHover && row.enabled ? row.accent : row.primaryText
                    scale: row.isHover && row.enabled && !row.reduceMotion ? 1.15 : 1
                    MicroFeedbackBehavior on color {}
                    MicroFeedbackBehavior on scale {}
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - tile.width - parent.spacing
                spacing: 2
                PanelLabel {
                    width: parent.width
                    theme: row.theme
                    text: row.title
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                }
                PanelLabel {
                    width: parent.width
                    theme: row.theme
                    secondary: true
                    text: row.subtitle
                    font.pixelSize: 11
                    wrapMode: Text.NoWrap
                    elide: Text.ElideMiddle
                }
            }
        }
    }
}
