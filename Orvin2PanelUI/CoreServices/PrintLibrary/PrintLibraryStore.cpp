/*
 * Loads, saves and backs up one property list file, putting the survival of unread content ahead
 * of saving. load() ends in one of three ways: a full snapshot, a partial one with a copy of the
 * file kept beside it, or an empty one with the file moved away. Where the copy or the move fails
 * it sets savingRefused_, which save() checks before touching the disk, so load() must come before
 * the first save for that protection to count.
 */
#include "Orvin2PanelUI/CoreServices/PrintLibrary/PrintLibraryStore.h"

#include <exception>
#include <span>
#include <string>
#include <system_error>
#include <utility>

#include "Orvin2PanelUI/CoreServices/PrintLibrary/XmlPropertyList.h"
#include "Orvin2PanelUI/Models/Export/PrintLibrarySnapshot.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Coding/BinaryPropertyList.h"
#include "Platform/Coding/CodingError.h"
#include "Platform/Defaults/AtomicFile.h"
#include "Platform/Defaults/KeptAside.h"
#include "Platform/Paths/Paths.h"

namespace orvin2 {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kBinaryMagic = "bplist00";

// Picks the parser by leading bytes. Input with neither signature is thrown as a DecodingError,
// the type load() answers by setting the file aside.
platform::Value parsePropertyList(const std::string& bytes) {
  if (std::string_view(bytes).starts_with(kBinaryMagic)) {
    return platform::BinaryPropertyList::decode(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  }
  if (XmlPropertyList::looksLikeXml(bytes)) return XmlPropertyList::decode(bytes);
  throw platform::DecodingError::dataCorrupted({}, "The given data was not a valid property list.");
}

// Appends to the file name itself: "prints.orvinbin" with ".backup" gives
// "prints.orvinbin.backup", where operator/ would name a child of the file.
fs::path withSuffix(const fs::path& file, std::string_view suffix) {
  fs::path result = file;
  result += std::string(suffix);
  return result;
}

}  // namespace

PrintLibraryStore::PrintLibraryStore(std::optional<fs::path> fileURL)
    : fileURL_(fileURL ? std::move(*fileURL) : defaultFileURL()),
      savingRefused_(std::make_shared<std::atomic<bool>>(false)) {}

fs::path PrintLibraryStore::defaultFileURL() {
  fs::path root;
  try {
    root = platform::Paths::applicationSupport();
  } catch (const std::exception&) {
    // The error_code overload does not throw for a missing temporary folder, so the function still
    // has a path to return.
    std::error_code error;
    root = fs::temp_directory_path(error);
    if (error) root = "/tmp";
  }
  return root / std::string(kContainerFolderName) / std::string(kFileName);
}

PrintLibrarySnapshot PrintLibraryStore::load() {
  std::error_code error;
  // symlink_status() looks at a link itself, so a dangling link is not mistaken for a first run.
  // Only a definite not_found gives a quiet empty library; a lookup that fails in another way goes
  // on to the read below.
  if (fs::symlink_status(fileURL_, error).type() == fs::file_type::not_found) return {};

  const std::optional<std::string> bytes = platform::AtomicFile::read(fileURL_, kMaxFileBytes);
  // Stands when read() returns nothing; a decoding failure replaces it with its own text.
  std::string reason = "the file cannot be read";
  if (bytes) {
    try {
      PrintLibrarySnapshot::Decoded decoded = PrintLibrarySnapshot::decodeTolerantly(parsePropertyList(*bytes));
      if (!decoded.problems.empty()) {
        for (const std::string& problem : decoded.problems) Log::general().error("PrintLibraryStore: {}", problem);
        // The next save would drop what was left out: keep the file as it is.
        if (!keepCopy(*bytes)) {
          // The partial snapshot is still returned, so the user can work with what was read while
          // later saves are skipped.
          savingRefused_->store(true);
          Log::general().error("PrintLibraryStore: could not keep a copy of {}; the library will not be saved over it",
                               fileURL_.string());
        }
      }
      return std::move(decoded.snapshot);
    } catch (const platform::DecodingError& decodingError) {
      reason = decodingError.what();
    }
  }
  if (moveAside()) {
    Log::general().error("PrintLibraryStore: load failed, the unreadable file was set aside — {}", reason);
  } else {
    savingRefused_->store(true);
    Log::general().error(
        "PrintLibraryStore: load failed and the file could not be set aside; it will not be saved over — {}", reason);
  }
  return {};
}

std::optional<fs::path> PrintLibraryStore::asideTarget(const std::string* keptBytes) const {
  const std::optional<fs::path> aside = platform::KeptAside::pathFor(fileURL_, keptBytes);
  if (!aside) Log::general().error("PrintLibraryStore: cannot look beside {} for a free copy name", fileURL_.string());
  return aside;
}

bool PrintLibraryStore::keepCopy(const std::string& bytes) const {
  const std::optional<fs::path> aside = asideTarget(&bytes);
  if (!aside) return false;
  std::error_code error;
  // Given the bytes, asideTarget() answers with a free name or with a file that already holds
  // them, so an existing entry needs no second copy and no second report.
  if (fs::symlink_status(*aside, error).type() != fs::file_type::not_found) return true;  // kept before
  // With copy_options::none an existing target is an error and is not overwritten. The original
  // stays in place until the next save replaces it.
  fs::copy_file(fileURL_, *aside, fs::copy_options::none, error);
  return reportAside(*aside, error);
}

bool PrintLibraryStore::moveAside() const {
  const std::optional<fs::path> aside = asideTarget(nullptr);
  if (!aside) return false;
  std::error_code error;
  // rename() replaces an existing target file on POSIX, so this relies on asideTarget(nullptr)
  // giving a name that nothing holds. Afterwards the original path is free, and the next load
  // starts from an empty library.
  fs::rename(fileURL_, *aside, error);
  return reportAside(*aside, error);
}

bool PrintLibraryStore::reportAside(const fs::path& aside, const std::error_code& error) const {
  if (error) {
    Log::general().error("PrintLibraryStore: could not keep {} as {} — {}", fileURL_.filename().string(),
                         aside.filename().string(), error.message());
    return false;
  }
  Log::general().notice("PrintLibraryStore: kept the library file as {}", aside.filename().string());
  platform::KeptAside::report({.subject = std::string(kKeptAsideSubject), .original = fileURL_, .copy = aside});
  return true;
}

void PrintLibraryStore::save(const PrintLibrarySnapshot& snapshot) {
  if (savingRefused_->load()) {
    Log::general().error("PrintLibraryStore: save skipped — {} could not be read or set aside", fileURL_.string());
    return;
  }
  try {
    // Encoding comes before any file work, so a snapshot that cannot be encoded leaves the
    // existing file as it was.
    const platform::Data bytes = platform::BinaryPropertyList::encode(snapshot.encode());
    fs::create_directories(fileURL_.parent_path());
    platform::AtomicFile::write(fileURL_, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } catch (const std::exception& error) {
    Log::general().error("PrintLibraryStore: save failed — {}", error.what());
  }
}

void PrintLibraryStore::keepBackup() {
  // The bytes are copied without being parsed, so an XML file stays XML in its backup. When
  // nothing can be read, an older backup is left untouched.
  const std::optional<std::string> bytes = platform::AtomicFile::read(fileURL_, kMaxFileBytes);
  if (!bytes) return;
  try {
    platform::AtomicFile::write(withSuffix(fileURL_, kBackupSuffix), *bytes);
  } catch (const std::exception& error) {
    Log::general().error("PrintLibraryStore: could not keep a backup — {}", error.what());
  }
}

}  // namespace orvin2
