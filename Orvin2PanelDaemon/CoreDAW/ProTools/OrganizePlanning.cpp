/*
 * Answers the planning questions of an organize job from plain lists of names, without calling the
 * workstation. Matching is loose where a job name looks for its session track or a category for
 * its settings, and exact where tracks are to be deleted. The functions don't call one another,
 * apart from the shared name key, and results follow the order of the job's own lists.
 */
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
  // Session tracks “Kick (Stereo)” and “KICK” both land in the bucket “kick”, in that order.
  for (const std::string& name : sessionNames) buckets[nameKey(name)].push_back(name);

  std::vector<std::optional<std::string>> targets;
  targets.reserve(oldNames.size());
  for (const std::string& wanted : oldNames) {
    const auto bucket = buckets.find(nameKey(wanted));
    if (bucket == buckets.end()) {
      // An empty entry keeps the result as long as the job list, so index i still belongs to job
      // name i.
      targets.emplace_back();
      continue;
    }
    std::deque<std::string>& candidates = bucket->second;
    // With “Kick (Stereo)” and “KICK” in the bucket, the job name “KICK” takes the second by exact
    // spelling; a following “kick” has no exact match and takes the first one left.
    auto chosen = std::find(candidates.begin(), candidates.end(), wanted);
    if (chosen == candidates.end()) chosen = candidates.begin();
    targets.emplace_back(*chosen);
    // The name is copied into the result before this line, because erasing invalidates the
    // iterator.
    candidates.erase(chosen);
    // A bucket that is found must never be empty, or the fallback to its first element above would
    // point at nothing. Once its last track is claimed, the key counts as unknown.
    if (candidates.empty()) buckets.erase(bucket);
  }
  return targets;
}

OrganizePlanning::DeletionPlan OrganizePlanning::planTrackDeletions(
    const std::vector<std::string>& requested, const std::vector<varda::protools::Track>& sessionTracks) {
  // Deleting is not undone by the run: only the exact name the user removed may go, never a track
  // that merely shares its name key ("Kick" must not take "KICK (Stereo)").
  std::unordered_set<std::string> audioNames;
  for (const varda::protools::Track& track : sessionTracks) {
    if (track.type == varda::protools::TrackType::audio) audioNames.insert(track.name);
  }
  DeletionPlan plan;
  for (const std::string& name : requested) {
    // Erasing tests and claims in one step: if “Kick” is requested twice and the session has one
    // such audio track, the first request is deletable and the second becomes “Kick (not found)”.
    if (audioNames.erase(name) > 0) {
      plan.deletable.push_back(name);
    } else {
      plan.notFound.push_back(name + std::string(kNotFoundSuffix));
    }
  }
  return plan;
}

std::vector<ProToolsStripSilence::TrackParams> OrganizePlanning::organizeStripSilenceTargets(
    const std::vector<OrganizedPair>& pairs, const CategoryNameMap<StripSilenceParams>& paramsByCategory) {
  std::map<std::string, StripSilenceParams> byKey;
  for (const auto& [category, params] : paramsByCategory) {
    // An insertion that leaves an existing key alone is what lets the first of two equal category
    // keys win; plain assignment would favour the last.
    byKey.try_emplace(ImportCategoryDefault::normalizedLabel(category), params);
  }
  std::vector<ProToolsStripSilence::TrackParams> targets;
  if (byKey.empty()) return targets;
  for (const OrganizedPair& pair : pairs) {
    const auto found = byKey.find(ImportCategoryDefault::normalizedLabel(pair.instrument.type));
    // Several tracks of one category each get their own entry with a copy of the same settings.
    if (found != byKey.end()) targets.push_back({.track = pair.track, .params = found->second});
  }
  return targets;
}

std::vector<std::string> OrganizePlanning::organizeTrackOrder(const std::vector<CategorizedName>& tracks,
                                                              const std::vector<std::string>& /*categoryOrder*/) {
  std::vector<std::string> order;
  order.reserve(tracks.size());
  // Just the names are read; the category in each entry has no influence on the order.
  for (const CategorizedName& track : tracks) order.push_back(track.name);
  return order;
}

}  // namespace orvin2
