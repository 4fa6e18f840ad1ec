// PTSLAudioOperation: how an audio import brings its files into the session (add in place, copy,
// convert, or Pro Tools' default), as PTSL's AudioOperations tokens name it; the import body's audio
// data carries it. The raw value is the token sent, whatever the host version. The default case is
// `default_`, the keyword taking a trailing underscore; its token is "Default".
// Plain value; every function may be called from any thread.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"

namespace varda::protools {

enum class PTSLAudioOperation { add, copy, convert, default_ };

inline constexpr platform::RawValueTable<PTSLAudioOperation, 4> kPTSLAudioOperationCases{
    "PTSLAudioOperation",
    {{{PTSLAudioOperation::add, "AddAudio"},
      {PTSLAudioOperation::copy, "CopyAudio"},
      {PTSLAudioOperation::convert, "ConvertAudio"},
      {PTSLAudioOperation::default_, "Default"}}}};

constexpr const auto& rawValueTable(PTSLAudioOperation) { return kPTSLAudioOperationCases; }

}  // namespace varda::protools
