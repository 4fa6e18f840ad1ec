/*
 * Reads a bounced file's format through the audio reader and words its differences from the
 * requested one. A file that gives no format yields nothing instead of an error, while mismatch
 * and summary work purely on the stored numbers and share rateText.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/BouncedFileFormat.h"

#include <cmath>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "Platform/AudioFile/AudioFileError.h"
#include "Platform/AudioFile/AudioFileReader.h"
#include "Platform/Text/Joined.h"

namespace orvin2 {

std::optional<BouncedFileFormat> BouncedFileFormat::read(const std::filesystem::path& file) {
  std::error_code error;
  // symlink_status looks at the link itself, so a link is refused here. A missing file also fails
  // this test, before the reader tries to open it.
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, error))) return std::nullopt;
  try {
    const platform::AudioFileReader reader(file);
    const platform::AudioFileInfo& info = reader.info();
    return BouncedFileFormat{.channels = info.channels, .sampleRate = info.sampleRate, .bitDepth = info.bitsPerSample()};
  } catch (const platform::AudioFileError&) {
    return std::nullopt;
  }
}

std::optional<std::string> BouncedFileFormat::mismatch(std::optional<int> expectedChannels, int expectedRate,
                                                       int expectedDepth) const {
  std::vector<std::string> differences;
  if (expectedChannels && channels != *expectedChannels) {
    differences.push_back(fmt::format("{} channels instead of {}", channels, *expectedChannels));
  }
  if (sampleRate != expectedRate) {
    differences.push_back(fmt::format("{} instead of {}", rateText(sampleRate), rateText(expectedRate)));
  }
  // A depth of 0 means there is no sample width to compare, so only channels and rate can refuse
  // such a file.
  if (bitDepth != 0 && bitDepth != expectedDepth) {
    differences.push_back(fmt::format("{}-bit instead of {}-bit", bitDepth, expectedDepth));
  }
  if (differences.empty()) return std::nullopt;
  return platform::joined(differences, ", ");
}

std::string BouncedFileFormat::summary() const {
  return fmt::format("{} ch, {}, {}", channels, rateText(sampleRate),
                     bitDepth == 0 ? std::string("compressed") : fmt::format("{}-bit", bitDepth));
}

std::string BouncedFileFormat::rateText(int rateHz) {
  // The whole-number test avoids a trailing ".0": 96000 gives "96 kHz", while 88200 leaves a
  // remainder of 200 and gives "88.2 kHz".
  if (rateHz % 1000 == 0) return fmt::format("{} kHz", rateHz / 1000);
  return fmt::format("{:.1f} kHz", static_cast<double>(rateHz) / 1000.0);
}

}  // namespace orvin2
