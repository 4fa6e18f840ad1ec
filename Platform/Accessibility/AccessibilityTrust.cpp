/*
 * Decides trust by comparing the resolved path of an executable with the entries of a JSON list,
 * and appends a line to a log when an untrusted process asks with a prompt. A question goes from
 * the running executable's path to the list's text, then to its usable entries, and ends at the
 * first match. Failures on the way count as not trusted, whereas granting lets its errors reach
 * the caller. No answer is cached, so a changed list takes effect at the next question.
 */
#include "Platform/Accessibility/AccessibilityTrust.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Defaults/AtomicFile.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Paths/Paths.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Built on first use, which the language makes safe when several threads arrive together.
const Logger& logger() {
  static const Logger instance(AccessibilityTrust::kLogSubsystem, AccessibilityTrust::kLogCategory);
  return instance;
}

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor number twice, and by then the number might belong to
  // another file.
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// The list's text when it is a file only this user can change; nothing otherwise. With
// `checkOwnership` false, any regular file within the size bound is read (grant() rewrites it).
std::optional<std::string> readTrustList(const fs::path& file, bool checkOwnership) {
  // The checks below use this open descriptor, not the path, so the file examined is the file read
  // even if the path is replaced meanwhile. O_NOFOLLOW refuses a link as the last component, and
  // O_NONBLOCK keeps a FIFO placed there from blocking the open before the regular-file test
  // rejects it.
  const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  // Mode 0644 passes, since others may read the list; 0664 fails on the group's write bit.
  if (checkOwnership && (status.st_uid != ::geteuid() || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0)) {
    return std::nullopt;
  }
  // The sign is tested first because a negative size would become a huge number in the cast.
  if (status.st_size < 0 || static_cast<std::uint64_t>(status.st_size) > AccessibilityTrust::kMaxTrustListBytes) {
    return std::nullopt;
  }
  std::string text;
  char buffer[16384];
  while (true) {
    const ssize_t count = ::read(fd.get(), buffer, sizeof(buffer));
    // A signal that interrupts the read before any data arrives is no failure, so the read is
    // tried again.
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::nullopt;
    if (count == 0) break;
    text.append(buffer, static_cast<std::size_t>(count));
    // The file may have grown since fstat; the bound holds for what is read.
    if (text.size() > AccessibilityTrust::kMaxTrustListBytes) return std::nullopt;
  }
  return text;
}

// The absolute entries of a list's text, in order; empty for anything malformed.
std::vector<fs::path> trustedEntries(const std::string& text) {
  std::vector<fs::path> entries;
  // With exceptions off, malformed text yields a discarded value, which is not an object and so
  // leaves the result empty.
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!document.is_object()) return entries;
  const auto trusted = document.find(AccessibilityTrust::kTrustedKey);
  if (trusted == document.end() || !trusted->is_array()) return entries;
  for (const nlohmann::json& entry : *trusted) {
    if (!entry.is_string()) continue;
    const std::string& path = entry.get_ref<const std::string&>();
    // A NUL inside a JSON string would end the path early in system calls, so the file looked up
    // would differ from the entry as written.
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) continue;
    entries.emplace_back(path);
  }
  return entries;
}

// `path` with its links resolved when it exists, else in its normal lexical form.
fs::path resolved(const fs::path& path) {
  std::error_code error;
  // This fails for a missing file, but also when a folder on the way cannot be searched; both fall
  // back to the lexical form, which leaves links unresolved.
  fs::path canonical = fs::canonical(path, error);
  if (error) return path.lexically_normal();
  return canonical;
}

std::string utcTimestamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  ::gmtime_r(&now, &parts);
  // The formatted time takes 20 characters and a terminator while the year has four digits.
  char text[32];
  std::strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

// Records one prompt line; failures are logged and dropped.
void recordPrompt(const fs::path& executable) noexcept {
  try {
    // The folder comes first because O_CREAT makes the file but not its parent.
    const fs::path folder =
        Paths::makeSubfolder(Paths::runtime(), AccessibilityTrust::kFolderName, fs::perms::owner_all);
    const fs::path file = folder / AccessibilityTrust::kPromptLogFileName;
    const FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() < 0) throw std::system_error(errno, std::generic_category(), "open " + file.string());
    const std::string line =
        utcTimestamp() + " pid=" + std::to_string(::getpid()) + " " + executable.string() + "\n";
    // One write of the whole line, so concurrent prompts never interleave within a line.
    if (::write(fd.get(), line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
      throw std::system_error(errno, std::generic_category(), "write " + file.string());
    }
    logger().notice("Accessibility prompt shown for {}", executable.string());
  } catch (const std::exception& error) {
    logger().error("could not record the Accessibility prompt: {}", error.what());
  }
}

}  // namespace

bool AccessibilityTrust::isProcessTrusted(bool prompt) noexcept {
  const std::optional<fs::path> executable = currentExecutable();
  // Without a path there is nothing to compare or to log, so no prompt is recorded here even when
  // one was asked for.
  if (!executable) return false;
  bool trusted = false;
  try {
    trusted = isTrusted(*executable, trustListFile());
  } catch (const std::exception&) {
    trusted = false;  // no configuration root: nothing was ever granted
  }
  // Runs after the answer is settled and cannot change it, as recordPrompt handles its own
  // failures.
  if (!trusted && prompt) recordPrompt(*executable);
  return trusted;
}

bool AccessibilityTrust::isTrusted(const fs::path& executable, const fs::path& trustList) noexcept {
  try {
    const std::optional<std::string> text = readTrustList(trustList, /*checkOwnership=*/true);
    if (!text) return false;
    const fs::path wanted = resolved(executable);
    for (const fs::path& entry : trustedEntries(*text)) {
      // Both sides are resolved: if /opt/a/run is a link to /opt/b/run, an entry naming either one
      // matches a process running /opt/b/run.
      if (resolved(entry) == wanted) return true;
    }
  } catch (const std::exception&) {
    // Out of memory while reading: not trusted.
  }
  return false;
}

fs::path AccessibilityTrust::trustListFile() {
  return Paths::configuration() / kFolderName / kTrustListFileName;
}

fs::path AccessibilityTrust::promptLogFile() { return Paths::runtime() / kFolderName / kPromptLogFileName; }

std::optional<fs::path> AccessibilityTrust::currentExecutable() noexcept {
  try {
    std::error_code error;
    fs::path executable = fs::canonical("/proc/self/exe", error);
    if (error) return std::nullopt;
    return executable;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void AccessibilityTrust::grant(const fs::path& executable) {
  const fs::path folder = Paths::makeSubfolder(Paths::configuration(), kFolderName, fs::perms::owner_all);
  const fs::path file = folder / kTrustListFileName;
  std::vector<fs::path> entries;
  if (const std::optional<std::string> text = readTrustList(file, /*checkOwnership=*/false)) {
    entries = trustedEntries(*text);
  }
  // A relative path is taken from the current folder; stored as given, it would be skipped when
  // the list is read.
  const fs::path added = resolved(fs::absolute(executable));
  nlohmann::json list = nlohmann::json::array();
  bool present = false;
  for (const fs::path& entry : entries) {
    // Entries are compared as stored, without resolving links, so a link to the same executable
    // does not count as present and the target gets its own entry. Granting the same resolved path
    // twice adds it once.
    present = present || entry == added;
    list.push_back(entry.string());
  }
  if (!present) list.push_back(added.string());
  AtomicFile::write(file, nlohmann::json{{std::string(kTrustedKey), list}}.dump());
}

}  // namespace platform
