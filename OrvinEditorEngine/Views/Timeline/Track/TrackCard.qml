// One clip in a lane: the rounded card with its title, hairline, border and trim grips, lifted
// while it moves. Behaviour and geometry come from ClipCardItem.
import QtQuick
import OrvinEditor.Timeline

ClipCardItem {
    id: card

    width: card.spanWidth
    transform: Translate { x: card.offsetX; y: card.offsetY }

    // A new card softens in, a card whose clip has gone softens out; a reordered lane's card
    // springs to its new row.
    onMaterialized: materializeFade.start()
    NumberAnimation on opacity {
        id: materializeFade
        running: false
        from: 0
        to: 1
        duration: 220
        easing.type: Easing.OutCubic
    }
    onLeaving: {
        materializeFade.stop()
        leaveFade.start()
    }
    NumberAnimation on opacity {
        id: leaveFade
        running: false
        to: 0
        duration: 220
        easing.type: Easing.OutCubic
        onFinished: card.fadedOut()
    }
    Behavior on y { enabled: card.reordering && !card.reduceMotion; SpringAnimation { spring: TimelineMotion.cardSpring; damping: TimelineMotion.cardDamping } }

    LiftShadow {
        // The lift's shadow: black at 0.28, blurred by 12 pt, 6 pt below.
        id: liftShadow
        objectName: "liftShadow"
        anchors.fill: body
        anchors.margins: -reach
        cornerRadius: 10
        radius: 12
        offsetY: 6
        opacity: card.lifted ? 0.28 : 0
        scale: body.scale
        Behavior on opacity { enabled: !card.reduceMotion; SpringAnimation { spring: TimelineMotion.cardSpring; damping: TimelineMotion.cardDamping } }
    }

    Item {
        id: body
        anchors.fill: parent
        scale: card.lifted ? 1.02 : 1
        Behavior on scale { enabled: !card.reduceMotion; SpringAnimation { spring: TimelineMotion.cardSpring; damping: TimelineMotion.cardDamping } }

        Rectangle {
            anchors.fill: parent
            radius: 10
            color: card.paintsOwnFill ? card.surfaceColor : "transparent"
            opacity: card.contentOpacity
        }

        Text {
            x: 8
            y: 7
            width: Math.max(0, parent.width - 16)
            height: 15
            text: card.title
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: card.dark ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(0, 0, 0, 0.5)
        }

        Item {
            // The waveform band: ClipCardItem paints the clip's waveform here when it draws its own.
            objectName: "waveformArea"
            y: 22 + 4
            width: parent.width
            height: Math.max(0, parent.height - 22 - 8)
        }

        Rectangle {
            y: 21
            width: parent.width
            height: 1
            color: card.hairlineColor
        }

        Rectangle {
            anchors.fill: parent
            radius: 10
            color: "transparent"
            border.width: card.selected ? 2.2 : 1.2
            border.color: card.selected ? card.inkColor : card.hairlineColor
        }

        Rectangle {
            objectName: "leadingGrip"
            visible: card.selected
            x: 0
            y: 22
            width: card.trimExpanding ? 6 : 0
            height: Math.max(0, parent.height - 38)
            radius: 2
            color: card.inkColor
            Behavior on width { enabled: !card.reduceMotion; SpringAnimation { spring: TimelineMotion.cardSpring; damping: TimelineMotion.cardDamping } }
        }

        Rectangle {
            objectName: "trailingGrip"
            visible: card.selected
            x: parent.width - width
            y: 22
            width: card.trimExpanding ? 6 : 0
            height: Math.max(0, parent.height - 38)
            radius: 2
            color: card.inkColor
            Behavior on width { enabled: !card.reduceMotion; SpringAnimation { spring: TimelineMotion.cardSpring; damping: TimelineMotion.cardDamping } }
        }
    }
}
