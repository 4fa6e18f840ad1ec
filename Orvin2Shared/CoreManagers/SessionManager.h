// SessionManager: the system's view of the session open in Pro Tools, and the one place that
// opens, creates or reuses the session a job needs.
//
// The helper's composition root builds one and calls startWatching() once, as its last step; the
// panel builds one per panel graph from the same sources. It keeps currentSession() up to date on
// its own (an initial refresh, one refresh per session-watcher event, an optional safety poll),
// opens a session file for a job (openSession: single-flight, joined by requests for the same file,
// superseded by a request for another), prepares an import's destination (prepareDestination:
// reuse, open, or create empty or from a template, launching Pro Tools when needed) and is the
// entry of an organize job (runOrganize). The panel's screens control loads through it too: they
// cancel the open in flight, acknowledge or retry a failed load, report the failures of their own
// loads and record the tracks they loaded; the panel graph stops the watching when it closes for
// good. Waits on Pro Tools are bounded polls on the injected
// Sleeper; every wait ends at once with platform::CancellationError when the caller's stop is
// requested.
//
// Every collaborator comes in through Dependencies (interfaces and small shared pieces only), so
// the helper and the panel build the same class.
//
// Threads: operations are blocking functions called from request threads. The state lives behind
// one mutex held only while it is read or written, never across a call into Pro Tools or a wait,
// so operations interleave where they wait. Reads of the open session carry read tickets: of reads
// that overlap, an older one can never replace what a newer one published. The manager owns three
// kinds of threads: the watching loop, the safety poll and the thread of the open in flight; the
// destructor cancels and joins them all. The observer is called after every publication (of the
// session, the load phase or the loaded tracks), even of an unchanged value, on the publishing
// thread and without the mutex held.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "Orvin2Shared/CoreDAW/ImportProgressReporter.h"
#include "Orvin2Shared/ProTools/ProToolsTemplateStaging.h"
#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Orvin2Shared/CoreDAW/DAWAutomation.h"
#include "Orvin2Shared/CoreManagers/ProToolsLaunching.h"
#include "Orvin2Shared/Models/Import/ImportDestination.h"
#include "Orvin2Shared/Models/Import/MultiTrackImportData.h"
#include "Orvin2Shared/Models/Import/StereoTrackPair.h"
#include "Orvin2Shared/Models/Jobs/AutomationOutcome.h"
#include "Orvin2Shared/Models/Session/LoadPhase.h"
#include "Orvin2Shared/Models/Session/PlannedSession.h"
#include "Orvin2Shared/Models/Session/SessionProbing.h"
#include "Orvin2Shared/Models/Session/SessionReading.h"
#include "Platform/Concurrency/Sleeper.h"
#include "Platform/Concurrency/TaskGroup.h"
#include "VardaProToolsKit/Models/SessionInfo.h"
#include "VardaProToolsKit/Protocols/ProToolsSessionWatching.h"
#include "VardaProToolsKit/Protocols/SessionInfoRepository.h"

namespace orvin2 {

class SessionManager {
 public:
  // User texts the manager raises itself.
  static constexpr std::string_view kNoSessionOpenMessage = "No session is open in Pro Tools";
  static constexpr std::string_view kLaunchFailedForOpenMessage =
      "Pro Tools didn’t start. If it is still quitting, wait for it to close, then open the session again.";
  static constexpr std::string_view kLaunchFailedMessage =
      "Pro Tools didn’t start. If it is still quitting, wait for it to close, then try again.";
  static constexpr std::string_view kNotAnsweringMessage =
      "Pro Tools started but isn’t answering yet. Wait for it to finish loading, then try again.";
  static constexpr std::string_view kAafUnsupportedMessage =
      "This session’s audio comes from an AAF import, which Orvin can’t read through Pro Tools yet. "
      "Consolidate the clips into the session’s Audio Files, then organize it again.";

  // Every session this manager creates is requested at these.
  static constexpr std::int64_t kCreateSampleRate = 48000;
  static constexpr std::int64_t kCreateBitDepth = 24;
  // The launch wait: checks for a running Pro Tools this far apart, at most this many pauses.
  static constexpr std::chrono::milliseconds kLaunchPollInterval{250};
  static constexpr int kLaunchPolls = 32;
  // A refused open or create that Pro Tools may still carry out ends the readiness poll early only
  // after this many dialog probes in a row found Pro Tools idle without the session.
  static constexpr int kRefusedIdleProbes = 2;
  // The scripting-port wait after a launch.
  static constexpr std::chrono::seconds kPTSLPollInterval{1};
  static constexpr std::chrono::seconds kPTSLWaitLimit{120};

