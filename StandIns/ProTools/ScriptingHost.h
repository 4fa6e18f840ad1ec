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
// and the same document, so either interface sees the other's work at once.
//
// Thread-safe: requests may arrive on any thread; one is handled at a time. Session events that a
// request causes go to the event sink after the host's lock is released, so the sink may call back.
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
#include "StandIns/ProTools/HostProfile.h"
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

  Outcome dispatch(const ptsl::Request& request, std::vector<SessionEvent>& events);
  Outcome subscribe(const std::string& sessionId, const platform::Value& body);
  std::optional<Outcome> admit(const ptsl::Request& request, bool requireRegistration) const;
  ptsl::Response makeResponse(const ptsl::Request& request, const Outcome& outcome) const;

  mutable std::mutex mutex_;
  HostProfile profile_;
  const SessionInfoTextStyle sessionInfoStyle_;
  std::map<std::string, Connection> connections_;
  std::optional<SessionDocument> session_;
  std::vector<StandInClip> clipboard_;
  // Moves on with every change of session_ (see ui::SessionAccess::revision).
  std::uint64_t revision_ = 0;
  EventSink sink_;
};

}  // namespace standin
