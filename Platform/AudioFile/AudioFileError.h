// AudioFileError: the failure of opening, reading, seeking, writing or converting an audio file.
//
// Thrown by AudioFileReader, AudioFileWriter and SampleRateConverter. what() is the file library's
// own sentence for the cause ("File contains data in an unknown format.", ...), which callers
// quote to the user after their own context. A plain value; safe to read from any thread.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

class AudioFileError : public std::runtime_error {
 public:
  explicit AudioFileError(const std::string& reason) : std::runtime_error(reason) {}

  // The cause as a sentence for the user (the same text as what()).
  std::string localizedDescription() const { return what(); }
};

}  // namespace platform
