// OwnedFolderRoot: a folder of working folders, each made by one process and marked with its owner
// record (FolderOwnerRecord), and the clean-up that removes only the folders nobody uses any more.
//
// The temporary import folders (ImportTempFiles) and the stereo-merge folders (StereoMergeFolder)
// live in such roots. The helper and every panel make folders in them; the helper cleans them up
// when it starts, while panels of the same user may still be running and working in theirs, so a
// clean-up takes only:
//   - folders whose owner is gone (FolderOwnerRecord::ownerIsAlive);
//   - folders without a readable record whose folder is older than kUnrecordedGrace: builds before
//     the records wrote none, and a crash between making a folder and writing its record leaves
//     none; a folder younger than that may be one another process is making this very moment;
//   - anything that is not a plain folder (files, symbolic links): nobody makes those here. A link
//     is removed itself, never what it points to; a root that is itself a link is removed as a link.
// A folder whose owner lives stays, however old: a long-running panel keeps its files.
//
// Stateless apart from the root's path; any thread may call.
#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>

#include "Platform/Concurrency/Clock.h"

namespace orvin2 {

class OwnedFolderRoot final {
 public:
  static constexpr std::chrono::seconds kUnrecordedGrace{60};

  explicit OwnedFolderRoot(std::filesystem::path root) : root_(std::move(root)) {}

  const std::filesystem::path& root() const { return root_; }

  // Makes the root when missing (mode 0700 for every folder made) and in it the new folder `name`
  // (mode 0700), then writes the calling process's record dated `now` into it. Throws
  // platform::PathError for a bad name or a folder that cannot be made, the file system's error when
  // the record cannot be written (the folder is then removed again).
  std::filesystem::path makeFolder(std::string_view name, platform::Clock::WallTime now) const;

  // Removes what nobody uses any more (see above), as of `now`. Never fails: a missing root, or
  // anything that cannot be read or removed, is left as it is.
  void purgeLeftovers(platform::Clock::WallTime now) const noexcept;

 private:
  std::filesystem::path root_;
};

}  // namespace orvin2
