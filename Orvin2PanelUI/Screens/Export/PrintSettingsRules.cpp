/*
 * Turns a settings draft, the session's routes and a folder location into the texts, option lists
 * and edited drafts that a print settings page needs. Results are built from the arguments alone;
 * all that persists between calls is two constant tables. The label functions feed
 * formatSummary(), which joins them into one line. Reads and edits of a format share the same
 * bounds test, so a position that shows the default format is also one that cannot be edited.
 */
#include "Orvin2PanelUI/Screens/Export/PrintSettingsRules.h"

#include <cmath>
#include <cstdio>

#include "Orvin2PanelUI/Navigation/LayoutWidth.h"
#include "Orvin2Shared/ProTools/RouteResolver.h"
#include "Platform/Text/CaseMapping.h"

namespace orvin2 {
namespace {

constexpr std::string_view kSeparator = " · ";

// Scrubs the name before lowering its case, so two routes match when only the scrubbed-away parts
// or the letter case differ. The key serves for comparison only; the options keep the route as
// given.
std::string routeKey(const RouteOutput& route) {
  return platform::CaseMapping::lowercased(RouteOutput::scrubbedName(route.name));
}

}  // namespace

const std::vector<std::int64_t>& PrintSettingsRules::sampleRates() {
  static const std::vector<std::int64_t> rates{44100, 48000, 88200, 96000, 176400, 192000};
  return rates;
}

const std::vector<std::int64_t>& PrintSettingsRules::bitDepths() {
  static const std::vector<std::int64_t> depths{16, 24, 32};
  return depths;
}

// 48000 / 1000 is 48.0, equal to its floor, and gives "48k". 44100 gives 44.1, which differs from
// its floor of 44, and prints as "44.1k".
std::string PrintSettingsRules::rateLabel(std::int64_t sampleRate) {
  const double k = static_cast<double>(sampleRate) / 1000.0;
  if (k == std::floor(k)) return std::to_string(static_cast<std::int64_t>(k)) + "k";
  char text[48];
  std::snprintf(text, sizeof text, "%.1fk", k);
  return text;
}

std::string PrintSettingsRules::bitDepthLabel(std::int64_t bitDepth) { return std::to_string(bitDepth) + "-bit"; }

// The switch has no default, so a value outside the enumerators falls through to an empty label.
// The same holds for the other labels written as a switch.
std::string_view PrintSettingsRules::label(NamingStyle style) {
  switch (style) {
    case NamingStyle::none: return "As typed";
    case NamingStyle::titleCased: return "Title Casing";
    case NamingStyle::uppercased: return "UPPERCASE";
    case NamingStyle::capitalizedFirst: return "Capitalize";
    case NamingStyle::lowercased: return "lowercase";
  }
  return {};
}

std::string_view PrintSettingsRules::label(Method method) {
  switch (method) {
    case Method::online: return "Online";
    case Method::offline: return "Offline";
    case Method::automatic: return "Automatic";
  }
  return {};
}

std::string_view PrintSettingsRules::label(AudioFormat format) {
  switch (format) {
    case AudioFormat::aiff: return "AIFF";
    case AudioFormat::wav: return "WAV";
    case AudioFormat::mp3: return "MP3";
  }
  return {};
}

std::string_view PrintSettingsRules::label(MP3Quality quality) {
  switch (quality) {
    case MP3Quality::low: return "Low (128 kbps)";
    case MP3Quality::medium: return "Medium (256 kbps)";
    case MP3Quality::high: return "High (320 kbps)";
  }
  return {};
}

std::string_view PrintSettingsRules::label(FileFormat format) {
  switch (format) {
    case FileFormat::interleaved: return "1 file (Interleaved)";
    case FileFormat::multipleMono: return "Multiple mono";
    case FileFormat::mono: return "Mono";
  }
  return {};
}

// Any position other than selection reads as "Session Start"; a new enumerator would take that
// label without notice.
std::string_view PrintSettingsRules::label(PrintImportPosition position) {
  return position == PrintImportPosition::selection ? "Selection" : "Session Start";
}

std::string PrintSettingsRules::mixSourceLabel(const std::optional<RouteOutput>& source) {
  return source ? RouteOutput::scrubbedName(source->name) : std::string(kNoMixSourceLabel);
}

bool PrintSettingsRules::usesCompactLayout(LayoutWidth width) { return width == LayoutWidth::narrow; }

std::vector<std::optional<RouteOutput>> PrintSettingsRules::mixSourceOptions(const std::optional<RouteOutput>& chosen,
                                                                             const std::vector<RouteOutput>& routes,
                                                                             const std::vector<RouteOutput>& offerable) {
  RouteOutput main = RouteResolver::resolvedMainOutput(routes).value_or(
      RouteOutput{"Out 1-2", RouteOutputType::output, std::nullopt});
  // Taken before main is moved into the options below, since the loop still needs the key
  // afterwards.
  const std::string mainKey = routeKey(main);
  std::vector<std::optional<RouteOutput>> options;
  if (!chosen) options.emplace_back(std::nullopt);
  options.emplace_back(std::move(main));
  for (const RouteOutput& route : offerable) {
    // Drops just the routes that match the main output; two offerable routes that match each other
    // both stay. With nothing chosen, "Out 1-2" as main and "OUT 1-2" and "Bus 1" offerable, the
    // options are none, "Out 1-2", "Bus 1", provided scrubbing leaves those names alone.
    if (routeKey(route) != mainKey) options.emplace_back(route);
  }
  return options;
}

std::string PrintSettingsRules::folderDisplayPath(const ExportLocation& location,
                                                  const std::optional<std::filesystem::path>& sessionBounceDirectory,
                                                  const std::optional<std::filesystem::path>& home) {
  std::string path;
  if (!location.customDirectory.empty()) {
    path = location.customDirectory;
  } else if (sessionBounceDirectory) {
    path = sessionBounceDirectory->string();
  }
  // Reached both when there is no bounce folder and when there is one whose path is empty.
  if (path.empty()) return std::string(kNoFolderSelected);
  if (home && !home->empty()) {
    std::string homeText = home->string();
    while (homeText.size() > 1 && homeText.back() == '/') homeText.pop_back();
    if (path == homeText) return "~";
    // The slash test keeps the match on a whole folder name: with home "/Users/ab",
    // "/Users/ab/Prints" becomes "~/Prints", while "/Users/abc/Prints" stays as it is. A home of
    // "/" is left out, since every absolute path would match it.
    if (homeText != "/" && path.size() > homeText.size() && path.compare(0, homeText.size(), homeText) == 0 &&
        path[homeText.size()] == '/') {
      return "~" + path.substr(homeText.size());
    }
  }
  return path;
}

ExportLocation PrintSettingsRules::chosenFolder(const std::filesystem::path& folder) {
  return ExportLocation{false, folder.string(), false};
}

MultipleAudioFormat PrintSettingsRules::shownFormat(const SettingsDraft& draft, std::ptrdiff_t position) {
  if (position < 0 || static_cast<std::size_t>(position) >= draft.formats.size()) return MultipleAudioFormat{};
  return draft.formats[static_cast<std::size_t>(position)];
}

std::optional<SettingsDraft> PrintSettingsRules::editingFormat(const SettingsDraft& draft, std::ptrdiff_t position,
                                                               const std::function<void(MultipleAudioFormat&)>& edit) {
  if (position < 0 || static_cast<std::size_t>(position) >= draft.formats.size()) return std::nullopt;
  // The edit works on a copy, so the caller's draft stays unchanged until the result is written
  // back. A draft comes back even if the edit changed nothing.
  SettingsDraft edited = draft;
  edit(edited.formats[static_cast<std::size_t>(position)]);
  return edited;
}

std::string PrintSettingsRules::formatSummary(const MultipleAudioFormat& format) {
  std::string summary(label(format.audioFormat));
  summary += kSeparator;
  // MP3 returns before the suffix test, so its summary shows the quality even when the format adds
  // a suffix to the file name.
  if (format.audioFormat == AudioFormat::mp3) return summary + std::string(label(format.mp3Quality));
  if (addsToFileName(format)) return summary + formatSuffix(suffixStyle(format), format.sampleRate, format.bitDepth);
  return summary + rateLabel(format.sampleRate) + std::string(kSeparator) + bitDepthLabel(format.bitDepth);
}

}  // namespace orvin2
