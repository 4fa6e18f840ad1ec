#include "Platform/Paths/Paths.h"

#include "Platform/Paths/PathError.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kPrivateMode = 0700;
constexpr std::string_view kRuntimeFolderPrefix = "orvin-";
constexpr std::string_view kUniqueSuffixTemplate = ".XXXXXX";

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor& operator=(FileDescriptor&&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

// The variable's value when it is set to an absolute path; unset, empty and relative values are
// all ignored.
std::optional<fs::path> absolutePathFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  fs::path path(value);
  if (!path.is_absolute()) return std::nullopt;
  return path.lexically_normal();
}

std::optional<fs::path> homeFromUserDatabase() {
  long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 4096);
  passwd entry{};
  passwd* result = nullptr;
  for (;;) {
    const int error = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &result);
    if (error == ERANGE && buffer.size() < (std::size_t{1} << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (error != 0 || result == nullptr || result->pw_dir == nullptr) return std::nullopt;
    fs::path home(result->pw_dir);
    if (!home.is_absolute()) return std::nullopt;
    return home.lexically_normal();
  }
}

fs::path temporaryRoot() {
  if (auto tmp = absolutePathFromEnvironment("TMPDIR")) return *tmp;
  return "/tmp";
}

PathError systemError(const fs::path& path) { return PathError(PathError::Kind::systemError, path, errno); }

// Why an opened folder is not a private folder of `owner`, if it is not one.
std::optional<PathError::Kind> privacyProblem(const struct stat& status, uid_t owner) {
  if (!S_ISDIR(status.st_mode)) return PathError::Kind::notADirectory;
  if (status.st_uid != owner) return PathError::Kind::wrongOwner;
  if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) return PathError::Kind::accessibleToOthers;
  return std::nullopt;
}

// Opens `folder` itself, never what a symbolic link there points to. Classifies a failure: a link
// or a non-directory is reported as such, anything else as a system error.
FileDescriptor openFolderNoFollow(const fs::path& folder) {
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.valid()) return fd;
  const int openError = errno;
  struct stat status {};
  if (::lstat(folder.c_str(), &status) == 0) {
    if (S_ISLNK(status.st_mode)) throw PathError(PathError::Kind::symbolicLink, folder);
    if (!S_ISDIR(status.st_mode)) throw PathError(PathError::Kind::notADirectory, folder);
  }
  throw PathError(PathError::Kind::systemError, folder, openError);
}

// Whether $XDG_RUNTIME_DIR names a folder we can trust; it is never created or changed here.
bool isTrustedRuntimeFolder(const fs::path& folder) {
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) return false;
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) return false;
  return !privacyProblem(status, ::geteuid()).has_value();
}

void requireValidName(std::string_view name) {
  if (!Paths::isValidName(name)) throw PathError(PathError::Kind::invalidName, fs::path(std::string(name)));
}

// Makes one folder with `mode` (subject to the umask); true when it was made, false when
// something already exists there.
bool makeFolder(const fs::path& folder, mode_t mode) {
  if (::mkdir(folder.c_str(), mode) == 0) return true;
  if (errno != EEXIST) throw systemError(folder);
  return false;
}

void requireDirectory(const fs::path& folder) {
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) throw systemError(folder);
  if (!S_ISDIR(status.st_mode)) throw PathError(PathError::Kind::notADirectory, folder);
}

}  // namespace

fs::path Paths::home() {
  if (auto home = absolutePathFromEnvironment("HOME")) return *home;
  if (auto home = homeFromUserDatabase()) return *home;
  throw PathError(PathError::Kind::noHomeFolder, {});
}

fs::path Paths::applicationSupport() {
  if (auto data = absolutePathFromEnvironment("XDG_DATA_HOME")) return *data;
  return home() / ".local" / "share";
}

fs::path Paths::configuration() {
  if (auto config = absolutePathFromEnvironment("XDG_CONFIG_HOME")) return *config;
  return home() / ".config";
}

fs::path Paths::cache() {
  if (auto cache = absolutePathFromEnvironment("XDG_CACHE_HOME")) return *cache;
  return home() / ".cache";
}

fs::path Paths::runtime() {
  if (auto runtime = absolutePathFromEnvironment("XDG_RUNTIME_DIR"); runtime && isTrustedRuntimeFolder(*runtime)) {
    return *runtime;
  }
  const uid_t uid = ::geteuid();
  return makePrivateFolder(temporaryRoot() / (std::string(kRuntimeFolderPrefix) + std::to_string(uid)), uid);
}

fs::path Paths::makeTemporaryFolder(std::string_view prefix) {
  requireValidName(prefix);
  std::string name(prefix);
  name += kUniqueSuffixTemplate;
  requireValidName(name);
  std::string pattern = (runtime() / name).string();
  if (::mkdtemp(pattern.data()) == nullptr) throw systemError(pattern);
  return pattern;
}

bool Paths::isValidName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  if (name == "." || name == "..") return false;
  return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

fs::path Paths::child(const fs::path& parent, std::string_view name) {
  requireValidName(name);
  return parent / fs::path(std::string(name));
}

fs::path Paths::makeSubfolder(const fs::path& parent, std::string_view name, fs::perms permissions) {
  const fs::path folder = child(parent, name);
  makeFolders(parent);
  const auto mode = static_cast<mode_t>(permissions & fs::perms::mask);
  if (makeFolder(folder, mode)) {
    // Exactly the permissions asked for: mkdir applied the umask.
    FileDescriptor fd = openFolderNoFollow(folder);
    if (::fchmod(fd.get(), mode) != 0) throw systemError(folder);
  } else {
    requireDirectory(folder);
  }
  return folder;
}

void Paths::makeFolders(const fs::path& folder) {
  fs::path partial;
  for (const auto& component : folder.lexically_normal()) {
    if (component.empty()) continue;  // the empty name after a trailing separator
    partial /= component;
    if (!makeFolder(partial, kPrivateMode)) requireDirectory(partial);
  }
}

fs::path Paths::makePrivateFolder(const fs::path& folder, uid_t owner) {
  const bool made = makeFolder(folder, kPrivateMode);
  FileDescriptor fd = openFolderNoFollow(folder);
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) throw systemError(folder);
  // A folder made just now may have lost bits to the umask but has gained none, so only the
  // owner needs checking before its mode is set.
  if (made) status.st_mode &= ~static_cast<mode_t>(S_IRWXG | S_IRWXO);
  if (auto problem = privacyProblem(status, owner)) throw PathError(*problem, folder);
  if (made && ::fchmod(fd.get(), kPrivateMode) != 0) throw systemError(folder);
  return folder;
}

}  // namespace platform
