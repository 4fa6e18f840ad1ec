// Reply value parsing: the numbers Pro Tools' scripting replies carry inside tokens and texts rather
// than as JSON numbers. The client's session info reads the sample rate from a token such as
// "SR_48000" and the bit depth from one such as "Bit24"; its roll-keeping timeline write measures
// pre- and post-roll lengths between sample positions read back as decimal texts.
//
// None of these fails: an unreadable value gives a fixed default or nothing. Pure; call from any
// thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace varda::protools {

inline constexpr std::int64_t kDefaultSampleRate = 44100;
inline constexpr std::int64_t kDefaultBitDepth = 24;

// The sample rate in hertz of a sample-rate token: the last non-empty "_"-separated piece (the whole
// token when there is none), reduced to its Unicode numeric characters and read as a decimal
// number. kDefaultSampleRate when nothing numeric is left, when what is left is not all ASCII
// digits, or when it does not fit in 64 bits ("SR_48000" gives 48000, "SR_None" 44100).
std::int64_t parseSampleRate(std::string_view token);

// The bit depth of a bit-depth token: every Unicode numeric character of the whole token, read as a
// decimal number; kDefaultBitDepth in the same cases as parseSampleRate ("Bit32Float" gives 32,
// "Bit_None" 24).
std::int64_t parseBitDepth(std::string_view token);

// `to` minus `from` for two decimal sample positions (an optional sign and ASCII digits, nothing
// else), or 0 when that is not positive. Nothing when either text is not such a number or does not
// fit in 64 bits. A difference beyond the 64-bit range gives INT64_MAX.
std::optional<std::int64_t> sampleDistance(std::string_view from, std::string_view to);

}  // namespace varda::protools
