/*
 * Two phases of a job are driven here over one shared job context. The template phase only
 * translates: it turns the matches into requests, hands them to a ProToolsTemplateTrackMatcher and
 * copies its warnings and moved names back. The preset phase holds its own control flow: swaps
 * become groups, each group goes through a bounded retry loop, and notices are cleared after it.
 * Failures end up as strings in the caller's warnings, while the returned set grows only after a
 * recall has succeeded.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTemplateSwaps.h"

#include <chrono>
#include <exception>
#include <filesystem>
#include <map>
#include <utility>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTemplateTrackMatcher.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackPresetRecall.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Text/Joined.h"

namespace orvin2 {
namespace {

// The closing parenthesis belongs to this text, so a caller must open it: "Matching template
// tracks (" plus progressCount(2, 5) gives "Matching template tracks (2 of 5)…".
std::string progressCount(std::size_t done, std::size_t total) {
  return std::to_string(done) + " of " + std::to_string(total) + ")\u2026";
}

// Runs `step` (window operations of a job step of its own) under the workstation gate, when there
// is one.
template <class Step>
auto underGate(WorkstationGate* gate, std::stop_token stop, Step step) {
  // The ticket lives until the function returns, so the gate stays held while the step runs and
  // its result is formed. A null gate runs the step straight away.
  std::optional<WorkstationGate::Ticket> ticket;
  if (gate) ticket.emplace(gate->acquire(stop));
  return step();
}

}  // namespace

ProToolsTemplateSwaps::ProToolsTemplateSwaps(ProToolsJobContext context) : context_(std::move(context)) {}

std::vector<ProToolsTemplateSwaps::PresetGroup> ProToolsTemplateSwaps::presetGroups(
    const std::vector<TemplatePresetSwap>& swaps) {
  std::vector<PresetGroup> groups;
  std::map<std::string, std::size_t> position;
  for (const TemplatePresetSwap& swap : swaps) {
    // The proposed index is the position a new group would get, and emplace ignores it for a
    // preset already seen. Swaps A/t1, B/t2, A/t3 give A index 0 and B index 1; the third proposes
    // 2 but finds 0, so the groups are A [t1, t3] and B [t2].
    const auto [found, added] = position.emplace(swap.preset, groups.size());
    if (added) groups.push_back({swap.preset, {}});
    groups[found->second].tracks.push_back(swap.track);
  }
  return groups;
}

std::string ProToolsTemplateSwaps::recallFailedWarning(const PresetGroup& group) {
  return "Track preset: '" + group.preset + "' couldn't be recalled \u2014 " + platform::joined(group.tracks, ", ") +
         " routed to their buses instead";
}

std::string ProToolsTemplateSwaps::noticeWarning(const std::string& title, const std::string& preset) {
  return "Pro Tools reported \u201C" + title + "\u201D while recalling \u2018" + preset + "\u2019 \u2014 dismissed";
}

std::set<std::string> ProToolsTemplateSwaps::matchTemplateTracks(const std::vector<TemplateTrackMatch>& matches,
                                                                 const ImportProgressReporter& reporter,
                                                                 std::vector<std::string>& warnings,
                                                                 std::stop_token stop) const {
  // The phase begins even with nothing to do, with a total of 0, before the early return.
  reporter.begin(ImportPhase::matchingTemplateTracks, static_cast<std::int64_t>(matches.size()));
  if (matches.empty()) return {};

  std::vector<ProToolsTemplateTrackMatcher::Request> requests;
  std::set<std::string> templates;
  for (const TemplateTrackMatch& match : matches) {
    requests.push_back({match.track, match.templateName});
    templates.insert(match.templateName);
  }
  Log::automation().notice("templateMatch: {} track(s) to move onto duplicates of {} template track(s)",
                           matches.size(), templates.size());

  // Declared outside the expression below so that a gate made here lives until the matcher, which
  // keeps a pointer to it, is done.
  std::optional<ProToolsLanguageGate> ownLanguageGate;
  ProToolsLanguageGate& languageGate =
      context_.languageGate ? *context_.languageGate : ownLanguageGate.emplace(context_.automator);
  const ProToolsTemplateTrackMatcher matcher(context_.ptsl, context_.windowOps, context_.automator, languageGate,
                                             context_.workstationGate);
  auto outcome = matcher.match(
      requests,
      [&](int done, int total) {
        reporter.update(ImportPhase::matchingTemplateTracks,
                        "Matching template tracks (" + progressCount(static_cast<std::size_t>(done),
                                                                     static_cast<std::size_t>(total)),
                        done, total);
      },
      stop);
  warnings.insert(warnings.end(), outcome.warnings.begin(), outcome.warnings.end());
  // The move is spelled out because a member of a local is not moved implicitly on return; without
  // it the set would be copied.
  return std::move(outcome.moved);
}

std::set<std::string> ProToolsTemplateSwaps::applyTemplatePresetSwaps(const std::vector<TemplatePresetSwap>& swaps,
                                                                      const std::optional<std::string>& presetsFolder,
                                                                      const ImportProgressReporter& reporter,
                                                                      std::vector<std::string>& warnings,
                                                                      std::stop_token stop) const {
  const auto total = static_cast<std::int64_t>(swaps.size());
  reporter.begin(ImportPhase::recallingTrackPresets, total);
  if (swaps.empty()) return {};

  const ProToolsTrackPresetRecall recaller({
      .ptsl = context_.ptsl,
      .windowOps = context_.windowOps,
      .automator = context_.automator,
      .searchFolder = presetsFolder ? std::filesystem::path(*presetsFolder) : ProToolsTrackPresetRecall::defaultUserFolder(),
      .workstationGate = context_.workstationGate,
  });
  const std::vector<PresetGroup> groups = presetGroups(swaps);
  Log::automation().notice("trackPreset: recalling {} preset(s) onto {} track(s)", groups.size(), swaps.size());

  std::set<std::string> recalled;
  std::int64_t handled = 0;
  try {
    for (const PresetGroup& group : groups) {
      // A stopped job drives nothing more; the run ends as cancelled after this phase.
      if (stop.stop_requested()) break;
      const std::int64_t before = handled;
      // Counted before the recall, so the label includes the group being worked on while the
      // position stays at what is behind it. With groups of 2 and 3 tracks, the second shows "5 of
      // 5" at position 2 of 5. Failed groups count too: this is progress, not success.
      handled += static_cast<std::int64_t>(group.tracks.size());
      reporter.update(ImportPhase::recallingTrackPresets,
                      "Recalling '" + group.preset + "' (" +
                          progressCount(static_cast<std::size_t>(handled), static_cast<std::size_t>(total)),
                      before, total);

      for (int attempt = 1; attempt <= kRecallAttempts; ++attempt) {
        try {
          recaller.recall(group.preset, group.tracks, stop);
          // Reached only when recall() returned, so a group that threw contributes no names.
          recalled.insert(group.tracks.begin(), group.tracks.end());
          break;
        } catch (const platform::CancellationError&) {
          // Caught ahead of the general handler so that a stop leaves the loop at once instead of
          // being logged as a failed attempt and retried.
          throw;
        } catch (const std::exception& error) {
          Log::automation().error("trackPreset: '{}' attempt {}/{} → [{}] failed: {}", group.preset, attempt,
                                  kRecallAttempts, platform::joined(group.tracks, " | "), error.what());
        }
        // With two attempts, the first failure falls through to the recovery below and the second
        // ends here, before any further pause.
        if (attempt == kRecallAttempts) {
          warnings.push_back(recallFailedWarning(group));
          break;
        }
        // Between attempts: close what the workstation raised, let it settle, try once more.
        if (stop.stop_requested()) throw platform::CancellationError();
        underGate(context_.workstationGate, stop, [&] {
          if (auto app = context_.automator.ax().application()) context_.automator.ax().dismissAcknowledgementDialogs(*app);
        });
        // The pause runs without a ticket, so the gate is not held for those 800 ms; the settle
        // wait then takes a new one.
        context_.automator.sleeper().sleepFor(std::chrono::milliseconds(kRetryPauseMs), stop);
        underGate(context_.workstationGate, stop, [&] { context_.windowOps.awaitQuiescence(kRetrySettleMs, stop); });
      }

      // Runs after success and after final failure alike. The return type is written out because
      // the empty braces give the lambda nothing to deduce from.
      const auto titles = underGate(context_.workstationGate, stop, [&]() -> std::vector<std::string> {
        if (auto app = context_.automator.ax().application()) return context_.automator.ax().dismissAcknowledgementDialogs(*app);
        return {};
      });
      for (const std::string& title : titles) warnings.push_back(noticeWarning(title, group.preset));
      reporter.update(ImportPhase::recallingTrackPresets,
                      "Recalling track presets (" +
                          progressCount(static_cast<std::size_t>(handled), static_cast<std::size_t>(total)),
                      handled, total);
    }
  } catch (const platform::CancellationError&) {
    // Cancellation ends here rather than reaching the caller, so groups recalled before the stop
    // are still returned and the routing pass can leave them alone.
    Log::automation().notice("trackPreset: stopped — {} track(s) recalled, the rest left as imported", recalled.size());
  }
  return recalled;
}

}  // namespace orvin2
