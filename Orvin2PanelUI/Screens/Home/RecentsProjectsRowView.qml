import QtQuick
import QtQuick.Controls
import Orvin2.Panel
import OrvinEditor.ControlBar

// One recent session on the home screen's shelf: a 300 × 60 card with the workflow's icon, the
// session's name, when it was opened and how many tracks it had, and the workflow's badge. A click
// reopens it (`open`); hovering shows a small remove button in the corner (`remove`), which is also
// the card's accessibility action. The outlines, the remove button and the symbol's enlargement
// follow the hover easing out over 0.15 s. `row` is the card's presentation
// (HomeScreenModel.recentRow).
Item {
    id: card
    property QtObject theme
    property var entry: ({})
    property var row: ({})
    readonly property bool isHover: hover.hovered
    readonly property bool reduceMotion: theme ? theme.reduceMotion : false
    readonly property color accent: theme ? theme.accent : "#ff6b3d"
    readonly property color primaryText: theme ? theme.primaryText : "white"
    readonly property color secondaryText: theme ? theme.secondaryText : "#99ffffff"
    signal open()
    signal remove()

    objectName: "recentRow:" + (entry.name || "")
    width: 300
    height: 60
    Accessible.role: Accessible.Button
    Accessible.name: row.accessibleLabel || ""
    Accessible.onPressAction: card.open()
    // Removing needs no hover: assistive tools offer it as the card's own action.
    AccessibleExtras {
        target: card
        actions: ["Remove from Recents"]
        onActionTriggered: (name) => card.remove()
    }
    ToolTip.visible: hover.hovered && !removeHover.hovered
    ToolTip.delay: 800
    ToolTip.text: row.tooltip || ""

    HoverHandler {
        id: hover
    }
    PressableCard {
        anchors.fill: parent
        theme: card.theme
        onClicked: card.open()

        Rectangle {
            width: card.width
            height: card.height
            objectName: "recentShape"
            radius: 13
            color: Qt.rgba(card.primaryText.r, card.primaryText.g, card.primaryText.b, 0.06)
            border.width: 1.5
            // Clear is the accent without opacity, so the outline fades without darkening on its way.
            border.color: Qt.rgba(card.accent.r, card.accent.g, card.accent.b, card.isHover ? 1 : 0)
            MicroFeedbackBehavior on border.color {}
        }
        // 12 points in from the card's left and right edges, the badge a further 12 from the right.
        Row {
            id: line
            x: 12
            y: (card.height - height) / 2
            width: card.width - 24
            spacing: 12
            Rectangle {
                id: tile
                anchors.verticalCenter: parent.verticalCenter
                width: 34
                height: 34
                radius: 9
                color: card.theme ? Qt.rgba(card.theme.tertiaryFill.r, card.theme.tertiaryFill.g,
                                            card.theme.tertiaryFill.b, 0.18) : Qt.rgba(1, 1, 1, 0.05)
                PanelIcon {
                    anchors.centerIn: parent
                    symbol: card.row.symbol || "clock"
                    size: 18
                    scale: card.isHover && !card.reduceMotion ? 1.15 : 1
                    MicroFeedbackBehavior on scale {}
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: line.width - tile.width - spacer.width - badge.width - 12 - 3 * line.spacing
                spacing: 2
                PanelLabel {
                    objectName: "recentName"
                    width: parent.width
                    theme: card.theme
                    text: card.entry.name || ""
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    wrapMode: Text.NoWrap
                    elide: Text.ElideMiddle
                }
                PanelLabel {
                    objectName: "recentSubtitle"
                    width: parent.width
                    theme: card.theme
                    secondary: true
                    text: card.row.subtitle || ""
                    font.pixelSize: 11
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                }
            }
            Item {
                id: spacer
                width: 8
                height: 1
            }
            Rectangle {
                id: badge
                objectName: "recentBadgeShape"
                anchors.verticalCenter: parent.verticalCenter
                width: 52 + 16
                height: badgeText.implicitHeight + 6
                radius: height / 2
                color: Qt.rgba(card.primaryText.r, card.primaryText.g, card.primaryText.b, 0.07)
                border.width: 1
                border.color: card.isHover ? card.accent
                                           : Qt.rgba(card.secondaryText.r, card.secondaryText.g, card.secondaryText.b, 0.25)
                MicroFeedbackBehavior on border.color {}
                PanelLabel {
                    id: badgeText
                    objectName: "recentBadge"
                    anchors.centerIn: parent
                    width: 52
                    horizontalAlignment: Text.AlignHCenter
                    theme: card.theme
                    secondary: true
                    text: card.row.operationName || ""
                    font.pixelSize: 10
                    font.weight: Font.DemiBold
                    wrapMode: Text.NoWrap
                }
            }
        }
    }
    Rectangle {
        objectName: "removeRecent"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 5
        width: 18
        height: 18
        radius: 9
        // Shown on hover, yet always there for assistive tools, which reach it without a pointer.
        opacity: card.isHover ? 1 : 0
        color: Qt.rgba(0.22, 0.22, 0.23, 0.95)
        border.width: 1
        border.color: Qt.rgba(card.secondaryText.r, card.secondaryText.g, card.secondaryText.b, 0.25)
        Accessible.role: Accessible.Button
        Accessible.name: card.row.removeLabel || ""
        Accessible.onPressAction: card.remove()
        ToolTip.visible: removeHover.hovered
        ToolTip.delay: 800
        ToolTip.text: "Remove from Recents"
        MicroFeedbackBehavior on opacity {}
        PanelIcon {
            anchors.centerIn: parent
            symbol: "xmark"
            size: 9
        }
        HoverHandler {
            id: removeHover
        }
        // A mouse area takes the press for itself, so that the card beneath does not open too.
        MouseArea {
            anchors.fill: parent
            enabled: card.isHover
            onClicked: card.remove()
        }
    }
}
