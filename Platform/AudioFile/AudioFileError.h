// AudioFileError: the failure of opening, reading, seeking, writing or converting an audio file.
//
// Thrown by AudioFileReader, AudioFileWriter and SampleRateConverter. what() is the file library's
// own sentence for the cause ("File contains data in an unknown format.", ...), which callers
// quote to the user after their own context; errorNumber() is the library's number for it, which
// callers that report a status code pass on. A plain value; safe to read from any thread.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

class AudioFileError : public std::runtime_error {
 public:
  // libsndfile's public error numbers that callers tell apart; the library reports other, more
  // specific numbers too, which callers only pass on.
  static constexpr int unrecognisedFormat = 1;  // no format the library knows
  static constexpr int systemError = 2;         // missing, unreadable or unwritable file
  static constexpr int malformedFile = 3;       // a known format with contents that cannot be right
  static constexpr int unsupportedEncoding = 4;

  explicit AudioFileError(const std::string& reason, int errorNumber = 0)
      : std::runtime_error(reason), errorNumber_(errorNumber) {}

  // The library's number for the cause; 0 where the failure is not the library's (a conversion,
  // a position outside the file).
  int errorNumber() const { return errorNumber_; }

  // The cause as a sentence for the user (the same text as what()).
  std::string localizedDescription() const { return what(); }

 private:
  int errorNumber_ = 0;
};

}  // namespace platform
