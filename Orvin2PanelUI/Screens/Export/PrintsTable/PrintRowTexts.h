// PrintRowTexts: the words of a print's wide row in the prints table: the track summary, the mode
// badge's letter and help, the file-layout control's summary and help, the audio-format column and
// the range column, and the deletion the row's menu and dialog offer.
//
// The prints list model turns each print into these texts once per rebuild, so the row view only
// lays them out. Pure; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvin2 {

struct MultipleAudioFormat;
struct Print;

class PrintRowTexts final {
 public:
  static constexpr std::string_view kWholeMixHelp =
      "Full mix \u2014 nothing soloed or muted, the whole session is printed.";
  static constexpr std::string_view kSoloHelp = "Solo \u2014 isolates these tracks while bouncing. Click to switch to Mute.";
  // A mute print renders the session without its own tracks; the other tracks are not silenced.
  static constexpr std::string_view kMuteHelp =
      "Mute \u2014 renders the session without this print's tracks. Click to switch to Solo.";
  static constexpr std::string_view kWholeSession = "Whole session";

  struct Badge {
    std::string_view letter;
    std::string_view help;
    std::string_view accessibilityLabel;
    std::string_view accessibilityHint;
  };

  enum class RangeKind { markers, times, wholeSession };
  struct Range {
    RangeKind kind = RangeKind::wholeSession;
    std::string text;
    std::string help;
  };

  PrintRowTexts() = delete;

  // "All tracks" for a whole-mix print, else "<n> track(s)" counting `heardTrackCount` when known,
  // else the print's tracks.
  static std::string trackSummary(const Print& print, std::optional<long long> heardTrackCount);
  static Badge badge(const Print& print);
  // "Stereo · Single file"-style.
  static std::string formatSummary(const Print& print);
  // The explanation alone when the summary shows beside the glyph, else the summary, ". " and it.
  static std::string formatHelp(const Print& print, bool showsFormatWords);
  // The print's own audio formats ("WAV, MP3") when it has at least one, else `projectAudioFormat`.
  static std::string audioFormatText(const Print& print, const std::string& projectAudioFormat);
  static std::string_view audioFormatHelp(const Print& print);
  // Markers win over times; without either the whole session.
  static Range range(const Print& print);
  // How many prints a delete from this row removes: the selection when the row is one of two or
  // more selected prints, else the row's print alone.
  static long long deletionCount(bool isSelected, long long selectedCount);
  // The session's formats on one line: "WAV: 44.1k24b, MP3: 48k16b" (kHz whole when the rate is a
  // multiple of 1000, else with one decimal); empty without formats.
  static std::string projectAudioFormatSummary(const std::vector<MultipleAudioFormat>& formats);
};

}  // namespace orvin2
