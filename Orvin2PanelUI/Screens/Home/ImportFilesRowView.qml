import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The Import section's drop zone: a large card that takes audio files and folders dragged onto it
// and opens the audio picker when clicked. Either way it hands what it got to `filesTaken` (file
// URLs only, in order) at once; the screen switches to the import screen and loads them. A drop is
// always taken, whatever it held: the load decides what is audio. Its icon follows `dropState`: the
// plus while nothing happened, the arrow while a file drag is over it, the check mark after a drop
// or a pick until the next drag enters. A hover eases its look out over 0.15 s, a file drag coming
// or going eases it in and out over 0.2 s.
Item {
    id: zone
    objectName: "ImportFilesRowView"
    property QtObject theme
    property string title
    property string subtitle
    property string icon: "waveform.badge.plus"
    property real minHeight: 128
    // Where the picker opens (the home folder when empty).
    property url pickerFolder
    // Off: a click only reports `tapped` (a host with nothing to load into).
    property bool opensPicker: true
    // "none", "target" or "dropped".
    property string dropState: "none"
    readonly property bool isTargeted: drop.containsDrag
    readonly property bool isHover: hover.hovered
    readonly property alias picker: picker
    readonly property color accent: theme ? theme.accent : "#ff6b3d"
    readonly property color primaryText: theme ? theme.primaryText : "white"
    readonly property color secondaryText: theme ? theme.secondaryText : "#99ffffff"
    signal filesTaken(var urls)
    signal tapped()

    implicitHeight: Math.max(minHeight, body.implicitHeight + 24)
    Accessible.role: Accessible.Button
    Accessible.name: zone.title + ", " + zone.subtitle

    function fileUrls(urls) {
        const files = []
        for (let i = 0; i < urls.length; ++i) {
            const text = String(urls[i])
            if (text.startsWith("file:")) files.push(urls[i])
        }
        return files
    }
    function take(urls) {
        zone.dropState = "dropped"
        zone.filesTaken(urls)
    }

    // The look follows these copies of the two states rather than the states themselves: each is
    // set where its cause changes, after the ease of that cause, so that every colour, width and
    // fade of the card eases as the change that moved it says.
    property bool lookTargeted: false
    property bool lookHover: false
    property int lookDuration: PanelMotion.microFeedbackDuration
    property bool lookEasesInOut: false

    onIsTargetedChanged: {
        lookDuration = 200
        lookEasesInOut = true
        if (isTargeted) dropState = "target"
        else if (dropState !== "dropped") dropState = "none"
        lookTargeted = isTargeted
    }
    onIsHoverChanged: {
        lookDuration = PanelMotion.microFeedbackDuration
        lookEasesInOut = false
        lookHover = isHover
    }

    HoverHandler {
        id: hover
    }
    DropArea {
        id: drop
        anchors.fill: parent
        keys: ["text/uri-list"]
        onDropped: event => {
            event.acceptProposedAction()
            zone.take(zone.fileUrls(event.hasUrls ? event.urls : []))
        }
    }
    PressableCard {
        objectName: "dropZoneCard"
        anchors.fill: parent
        theme: zone.theme
        onClicked: zone.opensPicker ? picker.show() : zone.tapped()

        Rectangle {
            objectName: "dropZoneShape"
            width: zone.width
            height: zone.height
            radius: 12
            color: zone.lookTargeted ? Qt.rgba(zone.accent.r, zone.accent.g, zone.accent.b, 0.12)
                                     : Qt.rgba(zone.primaryText.r, zone.primaryText.g, zone.primaryText.b,
                                               zone.lookHover ? 0.07 : 0.035)
            border.width: zone.lookTargeted ? 1.5 : 1
            border.color: zone.lookTargeted || (zone.lookHover && zone.dropState !== "dropped")
                          ? zone.accent
                          : Qt.rgba(zone.secondaryText.r, zone.secondaryText.g, zone.secondaryText.b, 0.22)
            MicroFeedbackBehavior on color { duration: zone.lookDuration; easesInOut: zone.lookEasesInOut }
            MicroFeedbackBehavior on border.color { duration: zone.lookDuration; easesInOut: zone.lookEasesInOut }
            MicroFeedbackBehavior on border.width { duration: zone.lookDuration; easesInOut: zone.lookEasesInOut }
        }
        Column {
            id: body
            x: 12
            y: (zone.height - height) / 2
            width: zone.width - 24
            spacing: 10
            PanelIcon {
                objectName: "dropZoneIcon"
                anchors.horizontalCenter: parent.horizontalCenter
                symbol: zone.dropState === "target" ? "square.and.arrow.down"
                        : zone.dropState === "dropped" ? "checkmark" : zone.icon
                size: 24
                color: zone.lookTargeted ? zone.accent : zone.secondaryText
                MicroFeedbackBehavior on color { duration: zone.lookDuration; easesInOut: zone.lookEasesInOut }
            }
            Column {
                width: parent.width
                spacing: 1
                PanelLabel {
                    objectName: "dropZoneTitle"
                    width: parent.width
                    theme: zone.theme
                    horizontalAlignment: Text.AlignHCenter
                    text: zone.isTargeted ? "Drop to import" : zone.title
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                }
                PanelLabel {
                    objectName: "dropZoneSubtitle"
                    width: parent.width
                    theme: zone.theme
                    secondary: true
                    horizontalAlignment: Text.AlignHCenter
                    text: zone.subtitle
                    opacity: zone.lookTargeted ? 0 : 1
                    font.pixelSize: 11
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                    MicroFeedbackBehavior on opacity { duration: 200; easesInOut: true }
                }
            }
        }
    }
    PanelFilePicker {
        id: picker
        objectName: "AudioFilesPicker"
        title: "Choose Audio Files"
        theme: zone.theme
        nameFilters: ControlRules.pickerPatterns(["audio/*"])
        startFolder: zone.pickerFolder
        onPicked: urls => zone.take(urls)
    }
}
