import QtQuick
import Orvin2.Panel

// The import and organize screen inside the workspace window (its editor and session settings come
// with their own work).
Item {
    id: session
    objectName: "ImportationSessionView"
    property QtObject theme
    property QtObject navigation
    property string layoutWidth

    StoredSetting {
        id: linkedBPM
        objectName: "linkedBPM"
        suite: typeof panel !== "undefined" && panel && panel.settingsDomain ? panel.settingsDomain : ""
        key: "Orvin2.settings.linkedBPM"
        defaultValue: true
    }

    PlaceholderInputs {
        anchors.fill: parent
        anchors.margins: 24
        theme: session.theme
        viewName: "ImportationSessionView"
        inputs: [["commit", "runNow"], ["viewModel", "importViewModel"],
                 ["currentSubScreen", session.navigation ? session.navigation.importSubScreen : ""],
                 ["currentState", session.navigation ? session.navigation.currentState : ""],
                 ["linkedBPM", linkedBPM.value], ["layoutWidth", session.layoutWidth]]
    }
}
