// SessionFolderCatalogue: the names of the folder tracks of the session open in Pro Tools, for the
// settings that let the user name folder tracks (the export settings show them).
//
// It reads the track list over the panel's own scripting connection and keeps the names of the
// basic and routing folder tracks, in track-list order and at every depth (duplicates kept). A read
// either replaces the list whole, or fails: then the list is empty and `failure` says why, so a
// view never shows "this session has no folders" for a session it could not read. Between the
// start and the end of a read the previous state stays visible. With no session open the list is
// emptied at once without contacting Pro Tools.
//
// The owner wires the session manager's publications of the open session to sessionPublished():
// a change of the session's path (opened, closed, switched) refreshes by itself, a repeated
// publication of the same path does not; the session open at construction counts as already seen.
// Creating the catalogue reads nothing; its owner calls refresh() once after creating it, and may
// call it again at any time: the read started last wins, the results of older ones are dropped.
//
// Threads: each read runs on a thread the catalogue owns, registering with Pro Tools as "Varda!"
// / "Orvin" and closing the client afterwards; a newer read or the destructor stops the older
// read's scripting calls. The state lives behind a mutex held only while it is read or written.
// `observer` is called after every publication, on the publishing thread and without the mutex
// held (the panel's model posts it to the GUI thread). Every member may be called from any thread;
// the destructor stops and joins the reads and must not run on the observer's call.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Concurrency/TaskGroup.h"
#include "VardaProToolsKit/Models/SessionInfo.h"
#include "VardaProToolsKit/Protocols/PTSLClient.h"

namespace orvin2 {

class SessionFolderCatalogue {
 public:
  // The names the catalogue registers with Pro Tools under.
  static constexpr std::string_view kCompanyName = "Varda!";
  static constexpr std::string_view kApplicationName = "Orvin";

  // Why the last read failed, for the user.
  struct ReadFailure {
    enum class Kind {
      // Pro Tools could not be reached or refused the registration.
      proToolsUnreachable,
      // Registered, but the track list could not be read.
      trackListFailed,
    };
    static constexpr std::string_view kProToolsUnreachableMessage =
        "Couldn’t reach Pro Tools to read the session’s folders: ";
    static constexpr std::string_view kTrackListFailedMessage = "Couldn’t read the session’s folders from Pro Tools: ";

    Kind kind = Kind::proToolsUnreachable;
    // The scripting client's description of the failure.
    std::string detail;

    // The user text: the message of the kind followed by the detail.
    std::string message() const;
    friend bool operator==(const ReadFailure&, const ReadFailure&) = default;
  };

  // What views show.
  struct State {
    // The session's folder track names, in track-list order; empty at creation, without a session
    // and after a failed read.
    std::vector<std::string> folders;
    // Set when the last read failed; cleared by a successful read and by closing the session.
    std::optional<ReadFailure> failure;
    friend bool operator==(const State&, const State&) = default;
  };

  // The session open in Pro Tools as the panel's session manager tracks it.
  using CurrentSession = std::function<std::optional<varda::protools::SessionInfo>()>;
  using Observer = std::function<void()>;

  SessionFolderCatalogue(std::shared_ptr<varda::protools::PTSLClient> ptsl, CurrentSession currentSession,
                         Observer observer = {});
  ~SessionFolderCatalogue();

  SessionFolderCatalogue(const SessionFolderCatalogue&) = delete;
  SessionFolderCatalogue& operator=(const SessionFolderCatalogue&) = delete;

  // Starts a new read of the folder names and returns at once; the read in flight, if any, is
  // stopped and its result dropped. Without an open session the list is emptied (and the failure
  // cleared) at once instead.
  void refresh();

  // One publication of the session manager's open session: refreshes when its path differs from
  // the last one seen.
  void sessionPublished(const std::optional<varda::protools::SessionInfo>& session);

  State state() const;
  std::vector<std::string> folders() const { return state().folders; }

  // Blocks until no read is in flight. For tests and orderly hand-overs.
  void waitUntilIdle() const;

 private:
  // The outcome of one read: the folder names, or why there are none.
  struct ReadResult {
    std::vector<std::string> folders;
    std::optional<ReadFailure> failure;
  };

  ReadResult read(std::stop_token stop) const;
  // Publishes `state` when `generation` is still the latest, then tells the observer.
  void publish(std::uint64_t generation, State state);
  void readFinished();

  const std::shared_ptr<varda::protools::PTSLClient> ptsl_;
  const CurrentSession currentSession_;
  const Observer observer_;

  mutable std::mutex mutex_;
  mutable std::condition_variable idle_;
  State state_;
  // Counts refreshes; only the read of the latest one may publish.
  std::uint64_t generation_ = 0;
  std::optional<std::filesystem::path> lastPath_;
  std::stop_source currentRead_;
  int readsInFlight_ = 0;
  // Last: destroyed first, so the reads end before the state they publish into.
  platform::TaskGroup reads_;
};

}  // namespace orvin2
