// Launching Pro Tools, waiting for its scripting port, and the texts of failed opens and waits.
#include <chrono>
#include <exception>
#include <string>

#include "Orvin2Shared/CoreManagers/SessionManager.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/CancellationError.h"
#include "VardaProToolsKit/Errors/PTSLError.h"

namespace orvin2 {

// Starts Pro Tools, waits until it can be used, and words the errors for when it can't.
// launchProTools asks the launcher to open the application, with or without a document, and then
// polls until the process is seen running; it reports failure as false and leaves the throwing to
// its callers. startProToolsForCreateIfNeeded adds waitForPTSL to that, because a create needs the
// scripting port as well as the process. The stop token goes into each pause between polls.
bool SessionManager::launchProTools(const std::optional<std::filesystem::path>& document, std::stop_token stop) {
  const std::optional<std::filesystem::path> application = launcher_.applicationURL();
  if (!application) {
    Log::ptsl().error("openSession: Pro Tools isn't installed — can't launch it to open the session");
    return false;
  }
  // Opening a session brings Pro Tools to the front as the user would; a bare launch before a
  // create leaves the front where it is.
  const platform::WorkspaceOpenResult result = launcher_.open(*application, document, document.has_value());
  if (!result.ok()) {
    Log::ptsl().error("openSession: failed to launch Pro Tools: {}",
                      result.error ? result.error->message : std::string("no application and no error"));
    return false;
  }
  const pid_t pid = result.application->pid;
  Log::ptsl().notice("openSession: asked Pro Tools to open '{}' → pid {}, terminated={}",
                     document ? document->filename().string() : std::string("(no session)"), pid,
                     launcher_.hasTerminated(pid) ? 1 : 0);
  for (int pause = 0; pause < kLaunchPolls; ++pause) {
    // An accepted launch request is no proof of a running application, so the process itself is
    // checked. Checking before the pause costs no delay when it is already up.
    if (proToolsRuns()) return true;
    sleeper_.sleepFor(kLaunchPollInterval, stop);
  }
  Log::ptsl().error(
      "openSession: Pro Tools still isn't running {}s after the launch request — it may be stuck quitting, or the "
      "launch was satisfied by an instance that is going away",
      std::chrono::duration_cast<std::chrono::seconds>(kLaunchPollInterval * kLaunchPolls).count());
  return false;
}

// The limit is measured by the clock and not by counting polls, so time spent in slow probes
// counts towards it.
bool SessionManager::waitForPTSL(std::stop_token stop) {
  const platform::Clock::TimePoint start = sleeper_.now();
  while (true) {
    // Elapsed time is cut to whole seconds: with a limit of 10, a pass at 9.9 s counts as 9 and
    // still probes.
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(sleeper_.now() - start);
    if (elapsed >= kPTSLWaitLimit) {
      Log::ptsl().error("prepareDestination: PTSL never answered within {}s of launching Pro Tools",
                        kPTSLWaitLimit.count());
      return false;
    }
    if (ptslIsListening_()) {
      Log::ptsl().notice("prepareDestination: PTSL answered {}s after the launch", elapsed.count());
      return true;
    }
    sleeper_.sleepFor(kPTSLPollInterval, stop);
  }
}

// A running Pro Tools returns at once, without the port wait. Otherwise the process must appear
// before the port is polled, and each step that fails has its own message.
void SessionManager::startProToolsForCreateIfNeeded(std::stop_token stop) {
  if (proToolsRuns()) return;
  Log::ptsl().notice("prepareDestination: Pro Tools isn't running — launching it before the create");
  if (!launchProTools(std::nullopt, stop)) throw CoreError::automationFailed(std::string(kLaunchFailedMessage));
  if (!waitForPTSL(stop)) throw CoreError::automationFailed(std::string(kNotAnsweringMessage));
}

// The type decides the wording: a CoreError already carries text for the user, PTSL errors give
// their message, and anything else falls back to what().
std::string SessionManager::userMessage(const std::exception& error) {
  if (const auto* coreError = dynamic_cast<const CoreError*>(&error)) return coreError->localizedDescription();
  // A PTSLError's what() is its carried text, "Pro Tools is not reachable" for notConnected.
  if (const auto* ptslError = dynamic_cast<const varda::protools::PTSLError*>(&error)) {
    if (ptslError->kind() == varda::protools::PTSLError::Kind::notConnected) return "Pro Tools is not reachable";
    return ptslError->message();
  }
  return error.what();
}

std::string SessionManager::userMessage(const std::exception_ptr& error) {
  // A null pointer means no error and gives empty text; the test must come first because
  // rethrowing a null exception_ptr is undefined.
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& failure) {
    // Catching by reference keeps the dynamic type for the casts in the other overload.
    return userMessage(failure);
  } catch (...) {
    return "Unknown error";
  }
}

// Builds the error and leaves throwing it to the caller. A held open or create failure wins, as it
// names the actual cause; after that, a listening port separates a slow open from a lost
// connection.
CoreError SessionManager::timeoutError(const std::string& name, std::chrono::duration<double> timeout,
                                       const std::exception_ptr& pendingError, bool ptslListening) {
  if (pendingError) return CoreError::automationFailed(userMessage(pendingError));
  if (ptslListening) {
    // The cast drops the fraction, so a timeout of 90.5 reads as 90s.
    return CoreError::automationFailed("Pro Tools didn't open '" + name + "' within " +
                                       std::to_string(static_cast<long>(timeout.count())) + "s");
  }
  return CoreError::automationFailed("The connection to Pro Tools was lost while “" + name +
                                     "” was being prepared. Check Pro Tools, then try again.");
}

}  // namespace orvin2
