/*
 * Builds host profiles and answers what such a host can do. Named versions are parsed, matched to
 * the closest earlier preset and then stamped with the exact version asked for. Token spellings
 * and commands depend on that version, whereas header acceptance depends on the preset's own lists
 * and flags.
 */
#include "StandIns/ProTools/HostProfile.h"

#include <algorithm>
#include <charconv>

namespace standin {
namespace {

constexpr PTSLVersion kModernTokensSince{2025, 6, 0};
constexpr PTSLVersion kTrackMutationSince{2025, 10, 0};

std::optional<std::int64_t> number(std::string_view text) {
  std::int64_t value = 0;
  // At most six characters, so the value cannot overflow.
  if (text.empty() || text.size() > 6) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole piece must be used up, so "6a" is no number.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Takes two or three numbers, with a missing third as 0: "2025.6" gives 2025, 6, 0, while "2025"
// and "2025.6.0.1" give nothing.
std::optional<PTSLVersion> parseVersion(std::string_view text) {
  std::int64_t parts[3] = {0, 0, 0};
  std::size_t count = 0;
  while (count < 3) {
    const auto dot = text.find('.');
    const auto piece = number(text.substr(0, dot));
    if (!piece) return std::nullopt;
    parts[count++] = *piece;
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
    if (count == 3) return std::nullopt;
  }
  if (count < 2) return std::nullopt;
  return PTSLVersion{parts[0], parts[1], parts[2]};
}

}  // namespace

HostProfile HostProfile::noVersion() {
  return HostProfile{"none", std::nullopt, VersionReporting::none, {4, 5}, false, true};
}

HostProfile HostProfile::v2024_10() {
  return HostProfile{"2024.10.0", PTSLVersion{2024, 10, 0}, VersionReporting::versionCommand, {5}, false, true};
}

HostProfile HostProfile::v2025_6_0() {
  return HostProfile{"2025.6.0", PTSLVersion{2025, 6, 0}, VersionReporting::registrationHeader, {5}, true, false};
}

HostProfile HostProfile::v2025_10_0() {
  return HostProfile{"2025.10.0", PTSLVersion{2025, 10, 0}, VersionReporting::registrationHeader, {5}, true, false};
}

std::optional<HostProfile> HostProfile::named(std::string_view name) {
  if (name == "none") return noVersion();
  const auto version = parseVersion(name);
  if (!version) return std::nullopt;
  // The preset supplies the reporting, headers and strictness. "2025.8" takes those of 2025.6.0,
  // and a version before 2022 those of the host that reports nothing, though it keeps its version
  // for comparisons.
  HostProfile profile = *version >= kModernTokensSince ? v2025_6_0()
                        : version->major >= 2022       ? v2024_10()
                                                       : noVersion();
  if (*version >= kTrackMutationSince) profile = v2025_10_0();
  profile.version = *version;
  profile.name = version->description().substr(5);  // without "PTSL "
  return profile;
}

// Without a version this is false, so version-bound commands are refused.
bool HostProfile::isAtLeast(const PTSLVersion& threshold) const { return version && *version >= threshold; }

bool HostProfile::usesModernTokens() const { return isAtLeast(kModernTokensSince); }

bool HostProfile::supports(PTSLCommand command) const {
  switch (command) {
    case PTSLCommand::getClipList:
    case PTSLCommand::subscribeToEvents:
    case PTSLCommand::pollEvents: return isAtLeast(kModernTokensSince);
    case PTSLCommand::deleteTracks:
    case PTSLCommand::getColorPalette:
    case PTSLCommand::setTrackColor: return isAtLeast(kTrackMutationSince);
    default: return true;
  }
}

bool HostProfile::acceptsHeader(std::int32_t major, std::int32_t minor, std::int32_t revision) const {
  // From 2025 on the minor and revision numbers do not matter; a legacy header needs both to be 0.
  if (major >= 2025) return acceptsYearHeaders;
  if (minor != 0 || revision != 0) return false;
  return std::find(acceptedLegacyGenerations.begin(), acceptedLegacyGenerations.end(), major) !=
         acceptedLegacyGenerations.end();
}

}  // namespace standin
