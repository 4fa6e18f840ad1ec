/*
 * Carries out one export from set-up to outcome: it reads the session, plans each print, bounces
 * each of its files and gathers results, skips and warnings. run calls setUp, readSessionFacts and
 * planTrackByTrack in that order, since each uses what the one before stored in the members;
 * runPrint then settles range, mix source, scope and isolation before any file is bounced. A
 * failed bounce is recorded and the run goes on, while a cancellation or a switched session ends
 * it. Completed counts are kept in step with the planned total, so skipped and failed bounces
 * advance the progress too.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsExportRun.h"

#include <unistd.h>

#include <algorithm>
#include <limits>
#include <system_error>
#include <utility>

#include "Orvin2PanelDaemon/CoreAudio/BounceSilenceCheck.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ExportFileNaming.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ExportFormatPlanning.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ExportRecovery.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ExportRunPredicates.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/IsolationJournal.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/MarkerRangeResolution.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsBounceFolders.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsBouncedFiles.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTimelineBoundsReader.h"
#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2Shared/ProTools/ProToolsNameMatching.h"
#include "Orvin2Shared/ProTools/ProToolsSoloSources.h"
#include "Platform/Coding/RawValueEnumeration.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Paths/FileUrl.h"
#include "Platform/Text/Joined.h"
#include "Platform/Uuid/Uuid.h"
#include "VardaProToolsKit/Session/PTSLVocabulary.h"

namespace orvin2 {
namespace {

using varda::protools::ExportSource;
using varda::protools::PTSLExportSourceType;
using varda::protools::Track;
using varda::protools::TrackType;

const platform::Logger& log() { return Log::automation(); }

// How the diagnostic line writes a source: its wire type, ":" and its name.
std::string_view wireTypeText(PTSLExportSourceType type) {
  switch (type) {
    case PTSLExportSourceType::output: return "Output";
    case PTSLExportSourceType::bus: return "Bus";
    case PTSLExportSourceType::physicalOut: return "PhysicalOut";
    case PTSLExportSourceType::renderer: return "Renderer";
  }
  // Reached only by a value outside the enumerators, which is then written like an output.
  return "Output";
}

// An active track that makes sound of its own.
bool makesSound(const Track& track) { return !track.isInactive && ProToolsSoloSources::makesSoundItself(track.type); }

// A range end in seconds from the session's start; nothing when it does not read.
std::optional<double> secondsAt(const std::string& text, const std::optional<SessionClock>& clock) {
  // The rate is the divisor below, so a clock without a positive one gives no answer. At 48000 Hz,
  // sample 96000 reads as 2.0 seconds.
  if (!clock || clock->sampleRate <= 0) return std::nullopt;
  const std::optional<std::int64_t> samples = TimelineNotation::samplePosition(text, *clock);
  if (!samples) return std::nullopt;
  return static_cast<double>(*samples) / clock->sampleRate;
}

void createFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // A folder that cannot be made is only logged here. prepareFolders judges the final folder
  // afterwards and throws if it is unusable.
  if (error && !std::filesystem::is_directory(folder)) {
    log().error("runExport: couldn't create directory '{}': {}", folder.string(), error.message());
  }
}

}  // namespace

// defaultSource_ is built from the member collaborators_, not from the parameter, which has been
// moved from by then. This needs collaborators_ to be initialised ahead of it, which goes by the
// order of declaration in the class.
ProToolsExportRun::ProToolsExportRun(Collaborators collaborators, const ExportData& data,
                                     std::function<void(const ExportProgress&)> progress, std::stop_token stop)
    : collaborators_(std::move(collaborators)),
      data_(data),
      progress_(std::move(progress)),
      stop_(std::move(stop)),
      defaultSource_(collaborators_.routeDiscovery) {}

// --- Set-up ---------------------------------------------------------------------------------------

std::vector<FormatBounceRequest> ProToolsExportRun::runFormats(const ExportData& data) {
  // A non-empty list of formats takes the place of the single format fields. Without it, the one
  // format is built from those fields and appendFormat is also told whether an MP3 is wanted.
  if (!data.multipleAudioFormats.empty()) {
    return ExportFormatPlanning::resolveFormats(data.multipleAudioFormats, data.usePrefixSampleRate,
                                                data.addToProject);
  }
  std::vector<FormatBounceRequest> formats;
  ExportFormatPlanning::appendFormat(FormatBounceRequest{.audioFormat = data.audioFormat,
                                                         .bitDepth = static_cast<int>(data.bitDepth),
                                                         .sampleRate = static_cast<int>(data.sampleRate),
                                                         .mp3Quality = data.mp3Quality,
                                                         .suffix = "",
                                                         .fileFormat = data.fileFormat,
                                                         .addToProject = data.addToProject,
                                                         .bypassEffects = false},
                                     data.includeMp3, formats);
  return formats;
}

Print ProToolsExportRun::masterPrint(const ExportData& data) {
  Print master;
  // The index is the place the master takes when setUp appends it: after three prints, numbered 0
  // to 2, it is 3.
  master.index = static_cast<std::int64_t>(data.prints.size());
  master.name = ExportData::kMasterPrintName;
  master.format = Format{.channel = Channel::stereo, .individualTracks = false};
  master.routeOutput = data.routeOutput;
  master.mode = Mode::solo;
  // The master has no tracks and does not solo, so isolate leaves it with an empty isolation list
  // and the mix plays as it stands.
  master.isSetSoloExport = false;
  return master;
}

ExportOutcome ProToolsExportRun::run() {
  // A job that ended, whatever its outcome, is no dead run: its deliveries are forgotten.
  struct EndJob {
    IsolationJournal* journal;
    ~EndJob() {
      // As a destructor this runs on a normal return and on every exception that leaves run, and
      // it copes with a run that has no journal.
      if (journal) journal->endJob();
    }
  } endJob{collaborators_.journal};
  setUp();
  // What the run means to make, until the session's facts tell the files of the prints bounced
  // track by track.
  for (const Print& print : prints_) {
    // This first figure takes every listed track as one file: 4 tracks, track by track, in 2
    // formats count as 8. It stands while the facts are read and is replaced below.
    totalBounces_ += static_cast<std::int64_t>(formatsOf(print).size()) *
                     (print.format.individualTracks ? static_cast<std::int64_t>(print.tracks.size()) : 1);
  }
  try {
    // The facts come before the planning because planTrackByTrack uses the solo routing and the
    // clips read here.
    readSessionFacts();
    planTrackByTrack();
    // The total is built again from zero with the planned file counts, before the first print
    // runs, so progress is measured against one figure through all prints.
    totalBounces_ = 0;
    for (std::size_t i = 0; i < prints_.size(); ++i) {
      totalBounces_ += static_cast<std::int64_t>(formatsOf(prints_[i]).size()) * unitCount(i);
    }
    // The index also finds the print's entry in trackByTrack_, so prints_ must not be reordered or
    // resized after planning.
    for (std::size_t i = 0; i < prints_.size(); ++i) runPrint(prints_[i], i);
  } catch (const PlannedSessionCheck::Switched& switched) {
    // Failed bounces are in results_ as well, so only entries without an error count as delivered.
    const auto delivered =
        std::count_if(results_.begin(), results_.end(), [](const ExportOutcome::BounceResult& r) { return !r.failed(); });
    log().error("export stopped: {} — {} of {} bounce(s) delivered", switched.what(), delivered, totalBounces_);
    // The outcome is not returned in this case. The error text is what tells the user which files
    // were made before the stop.
    throw CoreError::invalidState(stoppedText(switched, delivered, totalBounces_, deliveredFiles_));
  }
  ExportOutcome outcome;
  outcome.requestedBounces = totalBounces_;
  outcome.results = std::move(results_);
  outcome.skippedPrints = std::move(skippedPrints_);
  outcome.warnings = std::move(warnings_);
  outcome.outputDirectory = platform::FileUrl(finalFolder_);
  return outcome;
}

// Words the stop for the user. With 2 of 5 bounces delivered the middle part reads "2 of 5 files
// were delivered" and lists the file names in brackets; with 1 of 5 it reads "was".
std::string ProToolsExportRun::stoppedText(const PlannedSessionCheck::Switched& switched, std::int64_t delivered,
                                           std::int64_t total, const std::vector<std::string>& files) {
  std::string text = switched.sentence(kJobName) + " ";
  const std::string planned = std::to_string(total) + (total == 1 ? " file" : " files");
  if (delivered == 0) {
    text += total == 1 ? std::string(kOneNotDelivered) : std::string(kNoneDelivered) + planned + " was delivered";
  } else {
    text += std::to_string(delivered) + " of " + planned + (delivered == 1 ? " was" : " were") + " delivered";
    if (!files.empty()) text += " (" + platform::joined(files, ", ") + ")";
  }
  // The closing part names the session that is open now, so it is added only when there is one to
  // name.
  if (!switched.open()) return text + ".";
  return text + std::string(kNothingDoneTo) + *switched.open() + "\u201d.";
}

void ProToolsExportRun::setUp() {
  collaborators_.bouncer.beginRun();
  session_ = collaborators_.ptsl.sessionInfo(stop_);
  // The session just read becomes the planned one, against which later checks compare. This has to
  // precede the first check in readSessionFacts.
  if (collaborators_.sessionCheck) collaborators_.sessionCheck->plan(session_);
  prepareFolders();
  formats_ = runFormats(data_);
  sessionTracks_ = collaborators_.ptsl.getTrackList(stop_);
  // The name sets are filled once from this track list. Later steps look names up in them, so a
  // track added during the run is not seen.
  for (const Track& track : sessionTracks_) {
    allTrackNames_.insert(track.name);
    if (track.isOnline) onlineTrackNames_.insert(track.name);
  }
  prints_ = data_.prints;
  // The master goes last, matching the index masterPrint gives it.
  if (data_.includeMaster) prints_.push_back(masterPrint(data_));
}

void ProToolsExportRun::prepareFolders() {
  // Bounces are written to the session's bounce folder first and delivered to the final folder
  // afterwards; both must be settled before any file name is chosen.
  sessionBounceFolder_ = ProToolsBounceFolders::sessionBounceDirectory(session_);
  finalFolder_ = ProToolsBounceFolders::bounceDirectory(data_, session_);
  createFolder(sessionBounceFolder_);
  createFolder(finalFolder_);
  // Every bounce ends by delivering into the final folder: one that cannot take files would let
  // the run bounce every print only to fail each delivery.
  if (!std::filesystem::is_directory(finalFolder_)) {
    throw CoreError::invalidState(std::string(kFolderNotAFolder) + finalFolder_.string() + "'");
  }
  // Creating an entry in a folder takes both write and search permission, hence the two flags.
  if (::access(finalFolder_.c_str(), W_OK | X_OK) != 0) {
    throw CoreError::invalidState(std::string(kFolderNotWritable) + finalFolder_.string() + "'");
  }
}

// Reads only what the prints of this run need, each behind its own predicate, as every read costs
// a request to the workstation. A failed read of markers or timeline bounds does not end the run;
// the prints that depend on it settle that later.
void ProToolsExportRun::readSessionFacts() {
  if (ExportRunPredicates::needsLiveOutputs(data_)) {
    for (const RouteOutput& route : collaborators_.routeDiscovery.discoverRoutes(stop_)) {
      liveOutputs_.push_back(RouteOutput::scrubbedName(route.name));
    }
    // Outputs assigned on the session's tracks join the discovered routes in one pool, from which
    // mix sources are later chosen and which the log line prints.
    std::vector<std::string> outputs;
    for (const Track& track : sessionTracks_) outputs.push_back(track.output);
    for (std::string& output : ExportRunPredicates::assignedOutputs(outputs)) liveOutputs_.push_back(std::move(output));
  }
  if (ExportRunPredicates::needsMarkers(prints_)) {
    try {
      memoryLocations_ = collaborators_.ptsl.getMemoryLocations(stop_);
    } catch (const platform::CancellationError&) {
      // The catch-all below would swallow a cancellation and let the run go on, so it is passed on
      // first. The same pattern recurs around the other reads and the bounces.
      throw;
    } catch (...) {
      memoryLocations_.clear();  // every marker then fails to resolve, with its own reason
    }
  }
  if (ExportRunPredicates::needsTimelineBoundsForRun(prints_, data_)) {
    try {
      // A single reading yields bounds, clock and clips. If it throws, all three stay unset, and a
      // print without a stored range then bounces without one.
      SessionTimelineReading reading = ProToolsTimelineBoundsReader(collaborators_.ptsl).read(stop_);
      bounds_ = std::move(reading.bounds);
      sessionClock_ = std::move(reading.clock);
      arrangement_ = std::move(reading.arrangement);
    } catch (const platform::CancellationError&) {
      throw;
    } catch (...) {
      log().error("export: couldn't read the session's timeline bounds — {}",
                  ExportRecovery::errorText(std::current_exception()));
    }
    // Set after a failure as well, so that arrangement() does not repeat a read that has just
    // failed.
    arrangementRead_ = true;
  }
  if (ExportRunPredicates::needsSoloRoutingForRun(prints_, sessionTracks_)) {
    // The read shows hidden tracks for a while.
    if (collaborators_.sessionCheck) collaborators_.sessionCheck->check(stop_);
    // Kept for the whole run. An empty soloRouting_ later means that isolate and pathOf skip
    // tracing and use the track names as they are.
    soloRouting_ = PrintSourcePlanning::readSoloRouting(sessionTracks_, collaborators_.ptsl,
                                                        collaborators_.routeDiscovery, collaborators_.clock, stop_,
                                                        collaborators_.trackVisibility, collaborators_.journal);
    // Hops that could not be read make a dead end uncertain; pathOf chooses its wording by this
    // list.
    unreadHops_ = PrintSourcePlanning::unreadHops(sessionTracks_, *soloRouting_);
  }
}

std::vector<FormatBounceRequest> ProToolsExportRun::formatsOf(const Print& print) const {
  // An empty list of overrides counts as no override, so a print cannot end up with zero formats
  // by that way.
  if (print.formatOverrides && !print.formatOverrides->empty()) {
    return ExportFormatPlanning::resolveFormats(*print.formatOverrides, data_.usePrefixSampleRate, data_.addToProject);
  }
  return formats_;
}

void ProToolsExportRun::planTrackByTrack() {
  // One slot per print keeps the indexes aligned with prints_. The slot of a print bounced as a
  // whole stays empty.
  trackByTrack_.assign(prints_.size(), std::nullopt);
  for (std::size_t i = 0; i < prints_.size(); ++i) {
    const Print& print = prints_[i];
    if (!print.format.individualTracks) continue;
    const std::vector<Track> present = ProToolsNameMatching::tracksPresentInSession(print.tracks, allTrackNames_);
    // The routing is passed only for a print that solos. A mute print is planned without it.
    const TrackIOByName* io = print.isSetSoloExport && soloRouting_ ? &*soloRouting_ : nullptr;
    // The first call may read the session, when no print needed the bounds. The pointer handed on
    // below is null when the clips could not be read.
    const auto& clips = arrangement();
    TrackByTrackPlan plan = PrintSourcePlanning::trackByTrack(present, sessionTracks_, io, clips ? &*clips : nullptr);
    // The line is logged only when the plan departs from one file per present track.
    if (plan.tracks.size() != present.size()) {
      std::vector<std::string> files;
      for (const Track& track : plan.tracks) files.push_back(track.name);
      log().notice("export '{}': {} file(s) track by track [{}] from {} present track(s); without a clip: [{}]",
                   print.name, plan.tracks.size(), platform::joined(files, ", "), present.size(),
                   platform::joined(plan.withoutClips, ", "));
    }
    trackByTrack_[i] = std::move(plan);
  }
}

std::int64_t ProToolsExportRun::unitCount(std::size_t printIndex) const {
  const Print& print = prints_[printIndex];
  if (!print.format.individualTracks) return 1;
  // The missing tracks count as done without a bounce; the present ones by the files they make.
  const std::size_t present = ProToolsNameMatching::tracksPresentInSession(print.tracks, allTrackNames_).size();
  const std::size_t files = trackByTrack_[printIndex] ? trackByTrack_[printIndex]->tracks.size() : present;
  // With 5 listed tracks, 4 of them present and 3 files planned, this is 5 - 4 + 3 = 4: one
  // missing track counted as done, plus three real files. settleScope later books the missing
  // share.
  return static_cast<std::int64_t>(print.tracks.size() - present + files);
}

// Returns the session's clips, reading them on first use. Both planning and the silence check come
// through here, so the session is read at most once for them.
const std::optional<std::vector<varda::protools::SessionTrackImport>>& ProToolsExportRun::arrangement() {
  if (arrangementRead_) return arrangement_;
  // Set before the read, so a failed attempt is not repeated for every print or silent file.
  arrangementRead_ = true;
  try {
    SessionTimelineReading reading = ProToolsTimelineBoundsReader(collaborators_.ptsl).read(stop_);
    arrangement_ = std::move(reading.arrangement);
    // A clock that is already held is kept; ranges have been or will be converted with it.
    if (!sessionClock_) sessionClock_ = std::move(reading.clock);
  } catch (const platform::CancellationError&) {
    throw;
  } catch (...) {
    log().error("export: couldn't read the session's clips — {}", ExportRecovery::errorText(std::current_exception()));
  }
  return arrangement_;
}

// --- One print ------------------------------------------------------------------------------------

void ProToolsExportRun::runPrint(const Print& print, std::size_t index) {
  // The state is local to this print and gathers what the four steps below decide. It points into
  // prints_ and trackByTrack_, which stay unchanged while prints run.
  PrintState state;
  state.print = &print;
  state.index = static_cast<std::int64_t>(index);
  if (trackByTrack_[index]) state.trackByTrack = &*trackByTrack_[index];
  state.formats = formatsOf(print);
  // This is the print's share of the total. skip uses it to book whatever has not been counted
  // yet.
  state.planned = static_cast<std::int64_t>(state.formats.size()) * unitCount(index);
  // The order matters: settleScope fills presentTracks for isolate, and chooseMixSource fills the
  // sources that isolate may replace with a bus. A step that returns false has already recorded
  // the skip, so nothing more is needed here.
  if (!settleRange(state) || !chooseMixSource(state) || !settleScope(state) || !isolate(state)) return;
  if (state.trackByTrack && !state.trackByTrack->withoutClips.empty()) {
    warn(state, std::string(kTracksWithoutClipsNote) + platform::joined(state.trackByTrack->withoutClips, ", "));
  }
  // All files of one format are made before the next format starts. unitsOf runs again for each
  // format, which is why pathOf remembers the warnings it has given.
  for (const FormatBounceRequest& format : state.formats) {
    for (const BounceUnit& unit : unitsOf(state)) bounceUnit(state, format, unit);
  }
}

// Chooses a print's range. With recall on, stored ends win and a missing one is filled from the
// bounds: a stored start and no stop run to the session's end. With recall off, the stored ends
// are ignored.
std::optional<BounceTimeline> ProToolsExportRun::storedRange(const Print& print, bool timelineRecall,
                                                             const std::optional<SessionTimelineBounds>& bounds) {
  if (timelineRecall && !print.startTime.empty() && !print.stopTime.empty()) {
    return BounceTimeline{print.startTime, print.stopTime};
  }
  // Without bounds a half-stored range cannot be completed, so the print gets no range at all.
  if (!bounds) return std::nullopt;
  if (!timelineRecall) return BounceTimeline{bounds->start, bounds->end};
  return BounceTimeline{print.startTime.empty() ? bounds->start : print.startTime,
                        print.stopTime.empty() ? bounds->end : print.stopTime};
}

bool ProToolsExportRun::settleRange(PrintState& state) {
  const Print& print = *state.print;
  if (print.markerRange) {
    const MarkerRangeResolution resolution =
        MarkerRangeResolver::resolveMarkerRange(*print.markerRange, memoryLocations_, bounds_);
    if (const std::string* failure = resolution.failure()) {
      // The last argument keeps skip from writing its own log line; the reason still goes into the
      // skipped prints.
      skip(state, *failure, false);
      return false;
    }
    state.range = *resolution.range();
  } else {
    state.range = storedRange(print, data_.timelineRecall, bounds_);
  }
  // No range is a valid result: the request then carries none, and the print goes on.
  if (!state.range) return true;
  const TimelineNotation::Unified unified = TimelineNotation::inOneNotation(*state.range, sessionClock_);
  // Start and stop that cannot be brought to one notation are a reason to skip only on a host
  // without the modern tokens; on a newer host the range goes on as it is.
  if (!unified.oneNotation && !varda::protools::PTSLVocabulary::usesModernTokens(collaborators_.ptsl.hostVersion())) {
    skip(state, TimelineNotation::mixedNotationReason(*state.range));
    return false;
  }
  state.range = unified.range;
  return true;
}

bool ProToolsExportRun::chooseMixSource(PrintState& state) {
  MixSourceVerdict verdict = PrintSourcePlanning::sources(*state.print, data_, liveOutputs_);
  if (verdict.skipReason) {
    skip(state, *verdict.skipReason);
    return false;
  }
  if (verdict.sources.empty()) {
    // The default source is asked for only when the planning found none and gave no reason to
    // skip.
    std::optional<ExportSource> fallback = defaultSource_.get(stop_);
    if (!fallback) {
      skip(state, std::string(kNoMixSourceReason));  // the export's warning, if any, goes with it
      return false;
    }
    verdict.sources = {std::move(*fallback)};
  }
  state.sources = std::move(verdict.sources);
  // The warning waits until a source is certain, so a print skipped above leaves a skip entry and
  // no warning beside it.
  if (verdict.warning) warn(state, *verdict.warning);
  logMixSourceLine(state);
  return true;
}

void ProToolsExportRun::logMixSourceLine(const PrintState& state) const {
  const Print& print = *state.print;
  // A print's own route goes before the export's, which is the fallback for the log line.
  const std::optional<RouteOutput>& stored = print.routeOutput ? print.routeOutput : data_.routeOutput;
  std::vector<std::string> wire;
  for (const ExportSource& source : state.sources) {
    wire.push_back(std::string(wireTypeText(source.source_type)) + ":" + source.name);
  }
  log().notice(
      "export '{}' mix source — category:'{}' {} stored:'{}' display:'{}' type:{} wire:[{}] pool:[{}]", print.name,
      print.categories.empty() ? std::string("<none>") : print.categories.front().categoryName,
      print.routeOutput || print.inheritedSource ? "required" : "inherited", stored ? stored->name : "<none>",
      stored ? RouteOutput::scrubbedName(stored->name) : "<none>",
      stored && stored->type ? std::string(platform::rawValue(*stored->type)) : std::string("<none>"),
      platform::joined(wire, ", "), PrintSourcePlanning::poolText(liveOutputs_));
}

bool ProToolsExportRun::settleScope(PrintState& state) {
  const Print& print = *state.print;
  // Only tracks found by name in the session go on. isolate and unitsOf work from this list, not
  // from the print's own.
  state.presentTracks = ProToolsNameMatching::tracksPresentInSession(print.tracks, allTrackNames_);
  const ScopeVerdict verdict = PrintSourcePlanning::scopeVerdict(print, state.presentTracks);
  if (verdict.skipReason) {
    skip(state, *verdict.skipReason);
    return false;
  }
  if (verdict.warning) warn(state, *verdict.warning);
  const auto missing = static_cast<std::int64_t>(print.tracks.size() - state.presentTracks.size());
  if (print.format.individualTracks && missing > 0) {
    // Two missing tracks in 3 formats advance the progress by 6 at once. counted remembers these,
    // so a later skip of the same print does not book them a second time.
    const std::int64_t advance = missing * static_cast<std::int64_t>(state.formats.size());
    completedBounces_ += advance;
    state.counted += advance;
    report(state, "");
  }
  return true;
}

bool ProToolsExportRun::isolate(PrintState& state) {
  const Print& print = *state.print;
  // The plain names are the starting point, and they are also the final answer when the print
  // mutes, when no routing was read, or when its tracks need no tracing.
  for (const Track& track : state.presentTracks) state.isolation.push_back(track.name);
  if (!print.isSetSoloExport || !soloRouting_ ||
      !PrintSourcePlanning::isolatesNonSources(state.presentTracks, sessionTracks_)) {
    return true;
  }
  const ProToolsSoloSources::SoloSet set = ProToolsSoloSources::soloSources(state.isolation, sessionTracks_, *soloRouting_);
  const std::string climbedFrom = PrintSourcePlanning::climbText(state.isolation);
  // One real source is enough to go on. The soloed rows then replace the plain names, and climbed
  // tells unitsOf to trace each single track in the same way.
  if (set.sourceCount >= 1) {
    log().notice("export '{}': soloing {} row(s), {} source(s), climbed from [{}]", print.name, set.names.size(),
                 set.sourceCount, climbedFrom);
    state.isolation = set.names;
    state.climbed = true;
    return true;
  }
  // With no source found, soloing the names would print silence. A bus, if the print offers one,
  // is captured instead.
  const std::optional<ExportSource> bus = PrintSourcePlanning::fallbackBus(print, liveOutputs_);
  if (!bus) {
    skip(state, "no source track could be traced from " + climbedFrom +
                    " — it would print silence (show its folders and the I/O column in the Edit window, then try "
                    "again)");
    return false;
  }
  warn(state, "no source track reached from " + climbedFrom + " — captured " + bus->name + " with nothing soloed");
  // The emptied list means nothing is soloed, and the bus becomes the only mix source.
  // capturedFromBus then keeps recover from swapping it for the main output.
  state.isolation.clear();
  state.sources = {*bus};
  state.capturedFromBus = true;
  return true;
}

// Splits a print into the files it makes. A print bounced as a whole is one unit without a track;
// otherwise each planned track is a unit with its own isolation and path.
std::vector<ProToolsExportRun::BounceUnit> ProToolsExportRun::unitsOf(const PrintState& state) {
  if (!state.print->format.individualTracks) {
    return {BounceUnit{state.isolation, pathOf(state, state.isolation), std::nullopt}};
  }
  std::vector<BounceUnit> units;
  for (const Track& track : state.trackByTrack ? state.trackByTrack->tracks : state.presentTracks) {
    // climbed is set only when soloRouting_ holds a value, and the dereference here relies on
    // that.
    std::vector<std::string> isolate =
        state.climbed ? PrintSourcePlanning::climbingExpansion(track.name, sessionTracks_, *soloRouting_)
                      : PrintSourcePlanning::plainExpansion(track.name);
    // The path is worked out before isolate is moved into the unit on the next line; swapping the
    // two would trace an empty list.
    std::vector<std::string> path = pathOf(state, isolate);
    units.push_back(BounceUnit{std::move(isolate), std::move(path), track});
  }
  return units;
}

// Lists the active tracks that sound by themselves and are not isolated, in session order. The
// comparison is by name.
std::vector<std::string> ProToolsExportRun::otherSourcesThan(const std::vector<std::string>& isolate) const {
  const std::unordered_set<std::string> isolated(isolate.begin(), isolate.end());
  std::vector<std::string> others;
  for (const Track& track : sessionTracks_) {
    if (makesSound(track) && !isolated.contains(track.name)) others.push_back(track.name);
  }
  return others;
}

std::vector<std::string> ProToolsExportRun::sourceNames(const PrintState& state) {
  std::vector<std::string> names;
  for (const ExportSource& source : state.sources) names.push_back(source.name);
  return names;
}

std::vector<std::string> ProToolsExportRun::pathOf(const PrintState& state, const std::vector<std::string>& isolate) {
  // A mute print silences its tracks and leaves the rest of the mix as it is routed.
  if (!state.print->isSetSoloExport || !soloRouting_ || isolate.empty()) return {};
  // The path is traced from the isolated tracks towards these sources, so it has to be asked for
  // after isolate has had its chance to replace them.
  const std::vector<std::string> mixSources = sourceNames(state);
  ProToolsSoloSources::SoloPath path =
      ProToolsSoloSources::soloPath(isolate, sessionTracks_, *soloRouting_, mixSources);
  for (const ProToolsSoloSources::SoloPath::DeadEnd& deadEnd : path.deadEnds) {
    // insert reports false for a key already present. The same dead end met in a second format or
    // another file of this print is therefore not reported again.
    if (!reportedWarningKeys_.insert(state.print->effectiveName() + "|" + deadEnd.track + "|unheard").second) continue;
    // Only a way that was read to its end reaches nothing for sure.
    if (!unreadHops_.empty()) {
      warn(state, deadEnd.track + " is routed to " + deadEnd.bus + std::string(kUnreadWayNote) +
                      platform::joined(unreadHops_, ", ") + std::string(kUnreadWayEnd));
      continue;
    }
    warn(state, deadEnd.track + " is routed to " + deadEnd.bus + std::string(ExportOutcome::kUnheardTrackNote) +
                    platform::joined(mixSources, ", ") + std::string(ExportOutcome::kUnheardTrackEnd));
  }
  // names is a member of a local object, so without the move it would be copied.
  return std::move(path.names);
}

// --- One bounce -----------------------------------------------------------------------------------

std::string ProToolsExportRun::freeFileName(const std::string& name) const {
  // The name must be free in both folders, because the file is written in one and then moved to
  // the other, where a file of the same name would be replaced.
  const std::vector<std::filesystem::path> folders{sessionBounceFolder_, finalFolder_};
  std::string free = ExportFileNaming::freeFileName(name, folders);
  const std::string plain = ExportFileNaming::safeName(name);
  // The plain name is already free, or there is no journal that could tell a dead run's files from
  // the user's.
  if (free == plain || !collaborators_.journal) return free;
  // Taken in the bounce folder: numbered whatever the delivery folder holds.
  if (!ProToolsBouncedFiles::sameFolder(sessionBounceFolder_, finalFolder_) &&
      ExportFileNaming::freeFileName(name, {sessionBounceFolder_}) != plain) {
    return free;
  }
  // A non-empty answer means that files were set aside. The name is then chosen afresh, as the
  // plain one may have become free.
  if (!collaborators_.journal->setAsideDeadDeliveries(plain, finalFolder_).empty()) {
    return ExportFileNaming::freeFileName(name, folders);
  }
  // The plain name is the user's, yet the number this export would take may be held only by a dead
  // run's copy: it goes aside the same way, so that one export's files share one number.
  for (std::size_t number = 1;; ++number) {
    // If free ends in "_3", the candidates _1 and _2 are tried first and the loop returns at _3.
    // It ends only by reaching free or by setting something aside, so the numbering here must keep
    // the form that freeFileName uses.
    const std::string candidate = plain + "_" + std::to_string(number);
    if (candidate == free) return free;
    if (!collaborators_.journal->setAsideDeadDeliveries(candidate, finalFolder_).empty()) {
      return ExportFileNaming::freeFileName(name, folders);
    }
  }
}

void ProToolsExportRun::bounceUnit(PrintState& state, const FormatBounceRequest& format, const BounceUnit& unit) {
  // A stop request takes effect between files here, before the next one is named or started.
  platform::checkCancellation(stop_);
  const Print& print = *state.print;
  const std::string name = ExportFileNaming::fileName(ExportFileNaming::Parts{
      .baseFileName = data_.baseFileName,
      .unitName = ExportFileNaming::unitName(print, unit.track ? &*unit.track : nullptr),
      .fileSuffixes = data_.fileSuffixes,
      .formatSuffix = format.suffix,
      .namingStyle = data_.namingStyle});
  Attempt attempt;
  attempt.formatLabel = ExportFormatPlanning::formatLabel(format);
  report(state, attempt.formatLabel);
  if (print.isSetSoloExport && !unit.isolate.empty()) {
    log().notice("export '{}' {}: soloing [{}]{}", print.name, attempt.formatLabel, platform::joined(unit.isolate, ", "),
                 unit.path.empty() ? std::string()
                                   : " with their way to " + platform::joined(sourceNames(state), ", ") + " [" +
                                         platform::joined(unit.path, ", ") + "]");
  }

  bool forceOnline = false;
  if (unit.track) {
    // For a single track only that track's own state counts, not the rows it was expanded to. A
    // whole print goes online as soon as one isolated row is online.
    forceOnline = onlineTrackNames_.contains(unit.track->name);
  } else {
    for (const std::string& isolated : unit.isolate) forceOnline = forceOnline || onlineTrackNames_.contains(isolated);
  }
  // The request is kept in the attempt, because the retries in recover start from a copy of it and
  // change only the sources. The other sources are listed for a solo print alone; a mute print
  // sends an empty list.
  attempt.request = IsolatedBounceRequest{
      .isolate = unit.isolate,
      .path = unit.path,
      .otherSources = print.isSetSoloExport ? otherSourcesThan(unit.isolate) : std::vector<std::string>{},
      .useSolo = print.isSetSoloExport,
      .fileName = freeFileName(name),
      .sources = state.sources,
      .format = format,
      .channel = print.format.channel,
      .method = data_.method,
      .normalize = data_.normalize,
      .forceOnline = forceOnline,
      .timeline = state.range,
      .bounceDirectory = sessionBounceFolder_,
      .finalDirectory = finalFolder_,
      .importPosition = data_.addToProjectPosition,
      .sessionCheck = collaborators_.sessionCheck};
  try {
    const std::vector<std::string> notes = collaborators_.bouncer.bounce(attempt.request, stop_);
    recordSuccess(state, attempt, notes);
  } catch (const platform::CancellationError&) {
    throw;
  } catch (const PlannedSessionCheck::Switched&) {
    // A switched session must reach run, which ends the export. Recovering here would bounce from
    // the wrong session.
    throw;
  } catch (...) {
    recover(state, attempt, std::current_exception());
  }
}

// Tries to save a failed bounce in two steps, both only when the error text speaks of the mix
// source: first the same source under the other type, then the default source. If neither works,
// the first error is recorded.
void ProToolsExportRun::recover(PrintState& state, const Attempt& attempt, const std::exception_ptr& firstError) {
  const std::string firstText = ExportRecovery::errorText(firstError);
  const bool mixSourceRefused = ExportRecovery::mentionsMixSource(firstText);
  // With several sources the error does not tell which one was refused, so the type is swapped
  // only when there is exactly one.
  if (mixSourceRefused && state.sources.size() == 1) {
    IsolatedBounceRequest retry = attempt.request;
    const ExportSource& refused = state.sources.front();
    retry.sources = {ExportSource{.source_type = ExportRecovery::swappedType(refused.source_type), .name = refused.name}};
    try {
      const std::vector<std::string> notes = collaborators_.bouncer.bounce(retry, stop_);
      // The notes are recorded here, and recordSuccess gets an empty list below, so they do not
      // appear twice.
      for (const std::string& note : notes) {
        warnings_.push_back(ExportRecovery::bounceWarningLine(*state.print, attempt.formatLabel, note));
      }
      log().notice(
          "export bounce '{}': mix source '{}' refused as {} — succeeded as {} (the I/O Setup tab typed it wrong)",
          attempt.request.fileName, refused.name, ExportRecovery::typeName(refused.source_type),
          ExportRecovery::typeName(retry.sources.front().source_type));
      recordSuccess(state, attempt, {});
      return;
    } catch (const platform::CancellationError&) {
      throw;
    } catch (const PlannedSessionCheck::Switched&) {
      throw;
    } catch (...) {
      // The retry's own error is dropped: the first one stands for the bounce.
    }
  }
  const Print& print = *state.print;
  // The fallback is only for a print that takes the export's source. One with its own route or an
  // inherited source, or one captured from a bus, would otherwise deliver a different mix than was
  // chosen for it.
  const bool fallbackApplies = !state.capturedFromBus && !state.sources.empty() && !print.routeOutput &&
                               !print.inheritedSource && mixSourceRefused;
  if (fallbackApplies && tryFallback(state, attempt)) return;
  recordFailure(state, attempt, firstText);
}

// Returns false without recording anything when there is no usable default source or the second
// bounce fails, which leaves the record to recover. On true, the success is already recorded.
bool ProToolsExportRun::tryFallback(PrintState& state, const Attempt& attempt) {
  const std::optional<ExportSource> defaultSource = defaultSource_.get(stop_);
  if (!defaultSource) return false;
  // An empty result means the default offers nothing to try in place of the refused sources.
  const auto sources = ExportRecovery::mainOutputFallbackSources(*defaultSource, state.sources);
  if (!sources) return false;
  IsolatedBounceRequest fallback = attempt.request;
  fallback.sources = *sources;
  std::vector<std::string> notes;
  try {
    notes = collaborators_.bouncer.bounce(fallback, stop_);
  } catch (const platform::CancellationError&) {
    throw;
  } catch (const PlannedSessionCheck::Switched&) {
    throw;
  } catch (...) {
    return false;  // its own error is dropped: the first one is recorded
  }
  const Print& print = *state.print;
  for (const std::string& note : notes) {
    warnings_.push_back(ExportRecovery::bounceWarningLine(print, attempt.formatLabel, note));
  }
  const std::string missing = state.sources.front().name;
  const std::string description = ExportRecovery::mainOutputFallbackDescription(*defaultSource);
  log().notice("export bounce '{}': mix source '{}' not in session — bounced {} instead", attempt.request.fileName,
               missing, description);
  // The key has no track in it, so a print with 8 tracks bounced one by one warns once per format
  // instead of 8 times.
  const std::string key = print.effectiveName() + "|" + attempt.formatLabel + "|missing-mix-source";
  if (reportedWarningKeys_.insert(key).second) {
    warnings_.push_back(ExportRecovery::bounceWarningLine(
        print, attempt.formatLabel, "mix source '" + missing + "' not in the session — bounced from " + description));
  }
  recordSuccess(state, attempt, {});
  return true;
}

// --- Records --------------------------------------------------------------------------------------

void ProToolsExportRun::skip(PrintState& state, const std::string& reason, bool logged) {
  if (logged) log().notice("export '{}': {} — skipped", state.print->name, reason);
  skippedPrints_.push_back(state.print->effectiveName() + " — " + reason);
  // Only the part not yet booked is added: with 6 planned and 2 counted for missing tracks, this
  // adds 4. The total is reached even when prints are skipped.
  completedBounces_ += state.planned - state.counted;
  state.counted = state.planned;
  report(state, "");
}

void ProToolsExportRun::warn(const PrintState& state, const std::string& warning) {
  log().notice("export '{}': {}", state.print->name, warning);
  // These warnings concern the whole print and carry only its name; those about one file go
  // through bounceWarningLine with the format.
  warnings_.push_back(state.print->effectiveName() + ": " + warning);
}

void ProToolsExportRun::recordSuccess(PrintState& state, const Attempt& attempt,
                                      const std::vector<std::string>& notes) {
  for (const std::string& note : notes) {
    warnings_.push_back(ExportRecovery::bounceWarningLine(*state.print, attempt.formatLabel, note));
  }
  // The check reads the delivered files, so it has to follow the bounce. A silent file is still a
  // success and only adds a warning.
  if (const std::optional<std::string> silent = silenceWarning(state, attempt)) {
    warnings_.push_back(ExportRecovery::bounceWarningLine(*state.print, attempt.formatLabel, *silent));
  }
  // A multiple-mono bounce adds two names here but one result below, so stoppedText may list more
  // names than it counts bounces.
  for (const std::filesystem::path& file :
       ProToolsBouncedFiles::audioFiles(finalFolder_, attempt.request.fileName, attempt.request.format)) {
    deliveredFiles_.push_back(file.filename().string());
  }
  results_.push_back(ExportOutcome::BounceResult{.id = platform::Uuid::random(),
                                                 .printName = state.print->name,
                                                 .formatLabel = attempt.formatLabel,
                                                 .fileName = attempt.request.fileName,
                                                 .error = std::nullopt});
  ++completedBounces_;
  report(state, attempt.formatLabel);
}

std::optional<std::string> ProToolsExportRun::silenceWarning(const PrintState& state, const Attempt& attempt) {
  const IsolatedBounceRequest& request = attempt.request;
  const std::vector<std::filesystem::path> files =
      ProToolsBouncedFiles::audioFiles(finalFolder_, request.fileName, request.format);
  // Nothing to measure, for instance when the delivered files carry other names, gives no warning.
  if (files.empty()) return std::nullopt;
  bool silent = false;
  try {
    // A failed measurement is logged and says nothing about the bounce, which stays a success
    // without a warning.
    silent = BounceSilenceCheck::isSilent(files);
  } catch (...) {
    log().error("export bounce '{}': couldn't measure its level — {}", request.fileName,
                ExportRecovery::errorText(std::current_exception()));
    return std::nullopt;
  }
  if (!silent) return std::nullopt;
  // Silence is expected when no heard track has a clip in the range. Only silence despite such
  // clips points to the routing.
  if (!heardTracksPlayIn(state, request)) {
    log().notice("export bounce '{}': silent, and none of its tracks plays in its range", request.fileName);
    return std::nullopt;
  }
  const std::string sources = platform::joined(sourceNames(state), ", ");
  log().error("export bounce '{}': silent (no sample reaches {} dBFS) although its tracks play in its range — check "
              "the routing to {}",
              request.fileName, BounceSilenceCheck::kSilenceDbfs, sources);
  return std::string(ExportOutcome::kSilentBounceNote) + sources;
}

bool ProToolsExportRun::heardTracksPlayIn(const PrintState& state, const IsolatedBounceRequest& request) {
  // Without the clips a silent file is still worth a word.
  if (!arrangement()) return true;
  // Tracks, clips and isolation meet by name, so these sets decide which clips are worth looking
  // at.
  const std::unordered_set<std::string> isolated(request.isolate.begin(), request.isolate.end());
  std::unordered_set<std::string> heard;
  for (const Track& track : sessionTracks_) {
    if (!makesSound(track)) continue;
    const bool listed = isolated.contains(track.name);
    // The comparison covers both modes: in a solo print the listed tracks are heard, in a mute
    // print the ones not listed. With an empty list every sounding track is heard.
    if (request.isolate.empty() || listed == request.useSolo) heard.insert(track.name);
  }
  constexpr double kEndless = std::numeric_limits<double>::infinity();
  const std::optional<BounceTimeline>& range = state.range;
  // An end that cannot be read opens the range on that side, to 0 or to infinity. In doubt more
  // clips count as playing, and the warning is given rather than withheld.
  const double from = range ? secondsAt(range->start, sessionClock_).value_or(0) : 0;
  const double to = range ? secondsAt(range->stop, sessionClock_).value_or(kEndless) : kEndless;
  for (const varda::protools::SessionTrackImport& track : *arrangement_) {
    if (!heard.contains(track.name)) continue;
    for (const varda::protools::SessionClipImport& clip : track.clips) {
      // A clip without a duration is taken to run on without end, again in favour of a warning.
      const double end = clip.duration ? clip.startTime + *clip.duration : kEndless;
      // Touching is not overlapping: a clip from 4 to 8 s does not play in a range from 8 to 12 s,
      // because 8 is not greater than 8.
      if (clip.startTime < to && end > from) return true;
    }
  }
  return false;
}

void ProToolsExportRun::recordFailure(PrintState& state, const Attempt& attempt, const std::string& errorText) {
  log().error("export bounce '{}' failed: {}", attempt.request.fileName, errorText);
  results_.push_back(ExportOutcome::BounceResult{.id = platform::Uuid::random(),
                                                 .printName = state.print->name,
                                                 .formatLabel = attempt.formatLabel,
                                                 .fileName = attempt.request.fileName,
                                                 .error = errorText});
  // A failed bounce counts as completed, so the progress still reaches its total.
  ++completedBounces_;
  report(state, attempt.formatLabel);
}

void ProToolsExportRun::report(const PrintState& state, std::string_view formatLabel) {
  // The callback is optional. It is called directly, on the thread that runs the export, so a slow
  // one holds up the next bounce.
  if (!progress_) return;
  progress_(ExportProgress{.totalBounces = totalBounces_,
                           .completedBounces = completedBounces_,
                           .currentPrintName = state.print->effectiveName(),
                           .currentFormat = std::string(formatLabel),
                           .printIndex = state.index,
                           .printCount = static_cast<std::int64_t>(prints_.size())});
}

}  // namespace orvin2
