// ExportFormatPlanning: the export run's list of bounces per print format, and the label a format
// is shown under.
//
// The run turns the user's audio formats (the export's list, or a print's own list in its place)
// into one FormatBounceRequest per file to produce, each followed directly by its MP3 twin when the
// format asks for an MP3 beside it. A run without a list builds its single request itself and adds
// the twin through appendFormat. The label ("WAV 48k/24b") names a bounce in progress reports,
// warnings and results, never in a file name (ExportFileNaming builds those).
//
// Pure functions; none fails; any thread may call them.
#pragma once

#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/FormatBounceRequest.h"
#include "Orvin2Shared/Models/Export/MultipleAudioFormat.h"

namespace orvin2 {

class ExportFormatPlanning final {
 public:
  ExportFormatPlanning() = delete;

  // One request per format, in order, each directly followed by an MP3 twin (the same request with
  // audioFormat mp3) when the format's includeMp3 is set and it is not MP3 itself. The format at
  // position i carries its suffix (MultipleAudioFormat::addsFormatSuffix(i, usePrefixSampleRate),
  // text formatSuffixText()) or an empty one; the twin carries the same suffix. addToProject is
  // set when the argument or the format's own flag is. Empty formats give an empty list.
  static std::vector<FormatBounceRequest> resolveFormats(const std::vector<MultipleAudioFormat>& formats,
                                                         bool usePrefixSampleRate, bool addToProject);

  // Appends `request`, then its MP3 twin when `alsoMp3` is set and the request is not MP3.
  static void appendFormat(const FormatBounceRequest& request, bool alsoMp3, std::vector<FormatBounceRequest>& into);

  // "AIFF", "WAV" or "MP3", a blank, the sample rate in whole kilohertz (remainder dropped), "k/",
  // the bit depth, "b": "WAV 48k/24b", "AIFF 44k/16b".
  static std::string formatLabel(const FormatBounceRequest& request);
};

}  // namespace orvin2
