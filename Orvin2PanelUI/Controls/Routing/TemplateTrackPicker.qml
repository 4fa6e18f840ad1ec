import QtQuick
import Orvin2.Panel

// A route destination picker over the loaded template's tracks ({"name", "kind"}), tagged "Aux" or
// "VCA"; the choice is the track's name as text (empty for none), handed back through `namePicked`.
RouteDestinationPicker {
    id: picker
    objectName: "templateTrackPicker"
    property var tracks: []
    property string chosenName
    signal namePicked(string name)

    subject: "templateTrack"
    options: RoutingPickerKit.namedOptions(tracks)
    optionTags: RoutingPickerKit.templateTrackTags(tracks)
    selection: RoutingPickerKit.namedRoute(chosenName, tracks)
    onSelectionPicked: (route) => picker.namePicked(RoutingPickerKit.storedText(route))
}
