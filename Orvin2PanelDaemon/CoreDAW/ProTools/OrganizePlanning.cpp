#include "Orvin2PanelDaemon/CoreDAW/ProTools/OrganizePlanning.h"

#include <algorithm>
#include <deque>
#include <map>
#include <unordered_set>

#include "Orvin2Shared/Models/Import/ImportCategoryDefault.h"
#include "Orvin2Shared/ProTools/ProToolsNameMatching.h"
#include "Platform/Text/CaseMapping.h"

namespace orvin2 {

std::string OrganizePlanning::nameKey(std::string_view name) {
  return platform::CaseMapping::lowercased(ProToolsNameMatching::strippingFormatTag(name));
}

std::vector<std::optional<std::string>> OrganizePlanning::resolveOrganizeTargets(
    const std::vector<std::string>& oldNames, const std::vector<std::string>& sessionNames) {
  // The session tracks sharing a key, top first; a claimed track leaves its bucket.
  std::map<std::string, std::deque<std::string>> buckets;
  for (const std::string& name : sessionNames) buckets[nameKey(name)].push_back(name);

  std::vector<std::optional<std::string>> targets;
  targets.reserve(oldNames.size());
  for (const std::string& wanted : oldNames) {
    const auto bucket = buckets.find(nameKey(wanted));
    if (bucket == buckets.end()) {
      targets.emplace_back();
      continue;
    }
    std::deque<std::string>& candidates = bucket->second;
    auto chosen = std::find(candidates.begin(), candidates.end(), wanted);
    if (chosen == candidates.end()) chosen = candidates.begin();
    targets.emplace_back(*chosen);
    candidates.erase(chosen);
    if (candidates.empty()) buckets.erase(bucket);
  }
  return targets;
}

OrganizePlanning::DeletionPlan OrganizePlanning::planTrackDeletions(
    const std::vector<std::string>& requested, const std::vector<varda::protools::Track>& sessionTracks) {
  std::unordered_set<std::string> audioNames;
  std::vector<std::string> allNames;
  allNames.reserve(sessionTracks.size());
  for (const varda::protools::Track& track : sessionTracks) {
    allNames.push_back(track.name);
    if (track.type == varda::protools::TrackType::audio) audioNames.insert(track.name);
  }
  const std::vector<std::optional<std::string>> resolved = resolveOrganizeTargets(requested, allNames);

  DeletionPlan plan;
  for (std::size_t index = 0; index < requested.size(); ++index) {
    if (resolved[index] && audioNames.contains(*resolved[index])) {
      plan.deletable.push_back(*resolved[index]);
    } else {
      plan.notFound.push_back(requested[index] + std::string(kNotFoundSuffix));
    }
  }
  return plan;
}

std::vector<ProToolsStripSilence::TrackParams> OrganizePlanning::organizeStripSilenceTargets(
    const std::vector<OrganizedPair>& pairs, const CategoryNameMap<StripSilenceParams>& paramsByCategory) {
  std::map<std::string, StripSilenceParams> byKey;
  for (const auto& [category, params] : paramsByCategory) {
    byKey.try_emplace(ImportCategoryDefault::normalizedLabel(category), params);
  }
  std::vector<ProToolsStripSilence::TrackParams> targets;
  if (byKey.empty()) return targets;
  for (const OrganizedPair& pair : pairs) {
    const auto found = byKey.find(ImportCategoryDefault::normalizedLabel(pair.instrument.type));
    if (found != byKey.end()) targets.push_back({.track = pair.track, .params = found->second});
  }
  return targets;
}

std::vector<std::string> OrganizePlanning::organizeTrackOrder(const std::vector<CategorizedName>& tracks,
                                                              const std::vector<std::string>& /*categoryOrder*/) {
  std::vector<std::string> order;
  order.reserve(tracks.size());
  for (const CategorizedName& track : tracks) order.push_back(track.name);
  return order;
}

}  // namespace orvin2
