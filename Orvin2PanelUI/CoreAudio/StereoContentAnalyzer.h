// StereoContentAnalyzer: whether a two-channel file really carries stereo content.
//
// Many stereo stems are mono in disguise: both channels equal (fake stereo), or one channel silent
// (hard-panned). The stereo content service asks for the verdict of every file it prepares and
// converts such files by the user's rules. The whole file is read in blocks of 65,536 frames; the
// verdict compares the RMS of the left channel, the right channel and their difference with a
// threshold (the service uses 0.0001, about -80 dBFS). Reading stops as soon as all three are loud
// enough that the rest of the file cannot bring any of them under it: a file with stereo content
// is told after its first blocks, while fake-stereo and hard-panned ones are read whole.
//
// Stateless and never fails: a file that cannot be opened or read, has not exactly two channels or
// no frames is `none`. Any thread.
#pragma once

#include <filesystem>

#include "Orvin2Shared/Models/Import/ImportTrackVocabulary.h"

namespace orvin2 {

class StereoContentAnalyzer final {
 public:
  StereoContentAnalyzer() = delete;

  static constexpr std::size_t kBlockFrames = 65536;
  // How far above the threshold's energy over the whole file (by its header's length) each
  // energy must be before the rest of the file is left unread: room for a file that holds more
  // frames than its header says.
  static constexpr double kSettledMargin = 4.0;

  // Left RMS below `threshold`: none when the right is below too, else hardPannedRight; right RMS
  // below: hardPannedLeft; difference RMS below: fakeStereo; otherwise none.
  static FakeToMono detect(const std::filesystem::path& file, float threshold);
};

}  // namespace orvin2
