#include "Orvin2PanelDaemon/CoreDAW/BounceCompletion.h"

#include <system_error>

#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Platform/Text/Normalization.h"

namespace orvin2 {

bool BounceCompletion::belongsToBounce(std::string_view fileName, std::string_view prefix) {
  if (fileName.starts_with(prefix)) return true;
  return platform::Normalization::toNFC(fileName).starts_with(platform::Normalization::toNFC(prefix));
}

std::uintmax_t BounceCompletion::matchingSize(const std::filesystem::path& folder, std::string_view prefix) {
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return 0;
  std::uintmax_t total = 0;
  for (const auto& entry : entries) {
    if (!belongsToBounce(entry.path().filename().string(), prefix)) continue;
    std::error_code entryError;
    if (!entry.is_regular_file(entryError) || entry.is_symlink(entryError)) continue;
    const std::uintmax_t size = entry.file_size(entryError);
    if (!entryError) total += size;
  }
  return total;
}

void BounceCompletion::waitUntilSettled(const std::filesystem::path& folder, const std::string& prefix,
                                        platform::Sleeper& sleeper, std::stop_token stop) {
  std::uintmax_t previous = matchingSize(folder, prefix);
  bool stable = false;
  for (int pauses = 0;;) {
    sleeper.sleepFor(kPause, stop);
    if (++pauses >= kMaxPauses) throw CoreError::automationFailed(std::string(kNeverSettled) + prefix);
    const std::uintmax_t size = matchingSize(folder, prefix);
    if (size > 0 && size == previous) {
      if (stable) return;
      stable = true;
    } else {
      stable = false;
    }
    previous = size;
  }
}

}  // namespace orvin2
