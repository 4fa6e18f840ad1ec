import QtQuick

// The dashboard (the session intake and its cards come with their own work).
Item {
    id: home
    objectName: "HomeView"
    property QtObject theme
    property string currentState

    PlaceholderInputs {
        anchors.fill: parent
        anchors.margins: 20
        theme: home.theme
        viewName: "HomeView"
        inputs: [["viewModel", "sessionLoader"], ["currentState", home.currentState]]
    }
}
