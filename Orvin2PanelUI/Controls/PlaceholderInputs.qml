import QtQuick
import Orvin2.Panel

// A screen that is still to come, named after its view and showing what the root hands it.
Column {
    id: placeholder
    property QtObject theme
    property string viewName
    // [name, value] pairs.
    property var inputs: []

    spacing: 8
    PanelLabel {
        theme: placeholder.theme
        text: placeholder.viewName
        font.pixelSize: 20
        font.weight: Font.DemiBold
        width: placeholder.width
    }
    Repeater {
        model: placeholder.inputs
        PanelLabel {
            required property var modelData
            theme: placeholder.theme
            secondary: true
            width: placeholder.width
            text: modelData[0] + ": " + modelData[1]
        }
    }
}
