/*
 * Turns wanted colours into 1-based positions in the host's palette and paints tracks by position,
 * one request for each group of names. The palette from paletteBestEffort feeds nearestColorIndex,
 * groupNamesByColorIndex gathers the names that share a position, and sendColourGroup paints a
 * group and answers the names left unpainted. verifyColorIndex changes nothing: it logs what the
 * host reports for one sample track, so that an index shifted by one can be spotted.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackColour.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <limits>
#include <map>

#include <fmt/format.h>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsPalettePainting.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2Shared/ProTools/ProToolsColorMap.h"
#include "Platform/Coding/Value.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Defaults/Defaults.h"

namespace orvin2 {

namespace {

std::string colourJoined(const std::vector<std::string>& names, std::string_view separator) {
  std::string joined;
  for (const std::string& name : names) {
    if (!joined.empty()) joined += separator;
    joined += name;
  }
  return joined;
}

// Packs the channels below a full alpha byte: 255, 128, 0 becomes 0xFFFF8000.
std::uint32_t colourOfRgb(const ProToolsTrackColour::Rgb& rgb) {
  return 0xFF000000u | (static_cast<std::uint32_t>(rgb.r) << 16) | (static_cast<std::uint32_t>(rgb.g) << 8) |
         static_cast<std::uint32_t>(rgb.b);
}

// The palette entry at `position` (from 0) for the read-back line; "—" outside the list.
std::string colourEntryAt(const std::vector<std::string>& palette, std::int64_t position) {
  // The read-back asks for palette[index] with a 1-based index, so the last cell runs one past the
  // end: with 3 entries and index 3, palette[3] gives the dash and palette[2] the cell meant.
  if (position < 0 || position >= static_cast<std::int64_t>(palette.size())) return "—";
  return palette[static_cast<std::size_t>(position)];
}

}  // namespace

ProToolsTrackColour::ProToolsTrackColour(const ProToolsJobContext& context) : context_(context) {}

// Reads the lowest 24 bits as red, green and blue, so digits in front of the last six are ignored:
// "#ffcc8040" gives 204, 128, 64. Short forms are not expanded: "#f80" is read as 0x000f80, which
// gives 0, 15, 128.
std::optional<ProToolsTrackColour::Rgb> ProToolsTrackColour::rgbComponents(std::string_view hex) {
  if (hex.starts_with('#')) hex.remove_prefix(1);
  if (hex.empty()) return std::nullopt;
  const bool allDigits = std::all_of(hex.begin(), hex.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  });
  if (!allDigits) return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
  // A number too large for 32 bits, such as nine digits without a leading zero, ends here as
  // unreadable.
  if (error != std::errc{} || end != hex.data() + hex.size()) return std::nullopt;
  return Rgb{static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
             static_cast<int>(value & 0xFF)};
}

// The answer counts from 1, as setTrackColor is sent it, and is absent when the palette is empty
// or has no readable entry.
std::optional<std::int64_t> ProToolsTrackColour::nearestColorIndex(std::uint32_t argb,
                                                                   const std::vector<std::string>& palette,
                                                                   const ProToolsPalette::Palette& modelCells) {
  // The wanted colour is first mapped through modelCells, and the distances are measured from that
  // mapped colour, not from argb itself.
  const std::uint32_t target = ProToolsPalette::proToolsARGB(argb, modelCells);
  std::optional<std::int64_t> best;
  std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
  for (std::size_t position = 0; position < palette.size(); ++position) {
    const auto rgb = rgbComponents(palette[position]);
    // A skipped entry still uses up its position, so the cells after it keep the host's numbering:
    // if the first of two entries is unreadable, the second is still index 2.
    if (!rgb) continue;
    const std::int64_t distance = ProToolsColorMap::squaredRgbDistance(colourOfRgb(*rgb), target);
    // Strictly less, so of two equally near cells the earlier one is taken.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<std::int64_t>(position) + 1;
    }
  }
  return best;
}

std::vector<ProToolsTrackColour::ColourGroup> ProToolsTrackColour::groupNamesByColorIndex(
    const std::vector<NamedIndex>& items) {
  // The map sorts the groups by index, while names within a group keep their input order: Kick 5,
  // Bass 2, Snare 5 gives 2 with Bass, then 5 with Kick and Snare.
  std::map<std::int64_t, std::vector<std::string>> byIndex;
  for (const NamedIndex& item : items) byIndex[item.index].push_back(item.name);
  std::vector<ColourGroup> groups;
  groups.reserve(byIndex.size());
  for (auto& [index, names] : byIndex) groups.push_back(ColourGroup{index, std::move(names)});
  return groups;
}

std::vector<std::string> ProToolsTrackColour::paletteBestEffort(std::stop_token stop) const {
  std::vector<std::string> palette;
  try {
    palette = context_.ptsl->trackColorPalette(stop);
  } catch (const platform::CancellationError&) {
    // A stop has to reach the caller; swallowed here, it would look like the empty answer that
    // stands for an unavailable palette.
    throw;
  } catch (const std::exception& failure) {
    Log::automation().notice("trackColorPalette failed — falling back to the AX palette pass: {}", failure.what());
    return {};
  }
  Log::automation().notice("trackColorPalette: {} cells — {}", palette.size(), colourJoined(palette, ","));
  // An empty answer is not stored, so it cannot overwrite a palette saved in the defaults earlier.
  if (!palette.empty()) {
    platform::Array stored;
    stored.reserve(palette.size());
    for (const std::string& entry : palette) stored.emplace_back(entry);
    context_.defaults.set(ProToolsPalette::kDefaultsKey, platform::Value(std::move(stored)));
  }
  return palette;
}

std::optional<std::int64_t> ProToolsTrackColour::nearestColorIndex(std::uint32_t argb,
                                                                   const std::vector<std::string>& palette) const {
  return nearestColorIndex(argb, palette, ProToolsPalette::cells(context_.defaults));
}

// Answers the names that were not painted, so an empty result means success. A refused request
// counts for the whole group, since the host is sent all its names at once.
std::vector<std::string> ProToolsTrackColour::sendColourGroup(const ColourGroup& group, std::string_view context,
                                                              std::stop_token stop) const {
  std::string failure;
  try {
    context_.ptsl->setTrackColor(group.names, group.index, stop);
    return {};
  } catch (const platform::CancellationError& cancelled) {
    // A stopped job paints nothing more; every name stays uncoloured.
    failure = cancelled.what();
  } catch (const std::exception& refusal) {
    failure = refusal.what();
  }
  // Only the None index has this second route, and a stopped job must not go on to drive the
  // palette window; any other failure is logged and hands back every name.
  if (group.index == kNoColourIndex && !stop.stop_requested()) {
    Log::automation().notice(
        "{}: host refused None (index {}) — falling back to the Color Palette window for {} track(s)", context,
        group.index, group.names.size());
    return ProToolsPalettePainting(context_).paintNoneViaPalette(group.names, stop);
  }
  Log::automation().error("{}: colour index {} failed for [{}]: {}", context, group.index,
                          colourJoined(group.names, " | "), failure);
  return group.names;
}

// Samples only the first name of the first group, which is the lowest index when the groups come
// from groupNamesByColorIndex. A failed track list or a missing track ends it silently, as the
// painting is already done.
void ProToolsTrackColour::verifyColorIndex(const std::vector<ColourGroup>& groups,
                                           const std::vector<std::string>& palette, std::stop_token stop) const {
  if (groups.empty() || groups.front().names.empty()) return;
  const std::string& name = groups.front().names.front();
  const std::int64_t index = groups.front().index;
  std::vector<varda::protools::Track> tracks;
  try {
    tracks = context_.ptsl->getTrackList(stop);
  } catch (const std::exception&) {
    return;
  }
  const auto track = std::find_if(tracks.begin(), tracks.end(),
                                  [&](const varda::protools::Track& t) { return t.name == name; });
  if (track == tracks.end()) return;
  const std::string colour = fmt::format("{:x}", track->color);
  // An index below 1 has no cell at index - 1, so there is nothing in the palette to compare the
  // reported colour with.
  if (index < 1) {
    Log::automation().notice("colour verify '{}': sent index {} — Pro Tools' own None/Default — PT reports {}", name,
                             index, colour);
    return;
  }
  // Prints both neighbouring cells beside the reported colour: for index 5, a match with
  // palette[4] shows that the host counts from 1, a match with palette[5] that it counts from 0.
  Log::automation().notice(
      "colour verify '{}': sent index {}, PT reports {} · palette[{}]={} [0-based → the +1 is a bug] · "
      "palette[{}]={} [1-based → the index is right]",
      name, index, colour, index, colourEntryAt(palette, index), index - 1, colourEntryAt(palette, index - 1));
}

}  // namespace orvin2
