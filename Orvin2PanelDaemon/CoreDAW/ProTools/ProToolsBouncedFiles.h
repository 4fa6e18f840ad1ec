// ProToolsBouncedFiles: what the isolated bounce does with the files the workstation wrote once
// they have settled: checks the bounce's name is one safe file name, finds MP3 copies nobody asked
// for, moves the bounce's files from the bounce folder into the final folder, and normalises them.
//
// Every routine works only on regular files (symbolic links are neither followed nor touched)
// that belong to the bounce (BounceCompletion::belongsToBounce) and lie directly in the bounce
// folder or the final folder; nothing outside those two folders is read, moved, deleted or
// rewritten.
//
// Stateless; runs on the caller's thread; any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/FormatBounceRequest.h"
#include "Orvin2Shared/Models/Export/BounceFormat.h"

namespace orvin2 {

// A bounce whose files could not be written or moved (a full disk, a refused move): a failure of
// the file system, not of driving the workstation, so the export records its text as it is, without
// the "Automation failed: " of a CoreError. Thrown by the isolated bounce after its isolation has
// been undone.
class BouncedFilesError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ProToolsBouncedFiles {
 public:
  ProToolsBouncedFiles() = delete;

  // The longest file name the file system takes, in bytes.
  static constexpr std::size_t kMaxNameBytes = 255;
  static constexpr std::string_view kUnsafeNamePrefix = "Bounce file name can’t be used: ";
  // A write that failed for want of space: "<kDiskFullStart><folder>'".
  static constexpr std::string_view kDiskFullStart = "the disk is full: no space left in '";

  // Whether `error` is a file system's refusal for want of space (no space left, quota reached).
  static bool isDiskFull(const std::error_code& error);
  // Whether a message (the workstation's, say) tells of a full disk.
  static bool mentionsDiskFull(std::string_view message);
  // kDiskFullStart, `folder` and "'".
  static std::string diskFullText(const std::filesystem::path& folder);

  // Throws CoreError::invalidState (kUnsafeNamePrefix and the reason) unless every file the bounce
  // writes, "<fileName>[.L|.R].<ext>", is one plain name in its folder: not empty, not "." or "..",
  // no "/" and no NUL, at most kMaxNameBytes bytes.
  static void checkFileName(const std::string& fileName, const FormatBounceRequest& format);

  // Whether `a` and `b` are one folder: the same file when both exist (a symbolic link or another
  // spelling of the path counts as the same folder), else the same normalised absolute path.
  static bool sameFolder(const std::filesystem::path& a, const std::filesystem::path& b);

  // The regular files of `folder` that belong to the bounce `prefix`, end in ".mp3" (any letter
  // case) and were modified at or after `since`, in listing order; empty when the folder cannot be
  // listed.
  static std::vector<std::filesystem::path> unaskedMp3Files(const std::filesystem::path& folder,
                                                            std::string_view prefix,
                                                            std::filesystem::file_time_type since);

  // The bounce's audio files present in `folder` as regular files (ProToolsBounceRequest::
  // audioFileNames); for a multiple-mono bounce with neither channel file, "<fileName>.<ext>" when
  // that is there (a mono source bounced as multiple mono writes one file).
  static std::vector<std::filesystem::path> audioFiles(const std::filesystem::path& folder, const std::string& fileName,
                                                       const FormatBounceRequest& format);

  struct Relocation {
    struct Failure {
      std::string fileName;
      std::string reason;
    };
    // The names moved, in listing order.
    std::vector<std::string> moved;
    std::vector<Failure> failures;
    // Set when the source folder could not be listed (nothing was moved).
    std::string listingError;

    // At least one file moved and nothing failed.
    bool succeeded() const { return !moved.empty() && failures.empty() && listingError.empty(); }
  };

  // Moves every regular file of `from` that belongs to the bounce `prefix` into `to` (which must
  // exist), replacing a file of the same name there; across file systems by copying first. A file
  // that is already its own target (the two folders being one) stays as it is. Every failure is
  // logged and recorded; the other files are still moved.
  static Relocation relocateBouncedFiles(std::string_view prefix, const std::filesystem::path& from,
                                         const std::filesystem::path& to);

  // The warning of a bounce delivered unnormalised: "<fileName><kNotNormalised><reason>".
  static constexpr std::string_view kNotNormalised = ": not normalised \u2014 ";

  // Brings the bounce's audio files in `directory` to 0 dBFS peak when `mode` asks for it (`on`
  // raises and lowers, `overload` only lowers); MP3 files are never touched. The two files of a
  // multiple-mono bounce get one gain, so their balance stays. Only regular files are rewritten. A
  // failure leaves the files as they were and is logged and returned as the bounce's warning (the
  // bounce is delivered unnormalised); nothing when normalised or not asked for.
  static std::optional<std::string> normalizeIfNeeded(const std::filesystem::path& directory,
                                                      const std::string& fileName, const FormatBounceRequest& format,
                                                      Normalize mode);
};

}  // namespace orvin2
