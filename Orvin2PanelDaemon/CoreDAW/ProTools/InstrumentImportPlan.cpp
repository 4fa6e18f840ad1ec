/*
 * Prepares instruments for import and decides how and where their files go in. processAudio turns
 * each instrument into an item, replacing its file with a normalised temporary copy where a
 * ceiling is set. The other functions choose the audio operation and the timeline position, group
 * items by folder, judge whether a stem is usable and word the warnings. Temporary copies link
 * these steps: an item records its copy's folder, discardCopy deletes by that record, and
 * operationKeepingFiles keeps the session from referring to files in temporary folders.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/InstrumentImportPlan.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <fstream>
#include <set>
#include <system_error>

#include <fmt/format.h>

#include "Orvin2PanelDaemon/CoreAudio/AudioNormalizer.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/StemDataCheck.h"
#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2Shared/Models/Import/ImportCategoryDefault.h"
#include "Orvin2Shared/ProTools/StereoMergeFolder.h"
#include "Platform/AudioFile/AudioFileReader.h"
#include "Platform/Concurrency/CancellationError.h"

namespace orvin2 {

using varda::protools::PTSLAudioOperation;
using varda::protools::PTSLMediaLocation;

namespace {

std::string stripJoinSorted(const std::set<std::string>& names) { return fmt::format("{}", fmt::join(names, " | ")); }

}  // namespace

// Each root is looked up in its own try block, so one failure leaves just that path empty.
// isInside answers false for an empty folder, which switches off the check for that root alone.
InstrumentImportPlan::TransientFolders InstrumentImportPlan::TransientFolders::forHelper() {
  TransientFolders folders;
  try {
    folders.importTemp = ImportTempFiles::forHelper().root();
  } catch (const std::exception&) {
  }
  try {
    folders.stereoMerge = StereoMergeFolder::root();
  } catch (const std::exception&) {
  }
  return folders;
}

// Settings and instruments must both pass through this function before they are compared; a raw
// label on one side could miss its match.
std::string InstrumentImportPlan::categoryKey(std::string_view type) {
  return ImportCategoryDefault::normalizedLabel(type);
}

InstrumentImportPlan::StripTuning InstrumentImportPlan::stripTuning(const CategoryNameMap<StripSilenceParams>& params) {
  StripTuning tuning;
  // emplace keeps the first entry, so when two category names normalise to the same key the
  // settings met later are ignored.
  for (const auto& [category, settings] : params) tuning.emplace(categoryKey(category), settings);
  return tuning;
}

PTSLAudioOperation InstrumentImportPlan::requestedOperation(ImportAudioMode mode) {
  switch (mode) {
    case ImportAudioMode::copyAndConvert: return PTSLAudioOperation::convert;
    case ImportAudioMode::copy: return PTSLAudioOperation::copy;
    case ImportAudioMode::addWithoutCopying: return PTSLAudioOperation::add;
  }
  // Reached only by a value outside the enumeration; copying is the fallback.
  return PTSLAudioOperation::copy;
}

bool InstrumentImportPlan::isInside(const std::filesystem::path& file, const std::filesystem::path& folder) {
  if (folder.empty() || file.empty()) return false;
  std::error_code error;
  auto normal = [&](const std::filesystem::path& p) {
    auto absolute = std::filesystem::absolute(p, error);
    if (error) absolute = p;
    // Resolve what exists (symbolic links to or inside the folder), keep the rest as written.
    auto resolved = std::filesystem::weakly_canonical(absolute, error);
    // If resolving fails, the absolute path is used unresolved, so the test still gives an answer
    // instead of throwing.
    return (error ? absolute : resolved).lexically_normal();
  };
  const auto relative = normal(file).lexically_relative(normal(folder));
  return !relative.empty() && relative != "." && *relative.begin() != "..";
}

// An add refers to the file where it lies, so a temporary file deleted later would take the
// session's audio with it. One such file among `files` turns the operation into a copy for the
// whole list; convert and copy pass through unchanged.
PTSLAudioOperation InstrumentImportPlan::operationKeepingFiles(PTSLAudioOperation operation,
                                                               const std::vector<std::filesystem::path>& files,
                                                               const TransientFolders& transient) {
  if (operation != PTSLAudioOperation::add) return operation;
  const bool transientFile = std::any_of(files.begin(), files.end(), [&](const std::filesystem::path& file) {
    return isInside(file, transient.importTemp) || isInside(file, transient.stereoMerge);
  });
  return transientFile ? PTSLAudioOperation::copy : operation;
}

// The last field of the result is true only when a marker or spot was asked for but no location
// could be parsed, and the session start is used instead. Callers can tell that fallback from a
// session start the user chose.
InstrumentImportPlan::Position InstrumentImportPlan::importPosition(
    ImportationType importAt, const std::optional<varda::protools::TimelineLocation>& parsedSpot) {
  switch (importAt) {
    case ImportationType::sessionStart: return {PTSLMediaLocation::sessionStart, std::nullopt, false};
    case ImportationType::selection: return {PTSLMediaLocation::selection, std::nullopt, false};
    case ImportationType::marker:
    case ImportationType::spot:
      if (parsedSpot) return {PTSLMediaLocation::spot, parsedSpot, false};
      return {PTSLMediaLocation::sessionStart, std::nullopt, true};
  }
  return {};
}

// Groups items by folder, keeping the order in which folders first appear and the item order
// within each. Items for A, no folder, A give two plans: A with the first and third item, then the
// folderless one with the second. Every plan gets the same position.
std::vector<GroupPlan> InstrumentImportPlan::groupPlans(const std::vector<ImportItem>& items, const FolderOf& folderOf,
                                                        const FolderOf& anchorOf, const Position& position) {
  // Keyed by the optional folder itself: "no folder" is a key no folder name can spell.
  std::vector<GroupPlan> plans;
  for (const auto& item : items) {
    std::optional<std::string> folder = folderOf ? folderOf(item.instrument) : std::nullopt;
    // The anchor is consulted only when the first lookup gives no folder, so a real folder takes
    // precedence. Either callback may be empty.
    if (!folder && anchorOf) folder = anchorOf(item.instrument);
    auto plan = std::find_if(plans.begin(), plans.end(), [&](const GroupPlan& p) { return p.folder == folder; });
    if (plan == plans.end()) {
      plans.push_back(GroupPlan{folder, position.location, position.spot, {}});
      // push_back may reallocate the vector, so the iterator is taken anew.
      plan = std::prev(plans.end());
    }
    plan->items.push_back(item);
  }
  return plans;
}

// Returns the reason a file cannot be imported, or nothing when it passes. Cheap file system
// checks run first, and the audio data is examined only for a non-empty file that opened.
std::optional<std::string> InstrumentImportPlan::unusableStem(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return "the file is missing or can't be read";
  const auto size = std::filesystem::file_size(file, error);
  std::ifstream in(file, std::ios::binary);
  // This check must precede any use of `size`, because file_size returns the largest possible
  // value on error, which would pass the empty test.
  if (error || !in) return "the file is missing or can't be read";
  if (size == 0) return "the file is empty";
  switch (stemDataFault(in, size)) {
    case StemDataFault::truncated:
      return "the file is shorter than its header says — it may be damaged or still being copied";
    case StemDataFault::noSamples: return "the file holds no audio";
    case StemDataFault::none: break;
  }
  return std::nullopt;
}

// A file that opens but reports zero frames counts as unreadable, the same as one whose reader
// throws.
bool InstrumentImportPlan::libraryReadable(const std::filesystem::path& file) {
  try {
    return platform::AudioFileReader(file).info().frames > 0;
  } catch (const std::exception&) {
    return false;
  }
}

// Lists tracks with a named route, other than a plain output, that still landed in a plan without
// a folder. The warning applies only when tracks are to be placed in routing folders and both
// routing and moving are on.
std::optional<std::string> InstrumentImportPlan::outsideFoldersWarning(const std::vector<GroupPlan>& plans,
                                                                      const MultiTrackImportData& data,
                                                                      const std::vector<std::string>& skipped) {
  if (data.placeTracks != PlaceTracksType::inRoutingFolder || !data.routing || !data.moveTracks) return std::nullopt;
  std::vector<std::string> outside;
  for (const auto& plan : plans) {
    if (plan.folder) continue;
    for (const auto& item : plan.items) {
      const auto& route = item.instrument.outputRoute;
      if (!route || route->type == RouteOutputType::output) continue;
      // Instruments that got no track are left out. The match is by name, so instruments sharing a
      // skipped name are left out together.
      if (std::find(skipped.begin(), skipped.end(), item.instrument.name) != skipped.end()) continue;
      const std::string name = RouteOutput::scrubbedName(route->name);
      if (!name.empty()) outside.push_back(fmt::format("{} ({})", item.instrument.name, name));
    }
  }
  if (outside.empty()) return std::nullopt;
  return fmt::format("{}{}{}", kOutsideFoldersPrefix, fmt::join(outside, ", "), kOutsideFoldersSuffix);
}

std::string InstrumentImportPlan::unusableStemWarning(const Instrument& instrument, std::string_view reason) {
  return fmt::format("Not imported — {} ({}): {}", instrument.name,
                     std::filesystem::path(instrument.filePath).filename().string(), reason);
}

std::optional<std::filesystem::path> InstrumentImportPlan::temporaryCopy(const std::filesystem::path& file,
                                                                         const ImportTempFiles& temp) {
  try {
    const auto folder = temp.directory();
    const auto copy = folder / file.filename();
    // With no copy options an existing target is an error, so an earlier file of that name is
    // never overwritten; the failure ends in the handler below.
    std::filesystem::copy_file(file, copy, std::filesystem::copy_options::none);
    // The copy is ours to rewrite, whatever the user's file allows.
    std::filesystem::permissions(copy, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    return copy;
  } catch (const std::exception&) {
    Log::automation().error("AudioNormalize: could not copy '{}' for normalization — skipping",
                            file.filename().string());
    return std::nullopt;
  }
}

void InstrumentImportPlan::discardCopy(const ImportItem& item) noexcept {
  // An empty copyFolder means the item still points at the user's own file, and nothing is
  // deleted.
  if (item.copyFolder.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(item.copyFolder, ignored);
}

namespace {

// Normalises a copy of the item's file; the copy becomes the file to import. A copy that cannot be
// made or normalised leaves the user's file in the item, is removed, and warns.
void normalizeImportItem(ImportItem& item, float ceilingDBFS, NormalizeMode mode, const ImportTempFiles& temp,
                         std::vector<std::string>& warnings) {
  const std::string warning = std::string(InstrumentImportPlan::kNotNormalizedPrefix) + item.instrument.name + "'";
  const auto copy = InstrumentImportPlan::temporaryCopy(item.file, temp);
  if (!copy) {
    warnings.push_back(warning);
    return;
  }
  // Work happens on a second item, and the original is replaced only after normalisation succeeds.
  // Any failure before that leaves `item` pointing at the user's file.
  ImportItem normalised = item;
  normalised.file = *copy;
  normalised.copyFolder = copy->parent_path();
  try {
    AudioNormalizer::run(*copy, true, ceilingDBFS, mode);
    item = std::move(normalised);
    return;
  } catch (const CoreError& e) {
    Log::automation().error("normalize failed for '{}': {}", item.instrument.name, e.what());
  } catch (const std::exception& e) {
    const auto wrapped =
        CoreError::automationFailed(fmt::format("AudioNormalizer '{}': {}", copy->filename().string(), e.what()));
    Log::automation().error("normalize failed for '{}': {}", item.instrument.name, wrapped.what());
  }
  // Both handlers fall through to here, so a failed normalisation costs one warning and the
  // temporary folder, not the import of the track.
  warnings.push_back(warning);
  InstrumentImportPlan::discardCopy(normalised);
}

}  // namespace

// Returns one item per instrument in the same order, including those whose normalisation failed.
// Strip silence is not applied here: the tuning serves only to log which categories will or will
// not be stripped.
std::vector<ImportItem> InstrumentImportPlan::processAudio(
    const std::vector<Instrument>& instruments, const MultiTrackImportData& data, const ImportTempFiles& temp,
    std::vector<std::string>& warnings, const std::function<void(std::int64_t, std::int64_t)>& progress,
    std::stop_token stop) {
  const auto tuning = stripTuning(data.stripSilenceParams);
  if (tuning.empty()) {
    Log::automation().notice("strip silence: no category has the toggle on — nothing will be stripped");
  } else {
    std::set<std::string> configured;
    for (const auto& [key, params] : tuning) configured.insert(key);
    std::set<std::string> categories;
    for (const auto& instrument : instruments) categories.insert(categoryKey(instrument.type));
    Log::automation().notice("strip silence: on for [{}]; these tracks are [{}]", stripJoinSorted(configured),
                             stripJoinSorted(categories));
    std::set<std::string> unstripped;
    for (const auto& category : categories) {
      if (!tuning.contains(category)) unstripped.insert(category);
    }
    if (!unstripped.empty()) {
      // Counts tracks, not categories: three instruments in one unstripped category add 3 here but
      // a single name to the list.
      const auto count = std::count_if(instruments.begin(), instruments.end(), [&](const Instrument& instrument) {
        return unstripped.contains(categoryKey(instrument.type));
      });
      Log::automation().notice(
          "strip silence: {} track(s) are in categories with the strip off or not in Settings — not stripped [{}]",
          count, stripJoinSorted(unstripped));
    }
  }

  const auto started = std::chrono::steady_clock::now();
  const auto total = static_cast<std::int64_t>(instruments.size());
  std::int64_t matchedStrip = 0;
  std::vector<ImportItem> items;
  items.reserve(instruments.size());
  try {
    for (std::int64_t i = 0; i < total; ++i) {
      // Cancellation is checked between files, so a file already being processed is finished
      // first.
      platform::checkCancellation(stop);
      const auto& instrument = instruments[static_cast<std::size_t>(i)];
      ImportItem item{instrument, std::filesystem::path(instrument.filePath)};
      if (!tuning.empty() && tuning.contains(categoryKey(instrument.type))) ++matchedStrip;
      if (data.normalizeCeilingDBFS) {
        normalizeImportItem(item, *data.normalizeCeilingDBFS, data.normalizeMode, temp, warnings);
      }
      // Tested after normalisation, so the answer concerns the file that will be imported, which
      // may be the copy.
      item.libraryReadable = libraryReadable(item.file);
      items.push_back(std::move(item));
      if (progress) progress(i + 1, total);
    }
  } catch (...) {
    // Cancellation and errors alike, including one thrown by `progress`, remove the copies of the
    // items collected so far. After a normal return the caller owns those copies and must discard
    // them.
    for (auto& item : items) discardCopy(item);
    throw;
  }
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  Log::automation().notice("import: audio processing for {} file(s) took {}ms", total, elapsed);
  // Settings that match no track at all are logged as an error, since the user asked for stripping
  // and none will happen. The raw instrument types are printed here, not their normalised keys, so
  // the log shows the labels as they arrived.
  if (!tuning.empty() && matchedStrip == 0) {
    std::set<std::string> configured;
    for (const auto& [key, params] : tuning) configured.insert(key);
    std::set<std::string> types;
    for (const auto& instrument : instruments) types.insert(instrument.type);
    Log::automation().error("strip silence: {} category(ies) configured [{}] but NONE matched; track categories were [{}]",
                            tuning.size(), stripJoinSorted(configured), stripJoinSorted(types));
  }
  return items;
}

}  // namespace orvin2
