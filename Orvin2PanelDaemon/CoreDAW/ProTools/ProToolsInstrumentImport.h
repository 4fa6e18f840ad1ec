// ProToolsInstrumentImport: turns a job's instruments, one audio file each, into named, coloured
// tracks of the open session, and collects the follow-up work of the run's later steps.
//
// importInstruments first settles what an import that did not finish left in the session
// (ProToolsImportLeftovers: the dead run's unchanged tracks of these files removed, those the user
// changed kept and named in a warning once the new tracks are named), then processes the audio
// (InstrumentImportPlan: normalising on private copies), reads the session's palette (stored in the helper's defaults for the palette model) and format,
// picks the Import operation and position, cuts the files into groups (one per routing folder or
// template anchor, one for the rest), places the folder-less group (a temporary top anchor track,
// the session's last track, or the job's anchor track), imports the groups one by one
// (ProToolsGroupImport), puts each stem that meets an empty track of its own name onto that track
// (ProToolsTemplateTwins), and then has template matching and preset recall run on what the groups
// collected. `trackNames` receives, per instrument id, the name its track has in the session at the
// end.
//
// The top anchor track is removed on every way out once made: after the last group, and also when
// a group fails or the job is cancelled (its removal ignores the cancellation).
//
// Failures: a cancellation before a file or a group throws platform::CancellationError; a failing
// resolver, track-list read, Import call or rename ends the call with its error unchanged. What was
// appended to the run's lists stays. Nothing else throws: warnings go to `warnings`.
//
// Threads: built per job over the job's context; runs on the job's thread.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "Orvin2Shared/CoreDAW/ImportProgressReporter.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/InstrumentImportPlan.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsImportWork.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsJobContext.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsStripSilence.h"
#include "Orvin2Shared/CoreUtils/ImportTempFiles.h"
#include "Orvin2Shared/Models/Import/MultiTrackImportData.h"
#include "Orvin2Shared/Models/Jobs/RouteAssignment.h"

namespace orvin2 {

class ProToolsInstrumentImport {
 public:
  // Where processed copies go and which folders the helper empties at start. The defaults are the
  // helper's own (ImportTempFiles::forHelper, InstrumentImportPlan::TransientFolders::forHelper).
  struct Folders {
    ImportTempFiles temp;
    InstrumentImportPlan::TransientFolders transient;
    static Folders forHelper();
  };

  explicit ProToolsInstrumentImport(ProToolsJobContext context);
  ProToolsInstrumentImport(ProToolsJobContext context, Folders folders);

  // See the type comment. `templateMatchedTracks` and `presetRecalledTracks` are replaced once
  // matching and recall have run (kept as given on an early end); the other lists only grow.
  void importInstruments(const std::vector<Instrument>& instruments, const MultiTrackImportData& data,
                         const ImportProgressReporter& reporter, UsedNames& usedNames,
                         std::vector<RouteAssignment>& routeAssignments,
                         std::vector<ProToolsStripSilence::TrackParams>& stripTracks,
                         std::vector<PanTarget>& panTracks, std::set<std::string>& templateMatchedTracks,
                         std::set<std::string>& presetRecalledTracks, std::vector<std::string>& skipped,
                         std::map<std::string, std::string>& trackNames, std::vector<std::string>& warnings,
                         std::stop_token stop = {}) const;

 private:
  ProToolsJobContext context_;
  std::optional<Folders> folders_;
};

}  // namespace orvin2
