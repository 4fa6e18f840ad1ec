/*
 * Remembers the session a job was planned for and throws Switched when another one, or none, is
 * open at a later step. The check asks Pro Tools first, by file path if both sides have one and
 * otherwise by name. If Pro Tools gives no usable answer, the note taken from the last published
 * session decides, and without such a note the step goes on. The plan must be set first, because
 * notes and checks do nothing without it. Plan and note share one mutex.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/PlannedSessionCheck.h"

#include <utility>

#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2Shared/Models/Session/SessionIdentity.h"
#include "Platform/Concurrency/CancellationError.h"
#include "VardaProToolsKit/Errors/PTSLError.h"

namespace orvin2 {
namespace {

namespace pt = varda::protools;

std::string switchedWhat(const std::string& planned, const std::optional<std::string>& open) {
  return open ? "\u201c" + *open + "\u201d is open in Pro Tools instead of \u201c" + planned + "\u201d"
              : "\u201c" + planned + "\u201d is no longer open in Pro Tools";
}

}  // namespace

// The base class is initialised first, so the message is built from both arguments before they are
// moved into the members.
PlannedSessionCheck::Switched::Switched(std::string planned, std::optional<std::string> open)
    : std::runtime_error(switchedWhat(planned, open)), planned_(std::move(planned)), open_(std::move(open)) {}

std::string PlannedSessionCheck::Switched::sentence(std::string_view job) const {
  if (!open_) return "\u201c" + planned_ + std::string(kClosedEnd) + std::string(job) + ".";
  return std::string(kSwitchedStart) + planned_ + std::string(kSwitchedMiddle) + *open_ + std::string(kSwitchedEnd) +
         std::string(job) + ".";
}

void PlannedSessionCheck::plan(const pt::SessionInfo& session) {
  std::lock_guard lock(mutex_);
  planned_ = session;
  // Resolved the same way as the path in check(), so that the two can be compared directly. A
  // session without a path leaves this empty, and check() then goes by name.
  plannedPath_ = session.path ? resolvedSessionPath(*session.path) : std::filesystem::path();
  // An older note was made against the previous plan and says nothing about this one.
  elsewhere_.reset();
}

std::optional<pt::SessionInfo> PlannedSessionCheck::planned() const {
  std::lock_guard lock(mutex_);
  return planned_;
}

void PlannedSessionCheck::notePublished(const std::optional<pt::SessionInfo>& session) {
  std::lock_guard lock(mutex_);
  if (!planned_) return;
  if (!session) {
    // The outer optional says whether there is a note, the inner one which session it names. With
    // “Song” planned, publishing “Mix” notes “Mix”, publishing no session notes an empty name, and
    // publishing “Song” again removes the note.
    elsewhere_.emplace(std::nullopt);
  } else if (isSameSession(*planned_, *session)) {
    elsewhere_.reset();
  } else {
    elsewhere_.emplace(session->name);
  }
}

std::optional<std::optional<std::string>> PlannedSessionCheck::notedElsewhere() const {
  std::lock_guard lock(mutex_);
  return elsewhere_;
}

void PlannedSessionCheck::check(std::stop_token stop) const {
  std::optional<pt::SessionInfo> planned;
  std::filesystem::path plannedPath;
  {
    // Copied out so that the lock is not held during the client's calls, and because
    // notedElsewhere() takes the same mutex in the handlers below.
    std::lock_guard lock(mutex_);
    planned = planned_;
    plannedPath = plannedPath_;
  }
  if (!planned) return;
  try {
    if (planned->path) {
      if (const std::optional<std::filesystem::path> path = ptsl_.sessionFilePath(stop)) {
        // Equal paths settle the matter without asking for the name; from here on the name serves
        // only the message.
        if (resolvedSessionPath(*path) == plannedPath) return;
        std::string name;
        try {
          name = ptsl_.sessionName(stop);
        } catch (const platform::CancellationError&) {
          // Needed ahead of the catch-all, which would otherwise turn a requested stop into a
          // Switched error.
          throw;
        } catch (...) {
          // The difference is already proven by the path, so a failed name read must not hide it:
          // “/Songs/Mix.ptx” gives “Mix”.
          name = path->stem().string();
        }
        throw Switched(planned->name, std::move(name));
      }
    }
    // Without a path on either side the names decide, as SessionIdentity says.
    std::string name = ptsl_.sessionName(stop);
    if (name == planned->name) return;
    throw Switched(planned->name, std::move(name));
  } catch (const Switched&) {
    // Switched is a std::runtime_error; without this handler the last one would catch it and might
    // let the step go on.
    throw;
  } catch (const platform::CancellationError&) {
    throw;
  } catch (const pt::PTSLError& error) {
    // A definite answer that no session is open outranks any note.
    if (error.kind() == pt::PTSLError::Kind::noOpenSession) throw Switched(planned->name, std::nullopt);
    if (const auto elsewhere = notedElsewhere()) throw Switched(planned->name, *elsewhere);
    Log::automation().notice("session check: the open session cannot be read ({}), so the step goes on",
                             error.message());
  } catch (const std::exception& error) {
    // Same fallback as for client errors: the note decides, and without one the function returns
    // normally.
    if (const auto elsewhere = notedElsewhere()) throw Switched(planned->name, *elsewhere);
    Log::automation().notice("session check: the open session cannot be read ({}), so the step goes on",
                             error.what());
  }
}

}  // namespace orvin2
