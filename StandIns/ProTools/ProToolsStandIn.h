// ProToolsStandIn: the workstation stand-in, what stands where Pro Tools would. It serves the
// scripting interface (ptsl.PTSL over gRPC) on 127.0.0.1, answers every request through its
// ScriptingHost, streams session events to subscribed PollEvents calls, and records every request
// it receives; and it publishes its user interface (ui::WorkstationUi, over the same session
// model) on its accessibility endpoint when it is given one.
//
// Tests build one in-process on a free port, point the real scripting client at it, flip its
// switches (injected replies, held commands, events, restarts; the interface's through ui().set)
// and assert on the recorded requests, the interface's journal and the session on disk; they reach
// the interface through a LocalEndpointBackend over ui(), on a VirtualClock they pass as `clock`.
// The `protools-standin` executable wraps one for demonstrations and whole-process runs.
//
//     standin::ProToolsStandIn standIn({.profile = standin::HostProfile::v2024_10(), .sessionFolder = dir});
//     auto channel = grpc::CreateChannel(standIn.address(), grpc::InsecureChannelCredentials());
//     platform::ax::LocalEndpointBackend ax(standIn.ui(), clock, standIn.ui().pid());
//
// Thread-safe: every member may be called from any thread while requests are being served.
// Destruction stops the server: held commands are let through and event streams end first.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "StandIns/ProTools/BounceRenderer.h"
#include "StandIns/ProTools/CommandGate.h"
#include "StandIns/ProTools/HostProfile.h"
#include "StandIns/ProTools/ScriptingHost.h"
#include "StandIns/ProTools/SessionDocument.h"
#include "StandIns/ProTools/SessionInfoText.h"
#include "StandIns/ProTools/UI/WorkstationUi.h"
#include "VardaProToolsKit/Proto/ptsl.pb.h"

namespace platform {
class Sleeper;
}

namespace standin {

struct StandInOptions {
  // 0 picks a free port; port() tells which.
  std::uint16_t port = 0;
  HostProfile profile = HostProfile::v2025_10_0();
  // The session to open at start (created there when the folder holds none); none: no session open.
  std::optional<std::filesystem::path> sessionFolder;
  // How ExportSessionInfoAsText writes its text (line breaks, media from an AAF file).
  SessionInfoTextStyle sessionInfoText;
  // The workspace registry folder (see platform::Workspace) in which the stand-in registers itself
  // as its bundle identifier (ui.bundleIdentifier, kBundleIdentifier by default) once it serves,
  // until it stops, and keeps the desktop record (frontmost.json) while its interface is
  // published; none: it does not register. The executable registers in the shared registry; tests
  // opt in with a folder of their own.
  std::optional<std::filesystem::path> workspaceFolder;
  // The clock of every interface delay, real-time bounce and recorded time; none: the steady clock.
  // Must outlive the stand-in.
  platform::Sleeper* clock = nullptr;
  // The user interface's options: bundle identifier, switches at start (a scenario), whether it
  // takes the front at start.
  ui::UiOptions ui;
  // Where to publish the interface (a Unix socket, mode 0600), registered as the entry's
  // "accessibilityEndpoint"; none: not published (in-process tests use ui() directly). The
  // phantom applications the interface hosts are registered with the same endpoint.
  std::optional<std::filesystem::path> accessibilityEndpoint;
  // The bundle folder the program runs from, registered as the entry's "bundlePath".
  std::optional<std::filesystem::path> bundlePath;
  // The workstation's Session Templates folder, where a CreateSession from a template finds
  // "<group>/<name>.ptxt"; none: ScriptingHost::defaultTemplatesRoot() (no templates when there is
  // no home folder).
  std::optional<std::filesystem::path> templatesRoot;
  // How long after start the scripting port begins to listen (real time), as a workstation's
  // scripting service comes up after the application: until then nothing accepts a connection on
  // it, while the interface is published and the registry entry made at once. Zero: at once, before
  // anything else.
  std::chrono::milliseconds scriptingDelay{0};
  // Called once, on a thread of the stand-in's own, after a switch (quitDuringOpen) made it quit:
  // it has stopped serving by then, as stop() leaves it. The program ends itself from here.
  std::function<void()> onQuit;
  // Called on the stand-in's threads, holding none of its locks, whenever it starts or finishes
  // answering a scripting call and whenever a bounce file starts or stops being written: for a
  // test that moves a virtual clock only while nothing here is at work, to look again.
  std::function<void()> onActivity;
};

// One request as the stand-in received it.
struct RecordedRequest {
  std::string taskId;
  std::int32_t commandId = 0;
  std::optional<PTSLCommand> command;  // absent for an id the system does not know
  std::string sessionId;
  std::int32_t version = 0;
  std::int32_t versionMinor = 0;
  std::int32_t versionRevision = 0;
  std::string body;
  bool streaming = false;
};

class ProToolsStandIn {
 public:
  // The identifier under which the stand-in registers in the workspace, the workstation's own.
  static constexpr std::string_view kBundleIdentifier = "com.avid.ProTools";
  // The most requests kept for reading; older ones are dropped first.
  static constexpr std::size_t kMaxRecordedRequests = 10000;