  // The collaborators. The references must outlive the manager. Empty functions take their
  // defaults: processIsAlive = the launcher reports a running Pro Tools; ptslIsListening = a TCP
  // connect to the scripting port (ptslPortAcceptsConnections); blockingModalDescription = no
  // dialog ever; proToolsIsLoading = never loading.
  struct Dependencies {
    DAWAutomation& automation;
    varda::protools::SessionInfoRepository& sessionInfoRepository;
    varda::protools::ProToolsSessionWatching& watcher;
    ProToolsTemplateStaging& templateStaging;
    ProToolsLaunching& launcher;
    platform::Sleeper& sleeper;
    // When given, the manager's own reads (refreshes, safety poll) go to it instead of the repository.
    SessionProbing* probe = nullptr;
    std::function<bool()> processIsAlive;
    std::function<bool()> ptslIsListening;
    // The title of a dialog that blocks Pro Tools; nothing when none. Called only while Pro Tools runs.
    std::function<std::optional<std::string>()> blockingModalDescription;
    // Whether Pro Tools is busy loading (a window shows a progress indicator): a refused open or
    // create may still complete then.
    std::function<bool()> proToolsIsLoading;
  };

  struct Settings {
    // Overall limit of the wait for an opened or created session.
    std::chrono::duration<double> sessionWaitTimeout{180.0};
    // First poll interval of that wait, doubled after every poll up to the maximum.
    std::uint64_t sessionWaitInitialPollMs = 1000;
    std::uint64_t sessionWaitMaxPollMs = 4000;
    // Least time between two dialog checks of that wait.
    std::chrono::duration<double> modalProbeInterval{8.0};
    // Period of the safety poll; none, zero or negative runs none.
    std::optional<std::chrono::duration<double>> safetyPollInterval;
  };

  SessionManager(Dependencies dependencies, Settings settings);
  explicit SessionManager(Dependencies dependencies) : SessionManager(std::move(dependencies), Settings{}) {}
  // Cancels the watching loop, the safety poll and the open in flight, joins them, and waits until
  // every caller of openSession has returned (with CancellationError).
  ~SessionManager();

  SessionManager(const SessionManager&) = delete;
  SessionManager& operator=(const SessionManager&) = delete;

  // --- Observable state (thread-safe snapshots) ---
  std::optional<varda::protools::SessionInfo> currentSession() const;
  LoadPhase loadPhase() const;
  std::int64_t loadAttempt() const;
  std::optional<std::filesystem::path> lastAttemptedSessionURL() const;
  std::vector<std::string> loadedAudioTrackNames() const;
  std::vector<StereoTrackPair> loadedStereoPairs() const;
  std::optional<std::filesystem::path> loadedTracksSessionPath() const;
  // The session the loaded tracks were read from, with its name and its file's identity as they
  // were when the tracks were recorded: what an organize of those tracks is planned against.
  std::optional<PlannedSession> loadedSession() const;
  // Called after every publication; replaces the previous observer. Must not call setObserver.
  void setObserver(std::function<void()> observer);

  // Records the tracks read from the loaded session `sessionFile` (the panel does, when it has
  // read them); the path is kept normalised. Opening another session clears them.
  void recordLoadedTracks(std::vector<std::string> audioTrackNames, std::vector<StereoTrackPair> stereoPairs,
                          const std::filesystem::path& sessionFile);
  // The same for the tracks of the current session: their session is currentSession()'s path,
  // normalised; none when there is no current session or it has no path.
  void recordLoadedTracks(std::vector<std::string> audioTrackNames, std::vector<StereoTrackPair> stereoPairs);
  // The order the editor listed the recorded tracks in once they were loaded (by the names they
  // were added under), which may differ from the session's: an organize whose editor still lists
  // them so was given no order of the user's. Recording the loaded tracks clears it; so does
  // opening another session.
  void recordLoadedEditorOrder(std::vector<std::string> trackNames);
  std::vector<std::string> loadedEditorOrder() const;

