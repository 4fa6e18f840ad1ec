// BodyImport: the body of PTSL's Import, which serves two jobs: bringing audio files into the open
// session (AudioData), or tracks and media of another session (session data).
//
// Built by the client's importAudioAsTrack and importSessionData. Each nested record carries the
// host version it is spelled for; this body itself has none. Neither constructor checks that
// import_type agrees with the payload: the client pairs PTSLImportType::session with the first and
// PTSLImportType::audio with the second.
// Write-only: a plain value, copy it on any thread.
#pragma once

#include <optional>
#include <string>

#include "Platform/Coding/Value.h"
#include "VardaProToolsKit/Messaging/Import/AudioData.h"
#include "VardaProToolsKit/Messaging/Import/Enums/PTSLImportType.h"
#include "VardaProToolsKit/Messaging/Import/SessionData.h"

namespace varda::protools {

struct BodyImport {
  // A session-data import from the session file at `session_path`; no audio data.
  BodyImport(PTSLImportType import_type, std::string session_path, SessionData session_data);
  // An audio import; no session path or session data.
  BodyImport(PTSLImportType import_type, AudioData audio_data);

  PTSLImportType import_type;
  std::optional<std::string> session_path;
  std::optional<SessionData> session_data;
  std::optional<AudioData> audio_data;

  // "import_type" always, then each of the three others when present; never null.
  platform::Value encode() const;
};

}  // namespace varda::protools
