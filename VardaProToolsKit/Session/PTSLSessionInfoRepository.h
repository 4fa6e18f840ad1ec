// PTSLSessionInfoRepository: the session-info repository over a scripting client: every question
// about the open session becomes a short conversation with Pro Tools (register, ask, close).
//
// The helper's composition root builds one around a scripting client of its own and hands it to the
// session manager; the panel builds its own the same way. Every operation that talks to Pro Tools
// holds the repository's gate from its registration to its close, so two callers never interleave
// their commands; callers get the gate strictly in the order they asked for it.
//
// Cancellation (see SessionInfoRepository): a caller waiting for the gate leaves the queue at once
// when stop is requested, without touching Pro Tools (so does a caller already stopped when it
// calls, even with the gate free, and one stopped as the gate is handed to it: the gate passes on
// to the next waiter); the others keep their places. A caller holding the gate passes its token to
// every client command, so a cancelled holder's command ends at once and the gate is released on
// the way out. No other wait limits the gate: a command that never answers and is never cancelled
// keeps it.
//
// Reads of the open session sort a failure into three kinds and log each in the scripting log at
// its own level: Pro Tools not reachable (debug), no session open (info), anything else (error).
//
// Thread-safe: any number of threads may call at once; the client is shared with nobody else's
// command sequences as far as the gate is concerned, so give the repository a client of its own.
#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Concurrency/FifoGate.h"
#include "VardaProToolsKit/Protocols/PTSLClient.h"
#include "VardaProToolsKit/Protocols/SessionInfoRepository.h"

namespace varda::protools {

class PTSLSessionInfoRepository final : public SessionInfoRepository {
 public:
  // The repository's first-in-first-out gate: a ticket lock whose waiters can be cancelled.
  using SessionGate = platform::FifoGate;

  // The names every operation registers with.
  static constexpr std::string_view kCompanyName = "Varda!";
  static constexpr std::string_view kApplicationName = "Orvin 2";

  // Keeps `client` for its whole life. `client` must not be null.
  explicit PTSLSessionInfoRepository(std::shared_ptr<PTSLClient> client);
  PTSLSessionInfoRepository(const PTSLSessionInfoRepository&) = delete;
  PTSLSessionInfoRepository& operator=(const PTSLSessionInfoRepository&) = delete;

  // Any failure but cancellation answers nothing, logged by kind.
  std::optional<SessionInfo> currentSessionInfo(std::stop_token stop = {}) override;
  // Asks only the session's name: true when it is not empty. Failures as currentSessionInfo().
  bool hasOpenSession(std::stop_token stop = {}) override;
  // Sends the open command unless the open session's file is `sessionFile` once both are written
  // without "." and ".." segments (symbolic links are not followed, so a link to the open session
  // opens it again). A failure to read the open session counts as no session. Logs nothing.
  void openSession(const std::filesystem::path& sessionFile, std::stop_token stop = {}) override;
  // Sample rates 44100, 48000, 88200, 96000, 176400 and 192000 Hz and bit depths 16, 24 and 32 (float)
  // are accepted; any other value fails with PTSLError::commandFailed (the sentences below) before
  // the gate is taken or anything is sent. Checks neither the folder nor an existing session of
  // that name. Logs nothing.
  void createSession(const std::string& name, const std::filesystem::path& folder, std::int64_t sampleRate,
                     std::int64_t bitDepth, const std::optional<PTSLSessionTemplate>& fromTemplate,
                     std::stop_token stop = {}) override;
  // The files the arrangement's clips play, in clip order, each once; without an arrangement (empty
  // or failed) the existing audio files Pro Tools reports for the session; without those the audio
  // files in the session's "Audio Files" folder, sorted as a file browser lists them. Each step
  // takes the gate on its own, so other callers may run between them.
  std::vector<std::filesystem::path> sessionAudioFiles(std::stop_token stop = {}) override;
  // The arrangement of the session-info text, refined by the clip list (source offsets and lengths;
  // the clip list is empty on hosts before 2025.6, and a failed clip-list read is logged and
  // treated as empty). Empty when the session has no path.
  std::vector<SessionTrackImport> sessionArrangement(std::stop_token stop = {}) override;

  // Whether `error` means Pro Tools could not be reached: PTSLError connectionFailed, timeout or
  // notConnected.
  static bool isConnectionFailure(const std::exception_ptr& error);
  // Whether `error` means Pro Tools has no session open: PTSLError noOpenSession (any message), or
  // commandFailed whose message is exactly the no-open-session sentence.
  static bool isNoOpenSession(const std::exception_ptr& error);

  // The refusals of createSession(); "{}" is the refused value.
  static constexpr std::string_view kUnsupportedSampleRateMessage =
      "Pro Tools can't create a session at {} Hz. Choose 44.1, 48, 88.2, 96, 176.4 or 192 kHz.";
  static constexpr std::string_view kUnsupportedBitDepthMessage =
      "Pro Tools can't create a session with a bit depth of {}. Choose 16-bit, 24-bit or 32-bit float.";

  // The gate, for tests and diagnostics (waitingCount(), waitForWaiters()); never acquire it.
  SessionGate& gate() { return gate_; }

 private:
  void registerClient(std::stop_token stop);

  std::vector<std::filesystem::path> referencedAudioFiles(std::stop_token stop);
  std::vector<std::filesystem::path> audioFilesInSessionFolder(std::stop_token stop);

  const std::shared_ptr<PTSLClient> client_;
  SessionGate gate_;
};

}  // namespace varda::protools
