/*
 * Runs the client's command path and the handshake before it. A connect either reuses the
 * registration, joins the handshake another caller has under way, or runs one itself: register,
 * store the connection id, detect the host version. Each command then goes through
 * performEncoding, which builds the request from the shared state and hands a reply with an error
 * payload to judgeErrorPayload; that may call connect and performEncoding once more for a
 * forgotten connection. All shared state is guarded by mutex_, which is released before any call
 * that sends, waits or takes it again.
 */
#include "VardaProToolsKit/Client/GRPCPTSLClient.h"

#include <algorithm>
#include <utility>

#include "Platform/Coding/JsonCoding.h"
#include "Platform/Concurrency/CancellableWait.h"
#include "Platform/Concurrency/CancellationError.h"
#include "VardaProToolsKit/Client/HeaderVersionFallback.h"
#include "VardaProToolsKit/Client/PTSLFailureClassification.h"
#include "VardaProToolsKit/Envelope/ProToolsExportErrors.h"
#include "VardaProToolsKit/Envelope/ProToolsImportErrors.h"
#include "VardaProToolsKit/Envelope/PTSLResponseError.h"
#include "VardaProToolsKit/Messaging/Connection/BodyConnection.h"
#include "VardaProToolsKit/Messaging/Connection/PTSLVersionReply.h"
#include "VardaProToolsKit/Models/PtslLog.h"

namespace varda::protools {
namespace {

// The user sentence for a command's error payload: a bounce's failure reads as an export and keeps
// Pro Tools' message; every other command keeps the import wording.
std::string failureSentence(PTSLCommand command, std::string_view payload) {
  return ProToolsExportErrors::wordsAsExport(command) ? ProToolsExportErrors::humanize(payload)
                                                      : ProToolsImportErrors::humanize(payload);
}

std::string_view wireName(PTSLCommand command) { return platform::rawValue(command); }

}  // namespace

// A registration in flight (with its host-version detection), which concurrent connects join.
struct GRPCPTSLClient::Handshake {
  // Separate from the client's mutex_, so callers waiting for the handshake block no command.
  std::mutex mutex;
  // The _any kind, because its waits can take a std::stop_token.
  std::condition_variable_any finished;
  bool done = false;
  // Null after success. Written together with `done` under the mutex, so a joiner that sees `done`
  // also sees the final outcome.
  std::exception_ptr failure;
};

// Marks a handshake's run: the command path then never answers a forgotten connection by
// registering again, which would wait for this very handshake.
class GRPCPTSLClient::RegisteringScope {
 public:
  // Takes mutex_ itself, as does the destructor, so a scope must begin and end while the caller
  // does not hold it. A plain flag is enough instead of a count because handshake_ admits one
  // handshake at a time.
  explicit RegisteringScope(GRPCPTSLClient& client) : client_(client) {
    std::lock_guard lock(client_.mutex_);
    client_.registering_ = true;
  }
  ~RegisteringScope() {
    std::lock_guard lock(client_.mutex_);
    client_.registering_ = false;
  }
  RegisteringScope(const RegisteringScope&) = delete;
  RegisteringScope& operator=(const RegisteringScope&) = delete;

