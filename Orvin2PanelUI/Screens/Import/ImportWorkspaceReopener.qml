import QtQuick
import Orvin2.Panel

// The organize and import screens of the panel column: the work happens in the workspace sheet, so
// the column says so while the sheet is up, and offers to raise it again once it is down, or to go
// home (asking first while the editor holds tracks).
Item {
    id: column
    objectName: "ImportWorkspaceReopener"
    property QtObject model
    property QtObject theme: model ? model.theme : null

    PanelLabel {
        objectName: "workingInWorkspace"
        visible: column.model && !column.model.showsReopener
        anchors.centerIn: parent
        theme: column.theme
        secondary: true
        text: column.model ? column.model.workspaceColumnText : ""
        font.pixelSize: 14
    }
    Column {
        objectName: "reopener"
        visible: column.model && column.model.showsReopener
        anchors.centerIn: parent
        width: parent.width - 52
        spacing: 14

        PanelIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: "waveform"
            size: 34
        }
        PanelLabel {
            objectName: "reopenerTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            theme: column.theme
            text: column.model ? column.model.workspaceColumnText : ""
            font.pixelSize: 18
            font.weight: Font.DemiBold
        }
        PanelLabel {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            theme: column.theme
            secondary: true
            text: column.model ? column.model.reopenerMessage : ""
        }
        OrvinCTAButton {
            objectName: "openWorkspaceButton"
            anchors.horizontalCenter: parent.horizontalCenter
            theme: column.theme
            text: column.model ? column.model.openWorkspaceTitle : ""
            onClicked: column.model.openWorkspace()
        }
        HomeExitConfirmationButton {
            objectName: "reopenerHomeButton"
            anchors.horizontalCenter: parent.horizontalCenter
            theme: column.theme
            hasUnsavedWork: column.model ? column.model.homeExit.needsConfirmation : false
            itemCount: column.model ? column.model.homeExit.itemCount : 0
            onLeave: column.model.homeExit.leave()
        }
    }
}
