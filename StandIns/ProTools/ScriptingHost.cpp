/*
 * Answers scripting requests against one session held in memory. handle passes a request to
 * dispatch, which admits it, parses its body, consults the hooks and runs the command; the outcome
 * becomes a response, and the session events it caused go to the sink afterwards. Session,
 * clipboard, profile, connections and revision_ are shared under mutex_, while the playhead has
 * its own transportMutex_, taken after mutex_ when both are needed. A bounce takes renderMutex_
 * before either. Long media work runs on a copy of the session with mutex_ released. saved_ holds
 * the last stored state, against which unsaved changes are judged.
 */
#include "StandIns/ProTools/ScriptingHost.h"

#include <fmt/format.h>
#include <stdexcept>
#include <utility>

#include "Platform/Coding/JsonCoding.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Paths/Paths.h"
#include "Platform/Uuid/Uuid.h"
#include "StandIns/ProTools/CommandRefusal.h"
#include "StandIns/ProTools/HostVocabulary.h"
#include "StandIns/ProTools/MediaTransfer.h"
#include "StandIns/ProTools/RequestBody.h"
#include "StandIns/ProTools/SessionCommands.h"
#include "StandIns/ProTools/StandInLog.h"
#include "StandIns/ProTools/UI/UiSwitches.h"
#include "VardaProToolsKit/Envelope/PTSLCommand.h"

namespace standin {
namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;
using varda::protools::commandForId;

// Request bodies larger than this are refused unread.
constexpr std::size_t kMaxBodySize = std::size_t{4} << 20;

// Ids are matched exactly as sent, because subscribe reads them with string, which does not
// translate spellings.
bool isKnownEvent(std::string_view id) {
  return id == "EId_SessionOpened" || id == "EId_SessionCreated" || id == "EId_SessionClosed";
}

// A command not listed here needs a session by default. dispatch uses the answer to decide whether
// to ask the hooks if the session is readable, and runOnSession to refuse when none is open.
bool needsSession(PTSLCommand command) {
  switch (command) {
    case PTSLCommand::registerConnection:
    case PTSLCommand::getPTSLVersion:
    case PTSLCommand::openSession:
    case PTSLCommand::createSession:
    case PTSLCommand::subscribeToEvents:
    case PTSLCommand::pollEvents: return false;
    default: return true;
  }
}

// dispatch sets `isWarning` for the notes that accompany a completed command.
Value errorEntry(const std::string& type, const std::string& message, bool isWarning) {
  return Dictionary{{"command_error_type", type}, {"command_error_message", message}, {"is_warning", isWarning}};
}

std::string errorList(const Array& entries) { return platform::JsonCoding::write(Dictionary{{"errors", entries}}); }

bool opensSession(PTSLCommand command) {
  return command == PTSLCommand::openSession || command == PTSLCommand::createSession;
}

// How an open or create request names what it opens, for the interface's journal and log.
std::string openLabel(PTSLCommand command, const RequestBody& body) {
  // Read through find, so a missing or mistyped field does not refuse here but falls back to the
  // command's own name.
  const auto* key = command == PTSLCommand::openSession ? "session_path" : "session_name";
  if (const auto* value = body.find(key); value && value->stringIf()) return *value->stringIf();
  return std::string(platform::rawValue(command));
}

}  // namespace

// What a request came to, before the response header is added. errorJson can be filled beside a
// Completed status too, when the command left notes.
struct ScriptingHost::Outcome {
  ptsl::TaskStatus status = ptsl::Completed;
  std::string body;
  std::string errorJson;
};

std::filesystem::path ScriptingHost::defaultTemplatesRoot() {
  return platform::Paths::home() / "Documents" / "Pro Tools" / "Session Templates";
}

ScriptingHost::ScriptingHost(HostProfile profile, std::optional<std::filesystem::path> sessionFolder, EventSink sink,
                             SessionInfoTextStyle sessionInfoStyle, std::filesystem::path templatesRoot)
    : profile_(std::move(profile)),
      sessionInfoStyle_(std::move(sessionInfoStyle)),
      templatesRoot_(std::move(templatesRoot)),
      sink_(std::move(sink)) {
  if (!sessionFolder) return;
  if (const auto file = SessionDocument::findSessionFile(*sessionFolder)) {
    session_ = SessionDocument::load(*file);
  } else {
    // A folder given with a trailing slash has an empty filename: for "/Music/Song/" the name is
    // taken from the parent path "/Music/Song", which gives "Song".
    const auto name =
        sessionFolder->filename().empty() ? sessionFolder->parent_path().filename() : sessionFolder->filename();
    session_ = SessionDocument::create(name.string(), *sessionFolder, 48000, "Bit24");
  }
  // Whether loaded or just created, the session starts with nothing unsaved.
  saved_ = session_;
}

