/*
 * Reads the content of a session or template through the Pro Tools scripting client, and puts the
 * user's own session back when another had to take its place. Reads take turns through one gate. A
 * file read tries the cache first, then connects, notes which session is open, and either creates
 * a temporary session from a staged copy of the template or opens the session file directly. Both
 * routes save and close the user's session before replacing it, and try to reopen it on success
 * and on failure. A failed reopening after a good read comes back as a warning beside the content.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTemplateReader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <system_error>
#include <utility>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTemplateMaterialization.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Text/Joined.h"
#include "VardaProToolsKit/Errors/PTSLError.h"
#include "VardaProToolsKit/Models/PTSLSessionTemplate.h"

namespace orvin2 {

namespace fs = std::filesystem;
namespace protools = varda::protools;

namespace {

void report(const SessionTemplateReading::Progress& progress, SessionTemplateReadPhase phase) {
  if (progress) progress(phase);
}

// Lower-casing makes "Band.PTXT" and "Band.ptxt" the same, which works only while
// kTemplateExtension is itself lower case. The cast to unsigned char is needed because tolower is
// undefined for negative values, which bytes of non-ASCII names can be.
bool isTemplateFile(const fs::path& file) {
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ProToolsTemplateStaging::kTemplateExtension;
}

std::string lastComponent(const platform::FileUrl& url) { return url.path().filename().string(); }

}  // namespace

// cache_ is built from supportRoot_, so supportRoot_ must stay declared before it in the class:
// members are initialised in declaration order, not in the order written here.
ProToolsTemplateReader::ProToolsTemplateReader(Dependencies dependencies)
    : ptsl_(std::move(dependencies.ptsl)),
      discovery_(dependencies.discovery),
      staging_(dependencies.staging),
      sleeper_(dependencies.sleeper),
      desktop_(std::move(dependencies.desktop)),
      supportRoot_(dependencies.supportRoot.empty() ? ProToolsTemplateMaterialization::defaultSupportRoot()
                                                    : std::move(dependencies.supportRoot)),
      sessionWaitTimeoutMs_(dependencies.sessionWaitTimeoutMs),
      sessionWaitPollMs_(dependencies.sessionWaitPollMs),
      cache_(supportRoot_ / kMaterializationFolderName) {
  if (!ptsl_) throw std::invalid_argument("ProToolsTemplateReader needs a scripting client");
}

std::string ProToolsTemplateReader::baseName(const fs::path& file) { return file.stem().string(); }

// Rejects names that would address another folder once appended to a path: the two dot names,
// anything with a separator, and an embedded NUL, at which system calls would cut the path short.
bool ProToolsTemplateReader::isUsableBaseName(const std::string& base) {
  return !base.empty() && base != "." && base != ".." && base.find('/') == std::string::npos &&
         base.find('\0') == std::string::npos;
}

// --- Reading the open session ------------------------------------------------------------------

SessionTemplateReadOutcome ProToolsTemplateReader::readCurrentSession(const Progress& progress, std::stop_token stop) {
  // The ticket lives until the function returns, so the whole read, including closing the
  // connection, happens within one turn.
  const platform::FifoGate::Ticket turn = readGate_.acquire(stop);
  report(progress, SessionTemplateReadPhase::waitingForProTools);
  try {
    ptsl_->connect(std::string(kCompanyName), std::string(kApplicationName), stop);
    const protools::SessionInfo before = ptsl_->sessionInfo(stop);
    if (!before.path || before.path->empty()) throw SessionTemplateReadError::readFailed(std::string(kUnsavedSessionText));
    const platform::FileUrl session(*before.path);
    ProToolsTemplateContent content = readOpenSession(session, session, progress, stop);
    const protools::SessionInfo after = ptsl_->sessionInfo(stop);
    // The user can switch sessions while the read is under way, and the content might then come
    // from two of them. Comparing the path before and after turns that into an error instead of a
    // mixed result.
    if (after.path != before.path) throw SessionTemplateReadError::readFailed(std::string(kSessionChangedText));
    ptsl_->close();
    return SessionTemplateReadOutcome{.content = std::move(content), .warning = std::nullopt};
  } catch (...) {
    ptsl_->close();
    throw;
  }
}

// --- Reading a template or session file ---------------------------------------------------------

SessionTemplateReadOutcome ProToolsTemplateReader::readTemplate(const platform::FileUrl& at, TemplateCachePolicy policy,
                                                                const Progress& progress, std::stop_token stop) {
  const platform::FifoGate::Ticket turn = readGate_.acquire(stop);
  const std::string base = baseName(at.path());
  // The base name becomes a folder under the support root and a session name: one that is no
  // plain name ("...ptxt" has the base "..") would lead out of the materialisation folder.
  if (!isUsableBaseName(base)) {
    Log::automation().error("template: refusing '{}' — its base name '{}' names no folder", lastComponent(at), base);
    throw SessionTemplateReadError::readFailed(fmt::format(fmt::runtime(kUnusableNameText), lastComponent(at)));
  }
  if (policy == TemplateCachePolicy::cacheIfAvailable) {
    // A hit returns before any connection is made or focus taken, so this path has nothing to
    // close or give back.
    if (std::optional<ProToolsTemplateContent> cached = cache_.cachedContent(at, base)) {
      report(progress, SessionTemplateReadPhase::readingCache);
      Log::automation().notice("template: reusing cached read of '{}' — Pro Tools untouched", base);
      return SessionTemplateReadOutcome{.content = std::move(*cached), .warning = std::nullopt};
    }
  }
  // Taken before Pro Tools sees the file: a save during the read makes the stored entry stale.
  const std::optional<ProToolsTemplateReadCache::SourceStamp> stampAtRead = ProToolsTemplateReadCache::stamp(at.path());
  SessionTemplateReadOutcome outcome = readTemplateFile(at, base, progress, stop);
  // Stored even when the outcome carries a warning: that warning concerns reopening the user's
  // session, not the content. A failed read throws before this line and stores nothing.
  cache_.cache(outcome.content, base, stampAtRead);
  ptsl_->close();
  returnFocus();
  return outcome;
}

// Connects, remembers the open session and picks the route by file type. Each failure from the
// connection onwards gives the focus back here, and once connected also closes the client; on
// success the caller does both, after caching.
SessionTemplateReadOutcome ProToolsTemplateReader::readTemplateFile(const platform::FileUrl& at, const std::string& base,
                                                                    const Progress& progress, std::stop_token stop) {
  report(progress, SessionTemplateReadPhase::waitingForProTools);
  if (desktop_.launchProToolsIfNeeded) desktop_.launchProToolsIfNeeded();
  if (desktop_.activateProTools) desktop_.activateProTools();
  try {
    ptsl_->connect(std::string(kCompanyName), std::string(kApplicationName), stop);
  } catch (const platform::CancellationError&) {
    returnFocus();
    throw;
  } catch (const std::exception& error) {
    Log::automation().error("template: PTSL connect failed: {}", error.what());
    returnFocus();
    throw SessionTemplateReadError::proToolsUnavailable();
  }
  try {
    // Stays empty when no session is open or its path is empty; the routes then skip both the
    // closing and the reopening.
    std::optional<Previous> previous;
    try {
      const protools::SessionInfo info = ptsl_->sessionInfo(stop);
      if (info.path && !info.path->empty()) previous = Previous{*info.path};
    } catch (const platform::CancellationError&) {
      throw;
    } catch (const std::exception&) {
      // No session open (or none readable): there is nothing to put back afterwards.
    }
    return isTemplateFile(at.path()) ? readByMaterializing(at, base, previous, progress, stop)
                                     : readByOpening(at, previous, progress, stop);
  } catch (...) {
    ptsl_->close();
    returnFocus();
    throw;
  }
}

// Reads a template by making a session from it. The order matters: staging comes first because its
// failure costs the user nothing, then their session is closed, the temporary one is created, read
// and closed, the staged copy is removed and the user's session reopened.
SessionTemplateReadOutcome ProToolsTemplateReader::readByMaterializing(const platform::FileUrl& at,
                                                                       const std::string& base,
                                                                       const std::optional<Previous>& previous,
                                                                       const Progress& progress, std::stop_token stop) {
  ProToolsTemplateStaging::Staged staged;
  try {
    staged = staging_.stage(at.path());
  } catch (const ProToolsTemplateStaging::Failure& failure) {
    throw SessionTemplateReadError::templateFolderNotWritable(failure.reason());
  } catch (const std::exception& error) {
    throw SessionTemplateReadError::templateFolderNotWritable(error.what());
  }
  // Nothing has changed in Pro Tools yet: a session that will not close leaves everything as it was.
  if (previous) {
    try {
      closeUsersSession(*previous, progress, stop);
    } catch (...) {
      // Only the staged copy is removed here. closeUsersSession has already reopened the session
      // if it was stopped, and on other errors it treats the session as still open.
      staging_.unstage(staged);
      throw;
    }
  }
  // For failures after the user's session was closed. The result of restore is dropped because the
  // error that led here is the one rethrown; restore logs its own.
  const auto undo = [&] {
    staging_.unstage(staged);
    (void)restore(previous, progress);
  };
  const fs::path folder = materializationFolder();
  // The session sits in a folder of its own name: base "Band" gives Band/Band.ptx inside the
  // materialisation folder. This path must agree with the name and location passed to
  // createSession below.
  const fs::path sessionFile = folder / base / (base + ".ptx");
  std::optional<ProToolsTemplateContent> content;
  try {
    report(progress, SessionTemplateReadPhase::creatingSession);
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    // Clears the folder an earlier read of the same base name left behind, so that the name is
    // free for createSession. It has to happen before the call, while the new session does not
    // exist yet.
    removePreviousMaterialization(base);
    try {
      ptsl_->createSession(base, folder.string(), protools::PTSLSampleRate::sr48000, protools::PTSLBitDepth::bit24,
                           protools::PTSLSessionTemplate{staged.group, staged.name}, stop);
    } catch (const platform::CancellationError&) {
      throw;
    } catch (const std::exception& error) {
      throw SessionTemplateReadError::createSessionFailed(error.what());
    }
    // The return of createSession is not taken as proof that the session can be read; reading
    // starts only once Pro Tools reports a name for it.
    const std::optional<std::string> name = waitUntilSessionIsReadable(stop);
    if (!name) throw SessionTemplateReadError::readFailed(std::string(kTemplateNeverOpenedText));
    Log::automation().notice("template: session from template is open — '{}'", *name);
    content.emplace(readOpenSession(at, platform::FileUrl(sessionFile), progress, stop));
  } catch (...) {
    undo();
    throw;
  }
  try {
    ptsl_->closeSession(true, stop);  // the materialised session is ours: keep it whole on disk
  } catch (const std::exception&) {
    // Reopening the user's session replaces it all the same.
  }
  staging_.unstage(staged);
  // From here on a problem no longer costs the caller the content: restore hands back its error as
  // a value, and it travels as the warning.
  std::optional<SessionTemplateReadError> warning = restore(previous, progress);
  return SessionTemplateReadOutcome{.content = std::move(*content), .warning = std::move(warning)};
}

// Reads a session file by opening it in Pro Tools, with no staging and no temporary copy.
SessionTemplateReadOutcome ProToolsTemplateReader::readByOpening(const platform::FileUrl& at,
                                                                 const std::optional<Previous>& previous,
                                                                 const Progress& progress, std::stop_token stop) {
  // The requested file is already open, so it is read in place and nothing is closed or reopened.
  // Both paths are standardized first so that two spellings of one file can compare equal.
  if (previous &&
      ProToolsTemplateReadCache::standardized(platform::FileUrl(previous->path)) ==
          ProToolsTemplateReadCache::standardized(at)) {
    return SessionTemplateReadOutcome{.content = readOpenSession(at, at, progress, stop), .warning = std::nullopt};
  }
  // Opening another session puts the user's aside: it is saved first, or nothing happens.
  if (previous) closeUsersSession(*previous, progress, stop);
  std::optional<ProToolsTemplateContent> content;
  try {
    report(progress, SessionTemplateReadPhase::creatingSession);
    try {
      ptsl_->openSession(at.path().string(), stop);
    } catch (const platform::CancellationError&) {
      throw;
    } catch (const std::exception& error) {
      throw SessionTemplateReadError::createSessionFailed(error.what());
    }
    if (!waitUntilSessionIsReadable(stop)) {
      throw SessionTemplateReadError::readFailed(std::string(kSessionNeverOpenedText));
    }
    content.emplace(readOpenSession(at, at, progress, stop));
  } catch (...) {
    (void)restore(previous, progress);
    throw;
  }
  std::optional<SessionTemplateReadError> warning = restore(previous, progress);
  return SessionTemplateReadOutcome{.content = std::move(*content), .warning = std::move(warning)};
}

// Throws unless the session was saved and closed, so callers may replace it once this returns. A
// stop reopens it first, while another error leaves it alone and is reported with the session's
// name and the cause.
void ProToolsTemplateReader::closeUsersSession(const Previous& previous, const Progress& progress,
                                               std::stop_token stop) {
  report(progress, SessionTemplateReadPhase::closingSession);
  try {
    // Saved, never discarded: closing without saving would throw away every change the user has
    // not saved yet, and the session reopened afterwards is the one on disk.
    ptsl_->closeSession(true, stop);
  } catch (const platform::CancellationError&) {
    // Stopped on the wire: the session may be closed by now, so it is put back all the same.
    (void)restore(previous, progress);
    throw;
  } catch (const std::exception& error) {
    Log::automation().error("template: couldn't save and close '{}': {} — nothing was changed",
                            previous.path.string(), error.what());
    throw SessionTemplateReadError::createSessionFailed(
        fmt::format(fmt::runtime(kSessionNotClosedText), previous.path.stem().string(), error.what()));
  }
}

// Reopens the user's session and returns a failure instead of throwing it, so that it can be
// called from handlers without replacing the error in flight, and after a good read without losing
// the content. With no previous session it reports no phase and gives no warning.
std::optional<SessionTemplateReadError> ProToolsTemplateReader::restore(const std::optional<Previous>& previous,
                                                                        const Progress& progress) {
  if (!previous) return std::nullopt;
  report(progress, SessionTemplateReadPhase::restoringSession);
  try {
    // Not cancellable: a read stopped half-way still gives the user their session back.
    ptsl_->openSession(previous->path.string(), {});
    return std::nullopt;
  } catch (const std::exception& error) {
    Log::automation().error("template: couldn't reopen '{}': {}", previous->path.string(), error.what());
    return SessionTemplateReadError::sessionNotRestored(previous->path.string());
  }
}

// Asks for the session name with pauses that double up to a cap. With a 250 ms poll, a 1000 ms cap
// and a 2000 ms timeout the pauses are 250, 500, 1000 and 1000: after the fourth, 1750 + 1000
// exceeds 2000 and the wait ends.
std::optional<std::string> ProToolsTemplateReader::waitUntilSessionIsReadable(std::stop_token stop) {
  // A configured poll longer than the built-in cap becomes the cap itself, so the interval never
  // shrinks below what was asked for.
  const int cap = std::max(sessionWaitPollMs_, kSessionWaitCapMs);
  int interval = sessionWaitPollMs_;
  std::int64_t elapsed = 0;
  if (sessionWaitTimeoutMs_ < 0) {
    Log::automation().error("template: Pro Tools never opened a session within {}s", sessionWaitTimeoutMs_ / 1000);
    return std::nullopt;
  }
  for (;;) {
    try {
      std::string name = ptsl_->sessionName(stop);
      // An empty name counts as not open yet and leads to the same pause as an error.
      if (!name.empty()) return name;
    } catch (const platform::CancellationError&) {
      throw;
    } catch (const protools::PTSLError& error) {
      if (error.kind() == protools::PTSLError::Kind::connectionFailed &&
          error.message().find("tooManyWaiters") != std::string::npos) {
        Log::automation().error(
            "template: PTSL connection saturated while waiting for the session — backing off to {}ms", 2 * interval);
      }
    } catch (const std::exception&) {
      // Not open yet.
    }
    sleeper_.sleepFor(std::chrono::milliseconds(interval), stop);
    const int slept = interval;
    interval = std::min(interval * 2, cap);
    // Checked after the pause, so the real wait can pass the timeout by up to one interval, and a
    // timeout of 0 still allows one question. Only pauses are counted, not the time the calls
    // take.
    if (elapsed + slept > sessionWaitTimeoutMs_) {
      Log::automation().error("template: Pro Tools never opened a session within {}s", sessionWaitTimeoutMs_ / 1000);
      return std::nullopt;
    }
    elapsed += slept;
  }
}

// Deletes a whole folder tree, so it checks the target twice, by its written path and by its
// resolved one, and leaves quietly on any doubt. Failures are not reported to the caller, which
// goes on to create the session regardless.
void ProToolsTemplateReader::removePreviousMaterialization(const std::string& base) {
  const fs::path root = materializationFolder();
  const fs::path folder = root / base;
  // Only ever one plain folder directly inside the materialisation folder.
  if (!isUsableBaseName(base) || folder.lexically_normal().parent_path() != root.lexically_normal()) return;
  std::error_code error;
  // symlink_status looks at the entry itself, so a link is recognised as one, and even a link
  // whose target is gone is found and removed.
  const fs::file_status status = fs::symlink_status(folder, error);
  if (error || !fs::exists(status)) return;
  if (fs::is_symlink(status)) {
    fs::remove(folder, error);  // the link itself, never what it points to
  } else {
    const fs::path canonicalRoot = fs::weakly_canonical(root, error);
    // The first test of error covers resolving the root, the last one resolving the folder, which
    // the middle comparison has just done. Both sides are resolved, so a root that is itself
    // reached through a link still matches.
    if (error || fs::weakly_canonical(folder, error).parent_path() != canonicalRoot || error) return;
    fs::remove_all(folder, error);
  }
  if (!error) Log::automation().notice("template: removed the previous materialization of '{}'", base);
}

// The hook is optional. Without one the focus stays where it is, and callers need not check.
void ProToolsTemplateReader::returnFocus() {
  if (desktop_.returnFocus) desktop_.returnFocus(kFocusSettle);
}

}  // namespace orvin2
