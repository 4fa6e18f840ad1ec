// InstrumentImportPlan: the rules of an instrument import that need no workstation: the Strip
// Silence tuning by category, the audio processing of the files (level normalising on private
// copies, and copies of files whose folder the helper empties at its next start), the Import
// operation and position asked for, and the cutting of the files into groups, one per routing
// folder or template anchor.
//
// A file Pro Tools imports "without copying" stays referenced from where it is. The helper's own
// temporary folders (the normalising copies, the panel's merged stereo files) are emptied when the
// helper starts, so an Import of a file inside one of them always copies it into the session:
// operationKeepingFiles turns `add` into `copy` for such files.
//
// Static functions; the audio processing reads and writes files (the user's files only read), the
// rest is pure. Call from the job's thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsImportWork.h"
#include "Orvin2Shared/CoreUtils/ImportTempFiles.h"
#include "Orvin2Shared/Models/Import/MultiTrackImportData.h"
#include "Orvin2Shared/Models/Import/StripSilenceParams.h"
#include "VardaProToolsKit/Messaging/Import/Enums/PTSLAudioOperation.h"
#include "VardaProToolsKit/Messaging/Import/Enums/PTSLMediaLocation.h"
#include "VardaProToolsKit/Messaging/Import/TimelineLocation.h"

namespace orvin2 {

// One group of files imported together: into one routing folder or next to one template anchor
// track, or (no folder) at the job's placement.
struct GroupPlan {
  std::optional<std::string> folder;
  varda::protools::PTSLMediaLocation location = varda::protools::PTSLMediaLocation::sessionStart;
  std::optional<varda::protools::TimelineLocation> spot;
  std::vector<ImportItem> items;
};

class InstrumentImportPlan final {
 public:
  InstrumentImportPlan() = delete;

  using StripTuning = std::map<std::string, StripSilenceParams>;
  using FolderOf = std::function<std::optional<std::string>(const Instrument&)>;

  static constexpr std::string_view kNotNormalizedPrefix = "Level not normalized on '";

  // The folders whose files do not survive the helper's next start: the import temporary root and
  // the panel's stereo-merge folder. Empty paths are ignored.
  struct TransientFolders {
    std::filesystem::path importTemp;
    std::filesystem::path stereoMerge;
    // The helper's own two; a folder that cannot be had is left empty.
    static TransientFolders forHelper();
  };

  // The job's Strip Silence settings keyed by category key; of two categories with one key the
  // first in the map's order is kept.
  static StripTuning stripTuning(const CategoryNameMap<StripSilenceParams>& params);
  // The category key of a category name (ImportCategoryDefault::normalizedLabel).
  static std::string categoryKey(std::string_view type);

  // The operation the job asks for: convert, copy or add.
  static varda::protools::PTSLAudioOperation requestedOperation(ImportAudioMode mode);

  // `operation`, except that `add` becomes `copy` when any of `files` lies inside one of the
  // transient folders (compared after making both absolute and lexically normal).
  static varda::protools::PTSLAudioOperation operationKeepingFiles(varda::protools::PTSLAudioOperation operation,
                                                                   const std::vector<std::filesystem::path>& files,
                                                                   const TransientFolders& transient);
  // Whether `file` lies inside `folder` (an empty folder holds nothing).
  static bool isInside(const std::filesystem::path& file, const std::filesystem::path& folder);

  // Where the groups land on the timeline.
  struct Position {
    varda::protools::PTSLMediaLocation location = varda::protools::PTSLMediaLocation::sessionStart;
    std::optional<varda::protools::TimelineLocation> spot;
    // A marker or spot import whose text did not parse (it then imports at session start).
    bool unrecognisedSpot = false;
  };
  // From the job's `importAt` and its spot text already parsed (absent when it did not parse).
  static Position importPosition(ImportationType importAt,
                                 const std::optional<varda::protools::TimelineLocation>& parsedSpot);

  // The groups in the order their folder first appears; each keeps its files in item order. An
  // item's folder is `folderOf` (the routing folder), else `anchorOf` (the template anchor), else
  // none; all items without a folder form one group, apart from any folder of whatever name.
  static std::vector<GroupPlan> groupPlans(const std::vector<ImportItem>& items, const FolderOf& folderOf,
                                           const FolderOf& anchorOf, const Position& position);

  // Followed by the stems, each "<name> (<route>)", joined with ", ", and kOutsideFoldersSuffix.
  static constexpr std::string_view kOutsideFoldersPrefix = "No routing folder in the session takes the route of ";
  static constexpr std::string_view kOutsideFoldersSuffix = " \u2014 placed below the session\u2019s other tracks instead.";
  // The warning for the stems a job placing tracks "In Routing Folder" sends to a bus or a folder
  // (not to an output, which never feeds a folder) that `plans` leave outside every folder, those in
  // `skipped` left out; nothing when there are none or the job places its tracks otherwise.
  static std::optional<std::string> outsideFoldersWarning(const std::vector<GroupPlan>& plans,
                                                          const MultiTrackImportData& data,
                                                          const std::vector<std::string>& skipped);

  // Why the workstation could not import `file`, in words for the user: missing or unreadable,
  // empty, or a WAVE or AIFF file without samples or shorter than its header says. Nothing
  // otherwise: every other file (an M4A, say), whatever the helper's audio library makes of it, is
  // the workstation's to take or refuse.
  // Reads the file's header only.
  static std::optional<std::string> unusableStem(const std::filesystem::path& file);
  // Whether the helper's audio library opens `file` and finds audio in it.
  static bool libraryReadable(const std::filesystem::path& file);
  // "Not imported — <name> (<file name>): <reason>".
  static std::string unusableStemWarning(const Instrument& instrument, std::string_view reason);

  // A fresh copy of `file` under its own name in a new folder of `temp`; nothing (and an error
  // log line) when the folder or the copy cannot be made.
  static std::optional<std::filesystem::path> temporaryCopy(const std::filesystem::path& file,
                                                            const ImportTempFiles& temp);
  // Removes the item's normalised copy with its folder, if it has one; harmless when repeated.
  // Never fails: what cannot be removed goes with the helper's next start.
  static void discardCopy(const ImportItem& item) noexcept;

  // The audio processing of an import: one item per instrument, in order. With normalising on each
  // file is copied and the copy normalised (a failure keeps the user's file, removes the copy and
  // warns "Level not normalized on '<name>'"); the caller discards the copies once imported.
  // `progress` is called after each file with (done, total). Throws platform::CancellationError
  // when `stop` is requested before a file, the copies made so far removed.
  static std::vector<ImportItem> processAudio(const std::vector<Instrument>& instruments,
                                              const MultiTrackImportData& data, const ImportTempFiles& temp,
                                              std::vector<std::string>& warnings,
                                              const std::function<void(std::int64_t, std::int64_t)>& progress,
                                              std::stop_token stop);
};

}  // namespace orvin2
