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
// What else the workstation has to say about a request (its user interface's switches: an open
// taken over, a session not yet readable, the program quitting) the host asks its RequestHooks,
// without holding its lock.
//
// The transport plays from the play-start marker when TogglePlayState starts it and stops by itself
// at the selection's end (a selection without length plays on), on the clock the host is given;
// GetTransportState reports where it is. The scripting switches (ui::ScriptingSwitches) fail calls,
// keep a play from rolling and respell the transport's states.
//
// A CreateSession from a template reads "<templates root>/<group>/<name>.ptxt", a session document
// in the stand-in's own format, and gives the new session its tracks, folders and routing.
//
// Saving works as on a workstation: the session file holds what was opened, created or last saved.
// A change by either interface stays in the open session only, unsaved, until a CloseSession with
// "save_on_close" or the interface's File > Save writes it; a CloseSession without it, an open or
// create of another session, or the program's end drops it. session() is the open session with its
// unsaved changes; the file is what a reopen would find.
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
#include <stop_token>
#include <string>
#include <vector>

#include "Platform/Coding/Value.h"
#include "Platform/Concurrency/Clock.h"
#include "StandIns/ProTools/BounceRenderer.h"
#include "StandIns/ProTools/ClipEditing.h"
#include "StandIns/ProTools/CommandGate.h"
#include "StandIns/ProTools/HostProfile.h"
#include "StandIns/ProTools/MediaTransfer.h"
#include "StandIns/ProTools/RequestBody.h"
#include "StandIns/ProTools/SessionDocument.h"
#include "StandIns/ProTools/SessionEvent.h"
#include "StandIns/ProTools/SessionInfoText.h"
#include "StandIns/ProTools/UI/ScriptingSwitches.h"
#include "StandIns/ProTools/UI/SessionStore.h"
#include "VardaProToolsKit/Proto/ptsl.pb.h"

namespace standin {

class ScriptingHost final : public ui::SessionStore {
 public:
  using EventSink = std::function<void(const SessionEvent&)>;

  // The rest of the workstation, as the host consults it for each request. Called with none of
  // the host's locks held; an implementation may run transactions on the host.
  class RequestHooks {
   public:
    enum class OpenFate { proceed, refusedButDone, quitting };
    struct Readability {
      bool readable = true;
      std::string noSessionText;
    };
    // Carries out an open or create on the session slot, adding its events (under the host's lock,
    // as a transaction's work); throws std::runtime_error when it cannot.
    using DeferredOpen =
        std::function<void(std::optional<SessionDocument>& session, std::vector<SessionEvent>& events)>;

    virtual ~RequestHooks() = default;
    // Before an OpenSession or CreateSession (named by `label`) is carried out: whether the host
    // carries it out now, or refuses it while `perform` carries it out later, or refuses it because
    // the program quits.
    virtual OpenFate takeOverOpen(const std::string& label, DeferredOpen perform) = 0;
    // After the host opened or created a session.
    virtual void sessionOpened() = 0;
    // Before a command that needs the open session: whether it may be read now, and the message
    // of the no-open-session refusal.
    virtual Readability readability() = 0;
    // A scripting error a command answers with instead of running.
    struct Refusal {
      std::string type;
      std::string message;
    };
    // Before a Paste: the error it fails with instead (a switch of the interface), or nothing.
    virtual std::optional<Refusal> pasteRefusal() { return std::nullopt; }
    // After a Paste completed (the interface may ask a question about it).
    virtual void pasted() {}
    // Before an audio Import is committed: how it names tracks and which files it gives none.
    virtual MediaTransfer::ImportVariant importVariant() { return {}; }
    enum class ImportKind { audio, sessionData };
    // After an Import of audio or of another session's tracks completed.
    virtual void importFinished(ImportKind) {}
    // Before any call of `command`: whether it fails, and how the transport behaves for it.
    virtual ui::ScriptingSwitches::Call scriptingCall(PTSLCommand) { return {}; }

   protected:
    RequestHooks() = default;
    RequestHooks(const RequestHooks&) = default;
    RequestHooks& operator=(const RequestHooks&) = default;
  };

  // Where a CreateSession looks for templates unless told otherwise: "Documents/Pro Tools/Session
  // Templates" in the home folder. Throws platform::PathError when there is no home folder.
  static std::filesystem::path defaultTemplatesRoot();

  // Opens the session in `sessionFolder` when it holds a session file, or creates one named after
  // the folder there; with no folder, no session is open. `sessionInfoStyle` is how the session
  // information text is written. Throws std::runtime_error when the session can be neither loaded
  // nor created. Templates are read from `templatesRoot`.
  ScriptingHost(HostProfile profile, std::optional<std::filesystem::path> sessionFolder, EventSink sink,
                SessionInfoTextStyle sessionInfoStyle = {}, std::filesystem::path templatesRoot = {});

