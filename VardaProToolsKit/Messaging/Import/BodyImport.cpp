/*
 * Holds an import request as one of two payloads, chosen by constructor, and encodes whichever
 * optionals that constructor filled.
 */
#include "VardaProToolsKit/Messaging/Import/BodyImport.h"

#include <utility>

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

// Inside std::move the names mean the parameters, not the members; audio_data stays empty, so its
// key is left out.
BodyImport::BodyImport(PTSLImportType import_type, std::string session_path, SessionData session_data)
    : import_type(import_type), session_path(std::move(session_path)), session_data(std::move(session_data)) {}

// Leaves both session optionals empty, which keeps their keys out of encode().
BodyImport::BodyImport(PTSLImportType import_type, AudioData audio_data)
    : import_type(import_type), audio_data(std::move(audio_data)) {}

platform::Value BodyImport::encode() const {
  return platform::KeyedEncoder()
      .encode("import_type", import_type)
      .encodeIfPresent("session_path", session_path)
      .encodeIfPresent("session_data", session_data)
      .encodeIfPresent("audio_data", audio_data)
      .value();
}

}  // namespace varda::protools
