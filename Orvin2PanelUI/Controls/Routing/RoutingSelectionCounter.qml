import QtQuick
import Orvin2.Panel

// "<n> selected" in the routing toolbar, shown only while rows of the routing list are selected; a
// new count rolls in.
NumericText {
    id: counter
    objectName: "routingSelectionCounter"
    property QtObject importModel

    RoutingToolbarActions {
        id: actions
        importModel: counter.importModel
    }
    visible: actions.selectedCount > 0
    secondary: true
    wrapMode: Text.NoWrap
    text: actions.counterText
}