// Borrowed, as the renderer and the clock below are: each must outlive its use here. Requests read
// these pointers without a lock, so set them before requests arrive.
void ScriptingHost::setHooks(RequestHooks* hooks) { hooks_ = hooks; }

void ScriptingHost::setRenderer(BounceRenderer* renderer) { renderer_ = renderer; }

void ScriptingHost::setClock(const platform::Clock* clock) { clock_ = clock; }

// Works the position out from the start time, so nothing has to advance it while it rolls. Started
// at sample 48000 with a rate of 48000, it gives 120000 after 1.5 seconds, or 96000 if `until` is
// 96000. A stopped run gives `standing`.
std::int64_t ScriptingHost::TransportRun::positionAt(platform::Clock::TimePoint now) const {
  if (!playing) return standing;
  const auto elapsed = std::chrono::duration<double>(now - startedAt).count();
  const auto position = from + static_cast<std::int64_t>(elapsed * sampleRate);
  return until ? std::min(position, *until) : position;
}

// Takes transportMutex_ alone, so a reading does not wait for a command that holds mutex_. A run
// past its end is reported as stopped here but stays recorded as playing until
// settleTransportLocked changes it.
ScriptingHost::TransportReading ScriptingHost::transport() const {
  // Without a clock this is a fixed default time point, so a run stays at its start and does not
  // end by itself.
  const auto now = clock_ ? clock_->now() : platform::Clock::TimePoint{};
  std::lock_guard lock(transportMutex_);
  const auto position = transport_.positionAt(now);
  const bool ended = transport_.playing && clock_ && transport_.until && position >= *transport_.until;
  return TransportReading{transport_.playing && !ended, position};
}

// Brings session_->playing and transport_ into agreement; the caller must hold mutex_. Where the
// two differ the session's flag wins, and after that a run that has reached its end clears both.
void ScriptingHost::settleTransportLocked() {
  if (!session_) return;
  const auto now = clock_ ? clock_->now() : platform::Clock::TimePoint{};
  std::lock_guard lock(transportMutex_);
  auto& run = transport_;
  if (session_->playing && !run.playing) {
    // Set rolling from outside: it plays on from the marker.
    run = TransportRun{true, now, session_->selection.marker, std::nullopt, session_->sampleRate, 0};
  } else if (!session_->playing && run.playing) {
    // The position must be taken while `playing` is still true; afterwards positionAt would return
    // the old `standing`.
    run.standing = run.positionAt(now);
    run.playing = false;
  }
  if (run.playing && clock_ && run.until && run.positionAt(now) >= *run.until) {
    run.standing = *run.until;
    run.playing = false;
    session_->playing = false;
    ++revision_;
  }
}

Value ScriptingHost::transportCommand(PTSLCommand command, const ui::ScriptingSwitches::Call& call,
                                      const std::string& noSessionText) {
  std::lock_guard lock(mutex_);
  if (!session_) refuse("PT_NoOpenedSession", noSessionText);
  // Settled first, so a run that has played out counts as stopped: getTransportState then says so,
  // and a toggle starts a new run where it would otherwise stop the finished one.
  settleTransportLocked();
  if (command == PTSLCommand::getTransportState) {
    const char* state = session_->playing ? "TransportPlaying" : "TransportStopped";
    return Dictionary{{"current_setting", call.transportTokens + state}};
  }
  const auto now = clock_ ? clock_->now() : platform::Clock::TimePoint{};
  // settleTransportLocked has let go of this mutex by now. It is taken again after mutex_, the
  // order both methods keep.
  std::lock_guard transportLock(transportMutex_);
  auto& run = transport_;
  if (session_->playing) {
    run.standing = run.positionAt(now);
    run.playing = false;
    session_->playing = false;
  } else if (!call.playWithoutRolling) {
    const auto& selection = session_->selection;
    std::optional<std::int64_t> until;
    // Only a real range gives an end. With `in` equal to `out` there is no `until`, and the run
    // plays on until it is stopped.
    if (selection.out > selection.in) until = selection.out;
    run = TransportRun{true, now, selection.marker, until, session_->sampleRate, selection.marker};
    session_->playing = true;
  }
  ++revision_;
  return Dictionary{};
}

