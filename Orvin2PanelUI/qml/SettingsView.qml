import QtQuick

// The settings panes inside the settings window (each pane comes with its own work); Done closes the
// window.
Item {
    id: settingsView
    objectName: "SettingsView"
    property QtObject theme
    signal done()

    PlaceholderInputs {
        anchors.fill: parent
        anchors.margins: 24
        theme: settingsView.theme
        viewName: "SettingsView"
        inputs: [["settings", "settingsManager"], ["onDone", "done"]]
    }
    OrvinCTAButton {
        objectName: "settingsDoneButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        theme: settingsView.theme
        text: "Done"
        onClicked: settingsView.done()
    }
}