  // --- Load control (the panel's load-status screen and home screen) ---
  // Cancels the open in flight and sets the phase to idle at once; the open ends with
  // CancellationError at its next cancellation point and clears itself. Returns whether there was
  // an open to cancel; without one nothing changes, not even a failed phase.
  bool cancelLoad();
  // Whether an open is in flight (what cancelLoad() would cancel).
  bool isOpenInFlight() const;
  // A failed phase becomes idle; any other phase stays.
  void acknowledgeLoadFailure();
  // The session a retry would open: the failure's session when the phase is failed and the failure
  // is recoverable; otherwise none.
  std::optional<std::filesystem::path> retryableSession() const;
  // Takes retryableSession(); when there is one, sets the phase to idle and returns it.
  std::optional<std::filesystem::path> beginRetry();
  // beginRetry(), then opens that session again on a task of the manager's own (the open publishes
  // its own phases; its errors are dropped). Returns whether a retry was started.
  bool retryLoad();
  // The panel's own load of a session failed with `error`: the phase becomes failed, whatever it
  // was, with the user's text for the error (an AAF session's failure is never retryable) and
  // `session`, else the last attempted session. A cancellation (a cancelled or superseded open) is
  // ignored.
  void reportLoadFailure(const std::exception_ptr& error,
                         const std::optional<std::filesystem::path>& session = std::nullopt);
  // Stops the session watching: the watching loop and the safety poll end and the watcher is
  // stopped. An open in flight, the phase and the current session stay. Harmless when repeated.
  void stopWatching();

  // --- Watching ---
  // Sweeps leftover template staging, starts the watcher, the watching loop (an initial refresh of
  // up to 7 readings 250 ms apart, then one refresh per event) and the safety poll. Only the first
  // call does anything.
  void startWatching();
  // Re-reads the session once (no scripting call when Pro Tools does not run) and publishes it.
  // Fails only with CancellationError.
  void refreshSession(std::stop_token stop = {});
  // One safety poll: does nothing while an open runs; clears the session after two polls in a row
  // found Pro Tools gone or no session open; publishes a changed session. Fails only with
  // CancellationError.
  void pollSessionOnce(std::stop_token stop = {});

  // --- Jobs ---
  // Makes `sessionFile` the open, readable session of Pro Tools, launching Pro Tools with it when
  // it does not run. Single-flight: a request for the same file (after resolving links) joins the
  // open in flight; a request for another file cancels it, waits for it to end and starts its own.
  // The caller's own stop ends the caller's wait at once with CancellationError while the open
  // runs on for the others. Throws CoreError (launch, dialog, quit, refusal, time-out) or
  // CancellationError (caller stopped, or the open was superseded).
  void openSession(const std::filesystem::path& sessionFile, std::stop_token stop = {});

  // Makes the import's `destination` the open, readable session. Progress of its waits goes to
  // `reporter` under preparingSession. Throws CoreError with the user's text, or CancellationError.
  void prepareDestination(const ImportDestination& destination,
                          const std::optional<ImportProgressReporter>& reporter, std::stop_token stop = {});

  // Runs an organize job on the open session. With a `planned` session (what the payload names),
  // opens it first when no session is open, then refuses, before anything changes, unless the open
  // session is that one (PlannedSession::refusalFor's text). Without one, tracks are deleted only
  // in the recorded loadedTracksSessionPath(); without either the deletions go ahead (logged).
  AutomationOutcome runOrganize(const MultiTrackImportData& data,
                                const std::function<void(const ImportProgress&)>& progress,
                                const std::optional<PlannedSession>& planned = std::nullopt,
                                std::stop_token stop = {});

  // --- Rules, shared with the rest of the helper ---
  // Refuses a session name holding a character Pro Tools does not allow (CoreError invalidState).
  static void validateSessionName(std::string_view name);
  // The session file a create destination produces (folder/N/N.ptx); nothing for the others.
  static std::optional<std::filesystem::path> expectedSessionPath(const ImportDestination& destination);
  // Symbolic links resolved (as far as the path exists), then lexically normal.
  static std::filesystem::path normalizedPath(const std::filesystem::path& path);
  // The user's text for a failure of opening a session.
  static std::string userMessage(const std::exception& error);
  static std::string userMessage(const std::exception_ptr& error);
  // The error of a wait for session `name` that ran out of `timeout`.
  static CoreError timeoutError(const std::string& name, std::chrono::duration<double> timeout,
                                const std::exception_ptr& pendingError, bool ptslListening);
  // The failure shown for a load that ended with `error` (an AAF session's, or a generic one with
  // the user's text), without a session.
  static SessionLoadFailure loadFailureFor(const std::exception& error);

 private:
  enum class UnreadablePolicy { keepCurrent, clear };

  // The open in flight: its normalised file, its own stop source and its outcome, which every
  // requester waits on (cv_, under mutex_).
  struct OpenInFlight {
    std::filesystem::path url;
    std::stop_source stop;
    bool done = false;
    std::exception_ptr error;
  };

