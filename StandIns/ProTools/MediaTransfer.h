// MediaTransfer: the stand-in workstation's Import and ExportMix. Imported audio files are read with
// libsndfile for their length and channels, copied into the session's "Audio Files" folder (or a
// folder the request names) unless added in place, and laid on new tracks or into the clip list.
// A bounce is rendered for real: a plain sum of the audible clips over the range (the request's
// start and end, else the selection, else session start to the last clip's end) from the mix
// sources the session has, written as WAV or AIFF.
//
// Stateless; the caller serialises access to the session it passes.
#pragma once

#include <string>
#include <vector>

#include "StandIns/ProTools/RequestBody.h"
#include "StandIns/ProTools/SessionDocument.h"

namespace standin {

class MediaTransfer {
 public:
  MediaTransfer() = delete;

  // Imports the files of an Import body's "audio_data" into `session`. Every file is checked before
  // anything changes. A file whose sample rate differs from the session's comes in unconverted
  // (unless the operation converts) with a note appended to `notes`.
  static void importAudio(SessionDocument& session, const RequestBody& audioData, std::vector<std::string>& notes);
  // The tracks of the session file under "session_path" join `session`, renamed where their names
  // are taken; their media stays behind.
  static void importSessionData(SessionDocument& session, const RequestBody& body);
  // Renders the bounce an ExportMix body asks for and writes its files, leaving the session, its
  // selection included, as it is. Each mix source must be an output path ("Output") or a bus
  // ("Bus") the session has, else the request is refused as the workstation refuses it. The file is
  // named as requested, with the type's extension added unless the name already ends in it (any
  // letter case).
  static void exportMix(const SessionDocument& session, const RequestBody& body);
};

}  // namespace standin
