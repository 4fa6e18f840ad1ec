import QtQuick
import Orvin2.Panel

// A route destination picker over track presets ({"name", "folder"}), tagged by their folder; the
// choice is the preset's name as text (empty for none), handed back through `namePicked`.
RouteDestinationPicker {
    id: picker
    objectName: "trackPresetPicker"
    property var presets: []
    property string chosenName
    signal namePicked(string name)

    subject: "trackPreset"
    options: RoutingPickerKit.namedOptions(presets)
    optionTags: RoutingPickerKit.trackPresetTags(presets)
    selection: RoutingPickerKit.namedRoute(chosenName, presets)
    onSelectionPicked: (route) => picker.namePicked(RoutingPickerKit.storedText(route))
}
