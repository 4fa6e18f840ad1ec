import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The card of the session open in Pro Tools on the Organize and Export sections: an icon tile, a
// status dot with the title (the session's name, or why there is none) and its second line. It can
// be pressed only while `isLive`; otherwise it is dimmed and ignores presses and hover, while its
// tooltip still says what it acts on. Its hovered look (the fill, the accent outline and symbol)
// eases in and out over 0.15 s. `isMini` is the narrow layout's tighter form.
Item {
    id: card
    property QtObject theme
    property string icon
    property string title
    property string subtitle
    property bool isLive: false
    property string help
    property bool isMini: false
    readonly property bool isHover: hover.hovered && isLive
    readonly property color accent: theme ? theme.accent : "#ff6b3d"
    readonly property color primaryText: theme ? theme.primaryText : "white"
    signal clicked()

    implicitHeight: content.implicitHeight + 2 * (isMini ? 7.5 : 12)
    opacity: isLive ? 1 : 0.55
    Accessible.role: Accessible.Button
    Accessible.name: card.title + ", " + card.subtitle
    ToolTip.visible: hover.hovered && card.help.length > 0
    ToolTip.delay: 800
    ToolTip.text: card.help

    HoverHandler {
        id: hover
    }
    PressableCard {
        anchors.fill: parent
        theme: card.theme
        isEnabled: card.isLive
        enabled: card.isLive
        onClicked: if (card.isLive) card.clicked()

        Rectangle {
            width: card.width
            height: card.height
            radius: 12
            objectName: "cardShape"
            color: Qt.rgba(card.primaryText.r, card.primaryText.g, card.primaryText.b, card.isHover ? 0.1 : 0.045)
            border.width: 1.5
            // Clear is the accent without opacity, so the outline fades without darkening on its way.
            border.color: Qt.rgba(card.accent.r, card.accent.g, card.accent.b, card.isHover ? 1 : 0)
            MicroFeedbackBehavior on color {}
            MicroFeedbackBehavior on border.color {}
        }
        Row {
            id: content
            x: 12
            y: (card.height - height) / 2
            width: card.width - 24
            spacing: 14
            Rectangle {
                id: tile
                width: 25 + 2 * (card.isMini ? 8 : 11)
                height: width
                radius: 10
                color: card.theme ? Qt.rgba(card.theme.tertiaryFill.r, card.theme.tertiaryFill.g,
                                            card.theme.tertiaryFill.b, 0.18) : Qt.rgba(1, 1, 1, 0.05)
                PanelIcon {
                    objectName: "cardSymbol"
                    anchors.centerIn: parent
                    symbol: card.icon
                    size: 22
                    color: card.isHover ? card.accent : card.primaryText
                    MicroFeedbackBehavior on color {}
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: content.width - tile.width - content.spacing
                spacing: 2
                Row {
                    spacing: 7
                    width: parent.width
                    SessionStatusDot {
                        objectName: "statusDot"
                        anchors.verticalCenter: parent.verticalCenter
                        theme: card.theme
                        isLive: card.isLive
                    }
                    PanelLabel {
                        objectName: "cardTitle"
                        width: parent.width - 14
                        theme: card.theme
                        text: card.title
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        wrapMode: Text.NoWrap
                        elide: Text.ElideMiddle
                    }
                }
                PanelLabel {
                    objectName: "cardSubtitle"
                    width: parent.width
                    theme: card.theme
                    secondary: true
                    text: card.subtitle
                    font.pixelSize: 11
                    wrapMode: Text.NoWrap
                    elide: Text.ElideMiddle
                }
            }
        }
    }
}