std::string ScriptingHost::errorPayload(const std::string& type, const std::string& message, bool isWarning) {
  return errorList(Array{errorEntry(type, message, isWarning)});
}

// The caller must hold mutex_, which guards profile_ and connections_. Returns the refusal, or
// nullopt to go on. The order of the checks decides which reason a client hears: an unregistered
// client asking for an unsupported command is told to register first. After nullopt the command id
// is known, which dispatch relies on when it dereferences its own lookup.
std::optional<ScriptingHost::Outcome> ScriptingHost::admit(const ptsl::Request& request,
                                                           bool requireRegistration) const {
  const auto& header = request.header();
  if (!profile_.acceptsHeader(header.version(), header.version_minor(), header.version_revision())) {
    return Outcome{ptsl::Failed, "",
                   errorPayload("SDK_VersionMismatch",
                                fmt::format("Request header version {}.{}.{} is not supported by this host",
                                            header.version(), header.version_minor(), header.version_revision()))};
  }
  const auto command = commandForId(header.command());
  if (!command) {
    return Outcome{ptsl::Failed, "",
                   errorPayload("PT_UnsupportedCommand",
                                fmt::format("Unknown command id {}", static_cast<int>(header.command())))};
  }
  if (requireRegistration && !connections_.count(header.session_id())) {
    return Outcome{ptsl::Failed, "",
                   errorPayload("PT_UnknownError", fmt::format("Unknown session id '{}': call RegisterConnection first",
                                                               header.session_id()))};
  }
  if (!profile_.supports(*command)) {
    return Outcome{ptsl::Failed, "",
                   errorPayload("PT_UnsupportedCommand",
                                fmt::format("{} is not supported by this host", platform::rawValue(*command)))};
  }
  return std::nullopt;
}

// Each event once per connection; a repeated subscription is refused event by event, and a request
// that adds nothing says so, which is what the client tolerates as "already subscribed".
ScriptingHost::Outcome ScriptingHost::subscribe(const std::string& sessionId, const Value& body) {
  // `at` throws if the registration was forgotten after dispatch released the lock it held for
  // admit; dispatch then answers with PT_UnknownError.
  auto& subscriptions = connections_.at(sessionId).subscriptions;
  const Value* list = body.dictionaryIf()->find("events");
  if (!list || !list->arrayIf()) refuse("PT_InvalidParameter", "Missing or invalid field 'events'");
  Array errors;
  bool added = false;
  for (const auto& entry : *list->arrayIf()) {
    const Dictionary* fields = entry.dictionaryIf();
    if (!fields) refuse("PT_InvalidParameter", "Invalid entry in 'events'");
    const std::string id = RequestBody(*fields).string("event_id");
    if (!isKnownEvent(id)) {
      errors.push_back(errorEntry("PT_InvalidParameter", fmt::format("Unknown event id '{}'", id), false));
    } else if (!subscriptions.insert(id).second) {
      errors.push_back(errorEntry("PT_InvalidParameter", fmt::format("{} is already subscribed", id), false));
    } else {
      added = true;
    }
  }
  // An empty list also ends here, as completed.
  if (errors.empty()) return Outcome{ptsl::Completed, "{}", ""};
  // A Failed status does not undo what was added. If EId_SessionOpened is already subscribed and
  // EId_SessionClosed is new, the answer carries one error and the second event is subscribed.
  // Sending the same request again gives three errors, the last saying that nothing was added.
  if (!added) errors.push_back(errorEntry("PT_InvalidParameter", "No events were successfully subscribed", false));
  return Outcome{ptsl::Failed, "{}", errorList(errors)};
}

