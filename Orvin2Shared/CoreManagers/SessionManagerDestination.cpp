// Getting an import's destination session ready (reuse, open, create, from a template), the
// session-name rule, and the organize entry with its deletion guard.
#include <algorithm>
#include <exception>
#include <string>
#include <system_error>
#include <type_traits>
#include <variant>
#include <vector>

#include "Orvin2Shared/CoreDAW/ImportPhasePlan.h"
#include "Orvin2Shared/CoreManagers/SessionManager.h"
#include "Orvin2Shared/ProTools/ProToolsSessionName.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/CancellationError.h"
#include "VardaProToolsKit/Errors/PTSLError.h"

namespace orvin2 {

namespace {

// Turns an import destination into a session ready to work in, and guards the organize step.
// prepareDestination first refuses a create whose target file is already there, then sends each
// kind of destination down its own path. Opens and creates go through openTolerant and
// createTolerant, which hold a failure back as an exception_ptr, so that waitForSession receives
// it along with the expected file. runOrganize is a separate entry that checks which session is
// open before it hands the data to automation_. Failures meant for the user leave as CoreError,
// while cancellation passes through the tolerant calls unchanged.
std::string describeDestination(const ImportDestination& destination) {
  return std::visit(
      [](const auto& value) -> std::string {
        using Case = std::decay_t<decltype(value)>;
        // The last branch has no type test: a new alternative added to the variant would land
        // there, and would compile only if it had url, sessionName and folder.
        if constexpr (std::is_same_v<Case, ImportDestination::CurrentSession>) {
          return "currentSession";
        } else if constexpr (std::is_same_v<Case, ImportDestination::NewSession>) {
          return "newSession(name: '" + value.name + "', folder: '" + value.folder.path().string() + "')";
        } else if constexpr (std::is_same_v<Case, ImportDestination::ExistingSession>) {
          return "existingSession(url: '" + value.url.path().string() + "')";
        } else if constexpr (std::is_same_v<Case, ImportDestination::Template>) {
          return "template(group: '" + value.group + "', template: '" + value.templateName + "', sessionName: '" +
                 value.sessionName + "', folder: '" + value.folder.path().string() + "')";
        } else {
          return "templateFile(url: '" + value.url.path().string() + "', sessionName: '" + value.sessionName +
                 "', folder: '" + value.folder.path().string() + "')";
        }
      },
      destination.destination);
}

// A session lives in a folder of its own name: “Mix v1.2” in /Music gives /Music/Mix v1.2/Mix
// v1.2.ptx. The extension is appended as text because replace_extension would take “.2” for the
// old extension and cut it off.
std::filesystem::path sessionFileIn(const std::filesystem::path& folder, const std::string& name) {
  return folder / name / (name + ".ptx");
}

}  // namespace

// An empty result from sessionNameRefusal means the name is accepted; otherwise its text becomes
// the error message.
void SessionManager::validateSessionName(std::string_view name) {
  if (std::optional<std::string> refusal = sessionNameRefusal(name)) {
    throw CoreError::invalidState(std::move(*refusal));
  }
}

// Gives the file a create would produce. The current and existing cases yield nullopt because they
// create nothing, and prepareDestination relies on that to skip its collision check for them.
std::optional<std::filesystem::path> SessionManager::expectedSessionPath(const ImportDestination& destination) {
  if (const auto* created = destination.as<ImportDestination::NewSession>()) {
    return sessionFileIn(created->folder.path(), created->name);
  }
  if (const auto* fromTemplate = destination.as<ImportDestination::Template>()) {
    return sessionFileIn(fromTemplate->folder.path(), fromTemplate->sessionName);
  }
  if (const auto* fromFile = destination.as<ImportDestination::TemplateFile>()) {
    return sessionFileIn(fromFile->folder.path(), fromFile->sessionName);
  }
  return std::nullopt;
}

void SessionManager::prepareDestination(const ImportDestination& destination,
                                        const std::optional<ImportProgressReporter>& reporter, std::stop_token stop) {
  Log::ptsl().notice("prepareDestination: {}", describeDestination(destination));

  // This runs before any branch, so a name collision is refused before Pro Tools is launched or a
  // template is staged.
  if (const std::optional<std::filesystem::path> expected = expectedSessionPath(destination)) {
    std::error_code ignored;
    // symlink_status does not follow links, so a dangling link at the target path also counts as
    // taken. The error_code form keeps a failed lookup from throwing here.
    if (std::filesystem::exists(std::filesystem::symlink_status(*expected, ignored))) {
      const std::string name = expected->stem().string();
      // Two steps up from the file skip the session's own folder: /Music/Mix/Mix.ptx gives
      // “Music”, the folder the user chose.
      const std::string folderName = expected->parent_path().parent_path().filename().string();
      Log::ptsl().error("prepareDestination: refusing to create '{}' — '{}' already exists", name, expected->string());
      throw CoreError::invalidState("A session named “" + name + "” already exists in “" + folderName +
                                    "”. Choose another name or folder — or pick Existing Session to import into it.");
    }
  }

  if (destination.as<ImportDestination::CurrentSession>() != nullptr) {
    if (!refreshSession(0, 0, UnreadablePolicy::keepCurrent, stop)) {
      throw CoreError::invalidState(std::string(kNoSessionOpenMessage));
    }
  } else if (const auto* existing = destination.as<ImportDestination::ExistingSession>()) {
    prepareExisting(existing->url.path(), reporter, stop);
  } else if (const auto* created = destination.as<ImportDestination::NewSession>()) {
    prepareCreate(created->name, created->folder.path(), std::nullopt, "Creating “" + created->name + "”", reporter,
                  stop);
  } else if (const auto* fromTemplate = destination.as<ImportDestination::Template>()) {
    prepareCreate(fromTemplate->sessionName, fromTemplate->folder.path(),
                  varda::protools::PTSLSessionTemplate{fromTemplate->group, fromTemplate->templateName},
                  "Creating “" + fromTemplate->sessionName + "” from the template", reporter, stop);
  } else if (const auto* fromFile = destination.as<ImportDestination::TemplateFile>()) {
    // Launch and name check come before staging, so a failure in either leaves nothing to unstage.
    startProToolsForCreateIfNeeded(stop);
    validateSessionName(fromFile->sessionName);
    // Staging supplies the group and name by which the create call refers to the template, since
    // that call takes no file path.
    const ProToolsTemplateStaging::Staged staged = stageTemplate(fromFile->url.path());
    try {
      const std::filesystem::path folder = fromFile->folder.path();
      const std::exception_ptr pending = createTolerant(
          fromFile->sessionName, folder, varda::protools::PTSLSessionTemplate{staged.group, staged.name}, stop);
      // The wait belongs inside the try: createTolerant can return with an error still pending,
      // and the template stays staged until the wait has ended.
      waitForSession(sessionFileIn(folder, fromFile->sessionName), pending,
                     "Creating “" + fromFile->sessionName + "” from the template", reporter, stop);
    } catch (...) {
      // Catching everything covers cancellation and timeouts as well as create errors. The bare
      // throw then passes on the original exception with its type intact.
      templateStaging_.unstage(staged);
      throw;
    }
    templateStaging_.unstage(staged);
  }
}

// Takes one of two routes to the same wait. A running Pro Tools is asked to open the file through
// the repository; otherwise the file is handed over with the launch, so no separate open call
// follows.
void SessionManager::prepareExisting(const std::filesystem::path& url,
                                     const std::optional<ImportProgressReporter>& reporter, std::stop_token stop) {
  const std::string describing = "Opening “" + url.stem().string() + "”";
  if (proToolsRuns()) {
    const std::exception_ptr pending = openTolerant(url, stop);
    waitForSession(url, pending, describing, reporter, stop);
    return;
  }
  Log::ptsl().notice("prepareDestination: Pro Tools isn't running — launching it with '{}'", url.filename().string());
  if (!launchProTools(url, stop)) throw CoreError::automationFailed(std::string(kLaunchFailedMessage));
  // No open call was made on this route, so there is no held error to pass along.
  waitForSession(url, nullptr, describing, reporter, stop);
}

// Shared by plain creates and those from an installed template; a nullopt sessionTemplate means no
// template. Nothing is created until Pro Tools has been started if needed and the name has been
// accepted.
void SessionManager::prepareCreate(const std::string& name, const std::filesystem::path& folder,
                                   const std::optional<varda::protools::PTSLSessionTemplate>& sessionTemplate,
                                   const std::string& describing,
                                   const std::optional<ImportProgressReporter>& reporter, std::stop_token stop) {
  startProToolsForCreateIfNeeded(stop);
  validateSessionName(name);
  const std::exception_ptr pending = createTolerant(name, folder, sessionTemplate, stop);
  waitForSession(sessionFileIn(folder, name), pending, describing, reporter, stop);
}

// Returns nullptr when the call succeeds and the caught exception when it fails. A failed reply is
// not taken as final, because the readiness wait decides whether the session came up; callers must
// therefore pass the result on to waitForSession.
std::exception_ptr SessionManager::createTolerant(
    const std::string& name, const std::filesystem::path& folder,
    const std::optional<varda::protools::PTSLSessionTemplate>& sessionTemplate, std::stop_token stop) {
  try {
    repository_.createSession(name, folder, kCreateSampleRate, kCreateBitDepth, sessionTemplate, stop);
    return nullptr;
  } catch (const platform::CancellationError&) {
    // Cancellation has its own handler ahead of the general one, so a stop ends the work at once
    // and is not held as a pending error.
    throw;
  } catch (const std::exception& error) {
    Log::ptsl().notice("prepareDestination: createSession('{}') returned '{}' — deferring to the readiness poll", name,
                       varda::protools::describeFailure(error));
    // current_exception keeps the dynamic type, which userMessage later needs to choose its
    // wording.
    return std::current_exception();
  }
}

// Follows the same contract as createTolerant: nullptr for success, a held exception for failure,
// and cancellation thrown straight through.
std::exception_ptr SessionManager::openTolerant(const std::filesystem::path& url, std::stop_token stop) {
  try {
    repository_.openSession(url, stop);
    return nullptr;
  } catch (const platform::CancellationError&) {
    throw;
  } catch (const std::exception& error) {
    Log::ptsl().notice("prepareDestination: openSession('{}') returned '{}' — deferring to the readiness poll",
                       url.filename().string(), varda::protools::describeFailure(error));
    return std::current_exception();
  }
}

// Turns staging errors into CoreError. Failure is caught first so that its reason gets the
// sentence about the templates folder, while other standard exceptions keep their own text.
ProToolsTemplateStaging::Staged SessionManager::stageTemplate(const std::filesystem::path& templateFile) {
  try {
    return templateStaging_.stage(templateFile);
  } catch (const ProToolsTemplateStaging::Failure& failure) {
    throw CoreError::invalidState("Couldn’t write into Pro Tools’ Session Templates folder: " + failure.reason());
  } catch (const std::exception& error) {
    throw CoreError::invalidState(error.what());
  }
}

// Two rules decide whether organizing may go on. A job with a planned session is checked against
// it whether or not it deletes tracks; a job without one needs an open session, and its identity
// is compared only when tracks are to be deleted.
AutomationOutcome SessionManager::runOrganize(const MultiTrackImportData& data,
                                              const std::function<void(const ImportProgress&)>& progress,
                                              const std::optional<PlannedSession>& planned, std::stop_token stop) {
  const ImportProgressReporter reporter(importPhasePlan(data, true), progress);
  reporter.begin(ImportPhase::preparingSession, 0);

  std::optional<varda::protools::SessionInfo> open = refreshSession(0, 0, UnreadablePolicy::keepCurrent, stop);
  if (planned) {
    // Only with no session open is the job's own session opened for it: one the user opened since
    // is theirs, and the job was not made for it.
    if (!open) {
      openSession(planned->path, stop);
      // Reading the session again lets the check below judge what is open now, not what was asked
      // for.
      open = refreshSession(0, 0, UnreadablePolicy::keepCurrent, stop);
    }
    // The check also covers a session opened just above, and it is given an empty value if there
    // is still none.
    if (std::optional<std::string> refusal = planned->refusalFor(open)) {
      Log::ptsl().error("runOrganize: refusing — the job was made for '{}' but '{}' is open",
                        planned->path.filename().string(), open ? open->name : std::string("nothing"));
      throw CoreError::invalidState(std::move(*refusal));
    }
    return automation_.organize(data, progress, stop);
  }
  if (!open) throw CoreError::invalidState(std::string(kNoSessionOpenMessage));

  if (!data.tracksToDelete.empty()) {
    // Without a session named by the job, the recorded baseline of loaded tracks is the identity
    // its deletions were chosen in.
    const std::optional<std::filesystem::path> baseline = loadedTracksSessionPath();
    // Without a baseline there is no path to compare, so the run continues and the log records
    // that.
    if (!baseline) {
      Log::ptsl().notice(
          "runOrganize: deleting {} track(s) without a recorded session identity — the baseline came from an unsaved "
          "session",
          data.tracksToDelete.size());
    } else {
      // An open session without a path becomes nullopt, which never equals the baseline present
      // here, so deletion is refused. Comparing paths also tells /A/Mix.ptx from /B/Mix.ptx, which
      // share a name.
      const std::optional<std::filesystem::path> openPath =
          open->path ? std::optional(normalizedPath(*open->path)) : std::nullopt;
      if (openPath != baseline) {
        Log::ptsl().error("runOrganize: refusing to delete — baseline is '{}' but '{}' is open",
                          baseline->filename().string(), open->name);
        throw CoreError::invalidState("The session open in Pro Tools (“" + open->name +
                                      "”) isn’t the one these changes were read from, so Orvin won’t delete tracks "
                                      "in it. Reopen “" +
                                      baseline->stem().string() + "” and organize again.");
      }
    }
  }
  return automation_.organize(data, progress, stop);
}

}  // namespace orvin2
