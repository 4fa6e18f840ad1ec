// ImportJournal: the tracks an import or organize run creates, written down as it creates them, so
// that a helper that dies mid-run (a crash, a forced quit) leaves a record of what it made.
//
// A run journals, in the session it works in (its path, else its name: the isolation journal's
// identity):
//   - each Import call before it is sent (beginBatch: the files and the tracks the session held),
//     the names its tracks are about to get (namingBatch), and, once they are named, the tracks it
//     made (endBatch: name, the user's file the track plays, and its clips as the session lists
//     them);
//   - each track the run changes later (its clips after Strip Silence, say: refresh()), and each
//     track the run deletes itself (forget());
//   - the placement helper tracks it creates and removes (recordAnchor, forgetAnchor).
// When the job ends, whatever its outcome, its records are forgotten (endJob): a run that ended
// leaves nothing for a later one to mend. Only a run that did not end (the process killed) leaves
// records, and the next helper reads them as a dead run's.
//
// A dead run's records of the current session are read by the next import into it (deadRun) and
// replaced by what is still to settle (settleDeadRun); what it does with them is
// ProToolsImportLeftovers'. Records of other sessions stay for a later job in theirs.
//
// On the file: one small JSON document, {"sessions": [{"session", "tracks": [{"name", "source",
// "clips": [{"name", "file", "start", "duration", "sourceStart"}]}], "anchors": [names],
// "importing": [{"before": [names], "files": [{"stem", "source", "name"}]}]}]}, replaced atomically at
// every change, so a process killed at any moment leaves either the old or the new record. A
// journal that cannot be read is set aside (".unreadable") and read as empty; a record that
// cannot be written is logged and kept in memory.
//
// Thread-safe: every member takes the journal's one lock.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "VardaProToolsKit/Models/SessionTrackImport.h"

namespace orvin2 {

class ImportJournal {
 public:
  static constexpr std::string_view kFileName = "Import Journal.json";

  // A track a run created: its name now, the user's file it plays (the instrument's file, not a
  // normalised copy) and its clips as the run last left them.
  struct Track {
    std::string name;
    std::string source;
    std::vector<varda::protools::SessionClipImport> clips;
    friend bool operator==(const Track&, const Track&) = default;
  };
  // One file of an Import call under way: the stem of the file sent, the user's file and, once the
  // call's tracks are matched, the name its track is about to get (empty before).
  struct File {
    std::string stem;
    std::string source;
    std::string name;
    friend bool operator==(const File&, const File&) = default;
  };
  // An Import call under way: the session's track names before it, and its files.
  struct Batch {
    std::set<std::string> before;
    std::vector<File> files;
    friend bool operator==(const Batch&, const Batch&) = default;
  };
  // What a run left in one session.
  struct Left {
    std::vector<Track> tracks;
    std::set<std::string> anchors;
    std::vector<Batch> importing;
    bool empty() const { return tracks.empty() && anchors.empty() && importing.empty(); }
    friend bool operator==(const Left&, const Left&) = default;
  };

  // A journal at `file`; what runs that did not end left there is read at once, as dead runs'.
  explicit ImportJournal(std::filesystem::path file);

  const std::filesystem::path& file() const { return file_; }

  // A job begins in `session` (its identity; empty when it cannot be read: nothing is recorded).
  void beginJob(std::string session);
  // The running job's session, as beginJob was given it.
  std::string session() const;
  // The job has ended, whatever its outcome: its records are forgotten.
  void endJob();

  // An Import call is about to be sent; then its tracks are named (the call's batch ends).
  void beginBatch(Batch batch);
  // The call's tracks are about to be renamed: `names` by the stem of the file sent.
  void namingBatch(const std::map<std::string, std::string>& names);
  void endBatch(const std::vector<Track>& created);
  // The running job's recorded tracks brought up to date from the session's listing (each by its
  // name; one no longer listed keeps its record).
  void refresh(const std::vector<varda::protools::SessionTrackImport>& listing);
  // The running job deleted or gave up these tracks itself.
  void forget(const std::vector<std::string>& names);
  // The running job's placement helper track.
  void recordAnchor(const std::string& name);
  void forgetAnchor(const std::string& name);

  // The running job's records in its session (for tests and the log).
  Left running() const;
  // The names of the tracks the running job recorded.
  std::set<std::string> runningNames() const;

  // What dead runs left in the current session; the journal keeps it until settled.
  Left deadRun() const;
  // Replaces what dead runs left in the current session (with what is still to settle).
  void settleDeadRun(Left left);

 private:
  void writeLocked() const;

  const std::filesystem::path file_;
  mutable std::mutex mutex_;
  std::string session_;
  // The running job's records (in session_), and those of dead runs, by session.
  Left running_;
  std::map<std::string, Left> dead_;
};

}  // namespace orvin2
