// Temporary: minimal bodies for the CoreDAW declarations the session manager uses (the phase plan,
// the progress reporter and the template staging), compiled only into this test program and only
// while the helper's CoreDAW library is not built in this tree. Once that library exists, the test
// program links it instead and this file is no longer compiled (see CMakeLists.txt).
#include <algorithm>
#include <cstdio>
#include <random>

#include "Orvin2PanelDaemon/CoreDAW/ImportPhasePlan.h"
#include "Orvin2PanelDaemon/CoreDAW/ImportProgressReporter.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTemplateStaging.h"
#include "Platform/Concurrency/SteadyClock.h"

namespace orvin2 {

// Lists the deletion phase only for an organize run that has tracks to delete. The list decides
// what gets reported, because ImportProgressReporter::update() drops a phase that is not in it.
std::vector<ImportPhase> importPhasePlan(const MultiTrackImportData& data, bool isOrganize) {
  std::vector<ImportPhase> plan{ImportPhase::preparingSession, ImportPhase::connecting};
  if (isOrganize && !data.tracksToDelete.empty()) plan.push_back(ImportPhase::deletingRemovedTracks);
  return plan;
}

bool stripsSilence(const MultiTrackImportData&) { return false; }

ImportProgressReporter::ImportProgressReporter(std::vector<ImportPhase> phases, Sink sink)
    : phases_(std::move(phases)), sink_(std::move(sink)) {}

std::string ImportProgressReporter::defaultDetail(ImportPhase phase) { return std::string(title(phase)) + "…"; }

void ImportProgressReporter::begin(ImportPhase phase, std::int64_t unitsTotal) const {
  update(phase, std::nullopt, 0, unitsTotal);
}

// Turns the phase into its place in the plan, counted from 0: with the two basic phases,
// connecting is reported as 1. A phase the plan lacks, or an empty sink, makes the call do
// nothing. Without a detail the phase's default text is sent.
void ImportProgressReporter::update(ImportPhase phase, const std::optional<std::string>& detail,
                                    std::int64_t unitsDone, std::int64_t unitsTotal) const {
  const auto position = std::find(phases_.begin(), phases_.end(), phase);
  if (position == phases_.end() || !sink_) return;
  sink_(ImportProgress{phases_, position - phases_.begin(), detail.value_or(defaultDetail(phase)), unitsDone,
                       unitsTotal});
}

void ImportProgressReporter::finish() const {}

ProToolsTemplateStaging::Failure ProToolsTemplateStaging::Failure::notWritable(std::string reason) {
  return Failure(std::move(reason));
}

// The base class is built first, so its message reads the reason before the move into reason_
// takes it away.
ProToolsTemplateStaging::Failure::Failure(std::string reason)
    : std::runtime_error("Couldn’t write into Pro Tools’ Session Templates folder: " + reason),
      reason_(std::move(reason)) {}

std::filesystem::path ProToolsTemplateStaging::defaultTemplatesRoot() {
  // When HOME is not set, the path starts at the root folder.
  return std::filesystem::path(std::getenv("HOME") ? std::getenv("HOME") : "/") / "Documents" / "Pro Tools" /
         "Session Templates";
}

ProToolsTemplateStaging::ProToolsTemplateStaging(std::optional<std::filesystem::path> templatesRoot)
    : ProToolsTemplateStaging(std::move(templatesRoot), platform::SteadyClock::shared()) {}

ProToolsTemplateStaging::ProToolsTemplateStaging(std::optional<std::filesystem::path> templatesRoot,
                                                 const platform::Clock& clock)
    : templatesRoot_(templatesRoot.value_or(defaultTemplatesRoot())), clock_(clock) {}

// Copies the template into a group folder of its own and returns what unstage() needs to remove it
// again. The group enters ownGroups_ once the copy is in place, so a failed call leaves no entry
// behind.
ProToolsTemplateStaging::Staged ProToolsTemplateStaging::stage(const std::filesystem::path& templateFile) {
  // Room for eight hex digits and the closing zero; a random value of 42 gives "0000002a".
  char suffix[9];
  std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(std::random_device{}()));
  const std::string group = std::string(kGroupPrefix) + suffix;
  const std::filesystem::path groupURL = templatesRoot_ / group;
  // The stem drops just the last extension, so "Mix.v2.abc" is staged as "Mix.v2" plus
  // kTemplateExtension.
  const std::string name = templateFile.stem().string();
  std::error_code error;
  std::filesystem::create_directories(groupURL, error);
  if (!error) {
    std::filesystem::copy_file(templateFile, groupURL / (name + std::string(kTemplateExtension)),
                               std::filesystem::copy_options::overwrite_existing, error);
  }
  if (error) {
    // The clean-up has an error code of its own, so that the exception still tells why the folder
    // or the copy failed.
    std::error_code ignored;
    std::filesystem::remove_all(groupURL, ignored);
    throw Failure::notWritable(error.message());
  }
  // The lock covers the set of groups; the file work before it runs unlocked.
  std::lock_guard lock(mutex_);
  ownGroups_.insert(group);
  return {group, name, groupURL};
}

// Errors of the removal are ignored, and a second call for the same group finds nothing left to
// remove or erase.
void ProToolsTemplateStaging::unstage(const Staged& staged) noexcept {
  std::error_code ignored;
  std::filesystem::remove_all(staged.groupURL, ignored);
  std::lock_guard lock(mutex_);
  ownGroups_.erase(staged.group);
}

void ProToolsTemplateStaging::sweepOrphans() noexcept {}

}  // namespace orvin2
