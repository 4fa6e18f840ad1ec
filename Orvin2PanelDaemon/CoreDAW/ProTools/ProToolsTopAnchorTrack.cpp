/*
 * Creates a uniquely named helper track at the first place of the session and later takes it away,
 * holding the import journal in step at both ends. The name answered by createTopAnchor is what
 * the caller must pass to removeTopAnchor, because deletion and the journal entry both go by it.
 * When the host gives no name, or deletion by that name fails, liveAnchorName looks the track up
 * by its prefix instead.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTopAnchorTrack.h"

#include <chrono>
#include <exception>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackDeletion.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Uuid/Uuid.h"
#include "VardaProToolsKit/Session/SessionReadFailure.h"

namespace orvin2 {

namespace {

}  // namespace

ProToolsTopAnchorTrack::ProToolsTopAnchorTrack(ProToolsJobContext context) : context_(std::move(context)) {}

std::string ProToolsTopAnchorTrack::requestedName() {
  // The kAnchorPrefix start is what lets liveAnchorName find the track again; the random part
  // makes a clash with an anchor left from another run unlikely.
  return std::string(kAnchorPrefix) + " " + platform::Uuid::random().text().substr(0, 6);
}

std::string ProToolsTopAnchorTrack::leftBehindWarning() {
  return std::string("A placement helper track is left in the session — delete “") + std::string(kFallbackName) +
         "”";
}

std::optional<std::string> ProToolsTopAnchorTrack::createTopAnchor(std::stop_token stop) const {
  using namespace varda::protools;
  const std::string requested = requestedName();
  // Written down first: a helper that dies now leaves a track the next import knows as its own.
  if (context_.importJournal) context_.importJournal->recordAnchor(requested);
  std::vector<std::string> returned;
  try {
    returned = context_.ptsl->createTracks(1, requested, PTSLTrackFormat::mono, PTSLNewTrackType::audio,
                                           PTSLTrackTimebase::samples, PTSLTrackInsertionPoint::first,
                                           std::nullopt, stop);
  } catch (...) {
    Log::automation().error("topOfSession: couldn't create anchor track: {}", varda::protools::describeError(std::current_exception()));
    if (context_.importJournal) context_.importJournal->forgetAnchor(requested);
    return std::nullopt;
  }
  std::string name;
  if (!returned.empty()) {
    name = returned.front();
  } else {
    // The call succeeded but gave no name, so the track list is asked; if that shows no anchor or
    // cannot be read, the requested name is the best guess left.
    name = liveAnchorName().value_or(requested);
  }
  if (context_.importJournal && name != requested) {
    // The actual name goes in before the requested one comes out, so the journal is at no moment
    // without an entry for the existing track.
    context_.importJournal->recordAnchor(name);
    context_.importJournal->forgetAnchor(requested);
  }
  Log::automation().notice("topOfSession: created anchor '{}' at First (createTracks returned {} names, asked for '{}')",
                           name, returned.size(), requested);
  return name;
}

std::optional<std::string> ProToolsTopAnchorTrack::liveAnchorName() const {
  try {
    for (const auto& track : context_.ptsl->getTrackList()) {
      // The first match in list order wins, and a new anchor is inserted at the top, so it is
      // found ahead of an older one further down.
      if (track.name.starts_with(kAnchorPrefix)) return track.name;
    }
  } catch (...) {
  }
  return std::nullopt;
}

void ProToolsTopAnchorTrack::removeTopAnchor(const std::string& name, std::vector<std::string>& warnings) const {
  // Its own token: the job's cancellation must not leave the track in the user's session.
  const ProToolsTrackDeletion deletion(context_.ptsl, context_.windowOps, context_.automator,
                                       context_.workstationGate);
  const auto tryDelete = [&](const std::string& target) -> std::exception_ptr {
    try {
      // The fresh token can never be stopped, so a job that is already cancelled still gets its
      // deletion.
      deletion.deleteNamed({target}, std::stop_token{});
      return nullptr;
    } catch (...) {
      return std::current_exception();
    }
  };
  // Gone, or renamed for the user to delete: no longer the run's to clear up either way.
  const auto forget = [&] {
    if (context_.importJournal) context_.importJournal->forgetAnchor(name);
  };
  for (int attempt = 1; attempt <= kDeleteAttempts; ++attempt) {
    const auto error = tryDelete(name);
    if (!error) {
      forget();
      if (attempt > 1) Log::automation().notice("topOfSession: anchor '{}' deleted on attempt {}", name, attempt);
      return;
    }
    Log::automation().error("topOfSession: delete of anchor '{}' failed on attempt {}: {}", name, attempt,
                            varda::protools::describeError(error));
    // No pause follows the last attempt: three attempts wait twice, 800 ms in all.
    if (attempt < kDeleteAttempts) {
      context_.automator.sleeper().sleepFor(std::chrono::milliseconds(kDeletePauseMs), std::stop_token{});
    }
  }
  // Worth one more try only under a different name; if the list shows the same name, the loop
  // above has already used up its attempts on it.
  if (const auto live = liveAnchorName(); live && *live != name) {
    Log::automation().notice("topOfSession: anchor is actually named '{}' — retrying the delete with that", *live);
    if (!tryDelete(*live)) {
      forget();
      return;
    }
  }
  try {
    context_.ptsl->renameTargetTrack(name, std::string(kFallbackName), std::stop_token{});
  } catch (...) {
  }
  forget();
  warnings.push_back(leftBehindWarning());
  Log::automation().error("topOfSession: anchor '{}' could not be deleted — renamed to '{}'", name, kFallbackName);
}

}  // namespace orvin2