  // Starts serving at once (the scripting interface, then the accessibility endpoint), then
  // registers in the workspace when asked to; with a scriptingDelay the scripting interface comes
  // last, that long later (a failure to bind then is logged, and waitUntilServing says so). Throws std::runtime_error when the port cannot be
  // bound or the session cannot be opened, std::invalid_argument for switches it cannot read, the
  // endpoint's errors (std::system_error) when it cannot listen, and the registry's errors
  // (platform::PathError, std::system_error) when it cannot register.
  explicit ProToolsStandIn(StandInOptions options);
  ~ProToolsStandIn();
  ProToolsStandIn(const ProToolsStandIn&) = delete;
  ProToolsStandIn& operator=(const ProToolsStandIn&) = delete;

  // The scripting port; with a scriptingDelay and port 0, 0 until the port listens.
  std::uint16_t port() const;
  // "127.0.0.1:<port>", for a channel.
  std::string address() const;
  // Waits until the scripting port listens (true), or the stand-in stops, the port cannot be
  // bound after a scriptingDelay, or `limit` passes (false).
  bool waitUntilServing(std::chrono::milliseconds limit = std::chrono::seconds(30)) const;
  // Whether the scripting port could not be bound after a scriptingDelay.
  bool failedToServe() const;
  // Stops serving: opens every gate, ends every event stream, waits for the calls in flight, closes
  // the accessibility endpoint, gives up the front, then removes its workspace registrations.
  // Idempotent (a second caller waits for the first to finish); the destructor calls it.
  void stop();

  HostProfile profile() const;
  void setProfile(HostProfile profile);

  // The next `times` calls of `command` get this error payload (and status) instead of an answer.
  void injectError(PTSLCommand command, std::string errorJson, int times = 1, ptsl::TaskStatus status = ptsl::Failed);
  // As injectError, after answering the next `passing` calls of `command` as usual.
  void injectErrorAfter(PTSLCommand command, int passing, std::string errorJson, int times = 1);
  // The next `times` calls of `command` get this status with no body and no payload.
  void injectStatus(PTSLCommand command, ptsl::TaskStatus status, int times = 1);
  // The next `times` calls of `command` complete with this raw body (which need not be JSON).
  void injectBody(PTSLCommand command, std::string body, int times = 1);
  // From now on calls of `command` wait at the returned gate until it is released (or the stand-in
  // stops). A later hold of the same command replaces the gate for calls arriving after it.
  std::shared_ptr<CommandGate> hold(PTSLCommand command);
  // From now on an audio Import's copying and an ExportMix's rendering wait at the returned gate,
  // after their request was checked and while the session stays free for every other request, until
  // the gate is released (or the stand-in stops). A later hold replaces the gate for work arriving
  // after it.
  std::shared_ptr<CommandGate> holdMediaTransfers();
  // Sends `event` on every open event stream whose connection subscribed to it.
  void emitSessionEvent(const SessionEvent& event);
  // Behaves as a restarted workstation: every registration and subscription is forgotten and every
  // event stream ends (status UNAVAILABLE). The session stays open.
  void restart();
  // How many PollEvents streams are open now.
  std::size_t openEventStreams() const;
  // Waits until at least `count` event streams are open (or `limit` passes); returns whether.
  bool waitForEventStreams(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(30)) const;
  // Waits until no event stream is open (or `limit` passes); returns whether. After restart(), so
  // that an event emitted next goes only to streams opened since.
  bool waitForNoEventStreams(std::chrono::milliseconds limit = std::chrono::seconds(30)) const;

  std::vector<RecordedRequest> requests() const;
  std::vector<RecordedRequest> requests(PTSLCommand command) const;
  void clearRequests();
  // Whether the transport rolls and where it is (see ScriptingHost).
  ScriptingHost::TransportReading transport() const;
  // How many calls of `command` it is answering now (received, not yet answered).
  std::size_t answering(PTSLCommand command) const;

  // The open session with its unsaved changes; its file holds what was last saved (see
  // ScriptingHost).
  std::optional<SessionDocument> session() const;
  bool hasUnsavedChanges() const;
  // Changes the open session and saves it, as a test arranges what is on disk.
  void editSession(const std::function<void(SessionDocument&)>& edit);

  // The published user interface, over the same session.
  ui::WorkstationUi& ui();
  // The one bounce engine both the scripting interface and the Bounce Mix dialog render through;
  // its switches are set through the interface's "rendering" switch.
  BounceRenderer& renderer();
  // Where the interface is published; none when it is not.
  std::optional<std::filesystem::path> accessibilityEndpoint() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace standin
