// The vocabulary in which an export describes how a mix or stem is bounced: file type, channel
// layout, file format, MP3 quality, bounce method, isolation mode, normalising, where a bounced
// file is re-imported, and the spelling of the format suffix added to bounced file names.
//
// These are fields of the export settings, per-format settings, export categories, prints and the
// import settings. Every value crosses the panel socket inside jobs and is kept in stored settings,
// so the raw values below are a storage and wire format: each is stored as its raw value alone and
// read back case-sensitively, with no other spellings accepted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/Coding/RawValueEnumeration.h"

namespace orvin2 {

// The file type of a bounce.
enum class AudioFormat { aiff, wav, mp3 };
inline constexpr platform::RawValueTable<AudioFormat, 3> kAudioFormatCases{
    "AudioFormat", {{{AudioFormat::aiff, "aiff", "AIFF"}, {AudioFormat::wav, "wav", "WAV"}, {AudioFormat::mp3, "mp3", "MP3"}}}};
constexpr const auto& rawValueTable(AudioFormat) { return kAudioFormatCases; }

// The channel layout of a print's bounce.
enum class Channel { mono, stereo };
inline constexpr platform::RawValueTable<Channel, 2> kChannelCases{
    "Channel", {{{Channel::mono, "mono", "Mono"}, {Channel::stereo, "stereo", "Stereo"}}}};
constexpr const auto& rawValueTable(Channel) { return kChannelCases; }

// How the channels of a bounce are written to files.
enum class FileFormat { interleaved, multipleMono, mono };
inline constexpr platform::RawValueTable<FileFormat, 3> kFileFormatCases{
    "FileFormat",
    {{{FileFormat::interleaved, "interleaved", "Interleaved"},
      {FileFormat::multipleMono, "multipleMono", "Multiple mono"},
      {FileFormat::mono, "mono", "Mono"}}}};
constexpr const auto& rawValueTable(FileFormat) { return kFileFormatCases; }

// The encoding quality of an MP3 bounce.
enum class MP3Quality { low, medium, high };
inline constexpr platform::RawValueTable<MP3Quality, 3> kMP3QualityCases{
    "MP3Quality", {{{MP3Quality::low, "low", "Low"}, {MP3Quality::medium, "medium", "Medium"}, {MP3Quality::high, "high", "High"}}}};
constexpr const auto& rawValueTable(MP3Quality) { return kMP3QualityCases; }

// How the bounce runs: real time, offline, or offline where possible. The last case is stored as
// "auto", a C++ keyword, hence its name here.
enum class Method { online, offline, automatic };
inline constexpr platform::RawValueTable<Method, 3> kMethodCases{
    "Method", {{{Method::online, "online", "Online"}, {Method::offline, "offline", "Offline"}, {Method::automatic, "auto", "Auto"}}}};
constexpr const auto& rawValueTable(Method) { return kMethodCases; }

// How a print or an export category isolates its sources while it is bounced.
enum class Mode { solo, mute };
inline constexpr platform::RawValueTable<Mode, 2> kModeCases{"Mode", {{{Mode::solo, "solo", "Solo"}, {Mode::mute, "mute", "Mute"}}}};
constexpr const auto& rawValueTable(Mode) { return kModeCases; }

// What happens to the level of a bounced AIFF or WAV file after the bounce: normalised to a 0 dBFS
// peak, only lowered so no peak exceeds 0 dBFS, or left as bounced.
enum class Normalize { on, overload, off };
inline constexpr platform::RawValueTable<Normalize, 3> kNormalizeCases{
    "Normalize", {{{Normalize::on, "on", "On"}, {Normalize::overload, "overload", "Overload"}, {Normalize::off, "off", "Off"}}}};
constexpr const auto& rawValueTable(Normalize) { return kNormalizeCases; }

// How audio is measured when it is normalised on import. Its identity is its raw value.
enum class NormalizeMode { peak, rms };
inline constexpr platform::RawValueTable<NormalizeMode, 2> kNormalizeModeCases{
    "NormalizeMode", {{{NormalizeMode::peak, "peak", "Peak"}, {NormalizeMode::rms, "rms", "RMS"}}}};
constexpr const auto& rawValueTable(NormalizeMode) { return kNormalizeModeCases; }

// Where a bounced file is placed when it is imported back into the session. Note the underscore
// in the stored spelling of the first case. Its identity is its raw value.
enum class PrintImportPosition { sessionStart, selection };
inline constexpr platform::RawValueTable<PrintImportPosition, 2> kPrintImportPositionCases{
    "PrintImportPosition", {{{PrintImportPosition::sessionStart, "session_start"}, {PrintImportPosition::selection, "selection"}}}};
constexpr const auto& rawValueTable(PrintImportPosition) { return kPrintImportPositionCases; }

// The spelling of the format suffix that may be added to a bounced file's name.
enum class FormatSuffixStyle { underscoreBit, kiloHertzBits, atBits };
inline constexpr platform::RawValueTable<FormatSuffixStyle, 3> kFormatSuffixStyleCases{
    "FormatSuffixStyle",
    {{{FormatSuffixStyle::underscoreBit, "underscoreBit"},
      {FormatSuffixStyle::kiloHertzBits, "kiloHertzBits"},
      {FormatSuffixStyle::atBits, "atBits"}}}};
constexpr const auto& rawValueTable(FormatSuffixStyle) { return kFormatSuffixStyleCases; }

// The format suffix for a sample rate in hertz and a bit depth, with no leading separator
// (48000 Hz, 24 bit: "48k_24bit", "48kHz24b", "48k@24b"). Formats whatever integers it is given.
std::string formatSuffix(FormatSuffixStyle style, std::int64_t sampleRate, std::int64_t bitDepth);

// A sample rate as kilohertz text: a whole number of kilohertz without decimals ("48"), any other
// rate with exactly one decimal ("44.1", and "11.0" for 11025 Hz), with a point in every locale.
std::string kiloHertzText(std::int64_t sampleRate);

}  // namespace orvin2
