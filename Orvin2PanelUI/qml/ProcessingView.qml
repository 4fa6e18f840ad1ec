import QtQuick

// The queue screen (its rows and progress come with their own work).
Item {
    id: processing
    objectName: "ProcessingView"
    property QtObject theme
    property string currentState

    PlaceholderInputs {
        anchors.fill: parent
        anchors.margins: 20
        theme: processing.theme
        viewName: "ProcessingView"
        inputs: [["queue", "queueManager"], ["currentState", processing.currentState], ["onResumeJob", "resume"]]
    }
}
