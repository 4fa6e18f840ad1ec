/*
 * Words the cells of a print's row: track count, mode badge, format, audio format and range, plus
 * the count a delete covers and the session's format summary. What counts as a whole mix, and
 * which badge a print gets, is decided by PrintCompactLine, so the table and the compact line
 * cannot disagree on it. Each function depends on its arguments alone.
 */
#include "Orvin2PanelUI/Screens/Export/PrintsTable/PrintRowTexts.h"

#include <cstdio>

#include "Orvin2PanelUI/Screens/Export/PrintsTable/PrintCompactLine.h"
#include "Orvin2Shared/Models/Export/Print.h"

namespace orvin2 {

namespace {

constexpr std::string_view kModeHint = "Switches between Solo and Mute";

// Mute is checked before the layout, so a mute print gets the same explanation whichever layout it
// stores.
std::string_view layoutExplanation(const Print& print) {
  if (print.mode == Mode::mute) return "Mute prints always render one summed file \u2014 there is nothing to split per track";
  if (print.format.individualTracks) return "Individual files \u2014 one per track. Click to sum into a single file.";
  return "Single file \u2014 tracks summed together. Click to render one file per track.";
}

}  // namespace

// A whole mix ignores the heard count. Otherwise that count, when given, replaces the number of
// tracks listed in the print, even if it is 0, which reads "0 tracks".
std::string PrintRowTexts::trackSummary(const Print& print, std::optional<long long> heardTrackCount) {
  if (PrintCompactLine::isWholeMix(print)) return "All tracks";
  const long long count = heardTrackCount.value_or(static_cast<long long>(print.tracks.size()));
  return std::to_string(count) + (count == 1 ? " track" : " tracks");
}

PrintRowTexts::Badge PrintRowTexts::badge(const Print& print) {
  switch (PrintCompactLine::badge(print)) {
    case PrintCompactLine::Badge::wholeMix:
      // The last text stays empty here, where the solo and mute badges carry the hint about
      // switching modes.
      return {"F", kWholeMixHelp, "Full mix", ""};
    case PrintCompactLine::Badge::mute:
      return {"M", kMuteHelp, "Mute mode", kModeHint};
    case PrintCompactLine::Badge::solo:
      break;
  }
  return {"S", kSoloHelp, "Solo mode", kModeHint};
}

std::string PrintRowTexts::formatSummary(const Print& print) {
  return std::string(print.format.channel == Channel::mono ? "Mono" : "Stereo") + " \u00B7 " +
         (print.format.individualTracks ? "Individual files" : "Single file");
}

// Without the words shown, the help opens with the summary, as in "Stereo · Single file. Single
// file — tracks summed together."
std::string PrintRowTexts::formatHelp(const Print& print, bool showsFormatWords) {
  if (showsFormatWords) return std::string(layoutExplanation(print));
  return formatSummary(print) + ". " + std::string(layoutExplanation(print));
}

std::string PrintRowTexts::audioFormatText(const Print& print, const std::string& projectAudioFormat) {
  // An empty override list falls through to the project's text, the same rule
  // PrintCompactLine::changes() follows.
  if (print.formatOverrides && !print.formatOverrides->empty()) {
    std::string formats;
    for (const MultipleAudioFormat& format : *print.formatOverrides) {
      if (!formats.empty()) formats += ", ";
      formats += platform::label(format.audioFormat);
    }
    return formats;
  }
  return projectAudioFormat;
}

std::string_view PrintRowTexts::audioFormatHelp(const Print& print) {
  if (print.formatOverrides) return "Custom audio formats \u2014 replaces the project list for this print";
  return "The session's audio format \u2014 open this print to give it its own";
}

PrintRowTexts::Range PrintRowTexts::range(const Print& print) {
  if (print.markerRange) {
    std::string text = print.markerRange->start.displayName() + " \u2192 " + print.markerRange->end.displayName();
    return {RangeKind::markers, text, text};
  }
  // Either time alone makes this a times range, with the missing side left blank. The two texts
  // differ only in the spaces around the dash.
  if (!print.startTime.empty() || !print.stopTime.empty()) {
    return {RangeKind::times, print.startTime + "\u2013" + print.stopTime,
            print.startTime + " \u2013 " + print.stopTime};
  }
  return {RangeKind::wholeSession, std::string(kWholeSession), {}};
}

// With three prints selected, deleting from one of them counts 3, while deleting from an
// unselected row counts 1. The result is never below 1.
long long PrintRowTexts::deletionCount(bool isSelected, long long selectedCount) {
  return isSelected && selectedCount >= 2 ? selectedCount : 1;
}

std::string PrintRowTexts::projectAudioFormatSummary(const std::vector<MultipleAudioFormat>& formats) {
  std::string summary;
  for (const MultipleAudioFormat& format : formats) {
    if (!summary.empty()) summary += ", ";
    std::string rate;
    // Whole kilohertz are printed without a decimal and other rates with one: 48000 gives "48" and
    // 44100 gives "44.1", so a 24-bit WAV at 48000 reads "WAV: 48k24b".
    if (format.sampleRate % 1000 == 0) {
      rate = std::to_string(format.sampleRate / 1000);
    } else {
      char text[32];
      std::snprintf(text, sizeof text, "%.1f", static_cast<double>(format.sampleRate) / 1000.0);
      rate = text;
    }
    summary += std::string(platform::label(format.audioFormat)) + ": " + rate + "k" + std::to_string(format.bitDepth) + "b";
  }
  return summary;
}

}  // namespace orvin2
