import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The Shortcuts pane: the global print shortcuts, then the editor's shortcuts in their four groups.
// A click on a key cap records the next key pressed in this window (Escape cancels); the pane's
// model (`settingsWindow.shortcuts`) does the recording and the storing.
Flickable {
    id: shortcutsPane
    objectName: "ShortcutsSettingsPane"
    property QtObject theme
    property QtObject settingsWindow
    property string section
    readonly property QtObject shortcuts: settingsWindow ? settingsWindow.shortcuts : null
    readonly property color accent: theme ? theme.accent : "#ff6b3d"
    readonly property color secondaryText: theme ? theme.secondaryText : "#9a9ca0"
    contentHeight: column.implicitHeight + 40
    clip: true

    component KeyCap: Rectangle {
        id: cap
        property string label
        property bool recording
        property bool refused
        signal clicked()
        implicitWidth: Math.max(84, capText.implicitWidth + 16)
        implicitHeight: capText.implicitHeight + 10
        radius: 6
        color: recording ? Qt.rgba(1, 0.42, 0.24, 0.18) : Qt.rgba(1, 1, 1, 0.03)
        border.width: recording || refused ? 1.5 : 1
        border.color: recording ? shortcutsPane.accent : refused ? "#ff453a" : Qt.rgba(1, 1, 1, 0.12)
        Text {
            id: capText
            anchors.centerIn: parent
            text: cap.label
            font.family: "DejaVu Sans Mono"
            font.pixelSize: 13
            color: "#e6e7e9"
        }
        TapHandler { onTapped: cap.clicked() }
    }
    component ResetButton: Item {
        signal clicked()
        implicitWidth: 18; implicitHeight: 18
        ToolTip.text: "Reset to default"
        ToolTip.visible: resetHover.hovered
        ToolTip.delay: 600
        PanelIcon { anchors.centerIn: parent; symbol: "arrow.uturn.backward"; size: 14; opacity: 0.7 }
        HoverHandler { id: resetHover }
        TapHandler { onTapped: parent.clicked() }
    }

    Column {
        id: column
        x: 20; y: 12
        width: shortcutsPane.width - 40
        spacing: 6

        OrvinChromeButton {
            objectName: "resetAllEditorShortcuts"
            visible: shortcutsPane.shortcuts !== null && shortcutsPane.shortcuts.hasEditorOverrides
            theme: shortcutsPane.theme
            text: "Reset all editor shortcuts"
            onClicked: shortcutsPane.shortcuts.resetAllEditor()
        }

        SettingsSectionHeader { theme: shortcutsPane.theme; text: "Export Global Shortcuts" }
        Repeater {
            model: shortcutsPane.shortcuts ? shortcutsPane.shortcuts.globalRows : []
            delegate: Column {
                required property var modelData
                objectName: "globalRow_" + modelData.action
                width: column.width
                spacing: 4
                SettingsRow {
                    theme: shortcutsPane.theme
                    title: modelData.title
                    Row {
                        spacing: 12
                        ResetButton {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: modelData.canReset
                            onClicked: shortcutsPane.shortcuts.resetGlobal(modelData.action)
                        }
                        KeyCap {
                            objectName: "globalCap_" + modelData.action
                            label: modelData.cap
                            recording: modelData.isRecording
                            refused: modelData.message.length > 0
                            Accessible.name: modelData.accessibilityLabel
                            onClicked: shortcutsPane.shortcuts.toggleGlobalRecording(modelData.action)
                        }
                    }
                }
                Text {
                    text: modelData.explanation
                    color: shortcutsPane.secondaryText
                    font.pixelSize: 11
                    width: parent.width
                    wrapMode: Text.WordWrap
                }
                Text {
                    objectName: "globalMessage_" + modelData.action
                    visible: modelData.message.length > 0
                    text: modelData.message
                    color: modelData.messageIsCapture ? "#ff9f0a" : "#ff453a"
                    font.pixelSize: 11
                    width: parent.width
                    wrapMode: Text.WordWrap
                }
            }
        }
        Row {
            width: column.width
            spacing: 8
            Text {
                width: parent.width - restoreGlobal.width - 8
                text: "These work in the panel\u2019s Export screen, using the tracks selected in Pro Tools."
                color: shortcutsPane.secondaryText
                font.pixelSize: 11
                wrapMode: Text.WordWrap
            }
            OrvinChromeButton {
                id: restoreGlobal
                objectName: "restoreGlobalDefaults"
                visible: shortcutsPane.shortcuts !== null && shortcutsPane.shortcuts.globalDiffersFromDefaults
                theme: shortcutsPane.theme
                text: "Restore Defaults"
                onClicked: shortcutsPane.shortcuts.restoreGlobalDefaults()
            }
        }

        Repeater {
            model: shortcutsPane.shortcuts ? shortcutsPane.shortcuts.editorGroups : []
            delegate: Column {
                required property var modelData
                width: column.width
                spacing: 2
                SettingsSectionHeader { theme: shortcutsPane.theme; text: modelData.title }
                Repeater {
                    model: modelData.rows
                    delegate: SettingsRow {
                        required property var modelData
                        objectName: "editorRow_" + modelData.action
                        theme: shortcutsPane.theme
                        title: modelData.title
                        Row {
                            spacing: 12
                            ResetButton {
                                anchors.verticalCenter: parent.verticalCenter
                                visible: modelData.isOverridden
                                onClicked: shortcutsPane.shortcuts.resetEditor(modelData.action)
                            }
                            KeyCap {
                                objectName: "editorCap_" + modelData.action
                                label: modelData.cap
                                recording: modelData.isRecording
                                onClicked: shortcutsPane.shortcuts.toggleRecording(modelData.action)
                            }
                        }
                    }
                }
            }
        }
    }
}
