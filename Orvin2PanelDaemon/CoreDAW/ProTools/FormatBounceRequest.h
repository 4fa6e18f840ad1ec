// FormatBounceRequest: one audio format of one print, the file one bounce is to produce.
//
// The export run's format planning builds the list from the user's formats (adding an MP3
// companion where one is asked for); the isolated bounce bounces one request at a time and the
// bounced-file checks compare the written file against it. `suffix` is only read by the naming of
// the run; the bounce itself distinguishes `multipleMono` from the other file formats and nothing
// more. A plain value, neither stored nor sent between processes.
#pragma once

#include <string>

#include "Orvin2Shared/Models/Export/BounceFormat.h"

namespace orvin2 {

struct FormatBounceRequest {
  AudioFormat audioFormat = AudioFormat::wav;
  // Bits per sample: 16, 24 or 32 (32 is 32-bit float).
  int bitDepth = 24;
  // Hz: 44100, 48000, 88200, 96000, 176400 or 192000.
  int sampleRate = 48000;
  // The encoder setting of an MP3 bounce.
  MP3Quality mp3Quality = MP3Quality::high;
  // What the run appends to the print's file name for this format.
  std::string suffix;
  FileFormat fileFormat = FileFormat::interleaved;
  // Import the finished file back into the session as a new track.
  bool addToProject = false;
  // Bounce with the session's effects bypassed, which only the Bounce Mix dialog can do.
  bool bypassEffects = false;

  friend bool operator==(const FormatBounceRequest&, const FormatBounceRequest&) = default;
};

}  // namespace orvin2
