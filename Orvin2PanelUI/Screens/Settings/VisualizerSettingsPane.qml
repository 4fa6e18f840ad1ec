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

    // [label, stored value] choices in the panel's pop-up; it shows the label of the stored value,
    // or nothing when the stored value is none of them.
    component Choice: PanelPopUp {
        id: choice
        property var choices: []
        property var stored
        signal chosen(var value)
        readonly property int storedIndex: choices.findIndex(c => c[1] === stored)
        readonly property var labels: choices.map(c => c[0])
        readonly property string shownText: storedIndex >= 0 ? choices[storedIndex][0] : ""
        items: [...Array(choices.length).keys()]
        itemTitle: (i) => (i >= 0 && i < choices.length) ? choices[i][0] : ""
        itemSymbol: (i) => (i >= 0 && i < choices.length && choices[i].length > 2) ? choices[i][2] : ""
        Binding on selection { value: choice.storedIndex }
        onSelectionChanged: if (selection !== undefined && selection >= 0 && selection < choices.length && selection !== storedIndex) choose(selection)
        // What a pick in the menu does: stores the choice's value.
        function choose(index) { chosen(choices[index][1]) }
    }
    readonly property var spacingChoices: [["Off", 0], ["0.1 s", 0.1], ["0.25 s", 0.25], ["0.5 s", 0.5], ["1 s", 1], ["2 s", 2], ["5 s", 5], ["10 s", 10], ["30 s", 30]]
    // The machine's output devices (PreviewOutputChoices), built when the pane is first shown.
    readonly property QtObject outputDevices: settingsWindow ? (settingsWindow.paneServicesRevision, settingsWindow.paneService("outputDevices")) : null
    readonly property var outputChoices: {
        const uid = String(previewOutput.value)
        if (!outputDevices) {
            return uid.length > 0 ? [["System Default", "", "speaker.wave.2"], ["Unavailable device", uid, "speaker.slash"]]
                                  : [["System Default", "", "speaker.wave.2"]]
        }
        void outputDevices.revision
        return outputDevices.choices(uid).map(c => [c.label, c.value, c.symbol])
    }

    Column {
        id: column
        x: 20; y: 12
        width: visualizerPane.width - 40
        spacing: 6
        SettingsSectionHeader { theme: visualizerPane.theme; text: "Timeline" }
        SettingsRow {
            theme: visualizerPane.theme; title: "Timeline detail"
            help: "Simplified draws a lighter envelope that stays smooth on big sessions."
            Choice { objectName: "timelineDetail"; theme: visualizerPane.theme; title: "Timeline detail"; choices: [["Detailed", "detailed"], ["Simplified", "simplified"]]; stored: detail.value; onChosen: v => detail.value = v }
        }
        SettingsSectionHeader { theme: visualizerPane.theme; text: "Grid" }
        SettingsRow {
            theme: visualizerPane.theme; title: "Grid mode"
            help: "Which ruler a session starts in. The control bar can still switch it at any time."
            Choice { objectName: "gridMode"; theme: visualizerPane.theme; title: "Grid mode"; choices: [["BPM", "bpm"], ["Sec", "seconds"]]; stored: gridMode.value; onChosen: v => gridMode.value = v }
        }
        SettingsRow {
            theme: visualizerPane.theme; title: "Grid spacing"
            help: "How far apart the grid lines sit while the ruler is in Sec. The control bar can change it at any time."
            Choice { objectName: "gridSpacing"; theme: visualizerPane.theme; title: "Grid spacing"; choices: visualizerPane.spacingChoices; stored: Number(secondsGrid.value); onChosen: v => secondsGrid.value = v }
        }
        SettingsRow {
            theme: visualizerPane.theme; title: "Snap to grid"
            help: "Whether edits are pulled onto the grid. Off still draws the lines \u2014 they just stop attracting."
            PanelSwitch { objectName: "snapToGrid"; checked: snap.value === true; onToggled: snap.value = checked }
        }
        SettingsSectionHeader { theme: visualizerPane.theme; text: "Tempo" }
        SettingsRow {
            theme: visualizerPane.theme; title: "Detect BPM"
            help: "Works the tempo out from the loaded audio and fills in the BPM field. A tempo you type yourself is never overwritten."
            PanelSwitch { objectName: "detectBpm"; checked: detectBpm.value === true; onToggled: detectBpm.value = checked }
        }
        SettingsRow {
            theme: visualizerPane.theme; title: "Link to session tempo"
            help: "Writes the editor's tempo into the open Pro Tools session. Musical mode only."
            PanelSwitch { objectName: "linkTempo"; checked: linkedBpm.value === true; onToggled: linkedBpm.value = checked }
        }
        SettingsFootnote { theme: visualizerPane.theme; note: "Linked tempo updates the Pro Tools session from the editor, in musical mode only." }
        SettingsSectionHeader { theme: visualizerPane.theme; text: "Audio output" }
        SettingsRow {
            theme: visualizerPane.theme; title: "Preview output"
            Choice { objectName: "previewOutput"; theme: visualizerPane.theme; title: "Preview output"; choices: visualizerPane.outputChoices; stored: String(previewOutput.value); onChosen: v => previewOutput.value = v }
        }
        SettingsFootnote { theme: visualizerPane.theme; note: "All preview audio uses this output. \u201CSystem Default\u201D follows this computer\u2019s sound settings." }
    }
}
