/*
 * Cleans a requested name, asks the workstation for it and, on refusal, asks once more for a
 * numbered variant. The caller's set of used names steers the choice of that variant and is
 * updated after the request that succeeds, so renames sharing one set must run one after another.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackRename.h"

#include <exception>
#include <utility>

#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2Shared/Models/Import/TrackNameDedupe.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Text/Utf8.h"

namespace orvin2 {

ProToolsTrackRename::ProToolsTrackRename(const ProToolsJobContext& context) : ptsl_(context.ptsl) {}

std::string ProToolsTrackRename::retryName(std::string_view wanted, const UsedNames& usedNames) {
  TrackNameDedupe::HeldNames held;
  for (const std::string& name : usedNames) held.insert(name);
  // Holding the wanted name rules it out as the answer even when the refusal came from a track the
  // job's set does not list.
  held.insert(wanted);
  return TrackNameDedupe::next(wanted, held);
}

std::string ProToolsTrackRename::cleanName(std::string_view name) {
  const auto replaced = [](char32_t c) {
    return c == U'/' || c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
  };
  std::string cleaned;
  cleaned.reserve(name.size());
  // The test runs on decoded code points, not bytes: 0x80 to 0x9F also occur as continuation bytes
  // in UTF-8, so a bytewise test would damage accented letters. "AC/DC" becomes "AC_DC".
  for (const char32_t c : platform::Utf8::codePoints(name)) platform::Utf8::append(cleaned, replaced(c) ? U'_' : c);
  return cleaned;
}

std::string ProToolsTrackRename::renameTrack(const std::string& current, const std::string& requested,
                                             UsedNames& usedNames, std::stop_token stop) const {
  const std::string wanted = cleanName(requested);
  if (wanted == current) return current;

  const auto takeName = [&](const std::string& given) {
    // Erasing before inserting keeps the name in the set when the given name equals the current
    // one.
    usedNames.erase(current);
    usedNames.insert(given);
    return given;
  };

  try {
    ptsl_->renameTargetTrack(current, wanted, stop);
    return takeName(wanted);
  } catch (const platform::CancellationError&) {
    throw;
  } catch (const std::exception& refusal) {
    const std::string candidate = retryName(wanted, usedNames);
    Log::automation().notice("rename: '{}' → '{}' refused ({}) — retrying as '{}'", current, wanted,
                             refusal.what(), candidate);
    ptsl_->renameTargetTrack(current, candidate, stop);
    return takeName(candidate);
  }
}

}  // namespace orvin2
