import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Orvin2.Panel

// The settings window's content: the sidebar of sections, the chosen section's heading and pane, the
// preset bar under the Import & Organize and Export panes, and Done. Behaviour is the window model's
// (`settingsWindow`); this file only lays out and binds.
//
// Pane host: `paneSources` maps a section id to the QML file of its pane; a section without one
// shows nothing. Every pane file declares `settingsWindow` and `theme`, which the host sets. The
// Import & Organize and Export panes stay built (hidden and inert) once shown, keeping their state;
// every other pane is made anew whenever its section is shown.
Item {
    id: settingsView
    objectName: "SettingsView"
    property QtObject theme
    // A SettingsWindowModel, or null (the window then shows its frame only).
    property QtObject settingsWindow
    property var paneSources: ({
        "imports": "ImportSettingsPane.qml",
        "export": "ExportSettingsPane.qml",
        "visualizer": "VisualizerSettingsPane.qml",
        "shortcuts": "ShortcutsSettingsPane.qml",
        "general": "GeneralSettingsPane.qml",
        "onboarding": "OnboardingSettingsPane.qml",
        "account": "../Account/AccountSettingsPane.qml",
        "reportBug": "HostedFormSettingsPane.qml",
        "requestFeature": "HostedFormSettingsPane.qml"
    })
    readonly property var retainedSections: ["imports", "export"]
    readonly property string shownSection: settingsWindow ? settingsWindow.section : "imports"
    readonly property color accent: theme ? theme.accent : "#ff6b3d"
    readonly property color primaryText: theme ? theme.primaryText : "#e6e7e9"
    readonly property color secondaryText: theme ? theme.secondaryText : "#9a9ca0"
    readonly property color dividerColor: theme ? theme.divider : "#3a3b3e"
    signal done()

    // Done is the window's default button: Return and Enter press it. The keys reach here only when
    // the control with the focus left them (a dialog, menu or popover keeps its own, a shortcut
    // recording takes every key first); a text field keeps them too, as Return ends its edit there.
    focus: true
    function pressDone() {
        if (settingsWindow) settingsWindow.done()
        else done()
    }
    function answersDefaultKey(event) {
        const focused = Window.activeFocusItem
        if (!bottomBar.visible || focused instanceof TextInput || focused instanceof TextEdit) {
            event.accepted = false
            return
        }
        pressDone()
    }
    Keys.onReturnPressed: event => answersDefaultKey(event)
    Keys.onEnterPressed: event => answersDefaultKey(event)

    Rectangle { anchors.fill: parent; color: theme ? theme.settingsSurface : "#1f1f1f" }

    PanelEscapeMonitor { responder: settingsView.settingsWindow }

    Item {
        id: mainArea
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: bottomBar.visible ? bottomBar.top : parent.bottom }

        Flickable {
            id: sidebar
            objectName: "settingsSidebar"
            width: 215
            anchors { top: parent.top; bottom: parent.bottom; left: parent.left }
            contentHeight: sidebarColumn.implicitHeight + 20
            clip: true
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            Column {
                id: sidebarColumn
                x: 6; y: 10
                width: sidebar.width - 12
                spacing: 2
                Repeater {
                    model: settingsView.settingsWindow ? settingsView.settingsWindow.sidebarRows : []
                    delegate: Rectangle {
                        required property var modelData
                        readonly property bool selected: !modelData.isManual && settingsView.settingsWindow.section === modelData.id
                        objectName: "sidebarRow_" + modelData.id
                        property string title: modelData.title
                        width: sidebarColumn.width
                        height: 32
                        radius: 6
                        color: selected ? settingsView.accent : "transparent"
                        Row {
                            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                            spacing: 10
                            Item {
                                width: 20; height: 20
                                PanelIcon { objectName: "sidebarIcon"; anchors.centerIn: parent; symbol: modelData.symbol; size: 16; opacity: selected ? 1 : 0.7 }
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData.title
                                color: selected ? "white" : settingsView.primaryText
                                font.pixelSize: 13
                            }
                        }
                        PanelIcon {
                            visible: modelData.isManual
                            anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
                            symbol: "arrow.up.forward"; size: 10; opacity: 0.5
                        }
                        ToolTip.visible: modelData.isManual && rowArea.containsMouse
                        ToolTip.text: "Open the Orvin manual in your browser"
                        MouseArea {
                            id: rowArea
                            anchors.fill: parent
                            hoverEnabled: true
                            onClicked: modelData.isManual ? settingsView.settingsWindow.openManual()
                                                          : settingsView.settingsWindow.selectSection(modelData.id)
                        }
                    }
                }
            }
        }
        Rectangle { id: sideDivider; x: 215; width: 1; height: parent.height; color: settingsView.dividerColor }

        Item {
            id: detail
            anchors { left: sideDivider.right; right: parent.right; top: parent.top; bottom: parent.bottom }

            Text {
                id: heading
                objectName: "settingsHeading"
                x: 20; y: 14
                width: parent.width - 40
                text: settingsView.settingsWindow ? settingsView.settingsWindow.heading : ""
                color: settingsView.primaryText
                font.pixelSize: 22; font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Rectangle { id: headDivider; y: heading.y + heading.height + 14; width: parent.width; height: 1; color: settingsView.dividerColor }

            Item {
                id: paneArea
                objectName: "settingsPaneArea"
                anchors { left: parent.left; right: parent.right; top: headDivider.bottom; bottom: presetBar.visible ? presetBar.top : parent.bottom }
                clip: true

                Repeater {
                    model: settingsView.retainedSections
                    delegate: Loader {
                        required property string modelData
                        readonly property bool shown: settingsView.shownSection === modelData
                        objectName: "retainedPane_" + modelData
                        anchors.fill: parent
                        active: settingsView.settingsWindow !== null && settingsView.settingsWindow.builtSections.indexOf(modelData) >= 0
                                && settingsView.paneSources[modelData] !== undefined
                        source: active ? settingsView.paneSources[modelData] : ""
                        opacity: shown ? 1 : 0
                        enabled: shown
                        visible: shown
                        onLoaded: { item.theme = Qt.binding(() => settingsView.theme); item.settingsWindow = settingsView.settingsWindow }
                    }
                }
                Loader {
                    id: lightPane
                    objectName: "lightPane"
                    anchors.fill: parent
                    readonly property string paneSection: settingsView.retainedSections.indexOf(settingsView.shownSection) >= 0 ? "" : settingsView.shownSection
                    // A new pane each time the section is shown: the source is cleared first.
                    onPaneSectionChanged: { source = ""; source = paneSection !== "" && settingsView.paneSources[paneSection] !== undefined ? settingsView.paneSources[paneSection] : "" }
                    Component.onCompleted: paneSectionChanged()
                    onLoaded: {
                        item.theme = Qt.binding(() => settingsView.theme)
                        item.section = paneSection
                        item.settingsWindow = settingsView.settingsWindow
                    }
                }
            }

            PresetBarView {
                id: presetBar
                objectName: "presetBar"
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                visible: settingsView.settingsWindow !== null && settingsView.settingsWindow.showsPresetBar
                theme: settingsView.theme
                bar: settingsView.settingsWindow ? settingsView.settingsWindow.presetBar : null
            }
        }
    }

    Item {
        id: bottomBar
        visible: settingsView.settingsWindow === null || settingsView.settingsWindow.canClose
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 64
        Rectangle { width: parent.width; height: 1; color: settingsView.dividerColor }
        OrvinCTAButton {
            objectName: "settingsDoneButton"
            anchors { right: parent.right; rightMargin: 20; verticalCenter: parent.verticalCenter }
            theme: settingsView.theme
            text: "Done"
            onClicked: settingsView.pressDone()
        }
    }

    OrvinDialogCard {
        id: savePresetDialog
        objectName: "savePresetDialog"
        theme: settingsView.theme
        title: settingsView.settingsWindow ? settingsView.settingsWindow.savePresetTitle : ""
        message: "Your settings are already saved. This only updates the preset."
        buttons: [{ label: "Save", role: "standard", isDefault: true, action: () => settingsView.settingsWindow.saveAskedPreset() },
                  { label: "Don\u2019t Save", role: "destructive", isDefault: false, action: () => settingsView.settingsWindow.dontSaveAskedPreset() },
                  { label: "Cancel", role: "cancel", isDefault: false, action: () => settingsView.settingsWindow.cancelAskedPreset() }]
        onIsPresentedChanged: if (!isPresented && settingsView.settingsWindow && settingsView.settingsWindow.isAskingToSavePreset) settingsView.settingsWindow.cancelAskedPreset()
    }
    OrvinDialogCard {
        id: templateReadDialog
        objectName: "templateReadDialog"
        theme: settingsView.theme
        title: "Read this template in Pro Tools?"
        message: "Your open session closes and reopens."
        buttons: [{ label: "Read template", role: "standard", isDefault: false, action: () => settingsView.settingsWindow.confirmTemplateRead() },
                  { label: "Cancel", role: "cancel", isDefault: false, action: () => settingsView.settingsWindow.cancelTemplateRead() }]
        onIsPresentedChanged: if (!isPresented && settingsView.settingsWindow) settingsView.settingsWindow.cancelTemplateRead()
    }
    // The template loader's category question, whichever pane started the read.
    TemplateCategoryDecisionPresenter {
        theme: settingsView.theme
        loader: settingsView.settingsWindow && settingsView.settingsWindow.paneServicesRevision >= 0
                ? settingsView.settingsWindow.paneService("templateLoader") : null
    }
    Connections {
        target: settingsView.settingsWindow
        function onTemplateAwaitingConfirmationChanged() { templateReadDialog.isPresented = settingsView.settingsWindow.templateAwaitingConfirmation.length > 0 }
        function onIsAskingToSavePresetChanged() { savePresetDialog.isPresented = settingsView.settingsWindow.isAskingToSavePreset }
    }
}
