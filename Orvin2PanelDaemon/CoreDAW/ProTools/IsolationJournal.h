// IsolationJournal: the user's own solo and mute, written down before a bounce changes them, so
// that a helper that dies mid-bounce (a crash, a forced quit) does not leave the session isolated.
//
// Before a bounce solos, un-solos or mutes a track, it records that track's state as the user had
// it; once the bounce has put the track back, the track is forgotten, and the file goes with the
// last one. A track already recorded keeps its first record: the state a bounce set itself is
// never taken for the user's, within a run (a put-back that failed) or across runs (a run that
// died). Solo-safe is never changed by a bounce, so it is not recorded.
//
// Records are kept by session (its path, else its name), so a record left in one session survives
// work in another. On the file: one small JSON document, {"sessions": [{"session", "tracks":
// [{"name", "soloed", "muted"}]}]}, replaced atomically at every change, so a process killed at any
// moment leaves either the old or the new record. A record that cannot be written is logged and
// kept in memory (the run still never takes its own states for the user's).
//
// putBackLeftover() is what the helper does before any job and once at its start: a record left by
// a run that did not end is put back into the session it names when that session is open in the
// workstation, then removed; the records of sessions not open are kept and logged, for a later
// start or job.
//
// The journal also names the bounce in progress (its file name and the folder the workstation
// writes it to). A run that dies mid-bounce leaves that bounce's partial files behind, which would
// take the next run's names (its files would come out as "_1" copies); setAsideDeadRunFiles() moves
// them into kSetAsideFolderName inside that folder, and says so in the log.
//
// The journal also keeps the tracks the user hid that a read shows for a while (the solo routing
// of hidden aux inputs and folders is read through their strips): recordHidden() before they are
// shown, forgetHidden() once they are hidden again. A run that dies in between leaves them
// recorded; putBackLeftover() then hides them again through the `hide` it is given (the Edit
// window's Tracks list), those it finds shown only. On the file, beside "tracks", each session has
// "hidden": [names].
//
// Thread-safe: every member takes the journal's one lock (the put-back drops it while `hide` drives
// the workstation).
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/TrackVisibility.h"
#include "VardaProToolsKit/Protocols/PTSLClient.h"

namespace orvin2 {

class IsolationJournal {
 public:
  static constexpr std::string_view kFileName = "Isolation Journal.json";
  static constexpr std::string_view kSetAsideFolderName = ".Orvin Set Aside";

  struct UserState {
    bool soloed = false;
    bool muted = false;
    friend bool operator==(const UserState&, const UserState&) = default;
  };
  // What putBackLeftover() did with the open session's record.
  enum class Leftover { none, putBack, keptFailed };
  // Hides the tracks given (TrackVisibility::setShown with shown false).
  using HideTracks = std::function<TrackVisibility::Change(const std::vector<std::string>&, std::stop_token)>;

  // A journal at `file`; what a run that did not end left there is read at once.
  explicit IsolationJournal(std::filesystem::path file);

  const std::filesystem::path& file() const { return file_; }

  // The session the following records belong to (its path, else its name), set at every job's start.
  void setSession(std::string session);

  // Records the user's state of each track not yet recorded (see the type comment).
  void record(const std::map<std::string, UserState>& states);
  // Forgets `tracks`, put back as the user had them; removes the file when nothing is left.
  void forget(const std::vector<std::string>& tracks);

  // Records `tracks`, hidden by the user, before a read shows them; forgets them once hidden again.
  void recordHidden(const std::vector<std::string>& tracks);
  void forgetHidden(const std::vector<std::string>& tracks);
  // The tracks recorded as hidden by the user in the current session, by name.
  std::set<std::string> recordedHidden() const;

  // The bounce about to be written as `fileName` into `folder` from `since` on (as the file system
  // stamps files), and its end (whatever the way out).
  void beginBounce(const std::string& fileName, const std::filesystem::path& folder,
                   std::filesystem::file_time_type since);
  void endBounce();
  // Moves the files of a bounce in progress when a run died (those of its name written since it
  // began: an older file of a like name is the user's) into kSetAsideFolderName beside them; the
  // names set aside. Never throws (a file that cannot be moved is logged and left).
  std::vector<std::string> setAsideDeadRunFiles();

  // The user's recorded states in the current session, by track.
  std::map<std::string, UserState> recorded() const;
  // Whether anything is recorded, in any session.
  bool empty() const;

  // Puts the open session's record back (see the type comment) and makes it the current session.
  // `openSession` is the open session's path or name. Never throws (a scripting error keeps the
  // record, and what was put back is forgotten). The hidden tracks are hidden again through
  // `hide`; without one, or when it cannot read the list, they stay recorded. The result speaks of
  // solo and mute.
  Leftover putBackLeftover(varda::protools::PTSLClient& ptsl, const std::string& openSession, std::stop_token stop,
                           const HideTracks& hide = {});

  // The same for the current session, without a word on the others: for a bounce that finds a
  // record of an earlier bounce of its run.
  Leftover putBackCurrent(varda::protools::PTSLClient& ptsl, std::stop_token stop);

  // The identity a session is recorded under: its path when known, else its name.
  static std::string sessionIdentity(varda::protools::PTSLClient& ptsl, std::stop_token stop);

 private:
  void writeLocked() const;
  void forgetLocked(const std::vector<std::string>& tracks);
  Leftover putBackLocked(varda::protools::PTSLClient& ptsl, std::stop_token stop);
  // Hides again what the current session's record holds as hidden; takes the lock itself.
  void hideAgain(const HideTracks& hide, std::stop_token stop);

  const std::filesystem::path file_;
  mutable std::mutex mutex_;
  std::string session_;
  // By session, then by track; a session with no track is never kept.
  std::map<std::string, std::map<std::string, UserState>> sessions_;
  // By session, the tracks hidden by the user that a read showed; a session with none is never kept.
  std::map<std::string, std::set<std::string>> hidden_;
  // The bounce in progress: its file name and folder; empty name for none.
  std::string bouncing_;
  std::filesystem::path bouncingFolder_;
  std::filesystem::file_time_type bouncingSince_{};
};

}  // namespace orvin2
