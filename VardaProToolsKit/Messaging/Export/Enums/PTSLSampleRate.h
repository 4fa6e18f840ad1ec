// PTSLSampleRate: the sample rate of a new session or of bounced files, as PTSL's SampleRate tokens
// name it.
//
// The create-session body and the export mix body's audio format carry it; the client's
// create-session operation takes it as an argument. The raw value is the token sent, whatever the
// host version; PTSL's second names ("SRate_48000", ...) are never sent and not accepted by
// fromRawValue.
// Plain value; every function may be called from any thread.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"

namespace varda::protools {

enum class PTSLSampleRate { sr44100, sr48000, sr88200, sr96000, sr176400, sr192000, none };

inline constexpr platform::RawValueTable<PTSLSampleRate, 7> kPTSLSampleRateCases{
    "PTSLSampleRate",
    {{{PTSLSampleRate::sr44100, "SR_44100"},
      {PTSLSampleRate::sr48000, "SR_48000"},
      {PTSLSampleRate::sr88200, "SR_88200"},
      {PTSLSampleRate::sr96000, "SR_96000"},
      {PTSLSampleRate::sr176400, "SR_176400"},
      {PTSLSampleRate::sr192000, "SR_192000"},
      {PTSLSampleRate::none, "SR_None"}}}};

constexpr const auto& rawValueTable(PTSLSampleRate) { return kPTSLSampleRateCases; }

}  // namespace varda::protools
