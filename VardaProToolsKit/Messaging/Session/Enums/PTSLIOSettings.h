// PTSLIOSettings: the I/O settings a new session starts with, as CreateSession's
// "input_output_settings" token.
//
// The client's session creation picks one; the create-session body writes its raw value, the same
// spelling for every Pro Tools version. A plain value; use it on any thread.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"

namespace varda::protools {

enum class PTSLIOSettings {
  none,
  last,
  stereoMix,
  filmMix51,
  smpteMix51,
  dtsMix51,
  userDefined,
};

inline constexpr platform::RawValueTable<PTSLIOSettings, 7> kPTSLIOSettingsCases{
    "PTSLIOSettings",
    {{
        {PTSLIOSettings::none, "IO_None"},
        {PTSLIOSettings::last, "IO_Last"},
        {PTSLIOSettings::stereoMix, "IO_StereoMix"},
        {PTSLIOSettings::filmMix51, "IO_51FilmMix"},
        {PTSLIOSettings::smpteMix51, "IO_51SMPTEMix"},
        {PTSLIOSettings::dtsMix51, "IO_51DTSMix"},
        {PTSLIOSettings::userDefined, "IO_UserDefined"},
    }}};
constexpr const auto& rawValueTable(PTSLIOSettings) { return kPTSLIOSettingsCases; }

}  // namespace varda::protools
