#include "Platform/Logging/ProcessLogFile.h"

#include "Platform/Paths/Paths.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <utility>

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kFileMode = 0600;
// What ends a line cut at the length limit.
constexpr std::string_view kCutMark = "\u2026\n";
// A limit below this would leave no room for a line's time and origin.
constexpr std::size_t kShortestLineLimit = 128;

// `line` cut to at most `limit` bytes, at a character boundary, ending with the cut mark.
std::string_view cutLine(std::string_view line, std::size_t limit, std::string& storage) {
  if (line.size() <= limit) return line;
  std::size_t keep = limit - kCutMark.size();
  while (keep > 0 && (static_cast<unsigned char>(line[keep]) & 0xC0) == 0x80) --keep;
  storage.assign(line.substr(0, keep));
  storage += kCutMark;
  return storage;
}

// Writes all of `bytes`, counting what went out in `written`; false when a write failed.
bool writeAll(int fd, std::string_view bytes, std::size_t& written) {
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

std::unique_ptr<ProcessLogFile> ProcessLogFile::open(Options options) noexcept {
  try {
    if (options.program.empty() || !Paths::isValidName(options.program + std::string(kPreviousSuffix))) return nullptr;
    if (options.folder.empty() || options.maxFileBytes == 0) return nullptr;
    options.folder = options.folder.lexically_normal();
    if (options.folder.has_parent_path()) Paths::makeFolders(options.folder.parent_path());
    // Refuses a folder planted as a link, or one others may read or write.
    Paths::makePrivateFolder(options.folder, ::geteuid());
    std::unique_ptr<ProcessLogFile> file(new ProcessLogFile(options));
    if (!file->openCurrent()) return nullptr;
    return file;
  } catch (...) {
    return nullptr;
  }
}

ProcessLogFile::ProcessLogFile(const Options& options)
    : current_(options.folder / (options.program + std::string(kCurrentSuffix))),
      previous_(options.folder / (options.program + std::string(kPreviousSuffix))),
      maxFileBytes_(options.maxFileBytes),
      maxLineBytes_(static_cast<std::size_t>(
          std::max<std::uint64_t>(kShortestLineLimit, std::min<std::uint64_t>(kMaxLineBytes, options.maxFileBytes)))) {}

ProcessLogFile::~ProcessLogFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool ProcessLogFile::openCurrent() {
  // Not through a link, and without waiting on anything but a plain file planted there.
  const int fd = ::open(current_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, kFileMode);
  if (fd < 0) return false;
  struct stat status {};
  const bool usable = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid() &&
                      ((status.st_mode & 07777) == kFileMode || ::fchmod(fd, kFileMode) == 0);
  if (!usable) {
    ::close(fd);
    return false;
  }
  char last = '\n';
  lineOpen_ = status.st_size > 0 && ::pread(fd, &last, 1, status.st_size - 1) == 1 && last != '\n';
  fd_ = fd;
  size_ = static_cast<std::uint64_t>(status.st_size);
  return true;
}

bool ProcessLogFile::rotate() {
  // Another process of the program may reach the limit in the same file at the same time. The lock
  // on the old file makes the two take turns; the second then finds the name already on a new
  // file and only follows it there, so the file is rotated once and no line goes to a removed file.
  while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
  }
  struct stat mine {};
  struct stat named {};
  const bool stillNamed =
      ::fstat(fd_, &mine) == 0 && ::stat(current_.c_str(), &named) == 0 && sameFile(mine, named);
  bool rotated = !stillNamed || ::rename(current_.c_str(), previous_.c_str()) == 0;
  const int old = std::exchange(fd_, -1);
  // A file that cannot be renamed would grow past every bound: the copy stops instead.
  if (rotated) rotated = openCurrent();
  ::flock(old, LOCK_UN);
  ::close(old);
  return rotated;
}

void ProcessLogFile::append(std::string_view line) noexcept {
  if (fd_ < 0) return;
  try {
    std::string cut;
    line = cutLine(line, maxLineBytes_, cut);
    if (size_ > 0 && size_ + line.size() + (lineOpen_ ? 1 : 0) > maxFileBytes_ && !rotate()) return;
    std::string text;
    const bool endsCutLine = lineOpen_;
    if (endsCutLine) {
      text.reserve(line.size() + 1);
      text += '\n';
      text += line;
    }
    const std::string_view bytes = endsCutLine ? std::string_view(text) : line;
    std::size_t written = 0;
    const bool whole = writeAll(fd_, bytes, written);
    // A full disk may take part of a line; what follows then starts on a line of its own.
    if (whole) lineOpen_ = false;
    else if (written > 0) lineOpen_ = !(endsCutLine && written == 1);
    // Where the file ends after this line, other processes' lines included: each writer rotates by
    // the file's real size, not by what it wrote itself.
    const off_t end = ::lseek(fd_, 0, SEEK_CUR);
    size_ = end >= 0 ? static_cast<std::uint64_t>(end) : size_ + written;
  } catch (...) {
    // Out of memory: the line is lost, logging goes on.
  }
}

std::string ProcessLogFile::timeText(std::chrono::system_clock::time_point time) {
  const auto millis = std::chrono::floor<std::chrono::milliseconds>(time.time_since_epoch()).count();
  const auto seconds = static_cast<std::time_t>(millis >= 0 ? millis / 1000 : (millis - 999) / 1000);
  std::tm parts{};
  ::gmtime_r(&seconds, &parts);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", parts.tm_year + 1900, parts.tm_mon + 1,
                     parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, ((millis % 1000) + 1000) % 1000);
}

std::string ProcessLogFile::line(std::chrono::system_clock::time_point time, LogLevel level,
                                 std::string_view subsystem, std::string_view category, std::string_view message) {
  std::string text = fmt::format("{} {} {}/{}: ", timeText(time), logLevelName(level), subsystem, category);
  text.reserve(text.size() + message.size() + 1);
  // One entry, one line: a carriage return and line feed pair, and any other line break, reads as
  // one space, so a message cannot make a line that looks like another entry.
  for (std::size_t index = 0; index < message.size(); ++index) {
    const char c = message[index];
    if (c == '\r' && index + 1 < message.size() && message[index + 1] == '\n') {
      text += ' ';
      ++index;
    } else if (c == '\r' || c == '\n') {
      text += ' ';
    } else {
      text += c;
    }
  }
  text += '\n';
  return text;
}

}  // namespace platform
