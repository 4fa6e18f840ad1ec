/*
 * Keeps each value in a private file of its own. store() first has makeDirectory() create or check
 * the folder, then writes a temporary file beside the target, syncs it and renames it over the
 * target, so the order of those steps is what protects the earlier value. retrieve() and remove()
 * go straight to the path from fileFor() and do not create the folder. One mutex covers the three
 * operations, and Descriptor closes the files and folders opened here on every way out.
 */
#include "Orvin2PanelDaemon/CoreNetworking/PanelSharedSessionStorage.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unicode/uchar.h>

#include <system_error>
#include <utility>

#include "Platform/Defaults/AtomicFile.h"
#include "Platform/Paths/PathError.h"
#include "Platform/Paths/Paths.h"
#include "Platform/Text/Utf8.h"
#include "Platform/Uuid/Uuid.h"

namespace orvin2 {

namespace fs = std::filesystem;

namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

// Closes the descriptor it owns.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  // Not copyable: two owners would close the same number twice, and by the second time it could
  // belong to another open file.
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  // Closes now and reports whether closing succeeded (a late write error shows up here).
  bool close() {
    // fd_ becomes -1 before closing, so the destructor does not close the number again. Call this
    // only while a descriptor is held.
    const int fd = std::exchange(fd_, -1);
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// The three characters tested first are punctuation in Unicode and would fail the category test.
// U_GET_GC_MASK gives one bit for the scalar's category, so one AND covers all letters, marks and
// numbers: "é" is a letter and is kept, "/" is not.
bool isKept(char32_t scalar) {
  if (scalar == U'-' || scalar == U'_' || scalar == U'.') return true;
  const auto categories = static_cast<std::uint32_t>(U_GET_GC_MASK(static_cast<UChar32>(scalar)));
  return (categories & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

// Names the target file rather than the temporary one, whose random name would tell a reader
// nothing.
std::system_error writeError(const fs::path& file) {
  return std::system_error(std::make_error_code(std::errc::io_error),
                           "The file \"" + file.filename().string() + "\" could not be written");
}


}  // namespace

fs::path PanelSharedSessionStorage::defaultDirectory() {
  fs::path root;
  try {
    root = platform::Paths::applicationSupport();
  } catch (const platform::PathError&) {
    root = platform::Paths::runtime();
  }
  return root / kMakerFolderName / kFolderName;
}

PanelSharedSessionStorage::PanelSharedSessionStorage(fs::path directory) : directory_(std::move(directory)) {}

std::string PanelSharedSessionStorage::fileName(std::string_view key) {
  std::string name;
  name.reserve(key.size() + kFileExtension.size());
  for (const char32_t scalar : platform::Utf8::codePoints(key)) {
    if (isKept(scalar)) platform::Utf8::append(name, scalar);
    else name += '_';
  }
  name += kFileExtension;
  return name;
}

fs::path PanelSharedSessionStorage::fileFor(std::string_view key) const { return directory_ / fileName(key); }

void PanelSharedSessionStorage::makeDirectory() const {
  using platform::PathError;
  if (directory_.has_parent_path()) platform::Paths::makeFolders(directory_.parent_path());
  // The last folder is made apart from its parents so that `made` tells whether it is new. EEXIST
  // is no failure yet: what stands there is examined through the descriptor opened next.
  const bool made = ::mkdir(directory_.c_str(), kFolderMode) == 0;
  if (!made && errno != EEXIST) throw PathError(PathError::Kind::systemError, directory_, errno);
  // Opening without following a link, then checking and changing through the descriptor, makes the
  // steps below concern one and the same folder, even if the path is changed meanwhile.
  const Descriptor folder(::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (folder.get() < 0) {
    const int error = errno;
    if (error == ELOOP) throw PathError(PathError::Kind::symbolicLink, directory_);
    if (error == ENOTDIR) throw PathError(PathError::Kind::notADirectory, directory_);
    throw PathError(PathError::Kind::systemError, directory_, error);
  }
  struct stat status {};
  // The mode read here decides on the repair below: 0755 & 077 is 055, not zero, so the folder is
  // set to 0700; a folder already at 0700 gives 0 and is left alone.
  if (::fstat(folder.get(), &status) != 0) throw PathError(PathError::Kind::systemError, directory_, errno);
  if (status.st_uid != ::geteuid()) throw PathError(PathError::Kind::wrongOwner, directory_);
  // The folder holds tokens: a new one loses nothing to the umask that it needs, and an existing
  // one that others may read is closed again.
  if ((made || (status.st_mode & (S_IRWXG | S_IRWXO)) != 0) && ::fchmod(folder.get(), kFolderMode) != 0) {
    throw PathError(PathError::Kind::systemError, directory_, errno);
  }
}

void PanelSharedSessionStorage::store(std::string_view key, std::string_view value) {
  const std::lock_guard lock(mutex_);
  makeDirectory();
  const fs::path file = fileFor(key);
  // In the same folder because rename is atomic only within one file system. The random part keeps
  // stores that share a folder from meeting on one temporary name, and O_EXCL below refuses a name
  // that is already taken.
  const fs::path temporary = directory_ / ("." + file.filename().string() + "." + platform::Uuid::random().text());

  Descriptor out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode));
  if (out.get() < 0) throw writeError(file);
  // fchmod: the umask may have taken bits away, and the mode must not depend on it.
  const bool written = ::fchmod(out.get(), kFileMode) == 0 && platform::AtomicFile::writeAll(out.get(), value) &&
                       ::fsync(out.get()) == 0;
  // close() stands first so that it runs even after a failed write; the other way round, the short
  // circuit would skip it.
  if (!out.close() || !written) {
    ::unlink(temporary.c_str());
    throw writeError(file);
  }
  // Comes after the fsync, so the target name is not given to content that has yet to reach the
  // disk.
  if (::rename(temporary.c_str(), file.c_str()) != 0) {
    ::unlink(temporary.c_str());
    throw writeError(file);
  }
}

std::optional<std::string> PanelSharedSessionStorage::retrieve(std::string_view key) const {
  const std::lock_guard lock(mutex_);
  return platform::AtomicFile::read(fileFor(key), kMaxValueSize);
}

void PanelSharedSessionStorage::remove(std::string_view key) {
  // Under the same mutex, a removal comes before or after a whole store(), not between its
  // temporary file and its rename.
  const std::lock_guard lock(mutex_);
  // unlink, not remove: only a file is ever the value of a key.
  ::unlink(fileFor(key).c_str());
}

}  // namespace orvin2