  std::optional<varda::protools::SessionInfo> refreshSession(int readinessRetries, std::uint64_t intervalMs,
                                                             UnreadablePolicy onUnreadable, std::stop_token stop);
  SessionReading readSession(std::stop_token stop);
  std::uint64_t takeReadTicket();
  bool publishSession(const std::optional<varda::protools::SessionInfo>& session, std::uint64_t ticket);
  void startSafetyPoll();
  // Spawns a watching task whose token stops with the manager or with stopWatching().
  void spawnWatchTask(std::function<void(std::stop_token)> body);
  void runWatchLoop(std::stop_token stop);
  void notifyObserver();
  // loadedSession_ from loadedTracksSessionPath_ and the current session, with mutex_ held.
  void rememberLoadedSessionLocked();

  void performOpen(const std::filesystem::path& url, std::stop_token stop);
  // retryableSession() with mutex_ held.
  std::optional<std::filesystem::path> retryableSessionLocked() const;
  void publish(const LoadPhase& phase, std::int64_t attempt);
  void waitForOpen(std::unique_lock<std::mutex>& lock, const std::shared_ptr<OpenInFlight>& flight,
                   std::stop_token stop);
  void waitForSession(const std::filesystem::path& url, const std::exception_ptr& pendingError,
                      const std::optional<std::string>& describing,
                      const std::optional<ImportProgressReporter>& reporter, std::stop_token stop);

  bool launchProTools(const std::optional<std::filesystem::path>& document, std::stop_token stop);
  bool waitForPTSL(std::stop_token stop);
  void startProToolsForCreateIfNeeded(std::stop_token stop);
  bool proToolsRuns() const;

  void prepareCreate(const std::string& name, const std::filesystem::path& folder,
                     const std::optional<varda::protools::PTSLSessionTemplate>& sessionTemplate,
                     const std::string& describing, const std::optional<ImportProgressReporter>& reporter,
                     std::stop_token stop);
  void prepareExisting(const std::filesystem::path& url, const std::optional<ImportProgressReporter>& reporter,
                       std::stop_token stop);
  std::exception_ptr createTolerant(const std::string& name, const std::filesystem::path& folder,
                                    const std::optional<varda::protools::PTSLSessionTemplate>& sessionTemplate,
                                    std::stop_token stop);
  std::exception_ptr openTolerant(const std::filesystem::path& url, std::stop_token stop);
  ProToolsTemplateStaging::Staged stageTemplate(const std::filesystem::path& templateFile);

  DAWAutomation& automation_;
  varda::protools::SessionInfoRepository& repository_;
  varda::protools::ProToolsSessionWatching& watcher_;
  ProToolsTemplateStaging& templateStaging_;
  ProToolsLaunching& launcher_;
  platform::Sleeper& sleeper_;
  SessionProbing* probe_;
  std::function<bool()> processIsAlive_;
  std::function<bool()> ptslIsListening_;
  std::function<std::optional<std::string>()> blockingModalDescription_;
  std::function<bool()> proToolsIsLoading_;
  const Settings settings_;

  mutable std::mutex mutex_;
  // Notified (under mutex_) when an open in flight ends.
  std::condition_variable_any openEnded_;
  std::optional<varda::protools::SessionInfo> currentSession_;
  LoadPhase loadPhase_;
  std::int64_t loadAttempt_ = 0;
  std::optional<std::filesystem::path> lastAttemptedSessionURL_;
  std::vector<std::string> loadedAudioTrackNames_;
  std::optional<std::filesystem::path> loadedTracksSessionPath_;
  std::optional<PlannedSession> loadedSession_;
  std::vector<StereoTrackPair> loadedStereoPairs_;
  std::vector<std::string> loadedEditorOrder_;
  bool watching_ = false;
  bool safetyPollStarted_ = false;
  std::int64_t processMissStreak_ = 0;
  std::int64_t noSessionMissStreak_ = 0;
  std::uint64_t sessionReadTicket_ = 0;
  std::uint64_t publishedSessionReadTicket_ = 0;
  std::shared_ptr<OpenInFlight> openInFlight_;
  // Callers inside openSession; the destructor waits until the last has left (notified on
  // openEnded_), so a requester woken by the end of its open never finds the manager gone.
  std::size_t openRequesters_ = 0;

  // Requested by stopWatching(): ends the watching loop and the safety poll.
  std::stop_source watchStop_;

  // Serialises observer calls and setObserver.
  std::mutex observerMutex_;
  std::function<void()> observer_;

  // Last member: destroyed first, so every thread ends before the state it uses.
  platform::TaskGroup tasks_;
};

}  // namespace orvin2
