// PTSLMP3BitRate: the constant bit rate of an MP3 bounce, as PTSL's
// MP3EncodingOptionsConstantBitRate tokens name it; the export mix body's MP3 encoder settings carry
// it. Cases ascend by bit rate. The raw value is the token sent, whatever the host version.
// Plain value; every function may be called from any thread.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"

namespace varda::protools {

enum class PTSLMP3BitRate {
  kbps16,
  kbps18,
  kbps20,
  kbps24,
  kbps32,
  kbps40,
  kbps48,
  kbps56,
  kbps64,
  kbps80,
  kbps96,
  kbps112,
  kbps128,
  kbps160,
  kbps192,
  kbps224,
  kbps256,
  kbps320,
};

inline constexpr platform::RawValueTable<PTSLMP3BitRate, 18> kPTSLMP3BitRateCases{
    "PTSLMP3BitRate",
    {{{PTSLMP3BitRate::kbps16, "MP3EOCBRate_16kbps"},
      {PTSLMP3BitRate::kbps18, "MP3EOCBRate_18kbps"},
      {PTSLMP3BitRate::kbps20, "MP3EOCBRate_20kbps"},
      {PTSLMP3BitRate::kbps24, "MP3EOCBRate_24kbps"},
      {PTSLMP3BitRate::kbps32, "MP3EOCBRate_32kbps"},
      {PTSLMP3BitRate::kbps40, "MP3EOCBRate_40kbps"},
      {PTSLMP3BitRate::kbps48, "MP3EOCBRate_48kbps"},
      {PTSLMP3BitRate::kbps56, "MP3EOCBRate_56kbps"},
      {PTSLMP3BitRate::kbps64, "MP3EOCBRate_64kbps"},
      {PTSLMP3BitRate::kbps80, "MP3EOCBRate_80kbps"},
      {PTSLMP3BitRate::kbps96, "MP3EOCBRate_96kbps"},
      {PTSLMP3BitRate::kbps112, "MP3EOCBRate_112kbps"},
      {PTSLMP3BitRate::kbps128, "MP3EOCBRate_128kbps"},
      {PTSLMP3BitRate::kbps160, "MP3EOCBRate_160kbps"},
      {PTSLMP3BitRate::kbps192, "MP3EOCBRate_192kbps"},
      {PTSLMP3BitRate::kbps224, "MP3EOCBRate_224kbps"},
      {PTSLMP3BitRate::kbps256, "MP3EOCBRate_256kbps"},
      {PTSLMP3BitRate::kbps320, "MP3EOCBRate_320kbps"}}}};

constexpr const auto& rawValueTable(PTSLMP3BitRate) { return kPTSLMP3BitRateCases; }

}  // namespace varda::protools
