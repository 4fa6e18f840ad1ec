// DemoArchive: unpacking one downloaded demo pack (a ZIP archive) into a folder, refusing any
// archive that would write outside it or make anything but plain files and folders.
//
// DemoMaterials unpacks each pack into a fresh staging folder with it. An entry with an absolute
// path, a ".." component, a link (symbolic or hard), a device, a FIFO or a socket refuses the whole
// archive, as does one whose files together would pass `maxBytes`, and an archive libarchive cannot
// read; whatever was written of a refused archive is the caller's to remove (it drops the staging
// folder). Stateless; safe from any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace orvin2 {

class DemoArchiveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DemoArchive final {
 public:
  DemoArchive() = delete;

  // Unpacks `archive` into the existing folder `into`. Throws DemoArchiveError when the archive is
  // refused or unreadable.
  static void unpack(const std::filesystem::path& archive, const std::filesystem::path& into, std::uint64_t maxBytes);
  // Whether an entry's path may be written below the destination: relative, no "..", not empty.
  static bool isSafeEntryPath(const std::string& path);
};

}  // namespace orvin2
