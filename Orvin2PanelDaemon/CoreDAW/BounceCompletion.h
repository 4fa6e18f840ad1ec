// BounceCompletion: tells when the files of a bounce have stopped growing in the folder the
// workstation writes them to.
//
// The workstation may answer a bounce before its files are complete on disk, so the isolated
// bounce waits here before it reads, checks or moves anything. A file belongs to a bounce when its
// name (extension included) begins with the bounce's file name, compared under canonical
// equivalence; only regular files count (a symbolic link is never followed), so an older file of an
// earlier bounce with the same beginning is counted too.
//
// Stateless. waitUntilSettled blocks the job's thread on the injected Sleeper; any thread may call.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stop_token>
#include <string>
#include <string_view>

#include "Platform/Concurrency/Sleeper.h"

namespace orvin2 {

class BounceCompletion {
 public:
  BounceCompletion() = delete;

  // The folder is looked at once at the start and then every kLookInterval. The files count as
  // settled once every one of them (its name, size and modification time) has stayed the same,
  // with something written, for the quiet span. The span guards a workstation that goes on writing
  // after it has answered, in steps of about 100 ms: kQuietSpan, one and a half of its steps, while
  // nothing has changed since the first look; kGrowingQuietSpan, three of its steps, once the files
  // have been seen changing, as a workstation seen writing late may also be late with its next step.
  static constexpr std::chrono::milliseconds kLookInterval{25};
  static constexpr std::chrono::milliseconds kQuietSpan{150};
  static constexpr std::chrono::milliseconds kGrowingQuietSpan{300};
  // How long the wait goes on without that before it gives up.
  static constexpr std::chrono::milliseconds kLimit{8000};
  static constexpr std::string_view kNeverSettled = "Bounce file never settled: ";
  // "<start><prefix><middle><folder>'": no file of the bounce appeared at all.
  static constexpr std::string_view kNeverWrittenStart = "Pro Tools wrote no file for ";
  static constexpr std::string_view kNeverWrittenMiddle = " — nothing of that name in '";

  // Whether `fileName` (a last path component) is one of the files of the bounce named `prefix`.
  static bool belongsToBounce(std::string_view fileName, std::string_view prefix);

  // The total size in bytes of the regular files in `folder` that belong to the bounce `prefix`;
  // 0 when the folder cannot be listed. Entries that cannot be read are skipped.
  static std::uintmax_t matchingSize(const std::filesystem::path& folder, std::string_view prefix);

  // Returns once the bounce's files, their total size above zero, have stayed the same over the
  // quiet span on the sleeper's clock (the earliest kQuietSpan after the first look). After kLimit
  // without that, throws CoreError::automationFailed: "Pro Tools wrote no file for <prefix> —
  // nothing of that name in '<folder>'" when no file of the bounce was ever there, else "Bounce
  // file never settled: <prefix>". Throws platform::CancellationError at once when `stop` is
  // requested before or during a pause.
  static void waitUntilSettled(const std::filesystem::path& folder, const std::string& prefix,
                               platform::Sleeper& sleeper, std::stop_token stop);
};

}  // namespace orvin2
