import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// Shown instead of the screens while the helper cannot be had or lacks the Accessibility
// permission. It shows one of two states. While the helper link has a message (the helper could not
// be started or did not answer), that message and a line saying the panel tries again: no grant is
// possible before the helper runs, so no steps. Otherwise why the permission is needed, the steps
// that grant it on this system, the button that shows where it is granted, and a waiting line.
// While shown it asks for the permission every half second (which also starts the helper when it is
// not running); the root replaces it once the helper reports the grant.
Item {
    id: gate
    objectName: "AccessibilityGateView"
    property QtObject theme
    // Offers hasAccessibilityPermission() and openAccessibilitySettings(), or null. The latter
    // answers the trust list's folder when it could not show it (no desktop opener), else nothing.
    property QtObject permissions
    // The folder the button could not show: the gate shows its path to copy instead.
    property string unshownFolder
    property string subject
    // The words of this system's grant: why, the steps, the button's title (the root model's).
    property string explanation
    property var steps: []
    property string buttonTitle
    property string unavailableMessage
    // The helper cannot be had: the gate says so instead of asking for the permission.
    readonly property bool helperUnavailable: unavailableMessage.length > 0
    // The panel's ControlClock the poll waits on; the process's steady clock when none is given.
    property QtObject clock
    readonly property bool reduceMotion: theme ? theme.reduceMotion : false
    // Set once shown; drives the entrance of the header, the steps and the waiting line.
    property bool hasAppeared: false
    // A poll of this gate saw the permission; polling has stopped.
    property bool sawGrant: false
    // Told once, when one of the gate's own polls sees the permission while it is shown.
    signal granted()

    onVisibleChanged: if (visible) hasAppeared = true
    Component.onCompleted: {
        if (visible) hasAppeared = true
        Qt.callLater(gate.poll)
    }

    // The poll: one ask at once when shown, then one every half second on the panel's clock.
    property int pollCount: 0
    readonly property bool polling: gate.visible && gate.permissions !== null && !gate.sawGrant
    function poll() {
        if (!gate.polling) return
        if (gate.permissions.hasAccessibilityPermission() && gate.visible) {
            gate.sawGrant = true
            gate.granted()
            return
        }
        gate.pollCount += 1
    }
    // On the next turn: a grant seen now would change `polling` inside its own change.
    onPollingChanged: if (polling) Qt.callLater(gate.poll)
    ControlDelay {
        objectName: "permissionPoll"
        clock: gate.clock
        seconds: 0.5
        key: gate.pollCount
        running: gate.polling
        onElapsedChanged: if (elapsed) gate.poll()
    }

    // The gate's frame, centred in the panel: the header and the steps at its top, the waiting line
    // at its bottom, 23 points in from every edge; 495 high, or as high as the steps grow (with the
    // trust list's folder shown in them).
    Item {
        id: frame
        objectName: "gateFrame"
        anchors.centerIn: parent
        width: Math.min(gate.width, 340)
        height: Math.max(495, gateTop.height + waitingFoot.height + 23 + 20 + 23)

        Column {
            id: gateTop
            x: 23
            y: 23
            width: frame.width - 46
            spacing: 20

            Column {
                id: gateHeader
                width: parent.width
                spacing: 12
                StaggeredEntrance {
                    target: gateHeader
                    index: 0
                    shown: gate.hasAppeared
                    reduceMotion: gate.reduceMotion
                }
                Rectangle {
                    width: 47
                    height: 47
                    radius: 10
                    color: gate.theme ? gate.theme.tertiaryFill : "#2effffff"
                    PanelIcon {
                        anchors.centerIn: parent
                        symbol: gate.helperUnavailable ? "exclamationmark.triangle.fill" : "accessibility"
                        size: 25
                    }
                }
                Column {
                    width: parent.width
                    spacing: 4
                    PanelLabel {
                        objectName: "gateTitle"
                        width: parent.width
                        theme: gate.theme
                        text: gate.helperUnavailable ? "Helper Unavailable" : "Allow Accessibility"
                        font.pixelSize: 26
                        font.bold: true
                    }
                    PanelLabel {
                        width: parent.width
                        theme: gate.theme
                        secondary: true
                        objectName: "gateExplanation"
                        text: gate.helperUnavailable ? gate.unavailableMessage : gate.explanation
                    }
                }
            }
            Rectangle {
                id: stepsCard
                objectName: "gateSteps"
                visible: !gate.helperUnavailable
                StaggeredEntrance {
                    target: stepsCard
                    index: 1
                    shown: gate.hasAppeared
                    reduceMotion: gate.reduceMotion
                }
                width: parent.width
                height: card.implicitHeight + 40
                radius: 20
                color: "transparent"
                border.color: gate.theme ? gate.theme.divider : "#1affffff"
                Column {
                    id: card
                    x: 20
                    y: 20
                    width: parent.width - 40
                    spacing: 17
                    Column {
                        width: parent.width
                        spacing: 12
                        Repeater {
                            model: gate.steps
                            Row {
                                required property int index
                                required property string modelData
                                width: card.width
                                spacing: 10
                                Rectangle {
                                    width: 20
                                    height: 20
                                    radius: 10
                                    color: gate.theme ? gate.theme.tertiaryFill : "#2effffff"
                                    PanelLabel {
                                        anchors.centerIn: parent
                                        theme: gate.theme
                                        secondary: true
                                        text: index + 1
                                        font.pixelSize: 11
                                        font.weight: Font.DemiBold
                                    }
                                }
                                PanelLabel {
                                    width: card.width - 30
                                    topPadding: 1
                                    theme: gate.theme
                                    text: modelData
                                }
                            }
                        }
                    }
                    OrvinCTAButton {
                        objectName: "showTrustListButton"
                        width: parent.width
                        theme: gate.theme
                        text: gate.buttonTitle
                        onClicked: {
                            if (!gate.permissions) return
                            const folder = gate.permissions.openAccessibilitySettings()
                            gate.unshownFolder = folder ? String(folder) : ""
                        }
                    }
                    Column {
                        objectName: "trustFolder"
                        visible: gate.unshownFolder.length > 0
                        width: parent.width
                        spacing: 8
                        PanelLabel {
                            width: parent.width
                            theme: gate.theme
                            secondary: true
                            font.pixelSize: 11
                            text: "No file manager could open it. The trust list\u2019s folder is:"
                        }
                        Rectangle {
                            width: parent.width
                            height: Math.max(folderPath.implicitHeight, copyFolder.implicitHeight) + 12
                            radius: 6
                            color: gate.theme ? gate.theme.tertiaryFill : "#2effffff"
                            TextEdit {
                                id: folderPath
                                objectName: "trustFolderPath"
                                x: 8
                                width: parent.width - copyFolder.width - 24
                                anchors.verticalCenter: parent.verticalCenter
                                text: gate.unshownFolder
                                readOnly: true
                                selectByMouse: true
                                wrapMode: TextEdit.WrapAnywhere
                                font.pixelSize: 11
                                color: gate.theme ? gate.theme.primaryText : "white"
                                selectionColor: gate.theme ? gate.theme.accent : "#3d7dff"
                            }
                            OrvinChromeButton {
                                id: copyFolder
                                objectName: "copyTrustFolder"
                                anchors.right: parent.right
                                anchors.rightMargin: 6
                                anchors.verticalCenter: parent.verticalCenter
                                theme: gate.theme
                                text: "Copy"
                                onClicked: {
                                    folderPath.selectAll()
                                    folderPath.copy()
                                    folderPath.deselect()
                                }
                            }
                        }
                    }
                }
            }
        }
        Column {
            id: waitingFoot
            x: 23
            anchors.bottom: frame.bottom
            anchors.bottomMargin: 23
            width: frame.width - 46
            spacing: 20
            Row {
                id: waitingLine
                objectName: "waitingLine"
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8
                StaggeredEntrance {
                    target: waitingLine
                    index: 2
                    shown: gate.hasAppeared
                    reduceMotion: gate.reduceMotion
                }
                PanelSpinner {
                    objectName: "waitingSpinner"
                    width: 14
                    height: 14
                    running: gate.visible
                    color: gate.theme ? gate.theme.secondaryText : "gray"
                    anchors.verticalCenter: parent.verticalCenter
                }
                PanelLabel {
                    objectName: "waitingText"
                    anchors.verticalCenter: parent.verticalCenter
                    theme: gate.theme
                    secondary: true
                    font.pixelSize: 11
                    // Every poll also tries to start the helper again.
                    text: gate.helperUnavailable ? "Trying again\u2026" : "Waiting for permission\u2026"
                }
            }
        }
    }
}
