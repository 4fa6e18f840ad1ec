/*
 * Moves imported audio tracks onto duplicates of template tracks, one template at a time. match()
 * groups the requests, checks the interface language once and merges the outcome of each
 * matchGroup(). A group reads the session, finds the track to copy, duplicates it once for all its
 * imports, checks the copies, adjusts their widths, and only then moves clips, deletes the emptied
 * import and gives its name to the copy. Everything before the clip move leaves the imports as
 * they were. A move that strands clips on the clipboard ends the group and, through the
 * clipboardHeld flag, the whole run.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTemplateTrackMatcher.h"

#include <algorithm>
#include <iterator>
#include <exception>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTemplateTrackWork.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackDuplication.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Text/CaseInsensitive.h"
#include "Platform/Text/CaseMapping.h"
#include "VardaProToolsKit/Session/SessionReadFailure.h"

namespace orvin2 {

namespace pt = varda::protools;
using Records = ProToolsTemplateMatcherRecords;

namespace {

// Both session reads of a group, before and after the duplication, use these limits.
constexpr int kGroupListAttempts = 8;
constexpr std::uint64_t kGroupListDelayMs = 750;

std::string curlyQuoted(std::string_view name) { return "\u201C" + std::string(name) + "\u201D"; }

std::string matcherLowerLabel(pt::TrackType type) { return platform::CaseMapping::lowercased(pt::label(type)); }

// Asked only about a seed that is neither mono nor stereo, which is why two answers are enough.
std::string matcherWidthLabel(pt::TrackFormat format) {
  return format == pt::TrackFormat::unknown ? "Unknown" : "Surround";
}

std::vector<std::string> matcherNamesOf(const std::vector<pt::Track>& tracks) {
  std::vector<std::string> names;
  for (const pt::Track& track : tracks) names.push_back(track.name);
  return names;
}

// The warnings of one group, worded as the user reads them.
struct MatchWarnings {
  // Details bring their own leading colon and space, so the prefix is joined to them without a
  // separator.
  static std::string text(const std::string& detail) { return std::string(Records::kWarningPrefix) + detail; }

  static std::string unreadable(std::size_t count) {
    return text(": couldn't read the session's tracks — " + std::to_string(count) + " track(s) left as imported");
  }
  static std::string noSeed(const std::string& templateName, const std::string& reason,
                            const std::vector<std::string>& names) {
    return text(": template track " + curlyQuoted(templateName) + " " + reason + ", so " + Records::warningList(names) +
                " were left as imported");
  }
  static std::string missing(const std::string& name) {
    return text(": " + curlyQuoted(name) + " isn't in the session any more, so it wasn't matched");
  }
  static std::string notAudio(const std::string& name, pt::TrackType type) {
    return text(": " + curlyQuoted(name) + " is a " + matcherLowerLabel(type) + ", not an audio track, so it wasn't matched");
  }
  static std::string duplicateFailed(const std::string& templateName, const std::vector<std::string>& names) {
    return text(": Pro Tools' Duplicate dialog couldn't be driven for " + curlyQuoted(templateName) + " — " +
                Records::warningList(names) + " were left as imported");
  }
  static std::string unreadableAfter(const std::string& templateName) {
    return text(": couldn't read the session after duplicating " + curlyQuoted(templateName) +
                " — check it for extra copies");
  }
  static std::string wrongCount(std::size_t copies, const std::string& seed, std::size_t wanted,
                                const std::vector<std::string>& names) {
    return text(": Pro Tools made " + std::to_string(copies) + " copies of " + curlyQuoted(seed) + " where " +
                std::to_string(wanted) + " were asked for — the copies were removed and " +
                Records::warningList(names) + " left as imported");
  }
  static std::string copiesNotAudio(const std::string& seed, const std::vector<std::string>& names) {
    return text(": the copies of " + curlyQuoted(seed) + " weren't audio tracks — they were removed and " +
                Records::warningList(names) + " left as imported");
  }
  static std::string seedWidthUnknown(const std::string& seed, const std::vector<std::string>& names) {
    return text(": Pro Tools didn't report the width of " + curlyQuoted(seed) + ", so its copies weren't converted — check " +
                Records::warningList(names) + " are mono/stereo as intended");
  }
  static std::string notConverted(const std::vector<std::string>& names, pt::TrackFormat format) {
    return text(": the copies for " + Records::warningList(names) + " couldn't be made " +
                platform::CaseMapping::lowercased(ProToolsTemplateTrackWork::widthTitle(format)) +
                " — those tracks were left as imported");
  }
  static std::string widthUnreadable(const std::vector<std::string>& names) {
    return text(": the width of " + Records::warningList(names) + " couldn't be read, so they were left as imported");
  }
  static std::string moveFailed(const std::string& name) {
    return text(": " + curlyQuoted(name) + " couldn't be moved onto its template copy — it was left as imported");
  }
  // The move failed and the clips could not be put back: the import may be empty.
  static std::string moveFailedNotRestored(const std::string& name, const std::string& copy) {
    return text(": " + curlyQuoted(name) + " couldn't be moved onto its template copy and its clips couldn't be put back — " +
                "check " + curlyQuoted(name) + " and " + curlyQuoted(copy) + ", which was kept (the clips may be only on " +
                "Pro Tools' clipboard)");
  }
  // After moveFailedNotRestored: the matching stopped, `names` were not tried.
  static std::string clipboardHeld(const std::vector<std::string>& names, const std::vector<std::string>& copies) {
    // Used at two levels: matchGroup() passes the rest of its own pairs with the copies already
    // made for them, while match() passes the tracks of later groups with no copies, since none
    // were made yet. The copies are named for the user to delete because deleting them here could
    // replace the clipboard.
    std::string warning = text(": stopped so that Pro Tools' clipboard keeps those clips — " +
                               Records::warningList(names) + " were left as imported");
    if (!copies.empty()) warning += "; the unused copies " + Records::warningList(copies) + " can be deleted";
    return warning;
  }
  static std::string notDeleted(const std::string& name, const std::string& copy) {
    return text(": the emptied " + curlyQuoted(name) + " couldn't be deleted — its clips are on " + curlyQuoted(copy) +
                ", which keeps that name");
  }
  static std::string notRenamed(const std::string& name, const std::string& copy) {
    return text(": the copy holding " + curlyQuoted(name) + "'s clips couldn't be renamed — it is still called " +
                curlyQuoted(copy));
  }
};

}  // namespace

// The references are kept as pointers, so the window operations, automator and language gate must
// outlive the matcher. The workstation gate may be null and is passed on as it is.
ProToolsTemplateTrackMatcher::ProToolsTemplateTrackMatcher(std::shared_ptr<pt::PTSLClient> ptsl,
                                                           DAWWindowOps& windowOps, AXUIAutomator& automator,
                                                           ProToolsLanguageGate& languageGate,
                                                           WorkstationGate* workstationGate)
    : ptsl_(std::move(ptsl)),
      windowOps_(&windowOps),
      automator_(&automator),
      languageGate_(&languageGate),
      workstationGate_(workstationGate) {}

ProToolsTemplateTrackMatcher::Outcome ProToolsTemplateTrackMatcher::match(const std::vector<Request>& requests,
                                                                          const Progress& progress,
                                                                          std::stop_token stop) const {
  const std::vector<Group> groups = Records::groups(requests);
  if (groups.empty()) return {};
  // Checked once, before the session is touched. A non-English interface gives a single warning
  // for the whole run and moves nothing.
  if (!languageGate_->isProToolsEnglish()) {
    Log::automation().error("templateMatch: Pro Tools UI is not English — the Duplicate dialog cannot be driven");
    return Outcome{.moved = {}, .warnings = {std::string(kNotEnglishWarning)}};
  }
  Outcome outcome;
  for (std::size_t index = 0; index < groups.size(); ++index) {
    // A stop between groups keeps the results merged so far and adds no warning for the groups not
    // begun.
    if (stop.stop_requested()) break;
    Outcome group = matchGroup(groups[index], stop);
    outcome.moved.insert(group.moved.begin(), group.moved.end());
    outcome.warnings.insert(outcome.warnings.end(), group.warnings.begin(), group.warnings.end());
    // Progress counts templates, not tracks: ten tracks spread over two templates report 1 of 2,
    // then 2 of 2.
    if (progress) progress(static_cast<int>(index + 1), static_cast<int>(groups.size()));
    // The group has already named its own untried tracks, so only those of later groups are
    // collected here. If the first of groups A, B and C holds the clipboard, the tracks of B and C
    // go into one more warning; if C holds it, there is nothing to add.
    if (group.clipboardHeld) {
      outcome.clipboardHeld = true;
      std::vector<std::string> untried;
      for (std::size_t later = index + 1; later < groups.size(); ++later) {
        untried.insert(untried.end(), groups[later].tracks.begin(), groups[later].tracks.end());
      }
      if (!untried.empty()) outcome.warnings.push_back(MatchWarnings::clipboardHeld(untried, {}));
      break;
    }
  }
  Log::automation().notice("templateMatch: {}/{} track(s) moved onto template duplicates across {} template(s)",
                           outcome.moved.size(), requests.size(), groups.size());
  return outcome;
}

// Early returns before the pair loop carry warnings and an empty moved set. Once the loop runs,
// each pair succeeds or fails by itself, except when clips could not be restored.
ProToolsTemplateTrackMatcher::Outcome ProToolsTemplateTrackMatcher::matchGroup(const Group& group,
                                                                               std::stop_token stop) const {
  const std::string& templateName = group.templateName;
  const ProToolsTemplateTrackWork work(ptsl_, *windowOps_, *automator_, workstationGate_);
  Outcome result;

  // 1-2. The session as it stands, and its names before any copy exists.
  const auto tracks =
      Records::trackListWithRetry(*ptsl_, automator_->sleeper(), kGroupListAttempts, kGroupListDelayMs, stop);
  if (!tracks) {
    result.warnings.push_back(MatchWarnings::unreadable(group.tracks.size()));
    return result;
  }
  // Two views of the same reading: byName finds an import's type and width, and present fixes the
  // names that existed before the duplication, so that the copies can be told apart later. It must
  // therefore be filled before the Duplicate gesture. Of several tracks with one name, byName
  // keeps the first.
  std::map<std::string, pt::Track, std::less<>> byName;
  std::set<std::string> present;
  for (const pt::Track& track : *tracks) {
    byName.emplace(track.name, track);
    present.insert(track.name);
  }

  // 3-4. The track to copy.
  const std::optional<pt::Track> seed = Records::seed(templateName, *tracks);
  if (!seed) {
    // This looser search only words the warning; it does not choose a track to copy. When the name
    // belongs to a track of another type, the user reads that type rather than being told that the
    // track is absent.
    const auto similar = std::find_if(tracks->begin(), tracks->end(), [&](const pt::Track& track) {
      return platform::CaseInsensitive::equal(track.name, templateName);
    });
    const std::string reason = similar == tracks->end()
                                   ? std::string("isn't in the session")
                                   : "is a " + matcherLowerLabel(similar->type) + ", not an audio track";
    Log::automation().error("templateMatch: template track '{}' {} — skipping {} track(s)", templateName, reason,
                            group.tracks.size());
    result.warnings.push_back(MatchWarnings::noSeed(templateName, reason, group.tracks));
    return result;
  }
  if (seed->name != templateName) {
    Log::automation().notice(
        "templateMatch: '{}' is a folder — duplicating its member '{}' (duplicates land inside the folder)",
        templateName, seed->name);
  }

  // 5-6. The imports that can be matched.
  std::vector<pt::Track> usable;
  // An unusable import costs only itself: it gets its own warning and the rest of the group goes
  // on. The order of the group is kept, which decides the pairing below.
  for (const std::string& name : group.tracks) {
    const auto found = byName.find(name);
    if (found == byName.end()) {
      result.warnings.push_back(MatchWarnings::missing(name));
    } else if (found->second.type != pt::TrackType::audio) {
      result.warnings.push_back(MatchWarnings::notAudio(name, found->second.type));
    } else {
      usable.push_back(found->second);
    }
  }
  // Leaves before the dialog is opened, as there would be zero copies to ask for. The warnings
  // above already explain each track.
  if (usable.empty()) return result;
  const std::vector<std::string> usableNames = matcherNamesOf(usable);
  const std::size_t wanted = usable.size();

  // 7. One Duplicate gesture for every copy.
  try {
    // The dialog is driven once with the full count, so three usable imports ask for three copies
    // in one gesture.
    ProToolsTrackDuplication(ptsl_, *windowOps_, *automator_, workstationGate_)
        .duplicate(seed->name, static_cast<int>(wanted), stop);
  } catch (...) {
    Log::automation().error("templateMatch: duplicating '{}' ×{} failed: {}", seed->name, wanted,
                            varda::protools::describeError(std::current_exception()));
    result.warnings.push_back(MatchWarnings::duplicateFailed(templateName, usableNames));
    return result;
  }

  // 8-11. The copies, checked.
  const auto after =
      Records::trackListWithRetry(*ptsl_, automator_->sleeper(), kGroupListAttempts, kGroupListDelayMs, stop);
  // Without a second reading the copies cannot be told from the session's own tracks, so nothing
  // is deleted and the user is asked to look for extras.
  if (!after) {
    result.warnings.push_back(MatchWarnings::unreadableAfter(templateName));
    return result;
  }
  // A copy is recognized by a name that is not in the earlier reading.
  const std::vector<pt::Track> copies = ProToolsTemplateTrackWork::fresh(*after, present);
  const std::vector<std::string> copyNames = matcherNamesOf(copies);
  // Pairing below goes by index and needs exactly one copy per import. If 3 were wanted and 2
  // appeared, copies[2] would be read past the end, so the whole group is undone instead of partly
  // matched.
  if (copies.size() != wanted) {
    Log::automation().error("templateMatch: asked for {} duplicate(s) of '{}', got {} [{}] — undoing", wanted,
                            seed->name, copies.size(), Records::logList(copyNames));
    work.deleteQuietly(copyNames, stop);
    result.warnings.push_back(MatchWarnings::wrongCount(copies.size(), seed->name, wanted, usableNames));
    return result;
  }
  // One copy of another type rejects the whole group; no clips have moved yet, so the imports need
  // no repair.
  if (std::any_of(copies.begin(), copies.end(),
                  [](const pt::Track& copy) { return copy.type != pt::TrackType::audio; })) {
    work.deleteQuietly(copyNames, stop);
    result.warnings.push_back(MatchWarnings::copiesNotAudio(seed->name, usableNames));
    return result;
  }
  Log::automation().notice("templateMatch: '{}' ×{} → [{}]", seed->name, wanted, Records::logList(copyNames));

  // 13-17. Pairs, and the widths they need.
  std::vector<Pair> pairs;
  // The copies come from the same seed and are interchangeable, so the first import takes the
  // first copy and so on. The equal counts were established above.
  for (std::size_t i = 0; i < wanted; ++i) pairs.push_back(Pair{.incoming = usable[i], .duplicate = copies[i]});
  // The plan mixes two kinds of names: toMono and toStereo list copies, which are what gets
  // converted, while unreadable lists imports. The lookups below compare against pair.duplicate or
  // pair.incoming accordingly.
  const Records::WidthPlan plan = Records::widthPlan(pairs, seed->format);
  const bool seedWidthKnown = seed->format == pt::TrackFormat::mono || seed->format == pt::TrackFormat::stereo;
  // A seed that is neither mono nor stereo gives no width to convert from. The pairs are kept and
  // their clips still move; the warning lists only the imports whose own width is mono or stereo,
  // since only those can be checked against an intention.
  if (!seedWidthKnown) {
    std::vector<std::string> known;
    for (const Pair& pair : pairs) {
      if (pair.incoming.format == pt::TrackFormat::mono || pair.incoming.format == pt::TrackFormat::stereo) {
        known.push_back(pair.incoming.name);
      }
    }
    if (!known.empty()) {
      Log::automation().error("templateMatch: '{}' reports width {} — no width conversion for this group", seed->name,
                              matcherWidthLabel(seed->format));
      result.warnings.push_back(MatchWarnings::seedWidthUnknown(seed->name, known));
    }
  } else {
    // Takes the chosen pairs out of the work list and deletes their copies, so the move loop never
    // sees them and the imports stay as they are. It returns the import names because the warnings
    // speak of the user's tracks, not of the copies.
    const auto dropPairs = [&](const auto& leaves) {
      std::vector<std::string> imports;
      std::vector<std::string> dropped;
      std::vector<Pair> kept;
      for (Pair& pair : pairs) {
        if (leaves(pair)) {
          imports.push_back(pair.incoming.name);
          dropped.push_back(pair.duplicate.name);
        } else {
          kept.push_back(std::move(pair));
        }
      }
      pairs = std::move(kept);
      work.deleteQuietly(dropped, stop);
      return imports;
    };
    for (const auto& [names, format] : {std::pair{plan.toMono, pt::TrackFormat::mono},
                                        std::pair{plan.toStereo, pt::TrackFormat::stereo}}) {
      if (names.empty()) continue;
      const std::set<std::string> converted = work.convert(names, format, stop);
      std::vector<std::string> failures;
      // Whatever convert() does not return counts as failed, so a partial conversion loses only
      // the pairs concerned. If two of three copies became mono, the third pair is dropped and the
      // other two go on.
      std::copy_if(names.begin(), names.end(), std::back_inserter(failures),
                   [&](const std::string& name) { return !converted.contains(name); });
      if (failures.empty()) continue;
      Log::automation().error("templateMatch: {} duplicate(s) not converted to {} [{}]", failures.size(),
                              ProToolsTemplateTrackWork::widthTitle(format), Records::logList(failures));
      const std::vector<std::string> imports = dropPairs([&](const Pair& pair) {
        return std::find(failures.begin(), failures.end(), pair.duplicate.name) != failures.end();
      });
      result.warnings.push_back(MatchWarnings::notConverted(imports, format));
    }
    if (!plan.unreadable.empty()) {
      // The returned names are not needed here, as the plan's list already holds the imports.
      dropPairs([&](const Pair& pair) {
        return std::find(plan.unreadable.begin(), plan.unreadable.end(), pair.incoming.name) != plan.unreadable.end();
      });
      result.warnings.push_back(MatchWarnings::widthUnreadable(plan.unreadable));
    }
  }

  // 18. Each pair: clips across, the emptied import deleted, the copy renamed.
  for (auto next = pairs.begin(); next != pairs.end(); ++next) {
    const Pair& pair = *next;
    if (stop.stop_requested()) break;
    const std::string& incoming = pair.incoming.name;
    const std::string& copy = pair.duplicate.name;
    try {
      work.moveClips(incoming, copy, stop);
    } catch (const ClipMoveError& error) {
      Log::automation().error("templateMatch: '{}' → '{}' failed: {}", incoming, copy, error.what());
      // A restored import has its clips back, so its copy is of no use and the next pair can go
      // ahead. Otherwise the copy must stay.
      if (error.restored()) {
        work.deleteQuietly({copy}, stop);
        result.warnings.push_back(MatchWarnings::moveFailed(incoming));
        continue;
      }
      // The copy may hold some of the clips; it stays for the user to look at. The clips may be
      // only on the clipboard, which the next move's Cut (or a deletion's) would replace: the
      // matching ends here.
      result.warnings.push_back(MatchWarnings::moveFailedNotRestored(incoming, copy));
      // Tells match() to start no further group, as its first Cut would replace the clips just as
      // the next pair's would.
      result.clipboardHeld = true;
      std::vector<std::string> untried;
      std::vector<std::string> unusedCopies;
      for (auto later = std::next(next); later != pairs.end(); ++later) {
        untried.push_back(later->incoming.name);
        unusedCopies.push_back(later->duplicate.name);
      }
      if (!untried.empty()) result.warnings.push_back(MatchWarnings::clipboardHeld(untried, unusedCopies));
      Log::automation().error("templateMatch: '{}' left its clips on the clipboard — {} move(s) not tried", incoming,
                              untried.size());
      // Returns instead of continuing, which also avoids the deletion of leftover copies. Pairs
      // finished earlier in the loop stay in the moved set.
      return result;
    } catch (...) {
      Log::automation().error("templateMatch: '{}' → '{}' failed: {}", incoming, copy,
                              varda::protools::describeError(std::current_exception()));
      work.deleteQuietly({copy}, stop);
      result.warnings.push_back(MatchWarnings::moveFailed(incoming));
      continue;
    }
    // Recorded as soon as the clips are across and before the tidying up: a failed deletion or
    // rename below leaves a warning, but the clips are on the template copy all the same. The set
    // holds the import's name, not the copy's.
    result.moved.insert(incoming);
    // Deletion comes before the rename because the copy is to take over the import's name. While
    // the emptied import still holds that name the rename is skipped, and the copy keeps its own.
    if (!work.deleteVerified(incoming, stop)) {
      result.warnings.push_back(MatchWarnings::notDeleted(incoming, copy));
      continue;
    }
    try {
      // The copy is addressed by its current name and takes the import's, so a track imported as
      // "Kick" is again called "Kick", now on the template's copy. A failure here costs only the
      // name.
      ptsl_->renameTargetTrack(copy, incoming);
      Log::automation().notice("templateMatch: '{}' ← '{}' (via '{}')", incoming, seed->name, copy);
    } catch (...) {
      Log::automation().error("templateMatch: rename '{}' → '{}' failed: {}", copy, incoming,
                              varda::protools::describeError(std::current_exception()));
      result.warnings.push_back(MatchWarnings::notRenamed(incoming, copy));
    }
  }
  return result;
}

}  // namespace orvin2
