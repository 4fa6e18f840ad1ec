import QtQuick
import QtQuick.Layouts
import Orvin2.Panel

// The one-line strip at the top of the panel: the prints group on the export prints list, the
// routing group on the workspace's session settings, the update item and the bell outside an
// onboarding, and the settings button always. What shows comes from the root's model.
Rectangle {
    id: toolbar
    objectName: "PanelToolbar"
    property QtObject model
    property QtObject theme: model ? model.theme : null
    // The export screen (ExportSessionScreen), whose selected prints the delete button removes.
    property QtObject exportScreen
    readonly property QtObject printsList: exportScreen ? exportScreen.printsList : null
    readonly property int selectedPrints: exportScreen ? exportScreen.viewModel.selectedCount : 0

    implicitHeight: row.implicitHeight + 24
    color: "transparent"

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        spacing: 10

        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 12
        }
        RowLayout {
            objectName: "printsGroup"
            visible: toolbar.model && toolbar.model.showsPrintsGroup
            spacing: 10
            PanelToolbarButton {
                objectName: "refreshExportButton"
                theme: toolbar.theme
                symbol: "arrow.clockwise"
                text: "Refresh"
            }
            PanelToolbarButton {
                objectName: "deleteSelectedPrintsButton"
                theme: toolbar.theme
                symbol: "trash"
                text: "Delete"
                Accessible.name: "Delete selected prints"
                enabled: toolbar.selectedPrints > 0
                help: toolbar.model ? toolbar.model.deletePrintsHelpFor(toolbar.selectedPrints) : ""
                onClicked: deletePrintsDialog.isPresented = true
            }
            Rectangle {
                implicitWidth: 1
                implicitHeight: 18
                color: toolbar.theme ? toolbar.theme.divider : "#22ffffff"
            }
        }
        RowLayout {
            objectName: "routingGroup"
            visible: toolbar.model && toolbar.model.showsRoutingGroup
            spacing: 10
            PanelLabel {
                objectName: "routingSelectionCounter"
                visible: toolbar.model && toolbar.model.showsSelectionCounter
                theme: toolbar.theme
                secondary: true
                text: "Selected"
                wrapMode: Text.NoWrap
            }
            PanelToolbarButton {
                objectName: "selectAllRoutingButton"
                theme: toolbar.theme
                symbol: "checklist"
                text: "Select All"
            }
            PanelToolbarButton {
                objectName: "assignBusMenu"
                theme: toolbar.theme
                symbol: "arrow.triangle.branch"
                text: "Assign Bus"
            }
            Rectangle {
                implicitWidth: 1
                implicitHeight: 18
                color: toolbar.theme ? toolbar.theme.divider : "#22ffffff"
            }
        }
        PanelToolbarButton {
            objectName: "updateItem"
            visible: toolbar.model && toolbar.model.showsUpdateItem
            theme: toolbar.theme
            symbol: "arrow.down.circle"
            text: "Update available"
        }
        PanelToolbarButton {
            objectName: "notificationBell"
            visible: toolbar.model && toolbar.model.showsNotificationBell
            theme: toolbar.theme
            symbol: "bell"
            text: "Notifications"
            help: toolbar.model ? toolbar.model.bellHelp : ""
        }
        PanelToolbarButton {
            objectName: "settingsButton"
            theme: toolbar.theme
            symbol: "gearshape"
            text: "Settings"
            help: toolbar.model ? toolbar.model.settingsHelp : ""
            onClicked: if (toolbar.model) toolbar.model.openSettings()
        }
    }
    OrvinDialogCard {
        id: deletePrintsDialog
        objectName: "toolbarDeleteDialog"
        theme: toolbar.theme
        title: toolbar.printsList ? toolbar.printsList.keyboardDeleteTitle : ""
        message: "No audio files are deleted \u2014 only the prints themselves."
        buttons: [{ label: toolbar.printsList ? toolbar.printsList.keyboardDeleteConfirmLabel : "", role: "destructive",
                    isDefault: false, action: () => toolbar.printsList.deleteSelection() },
                  { label: "Cancel", role: "cancel", isDefault: false }]
    }
}
