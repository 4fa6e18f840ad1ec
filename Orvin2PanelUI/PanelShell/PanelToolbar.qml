import QtQuick
import QtQuick.Layouts
import Orvin2.Panel

// The one-line strip at the top of the panel: the prints group on the export prints list (refresh
// and delete), the routing group on the workspace's session settings (the selection counter,
// Select All with Ctrl+A, Assign Bus), and the settings button always. What shows comes from the
// root's model; the controls act on the panel graph's import routing, editor tracks and export
// refresh. The update item shows while an update is offered (the process's update store, which the
// graph hands over as `updates`); the bell beside it opens the process's notifications
// (`notifications`), shown with the panel's graph only.
Rectangle {
    id: toolbar
    objectName: "PanelToolbar"
    property QtObject model
    property QtObject theme: model ? model.theme : null
    // The panel graph: its importRouting, editorTracks and exportRefresh, or null.
    property QtObject graph
    readonly property QtObject importRouting: graph && graph.importRouting !== undefined ? graph.importRouting : null
    readonly property QtObject editorTracks: graph && graph.editorTracks !== undefined ? graph.editorTracks : null
    readonly property QtObject exportRefresh: graph && graph.exportRefresh !== undefined ? graph.exportRefresh : null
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
            RefreshExportButton {
                theme: toolbar.theme
                exportModel: toolbar.exportRefresh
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
            RoutingSelectionCounter {
                visible: toolbar.model && toolbar.model.showsSelectionCounter
                theme: toolbar.theme
                importModel: toolbar.importRouting
            }
            SelectAllRoutingButton {
                theme: toolbar.theme
                importModel: toolbar.importRouting
                engine: toolbar.editorTracks
            }
            AssignBusMenu {
                theme: toolbar.theme
                importModel: toolbar.importRouting
            }
            Rectangle {
                implicitWidth: 1
                implicitHeight: 18
                color: toolbar.theme ? toolbar.theme.divider : "#22ffffff"
            }
        }
        PanelUpdateToolbarItem {
            visible: toolbar.model !== null && toolbar.model.showsUpdateItem && updates !== null
            theme: toolbar.theme
            updates: toolbar.graph && toolbar.graph.updates !== undefined ? toolbar.graph.updates : null
        }
        NotificationBellButton {
            visible: toolbar.model !== null && toolbar.model.showsNotificationBell && notifications !== null
            theme: toolbar.theme
            notifications: toolbar.graph && toolbar.graph.notifications !== undefined ? toolbar.graph.notifications : null
        }
        PanelToolbarButton {
            objectName: "settingsButton"
            OnboardingAnchor.id: "chromeSettingsButton"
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
