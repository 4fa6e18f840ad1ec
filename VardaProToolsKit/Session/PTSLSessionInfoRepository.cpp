// The repository's gate frame, its failure classification, and the current-session, open and
// create operations. The audio-file and arrangement operations are in
// PTSLSessionInfoRepositoryArrangement.cpp.
#include "VardaProToolsKit/Session/PTSLSessionInfoRepository.h"

#include <fmt/format.h>

#include <utility>

#include "Platform/Concurrency/CancellationError.h"
#include "VardaProToolsKit/Envelope/ProToolsImportErrors.h"
#include "VardaProToolsKit/Errors/PTSLError.h"
#include "VardaProToolsKit/Models/PtslLog.h"
#include "VardaProToolsKit/Session/SessionReadFailure.h"

namespace varda::protools {

namespace {

// The first and third texts end in a colon and a space, ready for the error's details to follow;
// the middle one is a complete sentence.
constexpr SessionReadFailureTexts kCurrentSessionTexts{
    "currentSessionInfo \u2192 nil: ", "currentSessionInfo \u2192 nil: Pro Tools is running with no session open",
    "currentSessionInfo \u2192 nil (protocol failure, not a closed PT): "};

constexpr SessionReadFailureTexts kHasOpenSessionTexts{
    "hasOpenSession \u2192 false: ", "hasOpenSession \u2192 false: Pro Tools is running with no session open",
    "hasOpenSession \u2192 false (protocol failure, not a closed PT): "};

// The rates and depths Pro Tools can create a session with; nothing for any other value, which is
// refused rather than quietly replaced by a default.
std::optional<PTSLSampleRate> sampleRateToken(std::int64_t hertz) {
  // Matches exact values only: 48000 gives sr48000, while 47999 or 22050 gives nothing, which
  // createSession() turns into a refusal.
  switch (hertz) {
    case 44100: return PTSLSampleRate::sr44100;
    case 48000: return PTSLSampleRate::sr48000;
    case 88200: return PTSLSampleRate::sr88200;
    case 96000: return PTSLSampleRate::sr96000;
    case 176400: return PTSLSampleRate::sr176400;
    case 192000: return PTSLSampleRate::sr192000;
    default: return std::nullopt;
  }
}

std::optional<PTSLBitDepth> bitDepthToken(std::int64_t bits) {
  switch (bits) {
    case 16: return PTSLBitDepth::bit16;
    case 24: return PTSLBitDepth::bit24;
    // 32 bits means floating point here; no 32-bit integer format can be asked for.
    case 32: return PTSLBitDepth::bit32Float;
    default: return std::nullopt;
  }
}

// The same session file once both locations are written without "." and ".." segments; symbolic
// links are deliberately not resolved.
bool isSameSessionFile(const std::optional<SessionInfo>& open, const std::filesystem::path& requested) {
  // An unknown open session or one without a path never matches, so openSession() then sends its
  // command.
  if (!open || !open->path) return false;
  // Compares text alone, without touching the disk: "/a/./b/../S.ptx" and "/a/S.ptx" both
  // normalise to "/a/S.ptx" and match.
  return open->path->lexically_normal() == requested.lexically_normal();
}

}  // namespace

PTSLSessionInfoRepository::PTSLSessionInfoRepository(std::shared_ptr<PTSLClient> client) : client_(std::move(client)) {}

bool PTSLSessionInfoRepository::isConnectionFailure(const std::exception_ptr& error) {
  try {
    // An exception_ptr can't be inspected directly, so the error is rethrown and sorted by its
    // type. A null pointer throws nothing and falls through to false, as does an exception of
    // another type.
    if (error) std::rethrow_exception(error);
  } catch (const PTSLError& ptslError) {
    const auto kind = ptslError.kind();
    return kind == PTSLError::Kind::connectionFailed || kind == PTSLError::Kind::timeout ||
           kind == PTSLError::Kind::notConnected;
  } catch (...) {
  }
  return false;
}

bool PTSLSessionInfoRepository::isNoOpenSession(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const PTSLError& ptslError) {
    if (ptslError.kind() == PTSLError::Kind::noOpenSession) return true;
    // commandFailed covers many refusals, so its message has to decide; the noOpenSession kind
    // above needs no such check.
    return ptslError.kind() == PTSLError::Kind::commandFailed &&
           ProToolsImportErrors::isNoOpenSession(ptslError.message());
  } catch (...) {
  }
  return false;
}

