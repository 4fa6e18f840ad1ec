// ImportTempFiles: the temporary import folder, in which every request gets a fresh folder of its
// own.
//
// The helper's import pipeline asks for one folder per audio file it copies before normalising it,
// and the panel puts its own copies in such folders too. Each folder carries its maker's owner
// record (OwnedFolderRoot), and the helper's composition root purges at start only the folders
// whose owner is gone, before serving any panel: copies left by an earlier run never pile up, and
// a panel that outlives a helper restart keeps its copies.
//
// The root is "Orvin2-ImportTemp" in the user's cache folder (see platform::Paths), on disk: a
// session's worth of normalised stems does not fit the runtime folder, which is often small and
// memory-backed. Earlier builds kept the root in the runtime folder (formerRoot); the helper purges
// it too. A composition root or test may name another root. Each request's folder is named with a
// new random UUID in its canonical upper-case text form, so concurrent requests never share a
// folder.
//
// Thread-safe: every member may be called from any thread; nothing is locked.
#pragma once

#include <filesystem>
#include <string_view>

#include "Orvin2Shared/CoreUtils/OwnedFolderRoot.h"
#include "Platform/Concurrency/Clock.h"

namespace orvin2 {

class ImportTempFiles final {
 public:
  static constexpr std::string_view kRootFolderName = "Orvin2-ImportTemp";

  // The user's root: the cache folder plus kRootFolderName. Throws platform::PathError when the
  // cache folder cannot be had.
  static ImportTempFiles forHelper();
  // Where earlier builds kept the root: the runtime folder plus kRootFolderName. Throws
  // platform::PathError when the runtime folder cannot be had or trusted.
  static ImportTempFiles formerRoot();

  explicit ImportTempFiles(std::filesystem::path root);

  const std::filesystem::path& root() const { return folders_.root(); }

  // Makes and answers a new folder under the root, holding nothing but the calling process's owner
  // record, creating the root first when it is missing (folders are private to the user, mode
  // 0700). Throws the file system's error (platform::PathError) when the folder cannot be made.
  std::filesystem::path directory() const;

  // Removes the folders no running process owns (OwnedFolderRoot::purgeLeftovers), as of `now`
  // (the real wall clock by default). Never fails.
  void purge() const noexcept;
  // purge(), then the root itself when nothing is left in it.
  void purgeAndRemoveEmptyRoot() const noexcept;
  void purge(platform::Clock::WallTime now) const noexcept;

 private:
  OwnedFolderRoot folders_;
};

}  // namespace orvin2
