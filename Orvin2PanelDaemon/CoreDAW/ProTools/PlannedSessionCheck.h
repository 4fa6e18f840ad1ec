// PlannedSessionCheck: whether the session open in Pro Tools is still the one a job planned its
// work on, asked before every step that changes the session.
//
// A job reads the open session once, at its start, and plans on it; a person may open another
// session in the workstation while the job runs (from its File menu, or a double-click on a session
// file), and every solo, mute, bounce or import after that would land in the other session. So each
// such step first calls check(): one scripting call (the session file's path; the name only for a
// session without a path, or to name the other session once it is found) compared with the planned
// session by SessionIdentity's rule. Another session, or none, throws Switched and the step is not
// taken.
//
// The helper's session watching also tells the running job of every session it publishes
// (notePublished, from the watching thread). A published session that is not the planned one is
// remembered: a check whose own read then fails (a workstation busy loading the other session)
// still stops the job. Without that word, a read that fails lets the step go on, to fail on its
// own if the workstation is gone.
//
// Before plan(), check() does nothing. Thread-safe: plan() and check() on the job's thread,
// notePublished() from any.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>

#include "VardaProToolsKit/Models/SessionInfo.h"
#include "VardaProToolsKit/Protocols/PTSLClient.h"

namespace orvin2 {

class PlannedSessionCheck {
 public:
  // The first sentence of a job's failure: kSwitchedStart "<planned>" kSwitchedMiddle "<open>"
  // kSwitchedEnd "<the job>." ("Pro Tools switched from “Mix A” to “Mix B” during the export."), or,
  // with no session open, "“<planned>”" kClosedEnd "<the job>.".
  static constexpr std::string_view kSwitchedStart = "Pro Tools switched from \u201c";
  static constexpr std::string_view kSwitchedMiddle = "\u201d to \u201c";
  static constexpr std::string_view kSwitchedEnd = "\u201d during ";
  static constexpr std::string_view kClosedEnd = "\u201d was closed in Pro Tools during ";

  // The open session is not the planned one.
  class Switched : public std::runtime_error {
   public:
    Switched(std::string planned, std::optional<std::string> open);
    const std::string& planned() const { return planned_; }
    // The name of the session open instead; none when none is open.
    const std::optional<std::string>& open() const { return open_; }
    // The first sentence, for a job named `job` ("the export").
    std::string sentence(std::string_view job) const;

   private:
    std::string planned_;
    std::optional<std::string> open_;
  };

  explicit PlannedSessionCheck(varda::protools::PTSLClient& ptsl) : ptsl_(ptsl) {}

  // The session the job plans on, as it read it at its start.
  void plan(const varda::protools::SessionInfo& session);
  // The planned session; none before plan().
  std::optional<varda::protools::SessionInfo> planned() const;

  // Throws Switched when the open session is not the planned one (see the type comment);
  // platform::CancellationError when `stop` is requested during the read.
  void check(std::stop_token stop) const;

  // The helper's session watching published `session` (none: no session open).
  void notePublished(const std::optional<varda::protools::SessionInfo>& session);

 private:
  // The word of the watching on a session that is not the planned one, if any; an empty name
  // inside for none open.
  std::optional<std::optional<std::string>> notedElsewhere() const;

  varda::protools::PTSLClient& ptsl_;
  mutable std::mutex mutex_;
  std::optional<varda::protools::SessionInfo> planned_;
  std::filesystem::path plannedPath_;
  // Set by notePublished while another session (inner value) or none (inner none) is open.
  std::optional<std::optional<std::string>> elsewhere_;
};

}  // namespace orvin2
