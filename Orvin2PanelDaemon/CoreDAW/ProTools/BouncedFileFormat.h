// BouncedFileFormat: the channels, sample rate and bit depth of one bounced file as read from
// disk, and how it differs from what the bounce asked for.
//
// The isolated bounce reads the file the workstation wrote and refuses it (BouncedFileFormatMismatch)
// when it differs from the request, so that a wrong file is never delivered as the right one. Only
// a regular file is read (a symbolic link is not followed); a file that cannot be read as audio
// gives no format and the caller skips the check. A plain value; any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace orvin2 {

struct BouncedFileFormat {
  int channels = 0;
  // Hz, rounded to the nearest whole number.
  int sampleRate = 0;
  // Bits per sample; 0 for compressed data (MP3), which is never refused for its depth.
  int bitDepth = 0;

  friend bool operator==(const BouncedFileFormat&, const BouncedFileFormat&) = default;

  // The format of `file`; nothing when it is not a regular file or cannot be read as audio.
  static std::optional<BouncedFileFormat> read(const std::filesystem::path& file);

  // What differs from the expectation, the differences joined by ", " in this order:
  // "<n> channels instead of <m>" (only when `expectedChannels` is given), "<rate> instead of
  // <rate>", "<n>-bit instead of <m>-bit" (not for compressed data); nothing when all match.
  std::optional<std::string> mismatch(std::optional<int> expectedChannels, int expectedRate, int expectedDepth) const;

  // "2 ch, 48 kHz, 24-bit"; "2 ch, 44.1 kHz, compressed" for compressed data.
  std::string summary() const;

  // "48 kHz" for whole kilohertz, else one decimal: "44.1 kHz", "176.4 kHz".
  static std::string rateText(int rateHz);
};

}  // namespace orvin2