// Takes one request through admission, the hooks' scripted failure, parsing and the vocabulary
// check, then picks a branch by command. Exceptions from the try block come back as Failed
// outcomes. The hooks are called with mutex_ released, so the state may change between a hook's
// answer and the command.
ScriptingHost::Outcome ScriptingHost::dispatch(const ptsl::Request& request, std::vector<SessionEvent>& events,
                                              std::stop_token cancelled) {
  const auto& header = request.header();
  const auto command = commandForId(header.command());
  const bool withoutRegistration = command == PTSLCommand::registerConnection || command == PTSLCommand::getPTSLVersion;
  bool strictVocabulary = false;
  {
    std::lock_guard lock(mutex_);
    if (auto refusal = admit(request, !withoutRegistration)) return *refusal;
    // Copied while the lock is held, as setProfile may replace the profile before the check below
    // runs.
    strictVocabulary = profile_.strictLegacyVocabulary;
  }
  const auto call = hooks_ ? hooks_->scriptingCall(*command) : ui::ScriptingSwitches::Call{};
  // Comes before parsing, so a call set to fail does so whatever its body holds.
  if (call.fails) {
    return Outcome{ptsl::Failed, "",
                   errorPayload("PT_UnknownError", fmt::format("{} failed", platform::rawValue(*command)))};
  }

  Value parsed = Dictionary{};
  // An empty body stands for an empty object, so commands without parameters need not send one.
  if (!request.request_body_json().empty()) {
    try {
      parsed = platform::JsonCoding::read(request.request_body_json(), {.maxInputSize = kMaxBodySize});
    } catch (const std::exception&) {
      return Outcome{ptsl::Failed, "", errorPayload("PT_InvalidParameter", "The request body is not valid JSON")};
    }
  }
  if (!parsed.dictionaryIf()) {
    return Outcome{ptsl::Failed, "", errorPayload("PT_InvalidParameter", "The request body is not a JSON object")};
  }
  // `body` only refers to the dictionary inside `parsed`, so `parsed` must not be moved or
  // reassigned for the rest of the function.
  const RequestBody body(*parsed.dictionaryIf());
  std::vector<std::string> notes;
  try {
    if (strictVocabulary) HostVocabulary::refuseNewerVocabulary(*command, parsed);
    std::string noSessionText(ui::kDefaultNoSessionText);
    if (hooks_ && needsSession(*command)) {
      // A session that is opening (or behind a dialog of its opening) is not there yet for reading.
      const auto readability = hooks_->readability();
      noSessionText = readability.noSessionText;
      if (!readability.readable) refuse("PT_NoOpenedSession", noSessionText);
    }
    if (hooks_ && opensSession(*command)) {
      // The work captures its own copy of `parsed`, so it does not depend on the locals of this
      // call. A fate other than the two refused below falls through to runOnSession, which then
      // opens the session.
      const auto fate = hooks_->takeOverOpen(
          openLabel(*command, body),
          [this, command = *command, parsed](std::optional<SessionDocument>& session, std::vector<SessionEvent>& out) {
            performOpenLocked(command, parsed, session, out);
          });
      if (fate == RequestHooks::OpenFate::refusedButDone) refuse("PT_UnknownError", "Command timed out");
      if (fate == RequestHooks::OpenFate::quitting) refuse("PT_UnknownError", "Pro Tools is quitting");
    }
    Value reply = Dictionary{};
    if (*command == PTSLCommand::registerConnection) {
      // Both names are read before anything is stored, so a missing one refuses the request
      // without leaving a connection behind.
      Connection connection{body.string("company_name"), body.string("application_name"), {}};
      const std::string id = platform::Uuid::random().text();
      std::lock_guard lock(mutex_);
      connections_.emplace(id, std::move(connection));
      reply = Dictionary{{"session_id", id}};
    } else if (*command == PTSLCommand::subscribeToEvents) {
      std::lock_guard lock(mutex_);
      return subscribe(header.session_id(), parsed);
    } else if (*command == PTSLCommand::togglePlayState || *command == PTSLCommand::getTransportState) {
      reply = transportCommand(*command, call, noSessionText);
    } else if (*command == PTSLCommand::exportMix) {
      exportMix(body, noSessionText, std::move(cancelled));
    } else if (*command == PTSLCommand::importAudio && body.has("import_type") &&
               body.token("import_type") == "Audio") {
      // Only an import whose type is "Audio" runs as a media transfer. One with another type, or
      // with none, goes through runOnSession below and is reported to the hooks as sessionData.
      importAudio(body, notes, noSessionText);
      if (hooks_) hooks_->importFinished(RequestHooks::ImportKind::audio);
    } else {
      const bool paste = *command == PTSLCommand::paste;
      if (hooks_ && paste) {
        // Asked before the command runs, so a refused paste touches neither session nor clipboard;
        // pasted follows only once the paste has gone through.
        if (auto refusal = hooks_->pasteRefusal()) refuse(refusal->type, refusal->message);
      }
      reply = runOnSession(*command, body, events, notes, noSessionText);
      if (hooks_ && opensSession(*command)) hooks_->sessionOpened();
      if (hooks_ && paste) hooks_->pasted();
      if (hooks_ && *command == PTSLCommand::importAudio) hooks_->importFinished(RequestHooks::ImportKind::sessionData);
    }
    Outcome outcome{ptsl::Completed, platform::JsonCoding::write(reply), ""};
    // Notes do not fail the command: they travel as warnings in errorJson beside the Completed
    // status.
    if (!notes.empty()) {
      Array entries;
      for (const auto& note : notes) entries.push_back(errorEntry("PT_Info", note, true));
      outcome.errorJson = errorList(entries);
    }
    return outcome;
  } catch (const CommandRefusal& refusal) {
    // Events gathered before the refusal belong to a command that did not take effect, so handle
    // must not send them.
    events.clear();
    return Outcome{ptsl::Failed, "", errorPayload(refusal.type, refusal.message)};
  } catch (const std::exception& e) {
    events.clear();
    // Refusals are ordinary answers and go unlogged; any other exception is logged with the
    // command's name.
    log().error("stand-in: {} failed: {}", platform::rawValue(*command), e.what());
    return Outcome{ptsl::Failed, "", errorPayload("PT_UnknownError", e.what())};
  }
}

