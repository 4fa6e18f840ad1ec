// ScriptingHost: the stand-in workstation's answer to each scripting request. It admits a request
// as its host profile says (request-header version, registration, supported command, vocabulary),
// keeps the connections and their event subscriptions, and hands every other command to
// SessionCommands over the session it keeps on disk, keeping the result only when it succeeds.
//
// The gRPC server (ProToolsStandIn) hands it every request it did not answer by a test switch. The
// host reads request bodies itself, as a real workstation would, and shapes replies and error
// payloads the way the scripting client reads them: error payloads are
// {"errors":[{"command_error_type":..., "command_error_message":..., "is_warning":...}]}.
//
// The host is also the store of the session model the stand-in's user interface shares
// (ui::SessionStore): a window's change and a scripting command's change go through the same lock
// and the same document, so either interface sees the other's work at once, and the session's
// revision moves on with every change either makes (an import's merge included).
//
// Thread-safe: requests may arrive on any thread and are handled at once. The host's lock is held
// only while the session model (and the connections) are read or written, never across slow work:
// an audio Import copies its files and an ExportMix renders its mix outside it, on a copy of the
// session taken under it, and an import's result joins the session as it is by then, under it.
// The user interface's transactions take the same lock for their reads and writes of the model
// only. Bounces run one at a time. Session events that a request or a transaction causes go to the
// event sink after the host's lock is released, so the sink may call back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/Coding/Value.h"
#include "StandIns/ProTools/CommandGate.h"
#include "StandIns/ProTools/HostProfile.h"
#include "StandIns/ProTools/RequestBody.h"
#include "StandIns/ProTools/SessionDocument.h"
#include "StandIns/ProTools/SessionEvent.h"
#include "StandIns/ProTools/SessionInfoText.h"
#include "StandIns/ProTools/UI/SessionStore.h"
#include "VardaProToolsKit/Proto/ptsl.pb.h"

namespace standin {

class ScriptingHost final : public ui::SessionStore {
 public:
  using EventSink = std::function<void(const SessionEvent&)>;

  // Opens the session in `sessionFolder` when it holds a session file, or creates one named after
  // the folder there; with no folder, no session is open. `sessionInfoStyle` is how the session
  // information text is written. Throws std::runtime_error when the session can be neither loaded
  // nor created.
  ScriptingHost(HostProfile profile, std::optional<std::filesystem::path> sessionFolder, EventSink sink,
                SessionInfoTextStyle sessionInfoStyle = {});

  ScriptingHost(const ScriptingHost&) = delete;
  ScriptingHost& operator=(const ScriptingHost&) = delete;

  // The reply to one unary request. Never throws: every failure is an error payload.
  ptsl::Response handle(const ptsl::Request& request);

  // A refusal for a streamed PollEvents request (bad header, unknown connection, unsupported, no
  // subscription), or nothing when the stream may start.
  std::optional<ptsl::Response> refuseEventStream(const ptsl::Request& request);
  // Whether the connection `sessionId` subscribed to `eventId`.
  bool isSubscribed(const std::string& sessionId, const std::string& eventId) const;
  // The streamed reply that carries one session event.
  ptsl::Response eventResponse(const ptsl::Request& request, const SessionEvent& event) const;

  HostProfile profile() const;
  void setProfile(HostProfile profile);
  // Forgets every registration and subscription, as a restarted workstation does.
  void forgetRegistrations();
  // From now on an audio Import's copying and an ExportMix's rendering wait at `gate` (once their
  // request has been checked, holding no lock) until it is released; null: they no longer wait.
  void holdMediaTransfers(std::shared_ptr<CommandGate> gate);

  // A copy of the open session, or nothing.
  std::optional<SessionDocument> session() const;
  // Runs `edit` on the open session and saves it. Throws std::logic_error when none is open.
  void editSession(const std::function<void(SessionDocument&)>& edit);

  // ui::SessionStore.
  void transact(const Work& work) override;

  // Builds an error payload of one entry, as the host writes them.
  static std::string errorPayload(const std::string& type, const std::string& message, bool isWarning = false);

 private:
  struct Connection {
    std::string companyName;
    std::string applicationName;
    std::set<std::string> subscriptions;
  };
  struct Outcome;
  // What slow work takes under the lock: a copy of the open session, and its wait at the transfer
  // gate.
  struct Transfer {
    SessionDocument session;
    std::function<void()> hold;
  };

  Outcome dispatch(const ptsl::Request& request, std::vector<SessionEvent>& events);
  // A command on the session model, under the lock from start to end.
  platform::Value runOnSession(PTSLCommand command, const RequestBody& body, std::vector<SessionEvent>& events,
                               std::vector<std::string>& notes);
  // Refuses (CommandRefusal) when no session is open.
  Transfer beginTransfer() const;
  void importAudio(const RequestBody& body, std::vector<std::string>& notes);
  void exportMix(const RequestBody& body);
  Outcome subscribe(const std::string& sessionId, const platform::Value& body);
  std::optional<Outcome> admit(const ptsl::Request& request, bool requireRegistration) const;
  ptsl::Response makeResponse(const ptsl::Request& request, const Outcome& outcome) const;

  mutable std::mutex mutex_;
  HostProfile profile_;
  const SessionInfoTextStyle sessionInfoStyle_;
  std::map<std::string, Connection> connections_;
  std::optional<SessionDocument> session_;
  std::vector<StandInClip> clipboard_;
  std::shared_ptr<CommandGate> transferGate_;
  // Moves on with every change of session_ (see ui::SessionAccess::revision).
  std::uint64_t revision_ = 0;
  EventSink sink_;
  // Held by a bounce from its reading of the session to its last file; taken before mutex_.
  std::mutex renderMutex_;
};

}  // namespace standin
