// HostVocabulary: how the stand-in workstation reads the two spellings of scripting tokens. Hosts
// from 2025.6 on accept the newer, prefixed spellings ("TLFilter_All", "TBool_True") beside the
// older ones; an older host knows neither those nor the keys added with them, and refuses a body
// that carries them, as a host whose published messages predate them would.
//
// Pure; callable from any thread.
#pragma once

#include <string>
#include <string_view>

#include "Platform/Coding/Value.h"
#include "VardaProToolsKit/Envelope/PTSLCommand.h"

namespace standin {

class HostVocabulary {
 public:
  HostVocabulary() = delete;

  // The older spelling of `token` ("TLFilter_All" gives "All", "TType_Audio" gives "TT_Audio",
  // "BDepth_None" gives "Bit_None"); a token with no other spelling comes back unchanged.
  static std::string olderSpelling(std::string_view token);

  // Refuses (CommandRefusal, "PT_InvalidParameter") a body of `command` that holds a key added with
  // the newer vocabulary or a token in a newer spelling that depends on the host's version. Names,
  // paths and positions are never taken for tokens.
  static void refuseNewerVocabulary(varda::protools::PTSLCommand command, const platform::Value& body);
};

}  // namespace standin
