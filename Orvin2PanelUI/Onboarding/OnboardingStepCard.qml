import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The tour's step card: the flow's progress marks, Back (or All flows on the first step), the skip
// control of a settings step, the step's title and text, and Continue (Finish on the last step,
// also Return) on steps that end on it, enabled once the step is done; a step that needs Pro Tools
// with a session shows the readiness box. `tour` is the overlay's
// GuidedTourModel.
Rectangle {
    id: card
    property QtObject theme
    property QtObject tour
    readonly property color accent: theme ? theme.accent : "#ff6b3d"
    readonly property color primaryText: theme ? theme.primaryText : "white"
    readonly property color secondaryText: theme ? theme.secondaryText : "#9a9a9a"
    readonly property color connectedColor: "#34c759"
    height: content.implicitHeight + 26
    radius: 12
    color: theme ? theme.settingsSurface : "#1f1f1f"
    border.width: 1
    border.color: Qt.rgba(primaryText.r, primaryText.g, primaryText.b, 0.12)
    Accessible.role: Accessible.Grouping
    Accessible.name: tour ? tour.accessibleName : ""

    PanelShadow {
        objectName: "tourCardShadow"
        cornerRadius: card.radius
        color: Qt.rgba(0, 0, 0, 0.28)
        radius: 14
        offsetY: 6
    }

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
        // The Pro Tools readiness box: the notice with its setup plan and two buttons, then the
        // status line of the user's own session or the demo-session autopilot's three rows.
        Rectangle {
            id: readiness
            objectName: "tourReadiness"
            visible: card.tour !== null && card.tour.showsReadiness
            readonly property string mode: card.tour ? card.tour.readinessMode : ""
            width: parent.width
            height: readinessColumn.implicitHeight + 20
            radius: 10
            color: Qt.rgba(card.primaryText.r, card.primaryText.g, card.primaryText.b, 0.045)
            border.width: 1
            border.color: Qt.rgba(card.primaryText.r, card.primaryText.g, card.primaryText.b, 0.10)
            Column {
                id: readinessColumn
                x: 10; y: 10
                width: parent.width - 20
                spacing: 8
                Column {
                    objectName: "tourReadinessNotice"
                    visible: readiness.mode === "notice"
                    width: parent.width
                    spacing: 8
                    PanelLabel {
                        objectName: "tourNoticeTitle"
                        width: parent.width
                        theme: card.theme
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        text: card.tour ? card.tour.noticeTitle : ""
                    }
                    Repeater {
                        model: card.tour ? card.tour.noticePlan : []
                        Row {
                            required property int index
                            required property string modelData
                            objectName: "tourPlanRow:" + (index + 1)
                            spacing: 8
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 17; height: 17; radius: 8.5
                                color: Qt.rgba(card.primaryText.r, card.primaryText.g, card.primaryText.b, 0.08)
                                PanelLabel {
                                    anchors.centerIn: parent
                                    theme: card.theme
                                    secondary: true
                                    font.pixelSize: 10
                                    font.bold: true
                                    wrapMode: Text.NoWrap
                                    text: index + 1
                                }
                            }
                            PanelLabel {
                                objectName: "tourPlanLabel"
                                anchors.verticalCenter: parent.verticalCenter
                                width: readinessColumn.width - 25
                                theme: card.theme
                                font.pixelSize: 12
                                font.weight: Font.Medium
                                text: modelData
                            }
                        }
                    }
                    PanelLabel {
                        objectName: "tourNoticeFootnote"
                        width: parent.width
                        theme: card.theme
                        secondary: true
                        font.pixelSize: 11
                        text: card.tour ? card.tour.noticeFootnote : ""
                    }
                    Item {
                        width: parent.width
                        height: Math.max(ownSession.height, prepareDemo.height)
                        PanelLabel {
                            id: ownSession
                            objectName: "tourOwnSession"
                            anchors.verticalCenter: parent.verticalCenter
                            theme: card.theme
                            secondary: true
                            font.pixelSize: 11
                            wrapMode: Text.NoWrap
                            text: card.tour ? card.tour.ownSessionTitle : ""
                            Accessible.role: Accessible.Button
                            Accessible.name: text
                            MouseArea { anchors.fill: parent; onClicked: card.tour.useOwnSession() }
                        }
                        Rectangle {
                            id: prepareDemo
                            objectName: "tourPrepareDemo"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: prepareDemoText.implicitWidth + 28
                            height: prepareDemoText.implicitHeight + 10
                            radius: height / 2
                            color: card.accent
                            Accessible.role: Accessible.Button
                            Accessible.name: prepareDemoText.text
                            PanelLabel {
                                id: prepareDemoText
                                objectName: "tourPrepareDemoText"
                                anchors.centerIn: parent
                                theme: card.theme
                                font.pixelSize: 12
                                font.weight: Font.DemiBold
                                color: "white"
                                wrapMode: Text.NoWrap
                                text: card.tour ? card.tour.prepareDemoTitle : ""
                            }
                            MouseArea { anchors.fill: parent; onClicked: card.tour.prepareDemoSession() }
                        }
                    }
                }
                // Status mode: one line that follows the probe.
                Row {
                    objectName: "tourReadinessStatus"
                    readonly property string kind: card.tour ? card.tour.readinessStatus : ""
                    visible: readiness.mode === "status"
                    spacing: 8
                    PanelIcon {
                        objectName: "tourReadinessStatusIcon"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: parent.kind === "connected"
                        size: 11
                        symbol: "checkmark.circle.fill"
                        color: card.connectedColor
                    }
                    PanelSpinner {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: parent.kind === "checking"
                        running: visible
                        width: 11; height: 11
                        color: card.secondaryText
                    }
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: parent.kind === "problem"
                        width: 8; height: 8; radius: 4
                        color: "orange"
                    }
                    PanelLabel {
                        objectName: "tourReadinessStatusText"
                        anchors.verticalCenter: parent.verticalCenter
                        width: readinessColumn.width - 19
                        theme: card.theme
                        font.pixelSize: 12
                        font.weight: parent.kind === "problem" ? Font.DemiBold
                                     : parent.kind === "connected" ? Font.Medium : Font.Normal
                        color: parent.kind === "connected" ? card.connectedColor
                                                           : parent.kind === "problem" ? "orange" : card.secondaryText
                        text: card.tour ? card.tour.readinessStatusText : ""
                    }
                }
                // Autopilot mode: the demo session, Pro Tools, the connection.
                Repeater {
                    model: readiness.mode === "autopilot" && card.tour ? card.tour.readinessRows : []
                    Row {
                        required property int index
                        required property var modelData
                        objectName: "tourAutopilotRow:" + (index + 1)
                        readonly property bool done: modelData.done
                        readonly property bool active: modelData.active
                        readonly property string label: modelData.label
                        spacing: 8
                        PanelIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: parent.done || !parent.active
                            size: 11
                            symbol: parent.done ? "checkmark.circle.fill" : "circle"
                        }
                        PanelSpinner {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: !parent.done && parent.active
                            running: visible
                            width: 11; height: 11
                            color: card.secondaryText
                        }
                        PanelLabel {
                            anchors.verticalCenter: parent.verticalCenter
                            width: readinessColumn.width - 19
                            theme: card.theme
                            font.pixelSize: 12
                            font.weight: Font.Medium
                            color: parent.done ? card.connectedColor : card.secondaryText
                            text: parent.label
                        }
                    }
                }
            }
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
