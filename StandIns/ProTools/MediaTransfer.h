// MediaTransfer: the stand-in workstation's Import and ExportMix. Imported audio files are read with
// libsndfile for their length and channels, copied into the session's "Audio Files" folder (or a
// folder the request names) unless added in place, and laid on new tracks or into the clip list.
// A bounce is rendered for real: a plain sum of the audible clips over the range (the request's
// start and end, else the selection, else session start to the last clip's end) from the mix
// sources the session has, written as WAV or AIFF.
//
// The slow parts, copying and rendering, work on a copy of the session and touch no shared state,
// so the host runs them without its session lock: an audio import is prepared on a copy and
// committed into the session as it is by then; a bounce only reads its copy.
//
// Stateless; the caller serialises access to the session it passes.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "StandIns/ProTools/RequestBody.h"
#include "StandIns/ProTools/SessionDocument.h"

namespace standin {

class MediaTransfer {
 public:
  MediaTransfer() = delete;

  // The audio an Import brings in, its files already in place: each file with the clip that plays
  // it whole and, when it goes to a new track, that track's format.
  struct ImportedAudio {
    struct Item {
      StandInAudioFile file;
      StandInClip clip;
      std::optional<std::string> trackFormat;
    };
    std::vector<Item> items;
    // The copies this import made, for removing them when it cannot be committed.
    std::vector<std::filesystem::path> copies;
  };

  // Checks an Import body's "audio_data" against `session`, then copies its files (every file is
  // checked before any is copied, so a refused import leaves nothing behind). A file whose sample
  // rate differs from the session's comes in unconverted (unless the operation converts) with a
  // note appended to `notes`. `beforeCopying` runs once the checks have passed.
  static ImportedAudio prepareAudioImport(const SessionDocument& session, const RequestBody& audioData,
                                          std::vector<std::string>& notes,
                                          const std::function<void()>& beforeCopying = {});
  // Adds prepared audio to `session`: its files and clips, and new tracks named after the files,
  // free names in the session as it is now.
  static void commitAudioImport(SessionDocument& session, ImportedAudio imported);
  // Removes the copies of an import that is not committed.
  static void discard(const ImportedAudio& imported);

  // The tracks of the session file under "session_path" join `session`, renamed where their names
  // are taken; their media stays behind.
  static void importSessionData(SessionDocument& session, const RequestBody& body);

  // Renders the bounce an ExportMix body asks for from `session` and writes its files. Each mix
  // source must be an output path ("Output") or a bus ("Bus") the session has, else the request is
  // refused as the workstation refuses it. The file is named as requested, with the type's
  // extension added unless the name already ends in it (any letter case). `beforeRendering` runs
  // once the checks have passed, before the mix is rendered and written.
  static void exportMix(const SessionDocument& session, const RequestBody& body,
                        const std::function<void()>& beforeRendering = {});
};

}  // namespace standin
