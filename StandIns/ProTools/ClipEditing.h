// ClipEditing: Cut and Paste on the Edit selection, the way both of the stand-in's interfaces edit
// clips: what lies inside the timeline selection on the selected tracks goes to the clipboard, one
// clipboard track per selected track, and comes back at the selection's start on the selected
// tracks.
//
// Used by the scripting host's Cut and Paste (SessionCommands); the clipboard it fills is the one
// the host keeps beside the session and the interface's observable state shows.
//
// Pure functions over a SessionDocument; callers serialise access.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "StandIns/ProTools/SessionDocument.h"

namespace standin {

// What one selected track gave to the clipboard: its clips, their starts counted from the
// selection's start at the cut.
struct ClipboardTrack {
  std::string source;  // the track the clips were cut from
  std::string format;  // that track's format token ("TF_Mono", "TF_Stereo")
  std::vector<StandInClip> clips;

  friend bool operator==(const ClipboardTrack&, const ClipboardTrack&) = default;
};

// The clipboard: one entry per track selected at the cut, in session order.
struct Clipboard {
  std::vector<ClipboardTrack> tracks;

  // Whether it holds no clip at all.
  bool empty() const;
  void clear() { tracks.clear(); }

  friend bool operator==(const Clipboard&, const Clipboard&) = default;
};

class ClipEditing {
 public:
  ClipEditing() = delete;

  // Takes out of `session` the parts of clips inside the timeline selection [in, out) on the
  // selected tracks (a clip crossing an edge is split there, its outside parts stay) and returns
  // them, one clipboard track per selected track, empty ones included. Nothing changes, and the
  // result is empty, when the selection is empty, no track is selected or no clip lies inside.
  static Clipboard cut(SessionDocument& session);

  // Why a paste cannot be carried out.
  enum class PasteRefusal { none, emptyClipboard, noTrackSelected, tooFewTracks };

  // Lays `clipboard` at the selection's start: clipboard track i onto the i-th selected track in
  // session order (a clipboard of more tracks than are selected is refused; selected tracks beyond
  // the clipboard's get nothing). Two clipboard tracks onto one selected stereo track fill its two
  // channels: the first plays on channel 1, the second on channel 2. Pasted clips get new ids and
  // are the only clips selected afterwards. A mono target plays every pasted clip whole (channel
  // 0). Changes nothing when it refuses.
  static PasteRefusal paste(SessionDocument& session, const Clipboard& clipboard);
};

}  // namespace standin
