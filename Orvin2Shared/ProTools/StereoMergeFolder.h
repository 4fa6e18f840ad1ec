// StereoMergeFolder: the one folder in which the panel's stereo merge writes the two-channel files
// it builds from a pair's left and right halves, and its purge.
//
// The panel writes (StereoPairMerger, a fresh sub-folder per merge); the helper purges the whole
// folder once at start-up, before it serves any panel, so merged files of earlier runs never pile
// up. Both sides reach the folder through this type so that they can never disagree about it.
// It lives in the user's cache folder (platform::Paths::cache): merged sessions can be large, and
// the runtime folder is often a small memory-backed file system.
//
// Stateless; any thread may call.
#pragma once

#include <filesystem>
#include <string_view>

namespace orvin2 {

class StereoMergeFolder final {
 public:
  StereoMergeFolder() = delete;

  static constexpr std::string_view kFolderName = "Orvin2-StereoMerge";

  // kFolderName in the user's cache folder. Throws platform::PathError as Paths::cache() does.
  static std::filesystem::path root();

  // Removes `folder` (by default root()) with everything in it. Never fails: a missing folder, no
  // cache folder, or anything that cannot be removed is left as it is. Symbolic links inside are
  // removed, never followed; a root that is itself a symbolic link is removed as a link.
  static void purge() noexcept;
  static void purge(const std::filesystem::path& folder) noexcept;
};

}  // namespace orvin2
