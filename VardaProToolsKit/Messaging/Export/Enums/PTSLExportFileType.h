// PTSLExportFileType: the file type of a bounce, as PTSL's EM_FileType tokens name it; the export
// mix body carries it. The raw value is the token sent, whatever the host version: the unprefixed
// "EM_" names, except M4A, which PTSL knows only as "EMFType_M4A".
// Plain value; every function may be called from any thread.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"

namespace varda::protools {

enum class PTSLExportFileType { wav, aiff, mp3, mov, mxfOPAtom, wavADM, m4a, none };

inline constexpr platform::RawValueTable<PTSLExportFileType, 8> kPTSLExportFileTypeCases{
    "PTSLExportFileType",
    {{{PTSLExportFileType::wav, "EM_WAV"},
      {PTSLExportFileType::aiff, "EM_AIFF"},
      {PTSLExportFileType::mp3, "EM_MP3"},
      {PTSLExportFileType::mov, "EM_MOV"},
      {PTSLExportFileType::mxfOPAtom, "EM_MXFOPAtom"},
      {PTSLExportFileType::wavADM, "EM_WAVADM"},
      {PTSLExportFileType::m4a, "EMFType_M4A"},
      {PTSLExportFileType::none, "EM_None"}}}};

constexpr const auto& rawValueTable(PTSLExportFileType) { return kPTSLExportFileTypeCases; }

}  // namespace varda::protools
