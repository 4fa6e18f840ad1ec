import QtQuick

// The export screen (its prints list and print settings come with their own work).
Item {
    id: exporting
    objectName: "ExportSessionView"
    property QtObject theme
    property string subScreen
    property string currentState

    PlaceholderInputs {
        anchors.fill: parent
        anchors.margins: 20
        theme: exporting.theme
        viewName: "ExportSessionView"
        inputs: [["viewModel", "exportViewModel"], ["subScreen", exporting.subScreen],
                 ["currentState", exporting.currentState]]
    }
}
