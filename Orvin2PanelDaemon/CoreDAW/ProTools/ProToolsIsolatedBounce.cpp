#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsIsolatedBounce.h"

#include <time.h>

#include <algorithm>
#include <exception>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "Orvin2PanelDaemon/CoreDAW/BounceCompletion.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/BouncedFileFormat.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/BouncedFileFormatMismatch.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/PlannedSessionCheck.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsBounceRequest.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsBouncedFiles.h"
#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Orvin2Shared/CoreErrors/ErrorText.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Text/Joined.h"
#include "VardaProToolsKit/Errors/PTSLError.h"

namespace orvin2 {

namespace fs = std::filesystem;
namespace pt = varda::protools;

namespace {

const char* positionText(PrintImportPosition position) {
  return position == PrintImportPosition::selection ? "selection" : "session_start";
}

std::string sourceNames(const std::vector<pt::ExportSource>& sources) {
  std::vector<std::string> names;
  for (const auto& source : sources) names.push_back(source.name);
  return platform::joined(names, ",");
}

void appendAll(std::vector<std::string>& to, std::vector<std::string> from) {
  to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

}  // namespace

// The solo and mute the bounce changes, and how to put each track back as it was. The states are
// read before anything changes; afterwards only what the bounce changed is reverted, so a listed
// track that was soloed or muted before stays so, and a track the user had soloed, silenced for a
// solo print, is soloed again. The put-back runs with a stop token nobody stops: a cancelled job
// must not leave its isolation behind.
//
// With a journal, the user's state of every track about to change is recorded before the first
// change and forgotten once put back. A record left by an earlier bounce whose put-back failed is
// put back first, and where that fails too the recorded state, not the live one, is the user's:
// a solo the helper set itself is never taken for the user's, and never heard in a print. A bounce
// that isolates nothing (the Master, a whole-mix print) clears the solos the run did not find as
// the user's at its first bounce.
class ProToolsIsolatedBounce::Isolation {
 public:
  Isolation(pt::PTSLClient& ptsl, const IsolatedBounceRequest& request, IsolationJournal* journal,
            std::optional<std::set<std::string>>& runSolos)
      : ptsl_(ptsl), request_(request), journal_(journal), runSolos_(runSolos) {}

  std::optional<std::string> apply(std::stop_token stop) {
    if (journal_ && !journal_->recorded().empty()) (void)journal_->putBackCurrent(ptsl_, stop);
    platform::checkCancellation(stop);
    std::map<std::string, pt::TrackIsolationState> before;
    for (auto& state : ptsl_.trackIsolationStates(stop)) before.emplace(state.name, std::move(state));
    // The live solos; `before` becomes the user's own states.
    std::set<std::string> liveSolos;
    for (const auto& [name, state] : before) {
      if (state.isSoloed) liveSolos.insert(name);
    }
    const std::map<std::string, IsolationJournal::UserState> recorded =
        journal_ ? journal_->recorded() : std::map<std::string, IsolationJournal::UserState>{};
    for (const auto& [name, user] : recorded) {
      const auto found = before.find(name);
      if (found == before.end()) continue;
      found->second.isSoloed = user.soloed;
      found->second.isMuted = user.muted;
    }
    if (!runSolos_) {
      runSolos_.emplace();
      for (const auto& [name, state] : before) {
        if (state.isSoloed) runSolos_->insert(name);
      }
    }
    if (request_.isolate.empty()) return clearStraySolos(liveSolos, stop);
    const auto was = [&](const std::string& name, bool pt::TrackIsolationState::*flag) {
      const auto found = before.find(name);
      return found != before.end() && found->second.*flag;
    };
    std::set<std::string> listed(request_.isolate.begin(), request_.isolate.end());
    std::vector<std::string> path;
    if (request_.useSolo) {
      for (const auto& name : request_.path) {
        if (listed.insert(name).second) path.push_back(name);
      }
    }

    // Everything that may change is known before the first call, so a call cut short is put back too.
    for (const auto& name : listed) {
      if (!was(name, request_.useSolo ? &pt::TrackIsolationState::isSoloed : &pt::TrackIsolationState::isMuted)) {
        (request_.useSolo ? soloedForBounce_ : mutedForBounce_).push_back(name);
      }
    }
    // A solo print hears only its tracks; a mute print is everything but its tracks: either way a
    // solo the user left on elsewhere would change what is heard, and so would a solo-safe track
    // beside a solo.
    for (const auto& [name, state] : before) {
      if (state.isSoloed && !(request_.useSolo && listed.contains(name))) unsoloedForBounce_.push_back(name);
    }
    // Solos the helper left on (a put-back that failed twice) are cleared with them, never put back.
    for (const auto& name : liveSolos) {
      if (!before.at(name).isSoloed && !(request_.useSolo && listed.contains(name))) strays_.push_back(name);
    }
    std::vector<std::string> quieted;
    if (request_.useSolo) {
      for (const auto& name : request_.otherSources) {
        const auto found = before.find(name);
        if (found == before.end() || !found->second.isSoloSafe || found->second.isMuted || listed.contains(name)) continue;
        quieted.push_back(name);
        mutedForBounce_.push_back(name);
      }
    }
    if (journal_) {
      std::map<std::string, IsolationJournal::UserState> states;
      for (const auto* names : {&soloedForBounce_, &unsoloedForBounce_, &mutedForBounce_}) {
        for (const auto& name : *names) {
          const auto found = before.find(name);
          states[name] = found == before.end()
                             ? IsolationJournal::UserState{}
                             : IsolationJournal::UserState{.soloed = found->second.isSoloed, .muted = found->second.isMuted};
        }
      }
      journal_->record(states);
    }
    std::optional<std::string> warning;
    try {
      if (!request_.useSolo) {
        ptsl_.setTrackMuteState(request_.isolate, true, stop);
      } else {
        ptsl_.setTrackSoloState(request_.isolate, true, stop);
        warning = soloPath(path, stop);
        if (!quieted.empty()) ptsl_.setTrackMuteState(quieted, true, stop);
      }
      if (!unsoloedForBounce_.empty()) ptsl_.setTrackSoloState(unsoloedForBounce_, false, stop);
      unsoloStrays(stop);
    } catch (...) {
      (void)restore();
      throw;
    }
    return warning;
  }

