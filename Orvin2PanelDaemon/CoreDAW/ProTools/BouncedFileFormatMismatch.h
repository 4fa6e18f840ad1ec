// BouncedFileFormatMismatch: the failure of a bounce whose written file is not the format that was
// asked for (channels, sample rate or bit depth). The file is not delivered: it stays in the
// folder the workstation wrote it to, which the error names, so the user can look at it.
//
// Thrown by the isolated bounce after its isolation has been undone; the export run records its
// text as the bounce's failure. A plain value; safe to read from any thread.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace orvin2 {

class BouncedFileFormatMismatch : public std::runtime_error {
 public:
  BouncedFileFormatMismatch(std::string fileName, std::string reason, std::filesystem::path keptIn);

  // The refused file's name with its extension.
  const std::string& fileName() const { return fileName_; }
  // What differs, as BouncedFileFormat::mismatch words it.
  const std::string& reason() const { return reason_; }
  // The folder the file was left in.
  const std::filesystem::path& keptIn() const { return keptIn_; }

  // "<file>: <reason> — not moved to the destination, left in '<folder>'"; the same text as what().
  std::string description() const { return what(); }

 private:
  std::string fileName_;
  std::string reason_;
  std::filesystem::path keptIn_;
};

}  // namespace orvin2
