#include "Orvin2PanelDaemon/CoreDAW/BounceCompletion.h"

#include <system_error>

#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Platform/Text/Normalization.h"

namespace orvin2 {

bool BounceCompletion::belongsToBounce(std::string_view fileName, std::string_view prefix) {
  if (fileName.starts_with(prefix)) return true;
  return platform::Normalization::toNFC(fileName).starts_with(platform::Normalization::toNFC(prefix));
}

namespace {

// What one look at the folder finds of a bounce: its regular files and their total size.
struct BounceFilesLook {
  std::size_t files = 0;
  std::uintmax_t size = 0;
};

BounceFilesLook lookAtBounceFiles(const std::filesystem::path& folder, std::string_view prefix) {
  BounceFilesLook look;
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return look;
  for (const auto& entry : entries) {
    if (!BounceCompletion::belongsToBounce(entry.path().filename().string(), prefix)) continue;
    std::error_code entryError;
    if (!entry.is_regular_file(entryError) || entry.is_symlink(entryError)) continue;
    ++look.files;
    const std::uintmax_t size = entry.file_size(entryError);
    if (!entryError) look.size += size;
  }
  return look;
}

}  // namespace

std::uintmax_t BounceCompletion::matchingSize(const std::filesystem::path& folder, std::string_view prefix) {
  return lookAtBounceFiles(folder, prefix).size;
}

void BounceCompletion::waitUntilSettled(const std::filesystem::path& folder, const std::string& prefix,
                                        platform::Sleeper& sleeper, std::stop_token stop) {
  constexpr int kQuietPauses = static_cast<int>(kQuietSpan / kPause);
  BounceFilesLook look = lookAtBounceFiles(folder, prefix);
  std::uintmax_t previous = look.size;
  bool anyFile = look.files > 0;
  int quietPauses = 0;  // pauses over which the size has not changed
  for (int pauses = 0;;) {
    sleeper.sleepFor(kPause, stop);
    if (++pauses >= kMaxPauses) {
      if (!anyFile) {
        throw CoreError::automationFailed(std::string(kNeverWrittenStart) + prefix + std::string(kNeverWrittenMiddle) +
                                          folder.string() + "'");
      }
      throw CoreError::automationFailed(std::string(kNeverSettled) + prefix);
    }
    look = lookAtBounceFiles(folder, prefix);
    anyFile = anyFile || look.files > 0;
    const std::uintmax_t size = look.size;
    if (size > 0 && size == previous) {
      if (++quietPauses >= kQuietPauses) return;
    } else {
      quietPauses = 0;
    }
    previous = size;
  }
}

}  // namespace orvin2
