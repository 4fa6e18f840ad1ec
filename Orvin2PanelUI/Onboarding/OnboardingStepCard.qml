import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The tour's step card: the flow's progress marks, Back (or All flows on the first step), the skip
// control of a settings step, the step's title and text, and Continue (Finish on the last step,
// also Return) on steps that end on it, enabled once the step is done. `tour` is the overlay's
// GuidedTourModel.
Rectangle {
    id: card
    property QtObject theme
    property QtObject tour
    readonly property color accent: theme ? theme.accent : "#ff6b3d"
    readonly property color primaryText: theme ? theme.primaryText : "white"
    height: content.implicitHeight + 26
    radius: 12
    color: theme ? theme.settingsSurface : "#1f1f1f"
    border.width: 1
    border.color: Qt.rgba(primaryText.r, primaryText.g, primaryText.b, 0.12)
    Accessible.role: Accessible.Grouping
    Accessible.name: tour ? tour.accessibleName : ""

    // The card takes its own clicks: none falls through to the veil or the panel.
    MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }

    Column {
        id: content
        x: 13; y: 13
        width: card.width - 26
        spacing: 8
        Item {
            width: parent.width
            height: Math.max(marks.height, back.height)
            Row {
                id: marks
                objectName: "tourMarks"
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Repeater {
                    model: card.tour ? card.tour.stepCount : 0
                    Rectangle {
                        required property int index
                        width: index === card.tour.stepIndex ? 14 : 5
                        height: 4
                        radius: 2
                        color: index <= card.tour.stepIndex ? card.accent
                                                             : Qt.rgba(card.primaryText.r, card.primaryText.g, card.primaryText.b, 0.15)
                    }
                }
            }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Rectangle {
                    id: back
                    objectName: "tourBack"
                    width: backRow.implicitWidth + 16
                    height: backRow.implicitHeight + 6
                    radius: height / 2
                    color: Qt.rgba(card.primaryText.r, card.primaryText.g, card.primaryText.b, 0.09)
                    Row {
                        id: backRow
                        anchors.centerIn: parent
                        spacing: 3
                        PanelIcon { anchors.verticalCenter: parent.verticalCenter; size: 8; symbol: "chevron.left" }
                        PanelLabel {
                            objectName: "tourBackText"
                            theme: card.theme
                            secondary: true
                            font.pixelSize: 11
                            font.weight: Font.DemiBold
                            wrapMode: Text.NoWrap
                            text: card.tour ? card.tour.backTitle : ""
                        }
                    }
                    MouseArea { anchors.fill: parent; onClicked: card.tour.back() }
                    HoverHandler { id: backHover }
                    ToolTip.text: card.tour ? card.tour.backHelp : ""
                    ToolTip.visible: backHover.hovered
                    ToolTip.delay: 600
                }
                Item {
                    objectName: "tourSkipStep"
                    visible: card.tour !== null && card.tour.showsSkipStep
                    width: 18; height: 18
                    PanelIcon { anchors.centerIn: parent; size: 9; symbol: "chevron.right" }
                    MouseArea { anchors.fill: parent; onClicked: card.tour.next() }
                    HoverHandler { id: skipHover }
                    ToolTip.text: "Skip step"
                    ToolTip.visible: skipHover.hovered
                    ToolTip.delay: 600
                }
            }
        }
        PanelLabel {
            objectName: "tourTitle"
            width: parent.width
            theme: card.theme
            font.pixelSize: 14
            font.weight: Font.DemiBold
            text: card.tour ? card.tour.title : ""
        }
        PanelLabel {
            objectName: "tourText"
            width: parent.width
            theme: card.theme
            secondary: true
            font.weight: Font.Medium
            lineHeight: 1.1
            text: card.tour ? card.tour.text : ""
        }
        // The demo-material row: the demo audio in the file manager, or where it lies.
        Column {
            width: parent.width
            spacing: 4
            visible: card.tour !== null && card.tour.showsDemoMaterial
            Item {
                objectName: "tourDemoMaterial"
                width: demoMaterialRow.implicitWidth
                height: demoMaterialRow.implicitHeight
                Accessible.role: Accessible.Button
                Accessible.name: demoMaterialText.text
                Row {
                    id: demoMaterialRow
                    spacing: 6
                    PanelIcon { anchors.verticalCenter: parent.verticalCenter; size: 10; symbol: "folder" }
                    PanelLabel {
                        id: demoMaterialText
                        objectName: "tourDemoMaterialTitle"
                        theme: card.theme
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: card.accent
                        wrapMode: Text.NoWrap
                        text: card.tour ? card.tour.demoMaterialTitle : ""
                    }
                }
                MouseArea { anchors.fill: parent; onClicked: card.tour.useDemoAudio() }
            }
            PanelLabel {
                objectName: "tourDemoMaterialNote"
                width: parent.width
                theme: card.theme
                secondary: true
                font.pixelSize: 11
                visible: text !== ""
                text: card.tour ? card.tour.demoMaterialNote : ""
            }
        }
        Item {
            width: parent.width
            height: primary.height
            visible: card.tour !== null && card.tour.showsPrimary
            Rectangle {
                id: primary
                objectName: "tourPrimary"
                readonly property bool ready: card.tour !== null && card.tour.primaryReady
                anchors.right: parent.right
                width: primaryText.implicitWidth + 28
                height: primaryText.implicitHeight + 12
                radius: height / 2
                color: ready ? card.accent : Qt.rgba(card.primaryText.r, card.primaryText.g, card.primaryText.b, 0.14)
                Behavior on color { ColorAnimation { duration: 350 } }
                Accessible.role: Accessible.Button
                Accessible.name: primaryText.text
                PanelLabel {
                    id: primaryText
                    anchors.centerIn: parent
                    theme: card.theme
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: "white"
                    wrapMode: Text.NoWrap
                    text: card.tour ? card.tour.primaryTitle : ""
                }
                MouseArea { anchors.fill: parent; enabled: primary.ready; onClicked: card.tour.next() }
            }
            Shortcut {
                sequences: ["Return", "Enter"]
                enabled: card.visible && primary.ready
                onActivated: card.tour.next()
            }
        }
    }
}