  // Puts back what apply changed; the warning of a put-back that failed, else nothing. Never throws.
  // In a session that is no longer the planned one nothing is put back: the changes were made in
  // the planned session, and its journal record brings them back when it is open again.
  std::optional<std::string> restore() {
    if (leftInOtherSession()) return std::nullopt;
    std::vector<std::string> errors;
    std::vector<std::string> names;
    std::vector<std::string> putBack;
    const auto put = [&](const std::vector<std::string>& tracks, bool solo, bool enabled) {
      if (tracks.empty()) return;
      try {
        if (solo) {
          ptsl_.setTrackSoloState(tracks, enabled, std::stop_token{});
        } else {
          ptsl_.setTrackMuteState(tracks, enabled, std::stop_token{});
        }
        putBack.insert(putBack.end(), tracks.begin(), tracks.end());
      } catch (...) {
        const std::string error = currentErrorText();
        Log::automation().error("isolatedBounce '{}': could not {} {}: {}", request_.fileName,
                                enabled ? (solo ? "solo" : "mute") : (solo ? "un-solo" : "un-mute"),
                                platform::joined(tracks, ", "), error);
        errors.push_back(error);
        names.insert(names.end(), tracks.begin(), tracks.end());
      }
    };
    put(soloedForBounce_, true, false);
    put(unsoloedForBounce_, true, true);
    put(mutedForBounce_, false, false);
    if (journal_) {
      // A track both un-soloed and muted is forgotten only when both came back.
      std::erase_if(putBack, [&](const std::string& name) { return std::ranges::find(names, name) != names.end(); });
      journal_->forget(putBack);
    }
    soloedForBounce_.clear();
    unsoloedForBounce_.clear();
    mutedForBounce_.clear();
    if (errors.empty()) return std::nullopt;
    return std::string(kRestoreWarningStart) + "'" + request_.fileName + "': " + platform::joined(errors, "; ") +
           std::string(kRestoreWarningCheck) + platform::joined(names, ", ");
  }

 private:
  bool leftInOtherSession() {
    if (request_.sessionCheck == nullptr) return false;
    try {
      request_.sessionCheck->check(std::stop_token{});
      return false;
    } catch (const PlannedSessionCheck::Switched& switched) {
      Log::automation().notice("isolatedBounce '{}': solo and mute not put back, {}; the journal keeps them",
                               request_.fileName, switched.what());
    }
    soloedForBounce_.clear();
    unsoloedForBounce_.clear();
    mutedForBounce_.clear();
    return true;
  }

