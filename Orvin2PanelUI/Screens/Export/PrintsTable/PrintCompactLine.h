// PrintCompactLine: the wording of a print's compact line in the narrow prints list: the summary
// chip's title fitted to the list's width, how the print differs from the session's export
// settings, the help and range texts that go with them, the settings list under the line, and the
// texts of the compact mode badge and file-layout button.
//
// The chip says as much as the width allows, longest first: "12 tracks · WAV, MP3", "12 tks · WAV,
// MP3", "12 tks · 1 custom"; with several changes "12 tracks · 3 custom", "12 tks · 3 custom"; a
// print of the whole mix says "All tracks" or "All". Widths are measured by the caller's measure
// (ChipTextMeasure measures the panel's font), so these rules stay free of the toolkit. Pure.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2Shared/Models/Routes/RouteOutput.h"

namespace orvin2 {

struct Print;

class PrintCompactLine final {
 public:
  // Taken from the list's width for the name column: the row's insets, the badges and the actions.
  static constexpr double kNameColumnChrome = 76 + 92 + 44;
  // Taken from the name column for the chip's title: its chevron and padding.
  static constexpr double kChipChrome = 27;
  static constexpr std::string_view kJoint = " \u00B7 ";

  // One way the print differs from the session, with the print's own value as text.
  struct Change {
    enum class Kind { audioFormat, mixSource, range };
    Kind kind;
    std::string text;
    friend bool operator==(const Change&, const Change&) = default;
  };

  // One row of the settings list: the value is the print's own when `isCustom`.
  struct SettingRow {
    std::string label;
    std::string value;
    bool isCustom = false;
    std::string help;
    // The row's help text: the value, ". " and the help.
    std::string helpText() const { return value + ". " + help; }
    friend bool operator==(const SettingRow&, const SettingRow&) = default;
  };

  // How a print isolates its sources, as its badge shows it.
  enum class Badge { wholeMix, solo, mute };
  struct BadgeTexts {
    std::string_view letter;
    std::string_view help;
    std::string_view accessibilityLabel;
  };
  struct LayoutButtonTexts {
    std::string_view help;
    std::string_view accessibilityLabel;
  };

  // The width of `title` in points, as one line.
  using Measure = std::function<double(const std::string& title)>;

  PrintCompactLine() = delete;

  // max(listWidth − 212, 0).
  static double nameColumnWidth(double listWidth);
  // max(nameColumnWidth − 27, 0).
  static double chipTitleWidth(double listWidth);

  // The chip titles to try, longest first (see the type comment).
  static std::vector<std::string> chipCandidates(long long count, bool wholeMix,
                                                 const std::vector<std::string>& changes);
  // The first candidate whose measured width, rounded up to a whole point, fits `availableWidth`;
  // the last when none does; the first when no width is known.
  static std::string chipTitle(const std::vector<std::string>& candidates, std::optional<double> availableWidth,
                               const Measure& measure);

  // The print's own settings, in order: its audio formats ("WAV, MP3") when it overrides them with
  // at least one, its own mix source (name scrubbed), its own range (rangeText).
  static std::vector<Change> changes(const Print& print);
  // "Different from the session — Audio format: WAV; Mix source: Bus 1. Click for the summary."
  static std::string changesHelp(const std::vector<Change>& changes);
  // "Verse → Chorus"-style marker range, else "start–stop" times, else none (the whole session).
  static std::optional<std::string> rangeText(const Print& print);

  // "Tracks", "Audio format", "Mix source", "Range", in that order. The mix source is the print's
  // own, else its inherited one, else the session's, else "No mapped output" (names scrubbed).
  static std::vector<SettingRow> settingRows(const Print& print, const std::string& trackSummary,
                                             const std::string& projectAudioFormat,
                                             const std::optional<RouteOutput>& projectMixSource);

  // A print with no tracks, no categories and mode solo renders the whole session.
  static bool isWholeMix(const Print& print);
  static Badge badge(const Print& print);
  static BadgeTexts badgeTexts(Badge badge);
  // A mute print always renders one summed file; its button names the stored layout all the same.
  static LayoutButtonTexts layoutButtonTexts(bool isMute, bool individualTracks);
};

}  // namespace orvin2
