// MediaTransfer: the stand-in workstation's Import and ExportMix. Imported audio files are read with
// libsndfile for their length and channels, copied (or converted to the session's rate and bit
// depth) into the session's "Audio Files" folder (or a folder the request names) unless added in
// place, and laid on new tracks or into the clip list.
// A bounce is read from its ExportMix request into a BounceJob (the range in the units the request
// names, on the session's tempo, meter and time code) and rendered by the stand-in's one
// BounceRenderer.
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
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "StandIns/ProTools/BounceRenderer.h"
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
      // The file the request named; `file` is its copy in the session when the import copies.
      std::filesystem::path source;
      StandInAudioFile file;
      StandInClip clip;
      std::optional<std::string> trackFormat;
    };
    std::vector<Item> items;
    // The copies this import made, for removing them when it cannot be committed.
    std::vector<std::filesystem::path> copies;
  };

  // Checks an Import body's "audio_data" against `session`, then copies its files (every file is
  // checked before any is copied, so a refused import leaves nothing behind). "ConvertAudio" writes
  // each copy anew as a WAV file in the session's sample rate and bit depth; otherwise a file whose
  // sample rate differs from the session's comes in unconverted, with a note appended to `notes`.
  // `beforeCopying` runs once the checks have passed.
  static ImportedAudio prepareAudioImport(const SessionDocument& session, const RequestBody& audioData,
                                          std::vector<std::string>& notes,
                                          const std::function<void()>& beforeCopying = {});
  // How the workstation names the tracks of an audio import and which files it declines to give a
  // track: the variants a test switches on.
  struct ImportVariant {
    // Names each new track with its channel-format word: "Kick (Mono)", "Kick (Stereo)".
    bool formatWord = false;
    // Whether the file named so (its file name) carries an embedded unique identifier the session
    // already holds; none: no file does.
    std::function<bool(std::string_view fileName)> duplicateIdentifier;
    // The height step every new track gets.
    std::int64_t heightStep = 3;
  };
  // The sentence of the warning about a file whose unique identifier the session already holds.
  static constexpr std::string_view kDuplicateIdentifierSentence =
      "has the same unique identifier as a file already in this session";

  // Adds prepared audio to `session`: its files and clips, and new tracks named after the files,
  // free names in the session as it is now ("Kick", "Kick.01", ...). A file whose unique identifier
  // the session already holds gets no track: its clip goes to the clip list and `notes` gains the
  // warning "<file> has the same unique identifier as a file already in this session". The tracks
  // made become the selection; when none is made the selection stays as it was.
  static void commitAudioImport(SessionDocument& session, ImportedAudio imported, const ImportVariant& variant,
                                std::vector<std::string>& notes);
  static void commitAudioImport(SessionDocument& session, ImportedAudio imported) {
    std::vector<std::string> notes;
    commitAudioImport(session, std::move(imported), {}, notes);
  }
  // Removes the copies of an import that is not committed.
  static void discard(const ImportedAudio& imported);

  // The tracks of the session file under "session_path" join `session`, renamed where their names
  // are taken; their media stays behind. The buses they feed or are fed by come with them when
  // `session` has none of that name, as a track keeps its routing across the import.
  static void importSessionData(SessionDocument& session, const RequestBody& body);

  // The bounce an ExportMix body asks for: type, name, layout, depth, rate, MP3 bit rate, folder,
  // mix sources, range and timing. Start and end times of different types are refused unless
  // `acceptsMixedTimeTypes` (hosts from 2025.6 on accept them).
  static BounceJob exportJob(const SessionDocument& session, const RequestBody& body, bool acceptsMixedTimeTypes);
  // Renders the bounce an ExportMix body asks for from `session` with `renderer` and writes its
  // files, answering once they are written (a real-time bounce takes its time). Each mix source
  // must be an output path ("Output") or a bus ("Bus") the session has, else the request is refused
  // as the workstation refuses it. `beforeRendering` runs once the checks have passed, before the
  // mix is rendered and written. A `stop` request ends the bounce between blocks (a held one too),
  // leaving what was written, and refuses the request.
  static void exportMix(const SessionDocument& session, const RequestBody& body, BounceRenderer& renderer,
                        bool acceptsMixedTimeTypes, const std::function<void()>& beforeRendering = {},
                        std::stop_token stop = {});
};

}  // namespace standin