  // Un-solos the strays; what was recorded of them is forgotten, as they are the user's again.
  void unsoloStrays(std::stop_token stop) {
    if (strays_.empty()) return;
    Log::automation().notice("isolatedBounce '{}': clearing solos not the user's: {}", request_.fileName,
                             platform::joined(strays_, ", "));
    ptsl_.setTrackSoloState(strays_, false, stop);
    if (journal_) journal_->forget(strays_);
    strays_.clear();
  }

  // A bounce that isolates nothing: the solos on that the run did not find as the user's, nor
  // recorded as the user's, are cleared (a failure to clear is the bounce's failure: it would
  // print the wrong mix).
  std::optional<std::string> clearStraySolos(const std::set<std::string>& liveSolos, std::stop_token stop) {
    if (!request_.useSolo) return std::nullopt;
    const std::map<std::string, IsolationJournal::UserState> recorded =
        journal_ ? journal_->recorded() : std::map<std::string, IsolationJournal::UserState>{};
    for (const auto& name : liveSolos) {
      const auto found = recorded.find(name);
      const bool users = found != recorded.end() ? found->second.soloed : runSolos_->contains(name);
      if (!users) strays_.push_back(name);
    }
    unsoloStrays(stop);
    return std::nullopt;
  }

  // Solos the path rows, one call for all; when that fails, each on its own, so that the warning
  // names only the rows that would not solo and the others still carry the sound. A stop ends it
  // with CancellationError.
  std::optional<std::string> soloPath(const std::vector<std::string>& path, std::stop_token stop) {
    if (path.empty()) return std::nullopt;
    try {
      ptsl_.setTrackSoloState(path, true, stop);
      return std::nullopt;
    } catch (const platform::CancellationError&) {
      throw;
    } catch (...) {
      // Tried one by one below.
    }
    std::vector<std::string> refused;
    std::string error;
    for (const auto& name : path) {
      try {
        ptsl_.setTrackSoloState({name}, true, stop);
      } catch (const platform::CancellationError&) {
        throw;
      } catch (...) {
        refused.push_back(name);
        error = currentErrorText();
        std::erase(soloedForBounce_, name);
      }
    }
    if (refused.empty()) return std::nullopt;
    Log::automation().error("isolatedBounce '{}': could not solo {} on the way to the mix source: {}",
                            request_.fileName, platform::joined(refused, ", "), error);
    return std::string(kPathSoloWarningStart) + platform::joined(refused, ", ") + std::string(kPathSoloWarningEnd) +
           error;
  }

  pt::PTSLClient& ptsl_;
  const IsolatedBounceRequest& request_;
  IsolationJournal* journal_;
  std::optional<std::set<std::string>>& runSolos_;
  // Soloed tracks that are not the user's: un-soloed for the bounce and left so.
  std::vector<std::string> strays_;
  // Listed tracks the bounce soloed (or muted) that were not so before.
  std::vector<std::string> soloedForBounce_;
  std::vector<std::string> mutedForBounce_;
  // Tracks the user had soloed that a solo print silenced.
  std::vector<std::string> unsoloedForBounce_;
};

fs::file_time_type ProToolsIsolatedBounce::fileSystemNow() {
  // The kernel stamps files from its coarse clock, which may lag the precise one by a tick: read
  // the same clock, so that nothing written after this moment carries an earlier time.
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  const auto system = std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::seconds(now.tv_sec) +
                                                                      std::chrono::nanoseconds(now.tv_nsec)));
  return std::chrono::file_clock::from_sys(system);
}

ProToolsIsolatedBounce::ProToolsIsolatedBounce(std::shared_ptr<pt::PTSLClient> ptsl,
                                               ProToolsBounceDialogDriving& dialog,
                                               ProToolsSessionSelecting& sessionSelection, platform::Sleeper& sleeper,
                                               FileTimeSource fileTime, IsolationJournal* journal)
    : ptsl_(std::move(ptsl)),
      dialog_(dialog),
      sessionSelection_(sessionSelection),
      sleeper_(sleeper),
      fileTime_(std::move(fileTime)),
      journal_(journal) {}

void ProToolsIsolatedBounce::beginRun() {
  triedTurningOffAddMp3_ = false;
  runSolos_.reset();
}