Value ScriptingHost::runOnSession(PTSLCommand command, const RequestBody& body, std::vector<SessionEvent>& events,
                                  std::vector<std::string>& notes, const std::string& noSessionText) {
  std::lock_guard lock(mutex_);
  // The hooks were asked without the lock, so whether a session is open is settled only here,
  // under it.
  if (needsSession(command) && !session_) refuse("PT_NoOpenedSession", noSessionText);
  // The command works on copies, so a refused command leaves the session as it was.
  std::optional<SessionDocument> working = session_;
  Clipboard clipboard = clipboard_;
  SessionCommands commands(profile_, sessionInfoStyle_, templatesRoot_, working, clipboard, events, notes);
  Value reply = commands.run(command, body);
  // Without a change the copies are dropped, so a query leaves revision_ and the clipboard as they
  // were.
  if (commands.changedSession()) {
    // An open or create leaves the session its file holds (a close leaves none); any other change
    // stays unsaved until the session is saved.
    if (opensSession(command) || command == PTSLCommand::closeSession) saved_ = working;
    session_ = std::move(working);
    clipboard_ = std::move(clipboard);
    ++revision_;
  }
  return reply;
}

// The caller must hold mutex_, and `session` is the caller's reference to the session being
// replaced. The command runs on copies, and the events it caused join `events` only after it has
// succeeded. The clipboard copy and the notes are dropped.
void ScriptingHost::performOpenLocked(PTSLCommand command, const Value& parsed,
                                      std::optional<SessionDocument>& session, std::vector<SessionEvent>& events) {
  std::optional<SessionDocument> working = session;
  Clipboard clipboard = clipboard_;
  std::vector<std::string> notes;
  std::vector<SessionEvent> caused;
  try {
    SessionCommands commands(profile_, sessionInfoStyle_, templatesRoot_, working, clipboard, caused, notes);
    commands.run(command, RequestBody(*parsed.dictionaryIf()));
  } catch (const CommandRefusal& refusal) {
    // Type and message become one text, as in "PT_InvalidParameter: Missing or invalid field
    // 'session_path'".
    throw std::runtime_error(refusal.type + ": " + refusal.message);
  }
  // Opened from its file, or created and written there.
  saved_ = working;
  session = std::move(working);
  events.insert(events.end(), caused.begin(), caused.end());
}

