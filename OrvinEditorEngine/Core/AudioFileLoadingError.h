// AudioFileLoadingError: why the editor's decoder could not turn a file into a TrackModel: which
// step failed, the file library's status number for it, and the file.
//
// The engine stores it per failed file and shows its own words for it; what() names the file and
// quotes the library's reason, for logs and for the probe tool. Two errors are equal when their
// step and status are. A plain value.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace orvin::editor {

class AudioFileLoadingError : public std::runtime_error {
 public:
  enum class Kind {
    couldNotOpen,             // the file cannot be opened
    couldNotReadFormat,       // it opens but holds no audio format that can be read
    couldNotSetClientFormat,  // its samples cannot be delivered as 32-bit floats
    couldNotReadLength,       // its length cannot be read, or it declares more than it can hold
    readFailed,               // reading the samples failed part way
  };

  AudioFileLoadingError(Kind kind, std::int32_t status, std::filesystem::path file, const std::string& reason);

  Kind kind() const { return kind_; }
  // The file library's error number for the failure.
  std::int32_t status() const { return status_; }
  const std::filesystem::path& file() const { return file_; }

  friend bool operator==(const AudioFileLoadingError& a, const AudioFileLoadingError& b) {
    return a.kind_ == b.kind_ && a.status_ == b.status_;
  }

 private:
  Kind kind_;
  std::int32_t status_;
  std::filesystem::path file_;
};

}  // namespace orvin::editor
