// PrintLibraryStore: the print library file, "prints.orvinbin" in the product's container folder
// ("com.varda-co.orvin2") under Application Support, beside the recent sessions.
//
// The file is a property list holding a PrintLibrarySnapshot, written as a binary property list
// (bplist00) and replaced atomically, so a reader sees the old or the new file, never a part. Reading
// takes the binary or the XML form.
//
// What a damaged file costs: nothing the user saved. A file that is no property list, or whose top
// level is not a dictionary, or that cannot be read at all, is moved aside to
// "prints.orvinbin.unreadable" (or "…unreadable-2", "-3", … when that name is taken, so an older
// one is never overwritten) and the library reads as empty; a file of which only some keys or
// elements cannot be read gives everything else, and a copy of it is kept under the same kind of
// name, since the next save leaves those elements out (once: a file whose very bytes were kept
// before is not copied again, however often it is read). There is always a further name to take.
// Each thing left out is logged on the "general" category. Should the file be neither readable nor
// movable (nor copied), saving is refused (logged) for the life of this store and its copies, so the
// unread file is never written over unseen.
//
// keepBackup() copies the file to "prints.orvinbin.backup" (replacing an older backup), for the
// manager to call before a change that drops saved favourites.
//
// Threads: load() on the GUI thread, save() and keepBackup() on the manager's persister. Copies of
// one store share the refusal above; otherwise a store holds nothing but its location.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "Orvin2PanelUI/CoreProtocols/PrintLibraryStoring.h"

namespace orvin2 {

class PrintLibraryStore final : public PrintLibraryStoring {
 public:
  static constexpr std::string_view kContainerFolderName = "com.varda-co.orvin2";
  static constexpr std::string_view kFileName = "prints.orvinbin";
  static constexpr std::string_view kUnreadableSuffix = ".unreadable";
  // What the user is told could not be read when the file is kept aside (KeptAside::report).
  static constexpr std::string_view kKeptAsideSubject = "your print library";
  static constexpr std::string_view kBackupSuffix = ".backup";
  // The largest library file read; a larger one is treated as unreadable and set aside.
  static constexpr std::size_t kMaxFileBytes = std::size_t{64} * 1024 * 1024;

  // At `fileURL`, or at defaultFileURL() without one.
  explicit PrintLibraryStore(std::optional<std::filesystem::path> fileURL = std::nullopt);

  // Application Support / "com.varda-co.orvin2" / "prints.orvinbin"; under the temporary folder
  // instead when there is no Application Support folder. Nothing is created here.
  static std::filesystem::path defaultFileURL();

  const std::filesystem::path& fileURL() const { return fileURL_; }

  PrintLibrarySnapshot load() override;
  void save(const PrintLibrarySnapshot& snapshot) override;
  void keepBackup() override;

 private:
  // The first copy name (platform::KeptAside: ".unreadable", then ".unreadable-2", "-3", …) nothing holds, or (given `keptBytes`) the first that already holds
  // exactly those bytes; none when the folder cannot be looked at.
  std::optional<std::filesystem::path> asideTarget(const std::string* keptBytes) const;
  // Copies the file (whose contents are `bytes`) to a free ".unreadable" name, unless a copy of
  // these very bytes was kept before; false when that failed.
  bool keepCopy(const std::string& bytes) const;
  // Moves the file to a free ".unreadable" name; false when that failed.
  bool moveAside() const;
  // Logs the outcome of keeping the file as `aside`; whether it was kept.
  bool reportAside(const std::filesystem::path& aside, const std::error_code& error) const;

  std::filesystem::path fileURL_;
  // Set when an unread file could not be set aside: saving would destroy it.
  std::shared_ptr<std::atomic<bool>> savingRefused_;
};

}  // namespace orvin2