  ScriptingHost(const ScriptingHost&) = delete;
  ScriptingHost& operator=(const ScriptingHost&) = delete;

  // Consults `hooks` (which must outlive the host) from now on; set before requests arrive.
  void setHooks(RequestHooks* hooks);
  // Renders ExportMix requests with `renderer` (which must outlive the host); set before requests
  // arrive. Without one, ExportMix is refused.
  void setRenderer(BounceRenderer* renderer);
  // Times the transport on `clock` (which must outlive the host); set before requests arrive.
  // Without one the transport rolls until it is stopped.
  void setClock(const platform::Clock* clock);

  // Where the transport is: rolling or not, and its position in samples (0 before it first
  // rolled). Takes only the transport's own lock, so it may be called from within a transaction.
  struct TransportReading {
    bool playing = false;
    std::int64_t position = 0;
  };
  TransportReading transport() const;

  // The reply to one unary request. Never throws: every failure is an error payload. `cancelled`
  // is the caller's: once it asks, an ExportMix in progress stops (its files left as written) and
  // answers a failure nobody reads.
  ptsl::Response handle(const ptsl::Request& request, std::stop_token cancelled = {});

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

  // A copy of the open session, with its unsaved changes, or nothing.
  std::optional<SessionDocument> session() const;
  // Whether the open session has changes its file does not hold yet.
  bool hasUnsavedChanges() const;
  // Runs `edit` on the open session and saves it (with every change made before it). Throws
  // std::logic_error when none is open.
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

  Outcome dispatch(const ptsl::Request& request, std::vector<SessionEvent>& events, std::stop_token cancelled);
  // A command on the session model, under the lock from start to end.
  platform::Value runOnSession(PTSLCommand command, const RequestBody& body, std::vector<SessionEvent>& events,
                               std::vector<std::string>& notes, const std::string& noSessionText);
  // An open or create that a hook carries out later, on `session` under the lock.
  void performOpenLocked(PTSLCommand command, const platform::Value& parsed, std::optional<SessionDocument>& session,
                         std::vector<SessionEvent>& events);
  // Refuses (CommandRefusal) when no session is open.
  Transfer beginTransfer(const std::string& noSessionText) const;
  void importAudio(const RequestBody& body, std::vector<std::string>& notes, const std::string& noSessionText);
  void exportMix(const RequestBody& body, const std::string& noSessionText, std::stop_token cancelled);
  // TogglePlayState and GetTransportState, under the lock.
  platform::Value transportCommand(PTSLCommand command, const ui::ScriptingSwitches::Call& call,
                                   const std::string& noSessionText);
  // Ends a run that has reached its end and follows a playing flag set from outside (a test's
  // edit); under mutex_.
  void settleTransportLocked();
  Outcome subscribe(const std::string& sessionId, const platform::Value& body);
  std::optional<Outcome> admit(const ptsl::Request& request, bool requireRegistration) const;
  ptsl::Response makeResponse(const ptsl::Request& request, const Outcome& outcome) const;

  mutable std::mutex mutex_;
  HostProfile profile_;
  const SessionInfoTextStyle sessionInfoStyle_;
  const std::filesystem::path templatesRoot_;
  RequestHooks* hooks_ = nullptr;
  BounceRenderer* renderer_ = nullptr;
  std::map<std::string, Connection> connections_;
  std::optional<SessionDocument> session_;
  // The open session as its file holds it: what was opened, created or last saved. The session
  // has unsaved changes while it differs from this.
  std::optional<SessionDocument> saved_;
  Clipboard clipboard_;
  std::shared_ptr<CommandGate> transferGate_;
  // Moves on with every change of session_ (see ui::SessionAccess::revision).
  std::uint64_t revision_ = 0;
  EventSink sink_;
  const platform::Clock* clock_ = nullptr;
  // The transport's run, taken after mutex_ (or alone, by transport()).
  struct TransportRun {
    bool playing = false;
    platform::Clock::TimePoint startedAt{};
    std::int64_t from = 0;
    std::optional<std::int64_t> until;
    std::int32_t sampleRate = 48000;
    // Where it stands while it does not roll.
    std::int64_t standing = 0;
    std::int64_t positionAt(platform::Clock::TimePoint now) const;
  };
  mutable std::mutex transportMutex_;
  TransportRun transport_;
  // Held by a bounce from its reading of the session to its last file; taken before mutex_.
  std::mutex renderMutex_;
};

}  // namespace standin
