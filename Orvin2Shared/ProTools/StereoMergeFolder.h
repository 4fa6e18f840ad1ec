// StereoMergeFolder: the one folder in which the panel's stereo merge writes the two-channel files
// it builds from a pair's left and right halves, and its purge.
//
// The panel writes (StereoPairMerger, a fresh sub-folder per merge, marked with the panel's owner
// record); the helper purges at start-up, before it serves any panel, the sub-folders whose owner
// is gone (OwnedFolderRoot), so merged files of earlier runs never pile up while a panel that
// outlives a helper restart keeps its merges. Both sides reach the folder through this type so that
// they can never disagree about it. It lives in the user's cache folder (platform::Paths::cache):
// merged sessions can be large, and the runtime folder is often a small memory-backed file system.
//
// Stateless; any thread may call.
#pragma once

#include <filesystem>
#include <string_view>

#include "Platform/Concurrency/Clock.h"

namespace orvin2 {

class StereoMergeFolder final {
 public:
  StereoMergeFolder() = delete;

  static constexpr std::string_view kFolderName = "Orvin2-StereoMerge";

  // kFolderName in the user's cache folder. Throws platform::PathError as Paths::cache() does.
  static std::filesystem::path root();
  // Where earlier builds kept the merges: kFolderName in the user's runtime folder. Throws
  // platform::PathError as Paths::runtime() does.
  static std::filesystem::path formerRoot();

  // Makes a new folder for one merge under `folder` (made when missing), named by a new random
  // UUID and holding the calling process's owner record. Throws platform::PathError or the file
  // system's error when it cannot be made.
  static std::filesystem::path makeMergeFolder(const std::filesystem::path& folder);

  // Removes from `folder` (by default root()) the merges no running process owns, as of `now` (the
  // real wall clock by default; see OwnedFolderRoot::purgeLeftovers). Never fails: a missing
  // folder, no cache folder, or anything that cannot be removed is left as it is. Symbolic links
  // inside are removed, never followed; a root that is itself a symbolic link is removed as a link.
  static void purge() noexcept;
  // purge(formerRoot()), then that folder itself when nothing is left in it. Never fails.
  static void purgeFormerRoot() noexcept;
  static void purge(const std::filesystem::path& folder) noexcept;
  static void purge(const std::filesystem::path& folder, platform::Clock::WallTime now) noexcept;
};

}  // namespace orvin2