void PTSLSessionInfoRepository::registerClient(std::stop_token stop) {
  // Call it with the gate held and before the first command, because commands don't register by
  // themselves. Repeating it for each operation costs nothing once the client is registered.
  client_->connect(std::string(kCompanyName), std::string(kApplicationName), stop);
}

std::optional<SessionInfo> PTSLSessionInfoRepository::currentSessionInfo(std::stop_token stop) {
  // Taken outside the try, so a caller cancelled while waiting leaves without a close(). The
  // ticket outlives every close() below, which keeps the next caller out until this conversation
  // has ended.
  const auto ticket = gate_.acquire(stop);
  try {
    registerClient(stop);
    SessionInfo info = client_->sessionInfo(stop);
    client_->close();
    ptslLog().debug("currentSessionInfo \u2192 {} [{}]", info.name, info.path ? info.path->string() : "no path");
    return info;
  } catch (const platform::CancellationError&) {
    // This handler must stay ahead of the catch-all, which would otherwise report a cancelled read
    // as "no session".
    client_->close();
    throw;
  } catch (...) {
    logSessionReadFailure(std::current_exception(), kCurrentSessionTexts);
    client_->close();
    return std::nullopt;
  }
}

bool PTSLSessionInfoRepository::hasOpenSession(std::stop_token stop) {
  const auto ticket = gate_.acquire(stop);
  try {
    registerClient(stop);
    const std::string name = client_->sessionName(stop);
    client_->close();
    // Stricter than the interface's default: a session reported with an empty name counts as none
    // here, whereas currentSessionInfo() would still return it.
    return !name.empty();
  } catch (const platform::CancellationError&) {
    client_->close();
    throw;
  } catch (...) {
    logSessionReadFailure(std::current_exception(), kHasOpenSessionTexts);
    client_->close();
    return false;
  }
}

void PTSLSessionInfoRepository::openSession(const std::filesystem::path& sessionFile, std::stop_token stop) {
  // Unlike the two reads above, this operation lets registration and command failures reach the
  // caller.
  const auto ticket = gate_.acquire(stop);
  // A failed registration ends the call without close(): there is nothing to close.
  registerClient(stop);
  try {
    std::optional<SessionInfo> open;
    try {
      open = client_->sessionInfo(stop);
    } catch (const platform::CancellationError&) {
      // Cancellation has to escape this inner try; swallowed below, it would let a stopped caller
      // go on to the open command.
      throw;
    } catch (...) {
      // Not being able to tell which session is open only means the open command is sent.
    }
    if (!isSameSessionFile(open, sessionFile)) client_->openSession(sessionFile.string(), stop);
  } catch (...) {
    client_->close();
    // A bare throw passes on the original exception with its type intact, so callers can still
    // tell cancellation from a PTSLError.
    throw;
  }
  client_->close();
}

void PTSLSessionInfoRepository::createSession(const std::string& name, const std::filesystem::path& folder,
                                              std::int64_t sampleRate, std::int64_t bitDepth,
                                              const std::optional<PTSLSessionTemplate>& fromTemplate,
                                              std::stop_token stop) {
  // Checked before the gate, so a refused value never waits behind other callers. The rate comes
  // first: 22050 Hz with 20 bits reports only the rate.
  const auto rateToken = sampleRateToken(sampleRate);
  // The text is parsed at run time, so an edited message with more placeholders than the one
  // argument would throw a format error instead of the PTSLError.
  if (!rateToken) throw PTSLError::commandFailed(fmt::format(fmt::runtime(kUnsupportedSampleRateMessage), sampleRate));
  const auto depthToken = bitDepthToken(bitDepth);
  if (!depthToken) throw PTSLError::commandFailed(fmt::format(fmt::runtime(kUnsupportedBitDepthMessage), bitDepth));

  const auto ticket = gate_.acquire(stop);
  registerClient(stop);
  try {
    // Both tokens hold a value here, since an empty one has already thrown above.
    client_->createSession(name, folder.string(), *rateToken, *depthToken, fromTemplate, stop);
  } catch (...) {
    client_->close();
    throw;
  }
  client_->close();
}

}  // namespace varda::protools
