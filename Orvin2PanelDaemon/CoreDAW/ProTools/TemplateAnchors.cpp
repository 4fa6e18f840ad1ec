/*
 * Turns the template choices of a job into closures that answer each instrument with a name or
 * nothing. The two reference functions share chosenReference and differ only in the import mode
 * they require. templateAnchorResolver adds a second lookup, from the chosen name to a session
 * track, through the map that resolveTemplateAnchors builds before the closure is made. The
 * closures own their maps, so neither the job data nor the TemplateAnchors object has to outlive
 * them.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/TemplateAnchors.h"

#include <exception>
#include <set>
#include <unordered_map>
#include <utility>

#include "Orvin2Shared/Models/Import/ImportCategoryDefault.h"
#include "Orvin2Shared/ProTools/ProToolsNameMatching.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Text/CaseMapping.h"

namespace orvin2 {
namespace {

// Normalised category label to the name chosen for it; of two labels that normalise alike the one
// met first in the job's map is kept.
using CategoryMap = std::map<std::string, std::string>;

CategoryMap categoryMap(const CategoryNameMap<std::string>& byCategory) {
  CategoryMap map;
  for (const auto& [category, name] : byCategory) map.emplace(ImportCategoryDefault::normalizedLabel(category), name);
  return map;
}

// An entry with an empty name is returned as it is; chosenReference filters it out itself.
std::optional<std::string> categoryEntry(const CategoryMap& map, const Instrument& instrument) {
  const auto found = map.find(ImportCategoryDefault::normalizedLabel(instrument.type));
  if (found == map.end()) return std::nullopt;
  return found->second;
}

// Template and session names must both be folded this way, or a difference in case or format tag
// would keep them apart.
std::string anchorMatchingKey(std::string_view name) {
  return platform::CaseMapping::lowercased(ProToolsNameMatching::strippingFormatTag(name));
}

TemplateAnchors::Resolver noAnchorChosen() {
  return [](const Instrument&) -> std::optional<std::string> { return std::nullopt; };
}

// The per-track choice when there is one (empty meaning none), else the category's non-empty one.
TemplateAnchors::Resolver chosenReference(const MultiTrackImportData& data, ImportMode mode) {
  // The mode is tested once, when the resolver is made, not for each instrument.
  if (data.importMode != mode) return noAnchorChosen();
  return [map = categoryMap(data.templateTrackByCategory)](const Instrument& instrument) -> std::optional<std::string> {
    // Three states matter here: absent falls through to the category, empty means none, and a name
    // is the answer.
    if (instrument.templateTrack) {
      if (instrument.templateTrack->empty()) return std::nullopt;
      return instrument.templateTrack;
    }
    auto entry = categoryEntry(map, instrument);
    if (!entry || entry->empty()) return std::nullopt;
    return entry;
  };
}

}  // namespace

TemplateAnchors::TemplateAnchors(ProToolsJobContext context) : context_(std::move(context)) {}

TemplateAnchors::Resolver TemplateAnchors::templateReference(const MultiTrackImportData& data) {
  return chosenReference(data, ImportMode::matchTemplate);
}

TemplateAnchors::Resolver TemplateAnchors::presetReference(const MultiTrackImportData& data) {
  return chosenReference(data, ImportMode::trackPreset);
}

TemplateAnchors::AnchorMap TemplateAnchors::resolveTemplateAnchors(const std::vector<std::string>& templateTracks,
                                                                   const std::vector<std::string>& sessionNames) {
  std::unordered_map<std::string, const std::string*> byKey;
  // The map points into `sessionNames`, which stays unchanged for the call; the name is copied
  // when it enters `anchors`. Emplace keeps the first of equal keys: with "Kick" before "KICK" in
  // the session, template "kick" maps to "Kick".
  for (const std::string& name : sessionNames) byKey.emplace(anchorMatchingKey(name), &name);
  AnchorMap anchors;
  for (const std::string& templateName : templateTracks) {
    const auto found = byKey.find(anchorMatchingKey(templateName));
    if (found != byKey.end()) anchors.emplace(templateName, *found->second);
  }
  return anchors;
}

TemplateAnchors::Resolver TemplateAnchors::templateAnchorResolver(const MultiTrackImportData& data,
                                                                  std::stop_token stop) const {
  std::set<std::string> explicitChoices;
  for (const Instrument& instrument : data.tracks) {
    if (instrument.templateTrack && !instrument.templateTrack->empty()) explicitChoices.insert(*instrument.templateTrack);
  }
  // Empty per-track choices were not collected above, so a job holding only those, with no
  // category entries, skips the session read.
  if (data.importMode == ImportMode::routing || (data.templateTrackByCategory.empty() && explicitChoices.empty())) {
    return noAnchorChosen();
  }

  std::vector<std::string> sessionNames;
  try {
    for (const auto& track : context_.ptsl->getTrackList(stop)) sessionNames.push_back(track.name);
  } catch (const platform::CancellationError&) {
    throw;
  } catch (const std::exception&) {
    // An unreadable session leaves every track without an anchor; the run goes on.
    sessionNames.clear();
  }

  // Every name the closure may look up has to be in this set, from tracks and categories alike,
  // since a name left out could never get an anchor.
  std::set<std::string> templateNames = explicitChoices;
  for (const auto& [category, name] : data.templateTrackByCategory) templateNames.insert(name);
  AnchorMap anchors = resolveTemplateAnchors({templateNames.begin(), templateNames.end()}, sessionNames);

  return [anchors = std::move(anchors), map = categoryMap(data.templateTrackByCategory)](
             const Instrument& instrument) -> std::optional<std::string> {
    // Tested before the choice below, which asks only whether a per-track value is present and
    // would take the empty name as chosen.
    if (instrument.templateTrack && instrument.templateTrack->empty()) return std::nullopt;
    const std::optional<std::string> chosen =
        instrument.templateTrack ? instrument.templateTrack : categoryEntry(map, instrument);
    if (!chosen) return std::nullopt;
    // An exact lookup is enough, because the anchors are keyed by the job's own spelling; case and
    // format tags were dealt with when the map was built.
    const auto found = anchors.find(*chosen);
    if (found == anchors.end()) return std::nullopt;
    return found->second;
  };
}

}  // namespace orvin2
