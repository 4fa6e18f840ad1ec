// Helpers for the daily log file's tests: the subsystems whose lines it keeps, fixed local time,
// file contents, archive checks with the real gzip tools where the machine has them, and file dates.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace orvin2::daemontest {

// The product's logging subsystem and the scripting kit's, as their loggers name them.
inline constexpr const char* kProduct = "com.varda.Orvin2";
inline constexpr const char* kKit = "com.varda.VardaProToolsKit";

// Makes local time UTC for the test process, so day and time stamps are the same everywhere.
void useUtcAsLocalTime();

// 2025-03-14 plus the given time of day, UTC.
std::chrono::system_clock::time_point march14(std::chrono::hours h, std::chrono::minutes m = {},
                                              std::chrono::seconds s = {},
                                              std::chrono::milliseconds ms = {});

std::string readFile(const std::filesystem::path& file);
void writeFile(const std::filesystem::path& file, const std::string& contents);

// Whether `gzip -t` accepts the archive; checked with zlib when there is no gzip program.
bool archiveIsIntact(const std::filesystem::path& archive);
// What `zcat` prints for the archive; read with zlib when there is no zcat program.
std::string archiveContents(const std::filesystem::path& archive);

// Sets the file's modification time.
void setModificationTime(const std::filesystem::path& file, std::chrono::system_clock::time_point time);

}  // namespace orvin2::daemontest