std::vector<std::string> ProToolsIsolatedBounce::bounce(const IsolatedBounceRequest& request, std::stop_token stop) {
  ProToolsBouncedFiles::checkFileName(request.fileName, request.format);
  if (request.sessionCheck) request.sessionCheck->check(stop);
  if (journal_) journal_->beginBounce(request.fileName, request.bounceDirectory, fileTime_());
  struct EndBounce {
    IsolationJournal* journal;
    ~EndBounce() {
      if (journal) journal->endBounce();
    }
  } endBounce{journal_};
  Isolation isolation(*ptsl_, request, journal_, runSolos_);
  const std::optional<std::string> pathWarning = isolation.apply(stop);
  std::vector<std::string> warnings;
  try {
    if (request.sessionCheck) request.sessionCheck->check(stop);
    warnings = bounceIsolated(request, stop);
  } catch (...) {
    (void)isolation.restore();
    throw;
  }
  if (pathWarning) warnings.insert(warnings.begin(), *pathWarning);
  if (auto warning = isolation.restore()) warnings.push_back(std::move(*warning));
  return warnings;
}

std::vector<std::string> ProToolsIsolatedBounce::bounceIsolated(const IsolatedBounceRequest& request,
                                                                std::stop_token stop) {
  const fs::file_time_type start = fileTime_();
  const bool sameFolder = ProToolsBouncedFiles::sameFolder(request.bounceDirectory, request.finalDirectory);
  Log::automation().notice(
      "isolatedBounce '{}': bypass={} addToProject={} position={} sources=[{}]{} bounceDir='{}'{}", request.fileName,
      request.format.bypassEffects ? 1 : 0, request.format.addToProject ? 1 : 0, positionText(request.importPosition),
      sourceNames(request.sources), ProToolsBounceRequest::formatDescription(request.format, request.channel),
      request.bounceDirectory.string(),
      sameFolder ? std::string() : " → move to '" + request.finalDirectory.string() + "'");

  std::vector<std::string> warnings;
  try {
    warnings = bounceThroughWorkstation(request, stop);
  } catch (const pt::PTSLError& error) {
    // The workstation's words for a full disk vary; the user is told plainly, and where.
    if (!ProToolsBouncedFiles::mentionsDiskFull(error.message())) throw;
    Log::automation().error("isolatedBounce '{}': the disk is full: {}", request.fileName, error.message());
    throw BouncedFilesError(ProToolsBouncedFiles::diskFullText(request.bounceDirectory));
  }
  BounceCompletion::waitUntilSettled(request.bounceDirectory, request.fileName, sleeper_, stop);
  checkFormat(request);
  if (request.format.audioFormat != AudioFormat::mp3) {
    appendAll(warnings, removeUnaskedMp3(request.bounceDirectory, request.fileName, start));
  }
  const fs::path working = sameFolder ? request.bounceDirectory : deliver(request);
  if (auto warning = ProToolsBouncedFiles::normalizeIfNeeded(working, request.fileName, request.format,
                                                             request.normalize)) {
    warnings.push_back(std::move(*warning));
  }
  // As delivered, normalised: a run that dies from here on leaves them as its own.
  if (journal_) journal_->recordDelivered(ProToolsBouncedFiles::audioFiles(working, request.fileName, request.format));
  if (request.format.addToProject) {
    if (auto warning = reimport(request, working, stop)) warnings.push_back(std::move(*warning));
  }
  return warnings;
}

std::vector<std::string> ProToolsIsolatedBounce::bounceThroughWorkstation(const IsolatedBounceRequest& request,
                                                                          std::stop_token stop) {
  if (!request.format.bypassEffects) {
    // Without a range the workstation bounces its selection: the whole session must be it.
    if (!request.timeline) sessionSelection_.selectWholeSession(stop);
    return ptsl_->exportMix(ProToolsBounceRequest::exportMixBody(request), stop);
  }
  std::vector<std::string> warnings;
  if (request.timeline) appendAll(warnings, ptsl_->setTimelineSelection(request.timeline->start, request.timeline->stop, stop));
  appendAll(warnings, dialog_.bounce(ProToolsBounceRequest::dialogPlan(request), stop));
  return warnings;
}

void ProToolsIsolatedBounce::checkFormat(const IsolatedBounceRequest& request) const {
  const std::optional<int> expectedChannels =
      request.format.fileFormat == FileFormat::multipleMono ? std::nullopt
                                                            : std::optional<int>(request.channel == Channel::mono ? 1 : 2);
  for (const fs::path& file : ProToolsBouncedFiles::audioFiles(request.bounceDirectory, request.fileName, request.format)) {
    const std::optional<BouncedFileFormat> format = BouncedFileFormat::read(file);
    if (!format) continue;
    Log::automation().notice("isolatedBounce '{}': written {}", request.fileName, format->summary());
    const std::optional<std::string> mismatch =
        format->mismatch(expectedChannels, request.format.sampleRate, request.format.bitDepth);
    if (!mismatch) continue;
    Log::automation().error("isolatedBounce '{}': wrong file — {}; kept in '{}'", request.fileName, *mismatch,
                            request.bounceDirectory.string());
    throw BouncedFileFormatMismatch(file.filename().string(), *mismatch, request.bounceDirectory);
  }
}

