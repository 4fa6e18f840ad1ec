/*
 * Implements the helpers with which the log tests write files, set their dates and check archives.
 * The checks prefer the system's gzip and zcat, so that an independent program judges what
 * GzipArchive wrote, and fall back to GzipArchive::inflate where a tool is absent. Paths go
 * through quoted before they reach a shell command.
 */
#include "tests/Orvin2PanelDaemon/CoreServices/Diagnostics/DiagnosticsTestSupport.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

#include <array>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "Orvin2PanelDaemon/CoreServices/Diagnostics/GzipArchive.h"

namespace orvin2::daemontest {

namespace fs = std::filesystem;

namespace {

bool hasProgram(const char* name) {
  const std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// Within single quotes the shell takes everything literally except the quote itself, so a quote
// closes the string, adds an escaped one and reopens it: a'b becomes 'a'\''b'.
std::string quoted(const fs::path& path) {
  std::string out = "'";
  for (const char c : path.string()) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

}  // namespace

void useUtcAsLocalTime() {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
}

std::chrono::system_clock::time_point march14(std::chrono::hours h, std::chrono::minutes m, std::chrono::seconds s,
                                              std::chrono::milliseconds ms) {
  using namespace std::chrono;
  return sys_days{year{2025} / March / 14} + h + m + s + ms;
}

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeFile(const fs::path& file, const std::string& contents) {
  std::ofstream(file, std::ios::binary) << contents;
}

bool archiveIsIntact(const fs::path& archive) {
  if (hasProgram("gzip")) return std::system(("gzip -t " + quoted(archive) + " 2>/dev/null").c_str()) == 0;
  // 1u << 30 limits the expanded text to 1 GiB, far above what the tests write.
  return GzipArchive::inflate(readFile(archive), 1u << 30).has_value();
}

std::string archiveContents(const fs::path& archive) {
  if (!hasProgram("zcat")) return GzipArchive::inflate(readFile(archive), 1u << 30).value_or("");
  FILE* pipe = ::popen(("zcat " + quoted(archive)).c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("popen failed");
  std::string out;
  std::array<char, 4096> buffer{};
  // The last read is usually shorter than the buffer, so only the n bytes just read are appended.
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) out.append(buffer.data(), n);
  ::pclose(pipe);
  return out;
}

void setModificationTime(const fs::path& file, std::chrono::system_clock::time_point time) {
  const auto since = time.time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
  // utimensat takes the access time first, then the modification time. Only the second keeps the
  // fraction: 1.5 s becomes {1, 500000000}.
  const timespec times[2] = {
      {seconds.count(), 0},
      {seconds.count(), static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count())},
  };
  // With AT_SYMLINK_NOFOLLOW a link is dated itself, not its target.
  if (::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
    throw std::runtime_error("utimensat failed");
  }
}

}  // namespace orvin2::daemontest
