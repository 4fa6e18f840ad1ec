// SessionInfoRepository: the one door through which the rest of the system asks Pro Tools about the
// session it has open: which session it is, whether there is one, opening or creating one, which
// audio files it uses and how its tracks and clips are arranged.
//
// The composition roots build one implementation (PTSLSessionInfoRepository) per process and hand
// it to the session manager as this interface; tests of the session manager put their own behind
// it. Nothing is cached: every call asks Pro Tools afresh.
//
// Every operation blocks until Pro Tools has answered and takes a std::stop_token: once stop is
// requested, a caller still waiting for its turn leaves the queue at once, a call under way ends as
// soon as its current command is cancelled on the wire, and the operation fails with
// platform::CancellationError. That is the only failure of the operations marked "never fails".
//
// Implementations are safe to call from any number of threads at once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "VardaProToolsKit/Models/PTSLSessionTemplate.h"
#include "VardaProToolsKit/Models/SessionInfo.h"
#include "VardaProToolsKit/Models/SessionTrackImport.h"

namespace varda::protools {

class SessionInfoRepository {
 public:
  virtual ~SessionInfoRepository() = default;

  // The session open in Pro Tools; nothing when no session is open or Pro Tools cannot be asked.
  // Never fails.
  virtual std::optional<SessionInfo> currentSessionInfo(std::stop_token stop = {}) = 0;

  // Whether a session is open. Never fails. By default: whether currentSessionInfo() gives a
  // session (whatever its name); implementations may ask something cheaper.
  virtual bool hasOpenSession(std::stop_token stop = {}) { return currentSessionInfo(stop).has_value(); }

  // Makes `sessionFile` the open session; does nothing when it already is. Fails with the
  // client's PTSLError.
  virtual void openSession(const std::filesystem::path& sessionFile, std::stop_token stop = {}) = 0;

  // Creates and opens a new session `name` in `folder`, at `sampleRate` hertz and `bitDepth` bits,
  // from `fromTemplate` when given. Fails with PTSLError: commandFailed with a sentence for the user
  // when the rate or depth is one Pro Tools cannot create, else the client's error.
  virtual void createSession(const std::string& name, const std::filesystem::path& folder, std::int64_t sampleRate,
                             std::int64_t bitDepth, const std::optional<PTSLSessionTemplate>& fromTemplate,
                             std::stop_token stop = {}) = 0;

  // The audio files the open session uses, each once; empty when there is nothing to show. Never
  // fails.
  virtual std::vector<std::filesystem::path> sessionAudioFiles(std::stop_token stop = {}) = 0;

  // The open session's tracks with the clips placed on them; empty when Pro Tools cannot be
  // reached. Fails with PTSLError when no session is open or Pro Tools answers something
  // unreadable, and with SessionContentError when the session's media comes from an AAF file.
  virtual std::vector<SessionTrackImport> sessionArrangement(std::stop_token stop = {}) = 0;
};

}  // namespace varda::protools
