// ProToolsBounceDialogPlan: every value one bounce through the workstation's Bounce Mix dialog
// needs, as the dialog itself shows it: the file name to type, the title of the entry to choose in
// each pop-up, the end state of each check box, and whether a timeline range was chosen.
//
// The labels are the dialog's own titles so that the driver can pick pop-up entries by what they
// show; a label no entry carries makes that bounce fail in the driver. The driver only asks whether
// `timelineStart` is there (absent: it selects the whole session before opening the dialog);
// putting a range on the timeline is the caller's business, and the caller sets both range fields
// or neither. A plain value with memberwise construction and no validation.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace orvin2 {

struct ProToolsBounceDialogPlan {
  // Typed into the file-name field, without extension.
  std::string fileName;
  // "WAV", "AIFF" or "MP3": the file-type pop-up is known by showing one of these.
  std::string fileTypeLabel;
  // "Interleaved", "Multiple mono" or "Mono".
  std::string fileFormatLabel;
  // "16 Bit", "24 Bit", "32 Bit Float"; absent leaves the bit-depth pop-up alone (MP3 has none).
  std::optional<std::string> bitDepthLabel;
  // A label containing "kHz", normally sampleRateLabel(rate).
  std::string sampleRateLabel;
  // The end states of the "Offline" and effects-bypass check boxes.
  bool offline = true;
  bool bypassEffects = false;
  // Output or bus to choose as mix source; absent leaves the pop-up as the dialog shows it.
  std::optional<std::string> mixSourceName;
  // The bounce range as time texts; both absent when the whole session is bounced.
  std::optional<std::string> timelineStart;
  std::optional<std::string> timelineStop;
  // The folder the workstation writes the bounce into (the session's "Bounced Files"). The driver
  // watches the files named "<fileName>.<...>" there, so that a bounce whose progress window comes
  // late, or never, still counts as started once its file appears or grows. Absent: only the
  // progress window tells that the bounce has started.
  std::optional<std::filesystem::path> bounceFolder;

  friend bool operator==(const ProToolsBounceDialogPlan&, const ProToolsBounceDialogPlan&) = default;

  // The sample-rate pop-up's label for `rateHz`: "44.1 kHz", "88.2 kHz", "96 kHz", "176.4 kHz",
  // "192 kHz", and "48 kHz" for every other rate (48000, unknown, zero or negative).
  static std::string sampleRateLabelFor(long long rateHz);
};

}  // namespace orvin2
