// NormalizeLevel: the older stored form of the normalising target, one of ten fixed levels.
//
// Import settings written by earlier versions hold their normalising target as one of these raw
// strings under "targetLevel"; AudioNormalize reads it when no usable "targetDBFS" is stored and
// turns it into dBFS. Nothing offers it for choice and nothing writes it any more. Its identity is
// its raw value.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

enum class NormalizeLevel { zero, minus3, minus6, minus10, minus14, minus18, minus23, minus30, minus40, minus60 };
inline constexpr platform::RawValueTable<NormalizeLevel, 10> kNormalizeLevelCases{
    "NormalizeLevel",
    {{{NormalizeLevel::zero, "zero"},
      {NormalizeLevel::minus3, "minus3"},
      {NormalizeLevel::minus6, "minus6"},
      {NormalizeLevel::minus10, "minus10"},
      {NormalizeLevel::minus14, "minus14"},
      {NormalizeLevel::minus18, "minus18"},
      {NormalizeLevel::minus23, "minus23"},
      {NormalizeLevel::minus30, "minus30"},
      {NormalizeLevel::minus40, "minus40"},
      {NormalizeLevel::minus60, "minus60"}}}};
constexpr const auto& rawValueTable(NormalizeLevel) { return kNormalizeLevelCases; }

// The level of `level` in dBFS: 0 for zero, -3 for minus3 and so on down to -60.
float levelDBFS(NormalizeLevel level);

// The level a stored value stands for; never fails. A raw value gives its case; "minusHalf" and
// "minus1", levels earlier versions offered, give zero; anything else (another text, a value that
// is not a text) gives minus6.
NormalizeLevel normalizeLevelFromStored(const platform::Value& stored);

}  // namespace orvin2
