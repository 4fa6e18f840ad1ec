/*
 * Adapts the pickers' C++ rules to calls from QML. Each method converts its variant arguments to
 * C++ values, applies a rule from the destination, named-item, template-track, preset or folder
 * pickers, and converts the answer back. No method keeps anything between calls, so the view must
 * pass the current items, tags or selection each time.
 */
#include "Orvin2PanelUI/Controls/Routing/RoutingPickerKit.h"

#include <QJSValue>

#include "Orvin2PanelUI/Controls/Routing/NamedItemChoice.h"
#include "Orvin2PanelUI/Controls/Routing/RouteDestinationPicker.h"
#include "Orvin2PanelUI/Controls/Routing/RouteValues.h"
#include "Orvin2PanelUI/Controls/Routing/RoutingFolderPicker.h"
#include "Orvin2PanelUI/Controls/Routing/TemplateTrackPicker.h"

namespace orvin2 {

namespace {

QVariantList plainList(const QVariant& value) {
  // Items built in QML can arrive as a QJSValue, which is turned into ordinary variants first so
  // that the elements can be read as maps.
  if (value.metaType() == QMetaType::fromType<QJSValue>()) return value.value<QJSValue>().toVariant().toList();
  return value.toList();
}

std::vector<std::string> itemNames(const QVariant& items) {
  std::vector<std::string> names;
  // An item without a "name" still adds an empty text, so the names stay in step with the items by
  // position.
  for (const QVariant& item : plainList(items)) names.push_back(item.toMap().value("name").toString().toStdString());
  return names;
}

QVariantMap qTags(const RouteOptionTags& tags) {
  QVariantMap map;
  for (const auto& [key, tag] : tags) map.insert(QString::fromStdString(key), QString::fromStdString(tag));
  return map;
}

}  // namespace

QString RoutingPickerKit::valueTitle(const QVariant& route) const {
  // Only the route is filled in; the options and tags stay empty because just the title is asked
  // for.
  const RouteDestinationPicker picker{routevalues::fromVariant(route), {}, {}, RoutePickerSubject::route};
  return QString::fromStdString(picker.valueTitle());
}

QString RoutingPickerKit::valueTag(const QVariant& route, const QVariant& tags) const {
  const RouteDestinationPicker picker{routevalues::fromVariant(route), {}, routevalues::toTextMap(tags),
                                      RoutePickerSubject::route};
  // A missing tag and an empty tag both reach the view as an empty string, so QML needs no null
  // check.
  return QString::fromStdString(picker.valueTag().value_or(std::string()));
}

QVariantList RoutingPickerKit::namedOptions(const QVariant& items) const {
  return routevalues::toList(NamedItemChoice::options(itemNames(items)));
}

QVariantMap RoutingPickerKit::templateTrackTags(const QVariant& tracks) const {
  std::vector<ProToolsTemplateContent::TemplateTrack> list;
  for (const QVariant& item : plainList(tracks)) {
    const QVariantMap map = item.toMap();
    ProToolsTemplateContent::TemplateTrack track;
    track.name = map.value("name").toString().toStdString();
    const QString kind = map.value("kind").toString();
    // Any kind other than exactly "aux" or "vca", including a missing one, counts as audio.
    // TemplateTrackPicker::tags gives audio tracks no tag, so an unknown kind simply shows none.
    track.kind = kind == "aux" ? TemplateTrackKind::aux : kind == "vca" ? TemplateTrackKind::vca : TemplateTrackKind::audio;
    list.push_back(std::move(track));
  }
  return qTags(TemplateTrackPicker::tags(list));
}

QVariantMap RoutingPickerKit::trackPresetTags(const QVariant& presets) const {
  std::vector<ProToolsTrackPreset> list;
  for (const QVariant& item : plainList(presets)) {
    const QVariantMap map = item.toMap();
    ProToolsTrackPreset preset{map.value("name").toString().toStdString(), std::nullopt};
    // The type check keeps a missing or null folder as nullopt. Converting it with toString()
    // regardless would give an empty text, and TrackPresetPicker::tags would then store an empty
    // tag for the preset.
    if (map.value("folder").metaType() == QMetaType::fromType<QString>()) preset.folder = map.value("folder").toString().toStdString();
    list.push_back(std::move(preset));
  }
  return qTags(TrackPresetPicker::tags(list));
}

QVariant RoutingPickerKit::namedRoute(const QString& chosen, const QVariant& items) const {
  // The stored text is resolved against the current items on each call; when the rule finds no
  // route, the view receives a null variant.
  return routevalues::toVariant(NamedItemChoice::route(chosen.toStdString(), itemNames(items)));
}

QString RoutingPickerKit::storedText(const QVariant& picked) const {
  // A picked value that is not a route map becomes nullopt here, so the rule for no choice decides
  // the text to store.
  return QString::fromStdString(NamedItemChoice::storedText(routevalues::fromVariant(picked)));
}

QString RoutingPickerKit::folderTitle(const QVariant& selection) const {
  return QString::fromStdString(RoutingFolderPicker::title(routevalues::toStrings(selection)));
}

QStringList RoutingPickerKit::filteredFolders(const QVariant& options, const QString& query) const {
  return routevalues::toStringList(RoutingFolderPicker::filtered(routevalues::toStrings(options), query.toStdString()));
}

QStringList RoutingPickerKit::togglingFolder(const QString& name, const QVariant& selection,
                                             const QVariant& options) const {
  // Both lists are needed: the options set the order of the result, and the selection supplies
  // chosen names that are no longer offered.
  return routevalues::toStringList(RoutingFolderPicker::toggling(name.toStdString(), routevalues::toStrings(selection),
                                                                 routevalues::toStrings(options)));
}

QString RoutingPickerKit::folderHint(const QVariant& options) const {
  // The choice depends on the options alone, not on the query: with at least one folder offered
  // the answer is the no-matches text, whether or not a search matches. It therefore suits only a
  // list that is showing no rows.
  const auto text = routevalues::toStrings(options).empty() ? RoutingFolderPicker::kNoFoldersText
                                                            : RoutingFolderPicker::kNoMatchesText;
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace orvin2
