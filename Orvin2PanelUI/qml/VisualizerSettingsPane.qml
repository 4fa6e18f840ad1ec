import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The Visualizer pane: what the multitrack editor starts with (waveform detail, ruler, grid spacing,
// snap, the tempo switches) and the output previews play through. Every control writes its key at
// once; a stored value that is none of the choices shows an empty pop-up until one is picked.
Flickable {
    id: visualizerPane
    objectName: "VisualizerSettingsPane"
    property QtObject theme
    property QtObject settingsWindow
    property string section
    readonly property string suite: settingsWindow ? settingsWindow.settingsDomain : ""
    contentHeight: column.implicitHeight + 40
    clip: true

    StoredSetting { id: detail; suite: visualizerPane.suite; key: "Orvin2.settings.waveformDetail"; defaultValue: "detailed" }
    StoredSetting { id: gridMode; suite: visualizerPane.suite; key: "Orvin2.settings.defaultGridMode"; defaultValue: "bpm" }
    StoredSetting { id: secondsGrid; suite: visualizerPane.suite; key: "Orvin2.settings.defaultSecondsGrid"; defaultValue: 0.25 }
    StoredSetting { id: snap; suite: visualizerPane.suite; key: "Orvin2.settings.snapEnabled"; defaultValue: true }
    StoredSetting { id: detectBpm; suite: visualizerPane.suite; key: "Orvin2.settings.autoDetectBPM"; defaultValue: true }
    StoredSetting { id: linkedBpm; suite: visualizerPane.suite; key: "Orvin2.settings.linkedBPM"; defaultValue: true }
    StoredSetting { id: previewOutput; suite: visualizerPane.suite; key: "Orvin2.settings.previewOutputDeviceUID"; defaultValue: "" }

    // [label, stored value] choices; the pop-up shows the label of the stored value, or nothing.
    component Choice: ComboBox {
        id: choice
        property var choices: []
        property var stored
        signal chosen(var value)
        implicitWidth: 150
        // The window's dark colours, for the button and its list alike.
        palette.button: "#2b2b2b"
        palette.buttonText: Qt.rgba(1, 1, 1, 0.85)
        palette.window: "#1e1e1e"
        palette.windowText: Qt.rgba(1, 1, 1, 0.85)
        palette.base: "#1e1e1e"
        palette.text: Qt.rgba(1, 1, 1, 0.85)
        palette.light: "#3a3a3a"
        palette.mid: "#3a3a3a"
        palette.dark: "#5a5a5a"
        palette.highlight: "#ff6b3d"
        palette.highlightedText: "white"
        model: choices.map(c => c[0])
        currentIndex: choices.findIndex(c => c[1] === stored)
        displayText: currentIndex >= 0 ? choices[currentIndex][0] : ""
        onActivated: index => choice.chosen(choices[index][1])
    }
    readonly property var spacingChoices: [["Off", 0], ["0.1 s", 0.1], ["0.25 s", 0.25], ["0.5 s", 0.5], ["1 s", 1], ["2 s", 2], ["5 s", 5], ["10 s", 10], ["30 s", 30]]
    // The machine's output devices (PreviewOutputChoices), built when the pane is first shown.
    readonly property QtObject outputDevices: settingsWindow ? (settingsWindow.paneServicesRevision, settingsWindow.paneService("outputDevices")) : null
    readonly property var outputChoices: {
        const uid = String(previewOutput.value)
        if (!outputDevices) return uid.length > 0 ? [["System Default", ""], ["Unavailable device", uid]] : [["System Default", ""]]
        void outputDevices.revision
        return outputDevices.choices(uid).map(c => [c.label, c.value])
    }

    Column {
        id: column
        x: 20; y: 12
        width: visualizerPane.width - 40
        spacing: 6
        SettingsSectionHeader { theme: visualizerPane.theme; text: "Timeline" }
        SettingsRow {
            theme: visualizerPane.theme; title: "Timeline detail"
            ToolTip.text: "Simplified draws a lighter envelope that stays smooth on big sessions."
            Choice { objectName: "timelineDetail"; choices: [["Detailed", "detailed"], ["Simplified", "simplified"]]; stored: detail.value; onChosen: v => detail.value = v }
        }
        SettingsSectionHeader { theme: visualizerPane.theme; text: "Grid" }
        SettingsRow {
            theme: visualizerPane.theme; title: "Grid mode"
            Choice { objectName: "gridMode"; choices: [["BPM", "bpm"], ["Sec", "seconds"]]; stored: gridMode.value; onChosen: v => gridMode.value = v }
        }
        SettingsRow {
            theme: visualizerPane.theme; title: "Grid spacing"
            Choice { objectName: "gridSpacing"; choices: visualizerPane.spacingChoices; stored: Number(secondsGrid.value); onChosen: v => secondsGrid.value = v }
        }
        SettingsRow {
            theme: visualizerPane.theme; title: "Snap to grid"
            PanelSwitch { objectName: "snapToGrid"; checked: snap.value === true; onToggled: snap.value = checked }
        }
        SettingsSectionHeader { theme: visualizerPane.theme; text: "Tempo" }
        SettingsRow {
            theme: visualizerPane.theme; title: "Detect BPM"
            PanelSwitch { objectName: "detectBpm"; checked: detectBpm.value === true; onToggled: detectBpm.value = checked }
        }
        SettingsRow {
            theme: visualizerPane.theme; title: "Link to session tempo"
            PanelSwitch { objectName: "linkTempo"; checked: linkedBpm.value === true; onToggled: linkedBpm.value = checked }
        }
        SettingsFootnote { theme: visualizerPane.theme; note: "Linked tempo updates the Pro Tools session from the editor, in musical mode only." }
        SettingsSectionHeader { theme: visualizerPane.theme; text: "Audio output" }
        SettingsRow {
            theme: visualizerPane.theme; title: "Preview output"
            Choice { objectName: "previewOutput"; choices: visualizerPane.outputChoices; stored: String(previewOutput.value); onChosen: v => previewOutput.value = v }
        }
        SettingsFootnote { theme: visualizerPane.theme; note: "All preview audio uses this output. \u201CSystem Default\u201D follows the Mac." }
    }
}
