/*
 * Streams a ZIP archive entry by entry from a libarchive reader into a libarchive disk writer. An
 * entry's path and type are checked before its header is written, so a refused entry itself never
 * reaches the disk, while the entries ahead of it are already there. A failing libarchive call
 * ends in Refuse() with the library's own message, and the two smart pointers release reader and
 * writer on the way out.
 */
#include "Orvin2PanelUI/Onboarding/DemoArchive.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace orvin2 {

namespace {

using Reader = std::unique_ptr<archive, decltype(&archive_read_free)>;
using Writer = std::unique_ptr<archive, decltype(&archive_write_free)>;

[[noreturn]] void Refuse(const std::string& why) { throw DemoArchiveError("the demo pack is refused: " + why); }

// libarchive gives null when it has recorded no error, and a std::string must not be built from
// null, hence the fixed word.
std::string Message(archive* from) {
  const char* text = archive_error_string(from);
  return text != nullptr ? text : "unreadable";
}

}  // namespace

// Compares whole path components, so "Audio/..kick.wav" passes, while "a/../b" is refused although
// it would still end inside the folder. A backslash is refused wherever it stands, since some
// platforms read it as a separator.
bool DemoArchive::isSafeEntryPath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
  const std::filesystem::path entry(path);
  if (entry.has_root_name() || entry.has_root_directory()) return false;
  for (const auto& part : entry) {
    if (part == "..") return false;
  }
  return true;
}

void DemoArchive::unpack(const std::filesystem::path& archivePath, const std::filesystem::path& into,
                         std::uint64_t maxBytes) {
  Reader reader(archive_read_new(), &archive_read_free);
  archive_read_support_format_zip(reader.get());
  if (archive_read_open_filename(reader.get(), archivePath.c_str(), 64 * 1024) != ARCHIVE_OK) {
    Refuse(Message(reader.get()));
  }
  Writer writer(archive_write_disk_new(), &archive_write_free);
  // The library's own ".." check as a second line behind ours; nothing written over what is there.
  // (Its absolute-path and link checks would refuse the absolute staging paths written here; ours
  // refuse absolute entries and links, and the staging folder is fresh.)
  archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_NO_OVERWRITE);
  // Runs over the whole archive, not per file: with a limit of 100 bytes, two files of 60 bytes
  // are refused during the second.
  std::uint64_t written = 0;
  for (;;) {
    archive_entry* entry = nullptr;
    const int next = archive_read_next_header(reader.get(), &entry);
    if (next == ARCHIVE_EOF) break;
    if (next != ARCHIVE_OK) Refuse(Message(reader.get()));
    const char* name = archive_entry_pathname(entry);
    const std::string path = name != nullptr ? name : "";
    if (!isSafeEntryPath(path)) Refuse("an entry lies outside the pack: " + path);
    const auto type = archive_entry_filetype(entry);
    if ((type != AE_IFREG && type != AE_IFDIR) || archive_entry_hardlink(entry) != nullptr ||
        archive_entry_symlink(entry) != nullptr) {
      Refuse("an entry is not a plain file or folder: " + path);
    }
    // Must come after the checks above, which judge the path as the archive gives it and not the
    // joined one.
    archive_entry_set_pathname(entry, (into / path).c_str());
    // Fixed modes replace the archive's own, so a setuid bit or an unwritable folder in the pack
    // has no effect.
    archive_entry_set_perm(entry, type == AE_IFDIR ? 0755 : 0644);
    if (archive_write_header(writer.get(), entry) != ARCHIVE_OK) Refuse(Message(writer.get()));
    if (type == AE_IFREG) {
      const void* block = nullptr;
      size_t size = 0;
      la_int64_t offset = 0;
      for (;;) {
        const int read = archive_read_data_block(reader.get(), &block, &size, &offset);
        if (read == ARCHIVE_EOF) break;
        if (read != ARCHIVE_OK) Refuse(Message(reader.get()));
        // The bytes themselves count, whatever size the entry declares.
        written += size;
        if (written > maxBytes) Refuse("it unpacks to more than its size limit");
        if (archive_write_data_block(writer.get(), block, size, offset) != ARCHIVE_OK) Refuse(Message(writer.get()));
      }
    }
    if (archive_write_finish_entry(writer.get()) != ARCHIVE_OK) Refuse(Message(writer.get()));
  }
  // Closing carries out work the writer has put off, such as folder times and modes; leaving it to
  // the smart pointer would lose an error from that.
  if (archive_write_close(writer.get()) != ARCHIVE_OK) Refuse(Message(writer.get()));
}

}  // namespace orvin2
