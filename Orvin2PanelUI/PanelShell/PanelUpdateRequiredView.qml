import QtQuick
import Orvin2.Panel

// The blocking update notice (its download flow comes with the update store).
Item {
    id: notice
    objectName: "PanelUpdateRequiredView"
    property QtObject theme
    property string displayName

    PlaceholderInputs {
        anchors.centerIn: parent
        width: parent.width - 40
        theme: notice.theme
        viewName: "PanelUpdateRequiredView"
        inputs: [["displayName", notice.displayName]]
    }
}
