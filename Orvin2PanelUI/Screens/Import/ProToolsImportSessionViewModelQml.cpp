// ProToolsImportSessionViewModel: the fields as the QML views read and write them.
#include "Orvin2PanelUI/Screens/Import/ProToolsImportSessionViewModel.h"

#include "Orvin2PanelUI/Controls/Routing/RouteValues.h"
#include "Platform/Coding/RawValueEnumeration.h"

namespace orvin2 {

namespace {

QString qmlText(const std::string& text) { return QString::fromStdString(text); }

QVariantList routeList(const std::vector<RouteOutput>& routes) {
  QVariantList list;
  for (const auto& route : routes) list.append(ProToolsImportSessionViewModel::routeMap(route));
  return list;
}

// A track without a folder is sent with an empty text. The colour travels as qint64, which has
// room for a full 32-bit ARGB value such as 0xFF000000, or 4278190080, that a signed 32-bit int
// cannot hold.
QVariantMap templateTrackMap(const ProToolsTemplateContent::TemplateTrack& track) {
  return QVariantMap{{"name", qmlText(track.name)},
                     {"colorArgb", static_cast<qint64>(track.colorArgb)},
                     {"folder", qmlText(track.folder.value_or(""))},
                     {"kind", static_cast<int>(track.kind)}};
}

}  // namespace

// Shared by the list getters here and by routeFallbackFor, so a route has the same shape wherever
// QML meets it.
QVariantMap ProToolsImportSessionViewModel::routeMap(const RouteOutput& route) {
  // The pickers' form, with the name as the rows show it.
  QVariantMap map = routevalues::toVariant(route).toMap();
  // The scrubbed name goes under its own key, so the display text can differ from the route's
  // stored name.
  map.insert("label", qmlText(RouteOutput::scrubbedName(route.name)));
  return map;
}

// Reads a picker's map back into a route. Callers get an empty optional both when the map cannot
// be converted and when the converted route has no name.
std::optional<RouteOutput> ProToolsImportSessionViewModel::routeFromMap(const QVariantMap& map) {
  auto route = routevalues::fromVariant(map);
  // A route without a name is none.
  if (route && route->name.empty()) return std::nullopt;
  return route;
}

QVariantList ProToolsImportSessionViewModel::availableRoutesList() const { return routeList(availableRoutes_); }

// QVariantMap orders its entries by key, so QML sees the folders sorted by name whatever order
// discoveredFolders_ has.
QVariantMap ProToolsImportSessionViewModel::discoveredFoldersMap() const {
  QVariantMap map;
  for (const auto& [name, input] : discoveredFolders_) map.insert(qmlText(name), qmlText(input));
  return map;
}

QVariantList ProToolsImportSessionViewModel::plannedSessionRoutesList() const { return routeList(plannedSessionRoutes_); }

// Computed on each call from the offered routes and folders, unlike availableRoutesList, which
// hands out the stored field.
QVariantList ProToolsImportSessionViewModel::routeDestinationsList() const { return routeList(routeDestinations()); }

void ProToolsImportSessionViewModel::setImportTypeIndex(int index) {
  // The cast to the enumeration does no checking of its own, so the range is tested first. An
  // index outside 0 to 3, such as the -1 a combo box reports for no selection, leaves the current
  // type in place.
  if (index >= 0 && index <= 3) setImportType(static_cast<ImportationType>(index));
}

QString ProToolsImportSessionViewModel::timelineSelectionText() const { return qmlText(timelineSelection_.value_or("")); }

// Takes the enumeration's value as listed by placeTracksOptionsList, not the row in that list.
// Values outside 0 to 3 are ignored.
void ProToolsImportSessionViewModel::setPlaceTracksTypeIndex(int index) {
  if (index >= 0 && index <= 3) setPlaceTracksType(static_cast<PlaceTracksType>(index));
}

// The options depend on the placement mode, on moving into matching folders and on whether an
// anchor session is set, so the list can differ between calls. Each entry carries its enumeration
// value: if the options were those with values 0 and 3, the second row must send 3, not 1.
QVariantList ProToolsImportSessionViewModel::placeTracksOptionsList() const {
  QVariantList list;
  for (const auto option : placeTracksOptions(placementMode_, moveIntoMatchingFolders_, placementAnchorSessionKey_.has_value())) {
    list.append(QVariantMap{{"value", static_cast<int>(option)}, {"title", qmlText(std::string(platform::label(option)))}});
  }
  return list;
}

QVariantList ProToolsImportSessionViewModel::markersList() const {
  QVariantList list;
  for (const auto& marker : markers_) {
    list.append(QVariantMap{{"number", static_cast<qint64>(marker.number)},
                            {"name", qmlText(marker.name)},
                            {"displayName", qmlText(marker.displayName())}});
  }
  return list;
}

// -1 stands for no selected marker. Passing it back to setSelectedMarkerNumber clears the
// selection, provided no marker has that number.
int ProToolsImportSessionViewModel::selectedMarkerNumber() const {
  return selectedMarker_ ? static_cast<int>(selectedMarker_->number) : -1;
}

// A number that matches no marker leaves chosen empty, and that is passed on as well, so an
// unknown number clears the selection instead of keeping the old one. If numbers repeat, the first
// marker in the list wins.
void ProToolsImportSessionViewModel::setSelectedMarkerNumber(int number) {
  std::optional<MarkerOption> chosen;
  for (const auto& marker : markers_) {
    if (marker.number == number) {
      chosen = marker;
      break;
    }
  }
  setSelectedMarker(chosen);
}

QVariantList ProToolsImportSessionViewModel::placementAnchorsList() const {
  QVariantList list;
  for (const auto& anchor : sessionPlacementAnchors_) {
    // The name doubles as the key that selectPlacementAnchorNamed looks up, so it is sent
    // unaltered.
    list.append(QVariantMap{{"name", qmlText(anchor.name)},
                            {"kind", static_cast<int>(anchor.kind)},
                            {"position", static_cast<qint64>(anchor.position)}});
  }
  return list;
}

QString ProToolsImportSessionViewModel::selectedPlacementAnchorName() const {
  return selectedPlacementAnchor_ ? qmlText(selectedPlacementAnchor_->name) : QString();
}

// Compares the full name exactly, case included. The first anchor with that name is taken, which
// means a later one sharing it cannot be reached from here, and a name without a match clears the
// selection.
void ProToolsImportSessionViewModel::selectPlacementAnchorNamed(const QString& name) {
  std::optional<PlacementAnchor> chosen;
  const std::string wanted = name.toStdString();
  for (const auto& anchor : sessionPlacementAnchors_) {
    if (anchor.name == wanted) {
      chosen = anchor;
      break;
    }
  }
  setSelectedPlacementAnchor(chosen);
}

// Both an absent value and an empty one arrive in QML as empty text.
QString ProToolsImportSessionViewModel::restoredPositionWithoutMarkerText() const {
  return qmlText(restoredPositionWithoutMarker().value_or(""));
}

// Indexes other than 0 and 1 are dropped, and the template source stays as it was.
void ProToolsImportSessionViewModel::setTemplateSourceIndex(int index) {
  if (index == 0 || index == 1) setTemplateSource(static_cast<TemplateSource>(index));
}

QString ProToolsImportSessionViewModel::settingsTemplatePathText() const {
  return settingsTemplateURL_ ? qmlText(settingsTemplateURL_->string()) : QString();
}

// Lists the template's tracks as stored, whereas offerableTemplateTracksList goes through
// offerableTemplateTracks. Both use templateTrackMap, so one QML delegate can show either.
QVariantList ProToolsImportSessionViewModel::templateTracksList() const {
  QVariantList list;
  for (const auto& track : templateTracks_) list.append(templateTrackMap(track));
  return list;
}

QVariantList ProToolsImportSessionViewModel::trackPresetsList() const {
  QVariantList list;
  for (const auto& preset : trackPresets_) {
    list.append(QVariantMap{{"name", qmlText(preset.name)}, {"folder", qmlText(preset.folder.value_or(""))}});
  }
  return list;
}

QVariantList ProToolsImportSessionViewModel::offerableTemplateTracksList() const {
  QVariantList list;
  for (const auto& track : offerableTemplateTracks()) list.append(templateTrackMap(track));
  return list;
}

QVariantList ProToolsImportSessionViewModel::installedTemplateGroupsList() const {
  QVariantList list;
  for (const SessionTemplateGroup& group : installedTemplateGroups_) {
    QVariantList templates;
    for (const std::string& name : group.templates) templates.append(qmlText(name));
    // The inner list is stored as a single value under its key, so each group stays one entry with
    // its templates nested inside.
    list.append(QVariantMap{{QStringLiteral("name"), qmlText(group.name)}, {QStringLiteral("templates"), templates}});
  }
  return list;
}

// The ids go out as text, the form in which routeFallbackFor accepts a track id and parses it
// back.
QStringList ProToolsImportSessionViewModel::routingSelectionList() const {
  QStringList list;
  for (const auto& id : routingSelection_) list.append(qmlText(id.text()));
  return list;
}

// Lists the substitutions of the last report as they were made. It does not look at
// selectedRoutes_, so an entry remains after the user has picked another route for a track;
// routeFallbackFor makes that check per track.
QVariantList ProToolsImportSessionViewModel::fellBackRoutesList() const {
  QVariantList list;
  for (const auto& fallback : prefillReport_.fellBackRoutes) {
    list.append(QVariantMap{{"requested", qmlText(fallback.requested)}, {"resolved", routeMap(fallback.resolved)}});
  }
  return list;
}

QStringList ProToolsImportSessionViewModel::unmatchedCategoriesList() const {
  QStringList list;
  for (const auto& name : prefillReport_.unmatchedCategories) list.append(qmlText(name));
  return list;
}

// Format 1 means bars and beats, and every other number is treated as minutes and seconds. The
// tempo is read at the time of the call, so a text converted earlier does not follow a later tempo
// change.
QString ProToolsImportSessionViewModel::convertedSpotPosition(const QString& text, int format) const {
  return qmlText(SpotPosition::converted(text.toStdString(),
                                         format == 1 ? SpotPositionFormat::barsBeats : SpotPositionFormat::minSecs,
                                         spotTempo()));
}

}  // namespace orvin2