// Copies the session under the lock, so a transfer can read it for as long as it needs while other
// requests change the live one. The callable keeps its own share of the gate, so
// holdMediaTransfers can replace the gate without taking it from a transfer that has begun.
ScriptingHost::Transfer ScriptingHost::beginTransfer(const std::string& noSessionText) const {
  std::lock_guard lock(mutex_);
  if (!session_) refuse("PT_NoOpenedSession", noSessionText);
  auto gate = transferGate_;
  return Transfer{*session_, [gate] {
                    if (gate) gate->pass();
                  }};
}

void ScriptingHost::importAudio(const RequestBody& body, std::vector<std::string>& notes,
                                const std::string& noSessionText) {
  // mutex_ is held for the copy made here and for the commit below. The files are prepared in
  // between, while other requests go on.
  const Transfer transfer = beginTransfer(noSessionText);
  const auto imported =
      MediaTransfer::prepareAudioImport(transfer.session, body.object("audio_data"), notes, transfer.hold);
  // Asked with no lock held, as every hook is.
  const MediaTransfer::ImportVariant variant = hooks_ ? hooks_->importVariant() : MediaTransfer::ImportVariant{};
  std::lock_guard lock(mutex_);
  // Other requests ran meanwhile: the audio joins the session as it is now, unless that is no longer
  // the session the import was checked against.
  if (!session_ || session_->filePath() != transfer.session.filePath()) {
    MediaTransfer::discard(imported);
    refuse("PT_NoOpenedSession", "The session was closed during the import");
  }
  // The copied files stay where they were put; the tracks and clips that play them join the session
  // unsaved, as any change does.
  MediaTransfer::commitAudioImport(*session_, imported, variant, notes);
  ++revision_;
}

void ScriptingHost::exportMix(const RequestBody& body, const std::string& noSessionText, std::stop_token cancelled) {
  // One bounce at a time, as the workstation has one bounce engine; it reads the session as it is
  // when its turn comes.
  std::lock_guard rendering(renderMutex_);
  const Transfer transfer = beginTransfer(noSessionText);
  if (!renderer_) refuse("PT_UnknownError", "Bouncing is not available");
  // Start and end times of different types are taken from the hosts that speak the newer vocabulary.
  const bool acceptsMixedTimeTypes = profile().usesModernTokens();
  MediaTransfer::exportMix(transfer.session, body, *renderer_, acceptsMixedTimeTypes, transfer.hold, std::move(cancelled));
}

// Reads profile_ without locking, so callers hold mutex_. Task id and command are echoed from the
// request, and the version fields are filled only for a profile that has a version and reports it
// in the header.
ptsl::Response ScriptingHost::makeResponse(const ptsl::Request& request, const Outcome& outcome) const {
  ptsl::Response response;
  auto* header = response.mutable_header();
  header->set_task_id(request.header().task_id());
  header->set_command(request.header().command());
  header->set_status(outcome.status);
  header->set_progress(outcome.status == ptsl::Completed ? 100 : 0);
  if (profile_.version && profile_.reporting == VersionReporting::registrationHeader) {
    header->set_version(static_cast<std::int32_t>(profile_.version->major));
    header->set_version_minor(static_cast<std::int32_t>(profile_.version->minor));
    header->set_version_revision(static_cast<std::int32_t>(profile_.version->revision));
  }
  response.set_response_body_json(outcome.body);
  response.set_response_error_json(outcome.errorJson);
  return response;
}

ptsl::Response ScriptingHost::handle(const ptsl::Request& request, std::stop_token cancelled) {
  std::vector<SessionEvent> events;
  const Outcome outcome = dispatch(request, events, std::move(cancelled));
  ptsl::Response response;
  {
    std::lock_guard lock(mutex_);
    response = makeResponse(request, outcome);
  }
  // Sent with mutex_ released, because isSubscribed and eventResponse take it and could not be
  // called from the sink otherwise. The events go out before the response is returned.
  if (sink_) {
    for (const auto& event : events) sink_(event);
  }
  return response;
}

