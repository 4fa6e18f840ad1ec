/*
 * Keeps a running job's records and those of dead runs apart in memory, and merges them into one
 * JSON file whenever a record changes. The constructor loads the file into the dead records;
 * beginJob then opens a session, and the batch, track and anchor calls edit the running records
 * under the lock and rewrite the file through writeLocked. Ending the job drops the running
 * records and leaves the dead ones, which change only through settleDeadRun.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ImportJournal.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Defaults/AtomicFile.h"

namespace orvin2 {

namespace fs = std::filesystem;
namespace pt = varda::protools;

namespace {

constexpr std::size_t kMaxImportJournalBytes = 4 * 1024 * 1024;

nlohmann::ordered_json clipsJson(const std::vector<pt::SessionClipImport>& clips) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& clip : clips) {
    nlohmann::ordered_json entry{{"name", clip.clipName},
                                 {"file", clip.fileURL.string()},
                                 {"start", clip.startTime},
                                 {"sourceStart", clip.sourceStart}};
    // An absent duration is left out rather than written as null, because clipsFrom calls
    // get<double> on any duration it finds and that throws on null.
    if (clip.duration) entry["duration"] = *clip.duration;
    list.push_back(std::move(entry));
  }
  return list;
}

std::vector<pt::SessionClipImport> clipsFrom(const nlohmann::json& list) {
  std::vector<pt::SessionClipImport> clips;
  for (const auto& entry : list) {
    pt::SessionClipImport clip;
    clip.clipName = entry.at("name").get<std::string>();
    clip.fileURL = entry.at("file").get<std::string>();
    clip.startTime = entry.at("start").get<double>();
    clip.sourceStart = entry.value("sourceStart", 0.0);
    if (const auto duration = entry.find("duration"); duration != entry.end()) clip.duration = duration->get<double>();
    clips.push_back(std::move(clip));
  }
  return clips;
}

// Adds one set of records to another. A track name already in `into` keeps its existing record,
// anchors form a union, and import batches are appended without comparing them.
void mergeInto(ImportJournal::Left& into, const ImportJournal::Left& more) {
  for (const auto& track : more.tracks) {
    const bool known = std::any_of(into.tracks.begin(), into.tracks.end(),
                                   [&](const ImportJournal::Track& t) { return t.name == track.name; });
    if (!known) into.tracks.push_back(track);
  }
  into.anchors.insert(more.anchors.begin(), more.anchors.end());
  into.importing.insert(into.importing.end(), more.importing.begin(), more.importing.end());
}

// Reads the file into records by session. Keys fetched with at() are required and throw when
// missing, while those fetched with value() fall back to a default. One bad entry therefore
// rejects the whole file, not just its session.
std::map<std::string, ImportJournal::Left> readImportJournal(const fs::path& file) {
  std::map<std::string, ImportJournal::Left> sessions;
  const std::optional<std::string> text = platform::AtomicFile::read(file, kMaxImportJournalBytes);
  if (!text) return sessions;
  try {
    const nlohmann::json document = nlohmann::json::parse(*text);
    for (const auto& session : document.at("sessions")) {
      ImportJournal::Left left;
      for (const auto& track : session.value("tracks", nlohmann::json::array())) {
        left.tracks.push_back(ImportJournal::Track{.name = track.at("name").get<std::string>(),
                                                   .source = track.value("source", ""),
                                                   .clips = clipsFrom(track.value("clips", nlohmann::json::array()))});
      }
      for (const auto& anchor : session.value("anchors", nlohmann::json::array())) {
        left.anchors.insert(anchor.get<std::string>());
      }
      for (const auto& batch : session.value("importing", nlohmann::json::array())) {
        ImportJournal::Batch entry;
        for (const auto& name : batch.at("before")) entry.before.insert(name.get<std::string>());
        for (const auto& f : batch.at("files")) {
          entry.files.push_back({.stem = f.at("stem").get<std::string>(),
                                 .source = f.value("source", ""),
                                 .name = f.value("name", "")});
        }
        left.importing.push_back(std::move(entry));
      }
      // Entries that repeat a session identity are merged instead of the later replacing the
      // earlier. Empty ones are skipped before operator[] can create a map entry for them.
      if (!left.empty()) mergeInto(sessions[session.at("session").get<std::string>()], left);
    }
  } catch (const std::exception& error) {
    Log::automation().error("import journal '{}' cannot be read, so it is set aside: {}", file.string(), error.what());
    std::error_code ignored;
    // The rename reports through an error code, so a failure here cannot escape the constructor.
    fs::rename(file, fs::path(file).concat(".unreadable"), ignored);
    // Sessions parsed before the error are dropped too, so the caller gets either the complete
    // record or an empty one.
    sessions.clear();
  }
  return sessions;
}

}  // namespace

// dead_ is read through file_, not through the moved-from parameter. This relies on file_ being
// declared before dead_ in the class, since members are initialised in declaration order.
ImportJournal::ImportJournal(fs::path file) : file_(std::move(file)), dead_(readImportJournal(file_)) {
  for (const auto& [session, left] : dead_) {
    Log::automation().notice("import journal: a run that did not end left {} track(s), {} placement track(s) and {} "
                             "Import call(s) under way in '{}'",
                             left.tracks.size(), left.anchors.size(), left.importing.size(), session);
  }
}

// Resets memory only; the file is first touched when the job records something. With an empty
// session the recording calls return early, so running_ stays empty for the whole job.
void ImportJournal::beginJob(std::string session) {
  std::lock_guard lock(mutex_);
  session_ = std::move(session);
  running_ = Left{};
}

std::string ImportJournal::session() const {
  std::lock_guard lock(mutex_);
  return session_;
}

void ImportJournal::endJob() {
  std::lock_guard lock(mutex_);
  const bool had = !running_.empty();
  running_ = Left{};
  // The session is cleared before the write, so the new file holds the dead runs' records alone. A
  // job that has no records left skips the write.
  session_.clear();
  if (had) writeLocked();
}

void ImportJournal::beginBatch(Batch batch) {
  std::lock_guard lock(mutex_);
  if (session_.empty()) return;
  // Assignment replaces any earlier batch, so a running job has at most one under way. Call this
  // before sending the Import call, or a crash during the call leaves no trace of it.
  running_.importing = {std::move(batch)};
  writeLocked();
}

void ImportJournal::namingBatch(const std::map<std::string, std::string>& names) {
  std::lock_guard lock(mutex_);
  if (session_.empty() || running_.importing.empty()) return;
  bool changed = false;
  for (File& f : running_.importing.back().files) {
    // Files whose stem is not in `names` keep the name they had, and a repeated call with the same
    // names causes no write.
    if (const auto found = names.find(f.stem); found != names.end() && found->second != f.name) {
      f.name = found->second;
      changed = true;
    }
  }
  if (changed) writeLocked();
}

// Clearing the batch and adding its tracks share one write, so the file never shows the call as
// finished without its tracks. An empty `created` still ends the batch.
void ImportJournal::endBatch(const std::vector<Track>& created) {
  std::lock_guard lock(mutex_);
  if (session_.empty()) return;
  running_.importing.clear();
  for (const Track& track : created) {
    // A track recorded earlier under the same name is replaced, which keeps names unique among the
    // running tracks.
    std::erase_if(running_.tracks, [&](const Track& t) { return t.name == track.name; });
    running_.tracks.push_back(track);
  }
  writeLocked();
}

void ImportJournal::refresh(const std::vector<pt::SessionTrackImport>& listing) {
  std::lock_guard lock(mutex_);
  if (session_.empty()) return;
  bool changed = false;
  for (Track& track : running_.tracks) {
    const auto now = std::find_if(listing.begin(), listing.end(),
                                  [&](const pt::SessionTrackImport& t) { return t.name == track.name; });
    // Clips are compared first, so a listing that matches the records costs no disk write.
    if (now == listing.end() || now->clips == track.clips) continue;
    track.clips = now->clips;
    changed = true;
  }
  if (changed) writeLocked();
}

// No session check is needed here or in forgetAnchor: without a session running_ is empty, nothing
// is erased and no write follows.
void ImportJournal::forget(const std::vector<std::string>& names) {
  std::lock_guard lock(mutex_);
  const auto erased = std::erase_if(running_.tracks, [&](const Track& t) {
    return std::find(names.begin(), names.end(), t.name) != names.end();
  });
  if (erased > 0) writeLocked();
}

void ImportJournal::recordAnchor(const std::string& name) {
  std::lock_guard lock(mutex_);
  if (session_.empty() || !running_.anchors.insert(name).second) return;
  writeLocked();
}

void ImportJournal::forgetAnchor(const std::string& name) {
  std::lock_guard lock(mutex_);
  if (running_.anchors.erase(name) > 0) writeLocked();
}

ImportJournal::Left ImportJournal::running() const {
  std::lock_guard lock(mutex_);
  return running_;
}

std::set<std::string> ImportJournal::runningNames() const {
  std::lock_guard lock(mutex_);
  std::set<std::string> names;
  for (const Track& track : running_.tracks) names.insert(track.name);
  return names;
}

ImportJournal::Left ImportJournal::deadRun() const {
  std::lock_guard lock(mutex_);
  const auto found = dead_.find(session_);
  // An empty session_ yields an empty result even if the file held a record under an empty
  // identity.
  return found == dead_.end() || session_.empty() ? Left{} : found->second;
}

void ImportJournal::settleDeadRun(Left left) {
  std::lock_guard lock(mutex_);
  if (session_.empty()) return;
  if (left.empty()) {
    // Settling a session that had no dead record changes nothing, so the file is left alone.
    if (dead_.erase(session_) == 0) return;
  } else {
    dead_[session_] = std::move(left);
  }
  writeLocked();
}

// The caller must already hold mutex_; taking it here would lock a non-recursive mutex twice. The
// whole file is rebuilt from memory each time, so a write that succeeds after a failed one also
// brings the missed changes to disk.
void ImportJournal::writeLocked() const {
  try {
    // Merging happens in a copy, so the running job's records never end up in dead_.
    std::map<std::string, Left> sessions = dead_;
    if (!session_.empty() && !running_.empty()) mergeInto(sessions[session_], running_);
    std::erase_if(sessions, [](const auto& entry) { return entry.second.empty(); });
    if (sessions.empty()) {
      std::error_code error;
      // With no records left the file itself goes. Removing a file that does not exist sets no
      // error, so only a real failure throws to the handler below.
      fs::remove(file_, error);
      if (error) throw std::system_error(error);
      return;
    }
    nlohmann::ordered_json document;
    document["sessions"] = nlohmann::ordered_json::array();
    for (const auto& [session, left] : sessions) {
      nlohmann::ordered_json entry;
      entry["session"] = session;
      entry["tracks"] = nlohmann::ordered_json::array();
      for (const Track& track : left.tracks) {
        entry["tracks"].push_back({{"name", track.name}, {"source", track.source}, {"clips", clipsJson(track.clips)}});
      }
      entry["anchors"] = std::vector<std::string>(left.anchors.begin(), left.anchors.end());
      entry["importing"] = nlohmann::ordered_json::array();
      for (const Batch& batch : left.importing) {
        nlohmann::ordered_json files = nlohmann::ordered_json::array();
        for (const File& f : batch.files) files.push_back({{"stem", f.stem}, {"source", f.source}, {"name", f.name}});
        entry["importing"].push_back(
            {{"before", std::vector<std::string>(batch.before.begin(), batch.before.end())}, {"files", files}});
      }
      document["sessions"].push_back(std::move(entry));
    }
    fs::create_directories(file_.parent_path());
    platform::AtomicFile::write(file_, document.dump(2) + "\n");
  } catch (const std::exception& error) {
    Log::automation().error("import journal '{}' not written (the record stays in memory): {}", file_.string(),
                            error.what());
  }
}

}  // namespace orvin2
