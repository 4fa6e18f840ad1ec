// PrintSettingsRules: what the session print settings page shows and writes, without its views:
// the option lists with their labels, the mix sources it offers, the destination folder as shown,
// the one-line summary of a format, and the per-format reads and writes that touch one field of
// one format of the draft.
//
// The print settings page's view model calls these over the export screen's SettingsDraft; pure
// functions, any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelUI/Screens/Export/SettingsDraft.h"

namespace orvin2 {

enum class LayoutWidth;

class PrintSettingsRules final {
 public:
  PrintSettingsRules() = delete;

  static const std::vector<std::int64_t>& sampleRates();
  static const std::vector<std::int64_t>& bitDepths();

  // "48k" for whole kilohertz, else "44.1k" (one decimal).
  static std::string rateLabel(std::int64_t sampleRate);
  static std::string bitDepthLabel(std::int64_t bitDepth);
  static std::string_view label(NamingStyle style);
  static std::string_view label(Method method);
  static std::string_view label(AudioFormat format);
  static std::string_view label(MP3Quality quality);
  static std::string_view label(FileFormat format);
  static std::string_view label(PrintImportPosition position);
  static constexpr std::string_view kNoMixSourceLabel = "No mapped output";
  // A route's scrubbed name; kNoMixSourceLabel for none.
  static std::string mixSourceLabel(const std::optional<RouteOutput>& source);

  // The compact layout is the narrow panel's.
  static bool usesCompactLayout(LayoutWidth width);

  // None first while no source is chosen, then the session's main output ("Out 1-2" when none is
  // found), then the offerable routes other than the main output (compared by scrubbed name,
  // letter case ignored). A chosen source the session lacks is not added.
  static std::vector<std::optional<RouteOutput>> mixSourceOptions(const std::optional<RouteOutput>& chosen,
                                                                  const std::vector<RouteOutput>& routes,
                                                                  const std::vector<RouteOutput>& offerable);

  static constexpr std::string_view kNoFolderSelected = "No folder selected";
  // The custom folder when set, else the session's bounce folder, with the home folder as "~".
  static std::string folderDisplayPath(const ExportLocation& location,
                                       const std::optional<std::filesystem::path>& sessionBounceDirectory,
                                       const std::optional<std::filesystem::path>& home);
  // The location a chosen folder gives.
  static ExportLocation chosenFolder(const std::filesystem::path& folder);

  // The format at `position` as the page shows it: the draft's, or a default format (WAV, 44100 Hz,
  // 24-bit, high, interleaved, no suffix) when there is none there.
  static MultipleAudioFormat shownFormat(const SettingsDraft& draft, std::ptrdiff_t position);
  static bool addsToFileName(const MultipleAudioFormat& format) { return format.addFormatToFileName.value_or(false); }
  static FormatSuffixStyle suffixStyle(const MultipleAudioFormat& format) {
    return format.formatSuffixStyle.value_or(FormatSuffixStyle::underscoreBit);
  }
  // The draft with `edit` applied to the format at `position` alone; none (nothing to write) for a
  // position outside the list.
  static std::optional<SettingsDraft> editingFormat(const SettingsDraft& draft, std::ptrdiff_t position,
                                                    const std::function<void(MultipleAudioFormat&)>& edit);
  // A format's remove control shows only while two or more formats remain.
  static bool canRemoveFormat(const SettingsDraft& draft) { return draft.formats.size() >= 2; }

  // "MP3 · High (320 kbps)", "WAV · 48k_24bit" (with its suffix), or "WAV · 44.1k · 24-bit".
  static std::string formatSummary(const MultipleAudioFormat& format);
};

}  // namespace orvin2
