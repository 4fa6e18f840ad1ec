// ImportTempFiles: the helper's temporary import folder, in which every request gets a fresh folder
// of its own.
//
// The import pipeline asks for one folder per audio file it copies before normalising it. The
// folders stay until the next helper start, where the composition root purges the whole root
// before serving any panel, so copies left by an earlier run never pile up.
//
// The root is "Orvin2-ImportTemp" in the user's private runtime folder (see platform::Paths); a
// composition root or test may name another. Each request's folder is named with a new random
// UUID in its canonical upper-case text form, so concurrent requests never share a folder.
//
// Thread-safe: every member may be called from any thread; nothing is locked.
#pragma once

#include <filesystem>
#include <string_view>

namespace orvin2 {

class ImportTempFiles final {
 public:
  static constexpr std::string_view kRootFolderName = "Orvin2-ImportTemp";

  // The helper's own root: the runtime folder plus kRootFolderName. Throws platform::PathError when
  // the runtime folder cannot be had or trusted.
  static ImportTempFiles forHelper();

  explicit ImportTempFiles(std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }

  // Makes and answers a new, empty folder under the root, creating the root first when it is
  // missing (folders are private to the user, mode 0700). Throws the file system's error
  // (platform::PathError) when the folder cannot be made.
  std::filesystem::path directory() const;

  // Deletes the root with everything in it. Never fails: a missing root, or anything that cannot be
  // removed, is left as it is. Symbolic links inside are removed, never followed.
  void purge() const noexcept;

 private:
  std::filesystem::path root_;
};

}  // namespace orvin2
