// ProToolsExportRun: one export run over the open session, built per job by ProToolsAutomation.
//
// Set-up: the session info, the session's bounce folder and the final folder (ProToolsBounceFolders),
// both created; the format list; the track list; then only the session
// facts some print needs (ExportRunPredicates), in this order: the live outputs, the memory
// locations, the timeline bounds with the session clock, the solo routing. A fact that cannot be
// read is left empty (the bounds' failure logged once); only the session-info and track-list reads
// end the run. A final folder that is not a folder, or that cannot be written to, ends the run
// before anything is bounced (CoreError::invalidState with kFolderNotAFolder or
// kFolderNotWritable): every bounce would otherwise be made only to fail at delivery.
//
// Then every print of the print list (the job's prints, then "Master" when asked for), each
// through its stages: formats, range (markers, stored times or the timeline bounds, both ends
// brought into one notation; on a host before 2025.6 a range left in two notations skips the
// print), mix source (PrintSourcePlanning::sources, else the session default
// source), scope and missing tracks, solo isolation with climbing and the category-bus capture,
// then for every format its bounce units (a print bounced track by track makes one file per track
// that makes sound, never one of a folder beside its members', and none of an audio track without
// a clip, which its outcome names: PrintSourcePlanning::trackByTrack, planned at set-up so that
// the total counts only files to make; a solo unit also solos the aux inputs and folders its
// tracks' sound passes through on the way to the mix source, ProToolsSoloSources::soloPath, and a
// track whose way reaches no mix source is warned about): named (ExportFileNaming: one safe path component, free
// in both folders), reported, bounced, and on failure retried with the other source type and
// bounced from the session's main output as ExportRecovery says. Every delivered bounce is measured
// (BounceSilenceCheck): one whose files are silent while the tracks it should hear have clips in its
// range (the session's arrangement, read once when first needed) gets ExportOutcome's silent-bounce
// warning. A skipped
// print gives its reason, a warning its text, every bounce one result; progress counts every planned
// bounce exactly once.
//
// Cancellation is looked for before every bounce unit and in every bounce's error; it ends the run
// with platform::CancellationError, dropping the outcome (files already delivered stay).
//
// With a session check, the session read at set-up is the planned one, and the open session is
// checked against it before the solo-routing read (which shows hidden tracks) and, through the
// bounce request, before every isolation, bounce, re-import and put-back. Another session (or none)
// ends the run at once with CoreError::invalidState: the check's sentence, then how many of the
// planned files were delivered and which, then that nothing was done to the other session
// (stoppedText). Nothing more reaches either session; the files delivered stay, and the planned
// session's solo and mute are left to its journal record.
//
// One object per run, used on the job's thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/FormatBounceRequest.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/PlannedSessionCheck.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/PrintSourcePlanning.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsIsolatedBouncing.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/TimelineNotation.h"
#include "Orvin2PanelDaemon/Models/Export/SessionTimelineBounds.h"
#include "Orvin2Shared/Models/Export/ExportData.h"
#include "Orvin2Shared/Models/Jobs/ExportOutcome.h"
#include "Orvin2Shared/Models/Jobs/ExportProgress.h"
#include "Orvin2Shared/Models/Routes/DAWRouteDiscovery.h"
#include "Platform/Concurrency/Clock.h"
#include "VardaProToolsKit/Models/PTSLMemoryLocation.h"
#include "VardaProToolsKit/Models/SessionInfo.h"
#include "VardaProToolsKit/Models/SessionTrackImport.h"
#include "VardaProToolsKit/Protocols/PTSLClient.h"

