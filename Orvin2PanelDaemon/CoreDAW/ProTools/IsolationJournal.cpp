/*
 * Keeps three kinds of record in memory and mirrors them to one JSON file: solo and mute states by
 * session, hidden tracks by session, and the bounce in progress. The constructor loads what an
 * earlier run left; from then on memory is the authority, and each change that alters a record
 * rewrites the file through writeLocked(). Recording and forgetting act on the current session, so
 * setSession() or putBackLeftover() has to come first. The put-back compares the recorded states
 * with what the workstation reports, sends just the differences and forgets the record once all
 * calls have succeeded. Helpers whose names end in Locked expect the caller to hold the mutex,
 * which is not recursive.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/IsolationJournal.h"

#include <set>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "Orvin2PanelDaemon/CoreDAW/BounceCompletion.h"
#include "Orvin2Shared/CoreErrors/ErrorText.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Defaults/AtomicFile.h"
#include "Platform/Text/Joined.h"

namespace orvin2 {

namespace fs = std::filesystem;
namespace pt = varda::protools;

namespace {

// Limit handed to the file read: 4 * 1024 * 1024 = 4194304 bytes.
constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;

// All that the file can hold, gathered apart from the journal's members so that a failed parse can
// drop a half-filled result with one assignment.
struct FileContents {
  std::map<std::string, std::map<std::string, IsolationJournal::UserState>> sessions;
  std::map<std::string, std::set<std::string>> hidden;
  std::string bouncing;
  fs::path bouncingFolder;
  fs::file_time_type bouncingSince{};
};

// Never reports failure to its caller: a file that gives no text, or text that does not parse,
// yields empty contents, and the journal starts with nothing recorded.
FileContents readFile(const fs::path& file) {
  FileContents contents;
  auto& sessions = contents.sessions;
  const std::optional<std::string> text = platform::AtomicFile::read(file, kMaxFileBytes);
  if (!text) return contents;
  try {
    const nlohmann::json document = nlohmann::json::parse(*text);
    // Optional part, present while a bounce is recorded. Once the object is there, a missing
    // "fileName" or "folder" throws and the whole file counts as unreadable.
    if (const auto found = document.find("bouncing"); found != document.end() && found->is_object()) {
      contents.bouncing = found->at("fileName").get<std::string>();
      contents.bouncingFolder = found->at("folder").get<std::string>();
      // The stamp is the raw tick count of the file clock as writeLocked() stored it, so writer
      // and reader must use the same clock and tick length.
      contents.bouncingSince = fs::file_time_type(fs::file_time_type::duration(found->value("since", std::int64_t{0})));
    }
    for (const auto& session : document.at("sessions")) {
      const std::string name = session.at("session").get<std::string>();
      // Creates the session's entry even when its "tracks" array is empty, as it is for a session
      // with hidden tracks alone; the erase after the loop takes such entries out again.
      auto& tracks = sessions[name];
      for (const auto& track : session.at("tracks")) {
        // A missing "soloed" or "muted" reads as false, while a missing "name" throws. If a track
        // is listed twice, the later entry wins.
        tracks[track.at("name").get<std::string>()] =
            IsolationJournal::UserState{.soloed = track.value("soloed", false), .muted = track.value("muted", false)};
      }
      if (const auto hidden = session.find("hidden"); hidden != session.end()) {
        for (const auto& track : *hidden) contents.hidden[name].insert(track.get<std::string>());
      }
    }
    // Restores the rule that neither map holds a session without tracks; empty() and the removal
    // of the file in writeLocked() depend on it.
    std::erase_if(sessions, [](const auto& entry) { return entry.second.empty(); });
    std::erase_if(contents.hidden, [](const auto& entry) { return entry.second.empty(); });
  } catch (const std::exception& error) {
    Log::automation().error("isolation journal '{}' cannot be read, so it is set aside: {}", file.string(),
                            error.what());
    // Moving the file away keeps its text for inspection, since the next write would otherwise
    // replace it. A failed rename is ignored and the journal still starts empty.
    std::error_code ignored;
    fs::rename(file, fs::path(file).concat(".unreadable"), ignored);
    // Drops whatever was parsed before the error, so a damaged file never contributes half a
    // record.
    contents = FileContents{};
  }
  return contents;
}

// Log text for a session's states, for example "Kick not soloed, muted; Snare soloed, not muted".
std::string describe(const std::map<std::string, IsolationJournal::UserState>& tracks) {
  std::vector<std::string> parts;
  for (const auto& [name, state] : tracks) {
    parts.push_back(name + (state.soloed ? " soloed" : " not soloed") + (state.muted ? ", muted" : ", not muted"));
  }
  return platform::joined(parts, "; ");
}

}  // namespace

// Loads and logs only; nothing is sent to the workstation and no file of a bounce is moved until
// putBackLeftover() and setAsideDeadRunFiles() are called.
IsolationJournal::IsolationJournal(fs::path file) : file_(std::move(file)) {
  FileContents contents = readFile(file_);
  sessions_ = std::move(contents.sessions);
  hidden_ = std::move(contents.hidden);
  bouncing_ = std::move(contents.bouncing);
  bouncingFolder_ = std::move(contents.bouncingFolder);
  bouncingSince_ = contents.bouncingSince;
  for (const auto& [session, tracks] : sessions_) {
    Log::automation().notice("isolation journal: a run that did not end left the user's solo and mute of '{}': {}",
                             session, describe(tracks));
  }
  for (const auto& [session, tracks] : hidden_) {
    Log::automation().notice("isolation journal: a run that did not end left shown what the user hid in '{}': {}",
                             session, platform::joined(std::vector<std::string>(tracks.begin(), tracks.end()), ", "));
  }
}

void IsolationJournal::recordHidden(const std::vector<std::string>& tracks) {
  std::lock_guard lock(mutex_);
  auto& hidden = hidden_[session_];
  bool added = false;
  // The insert stands left of the || so that it runs for each name; with `added` first,
  // short-circuiting would skip every name after the first new one.
  for (const std::string& name : tracks) added = hidden.insert(name).second || added;
  // The [] above made an entry for the session; with an empty `tracks` list and no earlier record
  // it has to go again.
  if (hidden.empty()) hidden_.erase(session_);
  if (added) writeLocked();
}

// Names that are not recorded are ignored, and the file is rewritten only if at least one name was
// removed.
void IsolationJournal::forgetHidden(const std::vector<std::string>& tracks) {
  std::lock_guard lock(mutex_);
  const auto found = hidden_.find(session_);
  if (found == hidden_.end()) return;
  std::size_t removed = 0;
  for (const std::string& name : tracks) removed += found->second.erase(name);
  if (found->second.empty()) hidden_.erase(found);
  if (removed > 0) writeLocked();
}

std::set<std::string> IsolationJournal::recordedHidden() const {
  std::lock_guard lock(mutex_);
  const auto found = hidden_.find(session_);
  return found == hidden_.end() ? std::set<std::string>{} : found->second;
}

// The current session is not stored in the file, so it has to be set again after each start before
// anything is recorded or forgotten.
void IsolationJournal::setSession(std::string session) {
  std::lock_guard lock(mutex_);
  session_ = std::move(session);
}

void IsolationJournal::record(const std::map<std::string, UserState>& states) {
  std::lock_guard lock(mutex_);
  auto& tracks = sessions_[session_];
  bool added = false;
  // emplace leaves an existing entry alone, which is what keeps the first record. If "Bass" is
  // recorded as not soloed and a later call passes it as soloed, the entry stays not soloed and
  // nothing is written.
  for (const auto& [name, state] : states) added = tracks.emplace(name, state).second || added;
  if (tracks.empty()) sessions_.erase(session_);
  if (added) writeLocked();
}

void IsolationJournal::forget(const std::vector<std::string>& tracks) {
  std::lock_guard lock(mutex_);
  forgetLocked(tracks);
}

// Shared by forget() and putBackLocked(); the latter already holds the mutex, so calling forget()
// from there would lock it twice.
void IsolationJournal::forgetLocked(const std::vector<std::string>& tracks) {
  const auto found = sessions_.find(session_);
  if (found == sessions_.end()) return;
  std::size_t removed = 0;
  for (const auto& name : tracks) removed += found->second.erase(name);
  if (found->second.empty()) sessions_.erase(found);
  if (removed > 0) writeLocked();
}

std::map<std::string, IsolationJournal::UserState> IsolationJournal::recorded() const {
  std::lock_guard lock(mutex_);
  const auto found = sessions_.find(session_);
  return found == sessions_.end() ? std::map<std::string, UserState>{} : found->second;
}

// A bounce in progress counts as well. The condition matches the one under which writeLocked()
// removes the file.
bool IsolationJournal::empty() const {
  std::lock_guard lock(mutex_);
  return sessions_.empty() && hidden_.empty() && bouncing_.empty();
}

// Replaces any bounce still named from an earlier run, so setAsideDeadRunFiles() has to run before
// this or the older files can no longer be identified.
void IsolationJournal::beginBounce(const std::string& fileName, const fs::path& folder, fs::file_time_type since) {
  std::lock_guard lock(mutex_);
  bouncing_ = fileName;
  bouncingFolder_ = folder;
  bouncingSince_ = since;
  writeLocked();
}

// Clearing the name is what ends the bounce; the start stamp may stay behind, because it is not
// used or written while the name is empty.
void IsolationJournal::endBounce() {
  std::lock_guard lock(mutex_);
  if (bouncing_.empty()) return;
  bouncing_.clear();
  bouncingFolder_.clear();
  writeLocked();
}

// Works in two passes, first collecting the matching files and then moving them, so the folder is
// not changed while it is being iterated.
std::vector<std::string> IsolationJournal::setAsideDeadRunFiles() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> setAside;
  if (bouncing_.empty()) return setAside;
  const fs::path aside = bouncingFolder_ / std::string(kSetAsideFolderName);
  std::error_code error;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(bouncingFolder_, error)) {
    std::error_code typeError;
    // is_regular_file follows links, so a link to a regular file passes it and needs the separate
    // symlink test to be left in place.
    if (!entry.is_regular_file(typeError) || entry.is_symlink(typeError)) continue;
    const fs::file_time_type written = entry.last_write_time(typeError);
    // A file whose time cannot be read is left alone like an older one, since it cannot be shown
    // to belong to the bounce.
    if (typeError || written < bouncingSince_) continue;
    if (BounceCompletion::belongsToBounce(entry.path().filename().string(), bouncing_)) files.push_back(entry.path());
  }
  for (const fs::path& file : files) {
    std::error_code moveError;
    // Made inside the loop, so no folder appears when there is nothing to move. A failure here is
    // not checked separately: the rename below then fails and is logged.
    fs::create_directories(aside, moveError);
    fs::path target = aside / file.filename();
    // Finds a free name, because a rename may replace an existing file. With "Mix.wav" and "Mix
    // 1.wav" already set aside, the next "Mix.wav" becomes "Mix 2.wav".
    for (int n = 1; fs::exists(target, moveError); ++n) {
      target = aside / (file.stem().string() + " " + std::to_string(n) + file.extension().string());
    }
    fs::rename(file, target, moveError);
    if (moveError) {
      Log::automation().error("isolation journal: '{}' of a bounce a run did not finish could not be set aside: {}",
                              file.string(), moveError.message());
      continue;
    }
    setAside.push_back(file.filename().string());
    Log::automation().notice("isolation journal: set aside '{}', left by a bounce a run did not finish, as '{}'",
                             file.string(), target.string());
  }
  // The bounce is forgotten even if some files could not be moved, so those are not tried again at
  // a later start.
  bouncing_.clear();
  bouncingFolder_.clear();
  writeLocked();
  return setAside;
}

// The block limits the lock to the solo and mute part. hideAgain() locks the mutex itself, so
// calling it inside the block would lock twice. The hiding is attempted whatever the solo and mute
// result was.
IsolationJournal::Leftover IsolationJournal::putBackLeftover(pt::PTSLClient& ptsl, const std::string& openSession,
                                                            std::stop_token stop, const HideTracks& hide) {
  Leftover leftover = Leftover::none;
  {
    std::lock_guard lock(mutex_);
    session_ = openSession;
    for (const auto& [session, tracks] : sessions_) {
      if (session == openSession) continue;
      Log::automation().notice(
          "isolation journal: '{}' is not the open session ('{}'), so its user's solo and mute stay recorded: {}",
          session, openSession, describe(tracks));
    }
    for (const auto& [session, tracks] : hidden_) {
      if (session == openSession) continue;
      Log::automation().notice(
          "isolation journal: '{}' is not the open session ('{}'), so the tracks its user hid stay recorded: {}",
          session, openSession, platform::joined(std::vector<std::string>(tracks.begin(), tracks.end()), ", "));
    }
    leftover = putBackLocked(ptsl, stop);
  }
  hideAgain(hide, stop);
  return leftover;
}

// Copies the names and the session under the lock, calls `hide` without it, then locks again to
// remove what was dealt with. An error or a stop during `hide` leaves the record as it was.
void IsolationJournal::hideAgain(const HideTracks& hide, std::stop_token stop) {
  std::vector<std::string> tracks;
  std::string session;
  {
    std::lock_guard lock(mutex_);
    const auto found = hidden_.find(session_);
    if (found == hidden_.end()) return;
    tracks.assign(found->second.begin(), found->second.end());
    session = session_;
  }
  const std::string names = platform::joined(tracks, ", ");
  if (!hide) {
    Log::automation().notice("isolation journal: nothing here can hide tracks, so those the user hid in '{}' stay "
                             "recorded: {}",
                             session, names);
    return;
  }
  TrackVisibility::Change change;
  try {
    change = hide(tracks, stop);
  } catch (...) {
    Log::automation().error("isolation journal: the tracks the user hid in '{}' could not be hidden again: {}",
                            session, currentErrorText());
    return;
  }
  if (!change.listRead) {
    Log::automation().error("isolation journal: the tracks the user hid in '{}' could not be hidden again (the Tracks "
                            "list cannot be read), so they stay recorded: {}",
                            session, names);
    return;
  }
  // Tracks missing from the list count as done too, since there is nothing left to hide. With A, B
  // and C recorded, A hidden and B not listed, `done` holds two of three names: C stays recorded
  // and the log line says so.
  std::vector<std::string> done = change.asAsked;
  done.insert(done.end(), change.notListed.begin(), change.notListed.end());
  std::lock_guard lock(mutex_);
  // The record read above, whatever session is current by now.
  const auto found = hidden_.find(session);
  // The record may have changed while the lock was released, so it is looked up afresh and names
  // are erased one by one; tracks recorded in the meantime survive.
  std::size_t removed = 0;
  if (found != hidden_.end()) {
    for (const std::string& name : done) removed += found->second.erase(name);
    if (found->second.empty()) hidden_.erase(found);
  }
  if (removed > 0) writeLocked();
  Log::automation().notice("isolation journal: hidden again in '{}' as the user had them: {}{}", session,
                           platform::joined(change.asAsked, ", "),
                           done.size() < tracks.size() ? " (the others stay recorded)" : "");
}

IsolationJournal::Leftover IsolationJournal::putBackCurrent(pt::PTSLClient& ptsl, std::stop_token stop) {
  std::lock_guard lock(mutex_);
  return putBackLocked(ptsl, stop);
}

// Holds the caller's lock across the workstation calls, so other threads using the journal wait
// until it returns. Any exception, a cancellation included, is logged and becomes keptFailed.
IsolationJournal::Leftover IsolationJournal::putBackLocked(pt::PTSLClient& ptsl, std::stop_token stop) {
  const std::string openSession = session_;
  const auto found = sessions_.find(openSession);
  if (found == sessions_.end()) return Leftover::none;
  const std::map<std::string, UserState> tracks = found->second;
  std::vector<std::string> done;
  try {
    std::map<std::string, UserState> now;
    for (const auto& state : ptsl.trackIsolationStates(stop)) {
      now[state.name] = UserState{.soloed = state.isSoloed, .muted = state.isMuted};
    }
    std::vector<std::string> solo, unsolo, mute, unmute, gone;
    for (const auto& [name, user] : tracks) {
      const auto current = now.find(name);
      if (current == now.end()) {
        gone.push_back(name);
        continue;
      }
      // Solo and mute are compared separately. A track recorded as not soloed and muted, now
      // soloed and muted, goes into `unsolo` alone.
      if (current->second.soloed != user.soloed) (user.soloed ? solo : unsolo).push_back(name);
      if (current->second.muted != user.muted) (user.muted ? mute : unmute).push_back(name);
    }
    if (!gone.empty()) {
      Log::automation().notice("isolation journal: no longer in '{}', so not put back: {}", openSession,
                               platform::joined(gone, ", "));
    }
    // If a later call fails, the earlier ones are not undone and the whole record stays. That does
    // no harm to a retry, which reads the states afresh and sends only the differences still left.
    if (!unsolo.empty()) ptsl.setTrackSoloState(unsolo, false, stop);
    if (!solo.empty()) ptsl.setTrackSoloState(solo, true, stop);
    if (!unmute.empty()) ptsl.setTrackMuteState(unmute, false, stop);
    if (!mute.empty()) ptsl.setTrackMuteState(mute, true, stop);
    // Includes the tracks no longer in the session; otherwise their entries would keep the record
    // alive with nothing to put back.
    for (const auto& [name, user] : tracks) done.push_back(name);
    Log::automation().notice("isolation journal: the user's solo and mute put back in '{}': {}", openSession,
                             describe(tracks));
  } catch (...) {
    Log::automation().error("isolation journal: the user's solo and mute of '{}' could not be put back, so they stay "
                            "recorded: {}",
                            openSession, currentErrorText());
    return Leftover::keptFailed;
  }
  forgetLocked(done);
  return Leftover::putBack;
}

// The path is normalised by text alone, so "/Songs/./A.ptx" and "/Songs/A.ptx" give the same key.
// Records are found by exact comparison of this string.
std::string IsolationJournal::sessionIdentity(pt::PTSLClient& ptsl, std::stop_token stop) {
  const pt::SessionInfo info = ptsl.sessionInfo(stop);
  return info.path ? info.path->lexically_normal().string() : info.name;
}

// Writes the complete state each time, not a change. Standard exceptions end in the log, so
// callers carry on with the record in memory, and the next change tries to write everything again.
void IsolationJournal::writeLocked() const {
  try {
    if (sessions_.empty() && hidden_.empty() && bouncing_.empty()) {
      std::error_code error;
      // A file that does not exist is no error for this call; a real failure is thrown to reach
      // the same log line as a failed write.
      fs::remove(file_, error);
      if (error) throw std::system_error(error);
      return;
    }
    nlohmann::ordered_json document;
    if (!bouncing_.empty()) {
      document["bouncing"] = {{"fileName", bouncing_},
                              {"folder", bouncingFolder_.string()},
                              {"since", static_cast<std::int64_t>(bouncingSince_.time_since_epoch().count())}};
    }
    // Written even when only a bounce is recorded: readFile() requires "sessions", and without it
    // would set the file aside and lose the bounce too.
    document["sessions"] = nlohmann::ordered_json::array();
    // A session may be in either map or in both; the set of names gives each one a single entry in
    // the document.
    std::set<std::string> sessions;
    for (const auto& [session, tracks] : sessions_) sessions.insert(session);
    for (const auto& [session, tracks] : hidden_) sessions.insert(session);
    for (const std::string& session : sessions) {
      nlohmann::ordered_json entry;
      entry["session"] = session;
      // Stays as an empty array for a session with hidden tracks alone, because readFile()
      // requires "tracks" in each entry, while "hidden" may be absent.
      entry["tracks"] = nlohmann::ordered_json::array();
      if (const auto found = sessions_.find(session); found != sessions_.end()) {
        for (const auto& [name, state] : found->second) {
          entry["tracks"].push_back({{"name", name}, {"soloed", state.soloed}, {"muted", state.muted}});
        }
      }
      if (const auto found = hidden_.find(session); found != hidden_.end()) {
        entry["hidden"] = std::vector<std::string>(found->second.begin(), found->second.end());
      }
      document["sessions"].push_back(std::move(entry));
    }
    fs::create_directories(file_.parent_path());
    platform::AtomicFile::write(file_, document.dump(2) + "\n");
  } catch (const std::exception& error) {
    Log::automation().error("isolation journal '{}' not written (the record stays in memory): {}", file_.string(),
                            error.what());
  }
}

}  // namespace orvin2