fs::path ProToolsIsolatedBounce::deliver(const IsolatedBounceRequest& request) const {
  const ProToolsBouncedFiles::Relocation relocation =
      ProToolsBouncedFiles::relocateBouncedFiles(request.fileName, request.bounceDirectory, request.finalDirectory);
  if (journal_) {
    // Recorded as soon as they are there, before anything else can end the run.
    std::vector<fs::path> moved;
    for (const std::string& name : relocation.moved) moved.push_back(request.finalDirectory / name);
    journal_->recordDelivered(moved);
  }
  if (relocation.succeeded()) return request.finalDirectory;
  std::string reason;
  if (!relocation.listingError.empty()) {
    reason = "can’t read '" + request.bounceDirectory.string() + "': " + relocation.listingError;
  } else if (relocation.failures.empty()) {
    reason = "no file of the bounce found in '" + request.bounceDirectory.string() + "'";
  } else {
    std::vector<std::string> failures;
    for (const auto& failure : relocation.failures) failures.push_back(failure.fileName + ": " + failure.reason);
    reason = platform::joined(failures, "; ") + " — left in '" + request.bounceDirectory.string() + "'";
  }
  throw BouncedFilesError(std::string(kNotDeliveredStart) + request.fileName + "' not delivered to '" +
                          request.finalDirectory.string() + "': " + reason);
}

std::optional<std::string> ProToolsIsolatedBounce::reimport(const IsolatedBounceRequest& request,
                                                            const fs::path& folder, std::stop_token stop) {
  const char* position = positionText(request.importPosition);
  const std::vector<fs::path> files = ProToolsBouncedFiles::audioFiles(folder, request.fileName, request.format);
  if (files.empty()) {
    Log::automation().error("isolatedBounce '{}': re-import failed: no bounced file in '{}'", request.fileName,
                            folder.string());
    return request.fileName + std::string(kNotReimported) + "no bounced file in '" + folder.string() + "'";
  }
  try {
    if (request.sessionCheck) request.sessionCheck->check(stop);
    (void)ptsl_->importAudioAsTrack(files, pt::PTSLAudioOperation::convert, pt::PTSLMediaDestination::newTrack,
                                    request.importPosition == PrintImportPosition::selection
                                        ? pt::PTSLMediaLocation::selection
                                        : pt::PTSLMediaLocation::sessionStart,
                                    std::nullopt, std::nullopt, stop);
    Log::automation().notice("isolatedBounce '{}': re-imported to session at {}", request.fileName, position);
  } catch (const platform::CancellationError&) {
    throw;
  } catch (...) {
    const std::string error = currentErrorText();
    Log::automation().error("isolatedBounce '{}': re-import failed: {}", request.fileName, error);
    return request.fileName + std::string(kNotReimported) + error;
  }
  return std::nullopt;
}

std::vector<std::string> ProToolsIsolatedBounce::removeUnaskedMp3(const fs::path& folder, const std::string& fileName,
                                                                  fs::file_time_type since) {
  const std::vector<fs::path> found = ProToolsBouncedFiles::unaskedMp3Files(folder, fileName, since);
  if (found.empty()) return {};
  std::vector<std::string> kept;
  for (const fs::path& file : found) {
    const std::string name = file.filename().string();
    std::error_code error;
    fs::remove(file, error);
    if (!error) {
      Log::automation().notice("removeUnaskedMp3: removed Pro Tools' Add MP3 sidecar '{}'", name);
    } else {
      Log::automation().error("removeUnaskedMp3: '{}': {}", name, error.message());
      kept.push_back(name);
    }
  }
  if (triedTurningOffAddMp3_.exchange(true)) return {};
  try {
    dialog_.turnOffAddMp3();
    Log::automation().notice("removeUnaskedMp3: Add MP3 unticked in Bounce Mix");
    return {};
  } catch (...) {
    Log::automation().error("removeUnaskedMp3: could not untick Add MP3: {}", currentErrorText());
  }
  if (kept.empty()) return {};
  return {std::string(kAddMp3WarningStart) + platform::joined(kept, ", ") + std::string(kAddMp3WarningEnd)};
}

}  // namespace orvin2
