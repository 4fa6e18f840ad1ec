// WorkstationUi: the workstation stand-in's published user interface, the service behind its
// accessibility endpoint.
//
// It answers the endpoint's requests (Platform/Accessibility/EndpointProtocol.h) from the
// interface model (UiModel), which derives menus, windows, dialogs and track strips from the one
// session model it shares with the scripting interface (SessionStore):
//   - accessibility ops (copy, copyMulti, set, settable, perform, attributeNames, actionNames,
//     pid) on the element tree, whose application element is "app";
//   - application ops (activate, hide, openDocuments) for the workstation and the phantom
//     applications it hosts (Desktop), keeping the desktop record;
//   - input ops (postKey, postMouse), consumed as the workstation does: a HID event reaches it
//     only while it is frontmost; then an open pop-up menu, the key window (its focused field, its
//     default and cancel buttons), the Edit window's own keys, else the event is recorded as
//     ignored; a left click lands on the topmost window and its deepest element under the point;
//   - test ops: "standin.set" {"switches": {...}} (UiSwitches), "standin.state" (the observable
//     state, with the files bounced and still growing under "bounces"), "standin.log" {"log": "input" | "accessibility" | "menus" | "windows" |
//     "scrollToTrack" | "desktop" | "routes" | "stripSilence" | "contextMenus" | "presetsRecalled", "since": n}.
// In process, tests call the same through set(), state() and the log readers, and reach the
// endpoint itself through a LocalEndpointBackend over this service.
//
// Time: every stand-in delay and every recorded time is on the injected clock (in process tests
// share one VirtualClock with the code under test). Every request runs as one transaction of the
// session store, under its lock, and is answered once the lock is released.
//
// The scripting host asks it, before each request, whether an open or create is taken over by a
// switch and whether the open session may be read yet, so that a delayed open lands and a
// session's readiness passes at their own times whichever interface looks first.
//
// Thread-safe: requests may come on any thread.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Accessibility/EndpointService.h"
#include "Platform/Concurrency/Clock.h"
#include "StandIns/ProTools/BounceRenderer.h"
#include "StandIns/ProTools/UI/Desktop.h"
#include "StandIns/ProTools/UI/ImportSwitches.h"
#include "StandIns/ProTools/UI/ScriptingSwitches.h"
#include "StandIns/ProTools/UI/SessionStore.h"
#include "StandIns/ProTools/UI/UiJournal.h"

namespace standin::ui {

class UiModel;

struct UiOptions {
  // The workstation's bundle identifier ("com.avid.ProToolsDeveloper" for the developer variant).
  std::string bundleIdentifier = "com.avid.ProTools";
  // The process the interface belongs to; 0: this process.
  pid_t pid = 0;
  // Whether the workstation is in front at start (a launch that must not take the front: false).
  bool frontmostAtStart = true;
  // Writes the desktop record; none in process unless a test wants it.
  Desktop::RecordWriter desktopRecord;
  // The switches at start (a scenario); see UiSwitches.
  nlohmann::json switches = nlohmann::json::object();
  // Asks the process to quit that long from now, without opening anything more (the
  // quitDuringOpen switch); none: the quit is only recorded. Called under the store's lock: it must
  // only take note and return.
  std::function<void(std::chrono::milliseconds)> quit;
  // The bounce engine whose switches the "rendering" switch sets and whose bounced and growing
  // files the observable state lists; none: rendering switches are only kept. Must outlive the
  // interface.
  BounceRenderer* renderer = nullptr;
  // The scripting side's log for "standin.log" {"log": "scripting"}: its transport and the requests
  // it received. Called holding the store's lock; none: the log is empty.
  std::function<nlohmann::json()> scriptingLog;
  // The user's track presets folder; none: "Documents/Pro Tools/Track Presets" in the home folder.
  std::optional<std::filesystem::path> trackPresetsFolder;
};

class WorkstationUi final : public platform::ax::EndpointService {
 public:
  // Serves the interface of the session in `store`, on `clock`. Both must outlive it. Throws
  // std::invalid_argument for switches it cannot read.
  WorkstationUi(SessionStore& store, const platform::Clock& clock, UiOptions options = {});
  ~WorkstationUi() override;
  WorkstationUi(const WorkstationUi&) = delete;
  WorkstationUi& operator=(const WorkstationUi&) = delete;