 private:
  GRPCPTSLClient& client_;
};

// Starts with an empty session id, which is what makes the first connect register. The preferred
// header version is only where the search for an accepted one begins.
GRPCPTSLClient::GRPCPTSLClient(std::string host, std::int64_t port, std::shared_ptr<PTSLTransport> transport,
                               std::string label, PTSLHeaderVersion preferredHeaderVersion)
    : host_(std::move(host)),
      port_(port),
      transport_(std::move(transport)),
      label_(std::move(label)),
      headerVersion_(preferredHeaderVersion) {}

HostVersion GRPCPTSLClient::hostVersion() const {
  std::lock_guard lock(mutex_);
  return hostVersion_;
}

PTSLHeaderVersion GRPCPTSLClient::headerVersion() const {
  std::lock_guard lock(mutex_);
  return headerVersion_;
}

// Any caller's next command clears this list, so with concurrent callers it may not belong to the
// command just run; the warnings in CommandOutcome do.
std::vector<std::string> GRPCPTSLClient::warningsOfLastCommand() const {
  std::lock_guard lock(mutex_);
  return warningsOfLastCommand_;
}

std::string GRPCPTSLClient::sessionId() const {
  std::lock_guard lock(mutex_);
  return sessionId_;
}

// Draws from the same counter as performEncoding, so a number is never given out twice. The
// counter starts at 0 and is raised first, so the first number is 1.
std::int64_t GRPCPTSLClient::takeTaskId() {
  std::lock_guard lock(mutex_);
  return ++taskCounter_;
}

void GRPCPTSLClient::close() {}

// The company and application names and the task counter are kept: a later command can still
// re-register by itself, and task numbers go on rising.
void GRPCPTSLClient::prepareForNewHost(const std::optional<std::string>& proToolsVersion) {
  PTSLHeaderVersion header;
  {
    std::lock_guard lock(mutex_);
    headerVersion_ = PTSLHeaderVersion::preferred(proToolsVersion ? std::optional<std::string_view>(*proToolsVersion)
                                                                  : std::nullopt);
    // Copied so that the log line below can be written after the lock is released.
    header = headerVersion_;
    sessionId_.clear();
    hostVersion_.reset();
    // Without this the next connect would register but skip the detection, leaving the version to
    // whatever the registration reply carries.
    hostVersionProbed_ = false;
    hostWantsTimelineRolls_ = false;
  }
  ptslLog().info("PTSL [{}] new Pro Tools host {} → header {}/{}/{}, host version to be re-detected", label_,
                 proToolsVersion.value_or("unknown"), header.major, header.minor.value_or(0),
                 header.revision.value_or(0));
}

void GRPCPTSLClient::connect(const std::string& companyName, const std::string& applicationName,
                             std::stop_token stop) {
  while (true) {
    // Checked again on each turn of the loop, so a caller that retries after someone else's
    // cancellation still honours its own.
    platform::checkCancellation(stop);
    std::shared_ptr<Handshake> handshake;
    bool joining = false;
    // Registered, but the connect that registered was cancelled while it detected the host version:
    // this handshake only detects it.
    bool detectingOnly = false;
    {
      std::lock_guard lock(mutex_);
      // All three conditions count. hostVersionProbed_ turns true before the detection has
      // finished, so it is handshake_ that keeps other callers from returning too early.
      if (!sessionId_.empty() && !handshake_ && hostVersionProbed_) {
        ptslLog().debug("PTSL connect [{}] → reusing connectionId={}", label_, sessionId_);
        return;
      }
      if (handshake_) {
        handshake = handshake_;
        joining = true;
      } else {
        handshake = handshake_ = std::make_shared<Handshake>();
        // A session id at this point means that only the version probe is outstanding; registering
        // again would replace a valid connection id.
        detectingOnly = !sessionId_.empty();
      }
    }
    if (joining) {
      ptslLog().debug("PTSL connect [{}] → joining the handshake already on the wire", label_);
      std::unique_lock lock(handshake->mutex);
      // Waits on this caller's own stop token: giving up here ends only this wait, while the
      // handshake runs on for its starter and the other joiners.
      platform::waitCancellable(lock, handshake->finished, stop, [&] { return handshake->done; });
      if (!handshake->failure) return;
      // A registration cancelled by the caller that started it is not this caller's outcome: try
      // again, starting one if nobody else has.
      try {
        // Anything but a cancellation leaves through this rethrow, so joiners get the same
        // exception as the caller that ran the handshake.
        std::rethrow_exception(handshake->failure);
      } catch (const platform::CancellationError&) {
        continue;
      }
    }
    std::exception_ptr failure;
    try {
      if (detectingOnly) {
        redetectHostVersion(stop);
      } else {
        registerConnection(companyName, applicationName, stop);
      }
    } catch (...) {
      // Caught whatever its type, since the steps below must run on failure too; otherwise joiners
      // would wait for ever and later connects would join a dead handshake.
      failure = std::current_exception();
    }
    {
      std::lock_guard lock(mutex_);
      // Cleared before `done` is set. In the other order, a joiner retrying after a cancellation
      // could find this finished handshake again and spin on it.
      if (handshake_ == handshake) handshake_.reset();
    }
    {
      std::lock_guard lock(handshake->mutex);
      handshake->done = true;
      handshake->failure = failure;
    }
    handshake->finished.notify_all();
    if (failure) std::rethrow_exception(failure);
    return;
  }
}

void GRPCPTSLClient::registerConnection(const std::string& companyName, const std::string& applicationName,
                                        std::stop_token stop) {
  std::vector<PTSLHeaderVersion> candidates;
  {
    std::lock_guard lock(mutex_);
    // Stored before anything is sent, so the names are known for a later re-registration even if
    // this attempt fails.
    registeredCompanyName_ = companyName;
    registeredApplicationName_ = applicationName;
    candidates = HeaderVersionFallback::candidates(headerVersion_);
  }
  // Lasts to the end of the method and so covers the version detection as well as the
  // registration.
  const RegisteringScope registering(*this);

  const BodyConnection body{.company_name = companyName, .application_name = applicationName};
  const PTSLResponse response =
      HeaderVersionFallback::attemptInTurn(candidates, [&](const PTSLHeaderVersion& candidate) {
        {
          std::lock_guard lock(mutex_);
          // performEncoding reads the header version from here when it builds the request, so the
          // candidate must be stored first. The last one tried stays in place and is used by later
          // commands.
          headerVersion_ = candidate;
        }
        ptslLog().debug("PTSL connect [{}] → {}:{} header={}/{}/{}", label_, host_, port_, candidate.major,
                        candidate.minor.value_or(0), candidate.revision.value_or(0));
        return perform(PTSLCommand::registerConnection, std::optional<BodyConnection>(body), Tolerance{}, true, stop)
            .response;
      });
  std::optional<std::string> connectionId;
  try {
    connectionId = response.decodeBody<BodyConnection::Reply>().session_id;
  } catch (const PTSLError&) {
    // An unreadable reply keeps the session id the client had.
  }
  std::string held;
  {
    std::lock_guard lock(mutex_);
    // If no id could be read and none was held, sessionId_ stays empty and the next connect
    // registers again.
    if (connectionId) sessionId_ = *connectionId;
    held = sessionId_;
  }
  ptslLog().debug("PTSL registered [{}] → connectionId={}", label_, held);
  detectHostVersion(response, stop);
}

void GRPCPTSLClient::redetectHostVersion(std::stop_token stop) {
  const RegisteringScope registering(*this);
  ptslLog().debug("PTSL connect [{}] → connectionId={} kept; detecting the host version", label_, sessionId());
  // The empty reply stands in for a registration reply without a version, so the detection has to
  // ask Pro Tools.
  detectHostVersion(PTSLResponse{}, stop);
}

void GRPCPTSLClient::detectHostVersion(const PTSLResponse& registerResponse, std::stop_token stop) {
  {
    std::lock_guard lock(mutex_);
    if (hostVersionProbed_) {
      // Reached when re-registering after the version was already probed: a known version is kept,
      // and an unknown one is filled from the reply without sending another command.
      if (!hostVersion_) hostVersion_ = registerResponse.hostVersion;
      return;
    }
    // Set before the question is sent and left set when it fails with a PTSLError, so a host that
    // cannot answer is not asked on every connect.
    hostVersionProbed_ = true;
    hostVersion_ = registerResponse.hostVersion;
  }
  HostVersion detected = registerResponse.hostVersion;
  if (!detected) {
    try {
      const PTSLResponse reply = perform(PTSLCommand::getPTSLVersion, stop);
      const auto version = reply.decodeBody<PTSLVersionReply>();
      // A reported version of 2021 or lower counts as unknown. A reply of 2022 without minor or
      // revision becomes 2022.0.0.
      if (version.version && *version.version > 2021) {
        detected = PTSLVersion{*version.version, version.version_minor.value_or(0), version.version_revision.value_or(0)};
      }
    } catch (const PTSLError&) {
      // The version stays unknown; nothing is reported to the caller.
    } catch (const platform::CancellationError&) {
      // The caller gave up, not the host: the next connect detects the version.
      std::lock_guard lock(mutex_);
      // The session id stays, so the next connect takes the detecting-only path.
      hostVersionProbed_ = false;
      throw;
    }
    std::lock_guard lock(mutex_);
    if (!hostVersion_) hostVersion_ = detected;
  }
  ptslLog().info("PTSL host version [{}] → {}, client {}", label_,
                 detected ? detected->description() : std::string("unknown (pre-2025.06 or unreadable)"),
                 PTSLVersion::current.description());
}

GRPCPTSLClient::CommandOutcome GRPCPTSLClient::performEncoding(PTSLCommand command,
                                                               const std::function<std::string()>& encode,
                                                               const Tolerance& tolerating, bool allowingRecovery,
                                                               std::stop_token stop) {
  PTSLRequest request;
  {
    std::lock_guard lock(mutex_);
    request.taskId = ++taskCounter_;
    warningsOfLastCommand_.clear();
  }
  request.command = command;
  // Encoded outside the lock and before the session id is read. `encode` is a callable because a
  // retry runs this method again and needs the body a second time. If it throws, the task number
  // is used up and nothing is sent.
  request.bodyJSON = encode();
  {
    std::lock_guard lock(mutex_);
    request.sessionId = sessionId_;
    request.headerVersion = headerVersion_;
  }

  PTSLResponse response;
  try {
    response = transport_->send(request, stop);
  } catch (const PTSLError& error) {
    // Tested first, so a transient failure keeps the session id whatever dropsRegistration would
    // say. In the other branch the cleared id makes the next connect register anew.
    if (error.kind() == PTSLError::Kind::connectionFailed && PTSLFailureClassification::isTransient(error.message())) {
      ptslLog().error("PTSL {}: transient connection failure ({}) — registration kept", wireName(command),
                      error.message());
    } else if (PTSLFailureClassification::dropsRegistration(error)) {
      std::lock_guard lock(mutex_);
      sessionId_.clear();
    }
    throw;
  }

  std::vector<std::string> warnings;
  const bool hasPayload = response.errorJSON && !response.errorJSON->empty();
  if (hasPayload) {
    // A returned outcome, tolerated or repeated, skips the status check below. Warnings alone do
    // not: they yield nothing here, and a failed status still throws.
    if (auto repeated = judgeErrorPayload(command, encode, tolerating, allowingRecovery, stop, response, warnings)) {
      return std::move(*repeated);
    }
  }
  if (response.status && isFailure(*response.status)) {
    throw PTSLError::commandFailed("PTSL " + std::string(wireName(command)) + " failed (status " +
                                   std::string(platform::rawValue(*response.status)) + ") with " +
                                   (hasPayload ? "warnings-only error payload" : "no error payload"));
  }
  return CommandOutcome{std::move(response), std::move(warnings)};
}

std::optional<GRPCPTSLClient::CommandOutcome> GRPCPTSLClient::judgeErrorPayload(
    PTSLCommand command, const std::function<std::string()>& encode, const Tolerance& tolerating,
    bool allowingRecovery, std::stop_token stop, const PTSLResponse& response, std::vector<std::string>& warnings) {
  const std::string& payload = *response.errorJSON;
  const std::string_view name = wireName(command);
  const auto entries = PTSLResponseError::decode(payload);
  if (!entries) {
    ptslLog().error("PTSL {}: undecodable error payload: {}", name, payload);
    throw PTSLError::commandFailed(failureSentence(command, payload));
  }
  if (PTSLFailureClassification::isWarningsOnly(*entries)) {
    if (!entries->empty()) {
      warnings = PTSLFailureClassification::warningMessages(*entries);
      {
        std::lock_guard lock(mutex_);
        warningsOfLastCommand_ = warnings;
      }
      ptslLog().info("PTSL {} note (non-fatal): {}", name, payload);
    }
    return std::nullopt;
  }
  // Asked before the checks below, so an accepted error neither drops the registration nor
  // triggers a retry. An empty Tolerance tests false and accepts nothing.
  if (tolerating && tolerating(*entries)) {
    ptslLog().info("PTSL {} tolerated: {}", name, payload);
    return CommandOutcome{response, {}};
  }
  if (PTSLFailureClassification::isProtocolVersionMismatch(*entries)) {
    throw PTSLError::protocolVersionMismatch(PTSLFailureClassification::versionMismatchMessage(*entries));
  }
  if (PTSLFailureClassification::isUnregisteredConnection(*entries)) {
    std::optional<std::string> company;
    std::optional<std::string> application;
    std::string reason;
    {
      std::lock_guard lock(mutex_);
      // Dropped whether or not a retry follows, so that the next connect cannot reuse an id Pro
      // Tools has refused.
      sessionId_.clear();
      company = registeredCompanyName_;
      application = registeredApplicationName_;
      // The first reason that applies wins; an empty reason after this block means the retry may
      // go ahead.
      if (!allowingRecovery) {
        reason = "the retry after re-registering was refused too";
      } else if (registering_) {
        reason = "the refusal came from inside the handshake itself";
      } else if (command == PTSLCommand::registerConnection || command == PTSLCommand::pollEvents) {
        reason = std::string(name) + " is excluded from the retry";
      } else if (!company || !application) {
        reason = "no registration identity is known yet (perform before any connect)";
      }
    }
    if (reason.empty()) {
      ptslLog().error("PTSL {} [{}]: Pro Tools does not know this connection — re-registering and retrying {} once",
                      name, label_, name);
      try {
        // Must run without mutex_, which connect locks itself and which is not recursive. It may
        // join a handshake another caller has started.
        connect(*company, *application, stop);
      } catch (const PTSLError& error) {
        ptslLog().error("PTSL {}: re-registration FAILED ({}) — the registration stays dropped for the next connect()",
                        name, error.message());
        throw;
      }
      // Passing false limits the recovery to one round: if the repeat is refused as well, its own
      // judgement finds a reason, skips this block and throws. The repeat gets a new task number
      // and reads the new session id.
      CommandOutcome repeated = performEncoding(command, encode, tolerating, false, stop);
      ptslLog().info("PTSL {} [{}] succeeded after re-registering → connectionId={}", name, label_, sessionId());
      return repeated;
    }
    ptslLog().error(
        "PTSL {} [{}]: Pro Tools does not know this connection and it will not be retried here ({}) — the stale "
        "registration is dropped so the next connect() re-registers",
        name, label_, reason);
  }
  if (PTSLFailureClassification::isNoOpenSession(*entries)) {
    throw PTSLError::noOpenSession(std::string(ProToolsImportErrors::noOpenSessionMessage));
  }
  throw PTSLError::commandFailed(failureSentence(command, payload));
}

platform::Value GRPCPTSLClient::readReplyBody(const PTSLResponse& response) {
  platform::Value value = platform::JsonCoding::read(response.bodyJSON);
  // A bare number or text can be valid JSON and is still refused, because callers look for fields
  // or elements.
  if (value.dictionaryIf() == nullptr && value.arrayIf() == nullptr) {
    throw platform::DecodingError::dataCorrupted({}, "The given data was not valid JSON: the top level is neither an "
                                                     "object nor an array.");
  }
  return value;
}

std::string GRPCPTSLClient::bodyExcerpt(std::string_view body, std::size_t characters) {
  // Characters, not bytes: never cut a UTF-8 sequence apart.
  std::size_t count = 0;
  std::size_t index = 0;
  while (index < body.size() && count < characters) {
    const auto byte = static_cast<unsigned char>(body[index]);
    // The lead byte gives the length of the sequence; a stray continuation byte counts as one
    // character. With a limit of 2, "aéb" advances by 1 and then 2, so the excerpt is the 3 bytes
    // of "aé".
    index += byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    ++count;
  }
  // The index can pass the end when the body stops inside a sequence: a lone 0xE2 moves it to 3 in
  // a body of 1 byte.
  return std::string(body.substr(0, std::min(index, body.size())));
}

}  // namespace varda::protools