// Decides whether a request may open the event stream; nullopt means it may. One lock covers all
// the checks, so the registration that admit confirmed is still there for `at` below.
std::optional<ptsl::Response> ScriptingHost::refuseEventStream(const ptsl::Request& request) {
  std::lock_guard lock(mutex_);
  if (auto refusal = admit(request, true)) return makeResponse(request, *refusal);
  if (commandForId(request.header().command()) != PTSLCommand::pollEvents) {
    return makeResponse(request, {ptsl::Failed, "", errorPayload("PT_UnsupportedCommand", "Only PollEvents streams")});
  }
  if (connections_.at(request.header().session_id()).subscriptions.empty()) {
    return makeResponse(
        request, {ptsl::Failed, "",
                  errorPayload("PT_InvalidParameter", "No events are subscribed: call SubscribeToEvents first")});
  }
  return std::nullopt;
}

// An unknown session id gives false and not an error, so a connection dropped by
// forgetRegistrations simply counts as unsubscribed.
bool ScriptingHost::isSubscribed(const std::string& sessionId, const std::string& eventId) const {
  std::lock_guard lock(mutex_);
  const auto it = connections_.find(sessionId);
  return it != connections_.end() && it->second.subscriptions.count(eventId) > 0;
}

// Wraps the event as an InProgress answer to `request`, so it carries that request's task id and
// command.
ptsl::Response ScriptingHost::eventResponse(const ptsl::Request& request, const SessionEvent& event) const {
  std::lock_guard lock(mutex_);
  const Value body =
      Dictionary{{"event", Dictionary{{"event_id", event.eventId}, {"event_data_json", event.dataJson}}}};
  auto response = makeResponse(request, {ptsl::InProgress, platform::JsonCoding::write(body), ""});
  response.mutable_header()->set_progress(0);
  return response;
}

// Returns a copy taken under the lock, so what the caller holds does not follow a later
// setProfile.
HostProfile ScriptingHost::profile() const {
  std::lock_guard lock(mutex_);
  return profile_;
}

void ScriptingHost::setProfile(HostProfile profile) {
  std::lock_guard lock(mutex_);
  profile_ = std::move(profile);
}

// Applies to transfers that begin afterwards; one already begun keeps the gate it copied. With a
// null gate transfers are not held.
void ScriptingHost::holdMediaTransfers(std::shared_ptr<CommandGate> gate) {
  std::lock_guard lock(mutex_);
  transferGate_ = std::move(gate);
}

// Drops the subscriptions along with the registrations. Until a client registers again, only
// registerConnection and getPTSLVersion get past the registration check.
void ScriptingHost::forgetRegistrations() {
  std::lock_guard lock(mutex_);
  connections_.clear();
}

std::optional<SessionDocument> ScriptingHost::session() const {
  std::lock_guard lock(mutex_);
  return session_;
}

// Compares the session with the last stored state by value. With no session open and none stored,
// both are empty and equal, so the answer is false.
bool ScriptingHost::hasUnsavedChanges() const {
  std::lock_guard lock(mutex_);
  return session_ != saved_;
}

// `edit` changes the live session with mutex_ held, so it must not call methods that take that
// mutex. The whole session is written straight after, which also stores changes that were unsaved
// before the edit.
void ScriptingHost::editSession(const std::function<void(SessionDocument&)>& edit) {
  std::lock_guard lock(mutex_);
  if (!session_) throw std::logic_error("no session is open");
  edit(*session_);
  session_->save();
  saved_ = session_;
  ++revision_;
}

// Lets `work` change the session, the clipboard and revision_ directly under mutex_, so it must
// not call methods that take it. If `work` returns false, saving and the step of revision_ are
// skipped, but the events it recorded are still sent.
void ScriptingHost::transact(const Work& work) {
  std::vector<SessionEvent> events;
  {
    std::lock_guard lock(mutex_);
    const auto openBefore = session_ ? std::optional(session_->filePath()) : std::nullopt;
    ui::SessionAccess access{session_, revision_, events, false, &clipboard_};
    if (work(access)) {
      const auto openAfter = session_ ? std::optional(session_->filePath()) : std::nullopt;
      if (openAfter != openBefore) {
        // Another session (or none), opened from its file or created there: nothing of it is
        // unsaved, and what was cut from the one before does not paste into it.
        saved_ = session_;
        clipboard_.clear();
      }
      // `save` is how the work asks for the session to be written; the test of session_ covers
      // work that has closed it.
      if (access.save && session_) {
        session_->save();
        saved_ = session_;
      }
      ++revision_;
    }
  }
  if (sink_) {
    for (const auto& event : events) sink_(event);
  }
}

}  // namespace standin