namespace orvin2 {

class IsolationJournal;
class TrackVisibility;

class ProToolsExportRun {
 public:
  // The reason of a print that has no mix source anywhere.
  static constexpr std::string_view kNoMixSourceReason =
      "no mix source: no bus in Pro Tools' I/O Setup is mapped to an output — pick a mix source in Print settings "
      "(Pro Tools would otherwise write every output into one file)";
  // The final folder's refusals, each followed by the folder's path and "'".
  static constexpr std::string_view kFolderNotAFolder = "the export folder is not a folder: '";
  static constexpr std::string_view kFolderNotWritable = "the export folder can't be written to: '";
  // A print bounced track by track names its audio tracks without a clip, which get no file: this,
  // then the names joined by ", ".
  static constexpr std::string_view kTracksWithoutClipsNote = "no file for the track(s) without a clip: ";
  // A solo track whose way on could not be read to its end: "<track> is routed to <bus>" this, the
  // unread aux inputs and folders, then kUnreadWayEnd.
  static constexpr std::string_view kUnreadWayNote = "; its way on from there could not be read (the routes of ";
  static constexpr std::string_view kUnreadWayEnd = " are unknown) — check that it is heard in this print";
  // After the check's sentence: "<n> of <total> files was/were delivered (<files>)", or kNoneDelivered
  // "<total> files was delivered" (kOneNotDelivered for a run of one file), then kNothingDoneTo
  // "<other session>”." (a period alone when none is open).
  static constexpr std::string_view kJobName = "the export";
  static constexpr std::string_view kNoneDelivered = "None of the ";
  static constexpr std::string_view kOneNotDelivered = "Its file was not delivered";
  static constexpr std::string_view kNothingDoneTo = "; nothing was done to \u201c";

  // The failure of a run stopped by `switched` after `delivered` of `total` planned files, named
  // `files`.
  static std::string stoppedText(const PlannedSessionCheck::Switched& switched, std::int64_t delivered,
                                 std::int64_t total, const std::vector<std::string>& files);

  struct Collaborators {
    varda::protools::PTSLClient& ptsl;
    DAWRouteDiscovery& routeDiscovery;
    ProToolsIsolatedBouncing& bouncer;
    const platform::Clock& clock;
    // Shows the hidden tracks for the solo-routing read and hides them again; none: hidden aux
    // inputs and folders stay unread.
    TrackVisibility* trackVisibility = nullptr;
    // Holds the hidden tracks while they are shown, and the job's deliveries until it ends (the
    // files a run that died delivered are set aside when a print would be numbered for them).
    IsolationJournal* journal = nullptr;
    // Planned at set-up and asked before every change (see the type comment); none: never asked.
    PlannedSessionCheck* sessionCheck = nullptr;
  };

  ProToolsExportRun(Collaborators collaborators, const ExportData& data,
                    std::function<void(const ExportProgress&)> progress, std::stop_token stop);

  // The whole run; the outcome, or the errors the type comment names.
  ExportOutcome run();

  // The export's formats: its list resolved, else its one format and the MP3 twin it asks for.
  static std::vector<FormatBounceRequest> runFormats(const ExportData& data);
  // The "Master" print that follows the job's prints when the export asks for it.
  static Print masterPrint(const ExportData& data);
  // A print's range without a marker range: its stored times under timeline recall (a missing end
  // taken from the bounds), else the bounds; nothing when a needed bound is not known.
  static std::optional<BounceTimeline> storedRange(const Print& print, bool timelineRecall,
                                                   const std::optional<SessionTimelineBounds>& bounds);

 private:
  // One bounce unit: what it isolates, the rows soloed with it so that it reaches the mix source
  // and, for a print bounced track by track, its track.
  struct BounceUnit {
    std::vector<std::string> isolate;
    std::vector<std::string> path;
    std::optional<varda::protools::Track> track;
  };
  // What one print's bounces share.
  struct PrintState {
    const Print* print = nullptr;
    std::int64_t index = 0;
    // Its track-by-track files; none for a print bounced whole.
    const TrackByTrackPlan* trackByTrack = nullptr;
    std::vector<FormatBounceRequest> formats;
    std::optional<BounceTimeline> range;
    std::vector<varda::protools::ExportSource> sources;
    std::vector<varda::protools::Track> presentTracks;
    std::vector<std::string> isolation;
    bool climbed = false;
    bool capturedFromBus = false;
    // Planned bounces, and how many of them skips and missing tracks counted already.
    std::int64_t planned = 0;
    std::int64_t counted = 0;
  };
  // One bounce as it was first asked for.
  struct Attempt {
    IsolatedBounceRequest request;
    std::string formatLabel;
  };

  void setUp();
  void prepareFolders();
  void readSessionFacts();
  std::vector<FormatBounceRequest> formatsOf(const Print& print) const;
  // The files of each print bounced track by track, by its place in the print list.
  void planTrackByTrack();
  std::int64_t unitCount(std::size_t printIndex) const;
  // The session's clips, read once on first need; absent when they could not be read.
  const std::optional<std::vector<varda::protools::SessionTrackImport>>& arrangement();