  void handle(const platform::ax::EndpointRequest& request, platform::ax::EndpointResponder responder) override;

  const std::string& bundleIdentifier() const { return bundleIdentifier_; }
  pid_t pid() const { return pid_; }

  // Changes switches (the same object "standin.set" takes). Throws std::invalid_argument.
  void set(const nlohmann::json& switches);
  // The observable state: desktop, windows, menus, view state, Scroll To Track history, routes
  // chosen, Strip presses, the I/O Setup window's tabs, session (with its I/O configuration and
  // Strip Silence settings).
  nlohmann::json state();
  std::vector<InputRecord> inputLog();
  std::vector<AccessibilityRecord> accessibilityLog();
  std::vector<ScrollToTrackRecord> scrollToTrackHistory();
  std::vector<MenuRecord> menuPresses();
  std::vector<WindowRecord> windowHistory();
  // The routes chosen in the output menu and "Search Outputs", and the Strip presses.
  std::vector<RouteRecord> routeLog();
  std::vector<StripSilenceRecord> stripSilenceLog();
  std::optional<std::string> frontmost();

  // Opens the session documents as the workstation does when it is launched with them or sent
  // them (after the switch's delay, behind a loading-progress window when one is set); with
  // `activates` it takes the front. Throws std::runtime_error for a document that cannot be opened
  // at once (a delayed one that fails is recorded).
  void openDocuments(const std::vector<std::filesystem::path>& documents, bool activates);
  // ---- the scripting interface's side (the stand-in calls these for its host, holding no lock)

  // What becomes of an OpenSession or CreateSession request.
  enum class OpenFate {
    proceed,         // the host carries it out now
    refusedButDone,  // the host refuses it; the interface carries it out later
    quitting,        // the program quits instead
  };
  // Carries out an open or create on the session slot, adding the events it causes; throws
  // std::exception when it cannot.
  using DeferredOpen = std::function<void(std::optional<SessionDocument>& session, std::vector<SessionEvent>& events)>;
  struct Readability {
    bool readable = false;
    // The message of the no-open-session refusal.
    std::string noSessionText;
  };

  // The fate the switches give an open or create request named `label`: quitting (quitDuringOpen),
  // refusedButDone (openRefusedButDone: `perform` runs after openDocumentDelayMs, behind the
  // loading-progress window when one is set; a failure then is logged and journalled), else
  // proceed.
  OpenFate takeOverOpen(const std::string& label, DeferredOpen perform);
  // The host opened or created a session (see UiModel::sessionOpened).
  void sessionOpened();
  // Lets the delays due by now run, then tells whether the open session may be read.
  Readability readability();
  // Before a scripted Paste: the scripting error (type, message) it fails with while the failPastes
  // switch counts, or nothing.
  std::optional<std::pair<std::string, std::string>> pasteRefusal();
  // After a scripted Paste: the confirmation about automation, when a switch asks for one.
  void pasted();
  // The switches of imports as they are now.
  ImportSwitches importSwitches();
  // Before a scripting call of `command`: what the scripting switches make of it (counted).
  ScriptingSwitches::Call scriptingCall(varda::protools::PTSLCommand command);
  // After an Import of audio (or, with `sessionData`, of another session's tracks): the busy window
  // the switches ask for.
  void importFinished(bool sessionData);

  // Writes the desktop record again (as the owner does at start and when it stops).
  void publishDesktop();
  // Gives up the front when one of its applications holds it (the process is quitting).
  void resignFront();

 private:
  class Dispatcher;

  // Runs `work` on the model within one transaction of the store.
  template <typename Work>
  auto withModel(Work work);

  SessionStore& store_;
  const platform::Clock& clock_;
  const std::string bundleIdentifier_;
  const pid_t pid_;
  const std::function<void(std::chrono::milliseconds)> quit_;
  BounceRenderer* const renderer_;
  const std::function<nlohmann::json()> scriptingLog_;
  std::unique_ptr<UiModel> model_;
};

}  // namespace standin::ui
