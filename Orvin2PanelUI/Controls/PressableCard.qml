import QtQuick
import Orvin2.Panel

// A clickable card or row of the home screen: while pressed it shrinks to 0.98 (not with reduce
// motion) and dims to 0.85, easing out over 0.12 s; an enabled card shows the pointing-hand
// cursor. It draws nothing of its own: the content is the look.
Item {
    id: card
    property QtObject theme
    property bool isEnabled: true
    default property alias content: body.data
    readonly property bool pressed: tap.pressed
    readonly property bool reduceMotion: theme ? theme.reduceMotion : false
    signal clicked()

    implicitWidth: body.childrenRect.width
    implicitHeight: body.childrenRect.height

    Item {
        id: body
        objectName: "pressableBody"
        anchors.fill: parent
        scale: card.pressed && !card.reduceMotion ? 0.98 : 1
        opacity: card.pressed ? 0.85 : 1
        Behavior on scale { NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }
        Behavior on opacity { NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }
    }
    HoverHandler {
        cursorShape: card.isEnabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
    TapHandler {
        id: tap
        onTapped: card.clicked()
    }
}
