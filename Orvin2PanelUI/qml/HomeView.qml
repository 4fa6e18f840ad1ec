import QtQuick

// The dashboard (the session intake and its cards come with their own work).
Item {
    id: home
    objectName: "HomeView"
    property QtObject theme
    property string currentState
    // The dashboard chose a screen: "organize", "export" or "import".
    signal chosen(string state)

    PlaceholderInputs {
        anchors.fill: parent
        anchors.margins: 20
        theme: home.theme
        viewName: "HomeView"
        inputs: [["viewModel", "sessionLoader"], ["currentState", home.currentState], ["onChoose", "chooseFromHomeScreen"]]
    }
    Row {
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 20
        spacing: 8
        Repeater {
            model: [["chooseImport", "Import", "import"], ["chooseOrganize", "Organize", "organize"],
                    ["chooseExport", "Export", "export"]]
            OrvinCTAButton {
                required property var modelData
                objectName: modelData[0]
                theme: home.theme
                primary: false
                text: modelData[1]
                onClicked: home.chosen(modelData[2])
            }
        }
    }
}
