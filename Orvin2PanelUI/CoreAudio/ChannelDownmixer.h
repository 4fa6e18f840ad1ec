// ChannelDownmixer: one-channel copies of a multi-channel file, and the two halves of a stereo file.
//
// The stereo content service converts fake-stereo and hard-panned files with it by the user's rules.
// Every call writes into a new folder of the import temporary area (ImportTempFiles), under the
// input's own file name (run) or its stem with "_L" and "_R" appended (split: "Kick_L.wav"), in
// the input's container and sample encoding, streaming blocks of 65,536 frames. Nothing is removed
// afterwards; the temporary area's owner clears it.
//
// Failures are CoreError values: "automation failed" with "ChannelDownmixer '<file name>': " (or
// "ChannelDownmixer split '<file name>': ") and the reason, for files that cannot be read, folders
// or files that cannot be made or written. Stateless; any thread, several calls at once.
#pragma once

#include <filesystem>
#include <optional>
#include <utility>

#include "Orvin2Shared/CoreUtils/ImportTempFiles.h"

namespace orvin2 {

class ChannelDownmixer final {
 public:
  ChannelDownmixer() = delete;

  enum class Mode {
    average,  // the mean of all channels
    first,    // channel 0
    second,   // channel 1
  };

  static constexpr std::size_t kBlockFrames = 65536;

  // A one-channel copy of `file` by `mode`; none for a file of fewer than two channels or no frames.
  static std::optional<std::filesystem::path> run(const std::filesystem::path& file, Mode mode,
                                                  const ImportTempFiles& temporary);

  // The left and the right channel of a two-channel file with frames as two one-channel files;
  // none for any other file.
  static std::optional<std::pair<std::filesystem::path, std::filesystem::path>> split(
      const std::filesystem::path& file, const ImportTempFiles& temporary);
};

}  // namespace orvin2