  void runPrint(const Print& print, std::size_t index);
  // Each stage: false when it skipped the print.
  bool settleRange(PrintState& state);
  bool chooseMixSource(PrintState& state);
  bool settleScope(PrintState& state);
  bool isolate(PrintState& state);
  std::vector<BounceUnit> unitsOf(const PrintState& state);
  // The rows to solo beside `isolate` for a solo print; warns once per print and track of a way
  // that ends before the mix source.
  std::vector<std::string> pathOf(const PrintState& state, const std::vector<std::string>& isolate);
  // The session's tracks that make sound themselves, less `isolate`.
  std::vector<std::string> otherSourcesThan(const std::vector<std::string>& isolate) const;
  // The names of the mix sources as the bounce asks for them.
  static std::vector<std::string> sourceNames(const PrintState& state);
  // The silence check of a delivered bounce: ExportOutcome::kSilentBounceNote and the mix source
  // when its files are silent and its heard tracks have clips in the print's range.
  std::optional<std::string> silenceWarning(const PrintState& state, const Attempt& attempt);
  bool heardTracksPlayIn(const PrintState& state, const IsolatedBounceRequest& request);
  void bounceUnit(PrintState& state, const FormatBounceRequest& format, const BounceUnit& unit);
  // `name` made free in both folders (ExportFileNaming::freeFileName); a name numbered only because
  // of files a run that did not end delivered, unchanged, takes it plain once they are set aside
  // (IsolationJournal::setAsideDeadDeliveries).
  std::string freeFileName(const std::string& name) const;
  void recover(PrintState& state, const Attempt& attempt, const std::exception_ptr& firstError);
  bool tryFallback(PrintState& state, const Attempt& attempt);

  void skip(PrintState& state, const std::string& reason, bool logged = true);
  void warn(const PrintState& state, const std::string& warning);
  void recordSuccess(PrintState& state, const Attempt& attempt, const std::vector<std::string>& notes);
  void recordFailure(PrintState& state, const Attempt& attempt, const std::string& errorText);
  void report(const PrintState& state, std::string_view formatLabel);
  void logMixSourceLine(const PrintState& state) const;

  Collaborators collaborators_;
  const ExportData& data_;
  std::function<void(const ExportProgress&)> progress_;
  std::stop_token stop_;

  // Set-up.
  varda::protools::SessionInfo session_;
  std::filesystem::path sessionBounceFolder_;
  std::filesystem::path finalFolder_;
  std::vector<FormatBounceRequest> formats_;
  std::vector<varda::protools::Track> sessionTracks_;
  std::unordered_set<std::string> allTrackNames_;
  std::unordered_set<std::string> onlineTrackNames_;
  std::vector<Print> prints_;
  // By the place of a print in prints_; filled for the prints bounced track by track.
  std::vector<std::optional<TrackByTrackPlan>> trackByTrack_;
  // Session facts.
  std::vector<std::string> liveOutputs_;
  std::vector<varda::protools::PTSLMemoryLocation> memoryLocations_;
  std::optional<SessionTimelineBounds> bounds_;
  std::optional<SessionClock> sessionClock_;
  std::optional<TrackIOByName> soloRouting_;
  // The aux inputs and routing folders whose way on the solo-routing read could not see.
  std::vector<std::string> unreadHops_;
  // The session's clips, read with the timeline bounds or when a silent bounce first needs them;
  // absent when they could not be read.
  std::optional<std::vector<varda::protools::SessionTrackImport>> arrangement_;
  bool arrangementRead_ = false;
  SessionDefaultMixSource defaultSource_;
  // Accumulators.
  std::int64_t totalBounces_ = 0;
  std::int64_t completedBounces_ = 0;
  std::vector<ExportOutcome::BounceResult> results_;
  // The names of the files delivered so far, in order.
  std::vector<std::string> deliveredFiles_;
  std::vector<std::string> skippedPrints_;
  std::vector<std::string> warnings_;
  std::set<std::string> reportedWarningKeys_;
};

}  // namespace orvin2
