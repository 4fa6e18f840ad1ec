// ProToolsSoloSources: which tracks of the open session must sound for a print.
//
// A print names its sources: tracks, folders, or an output or bus it captures. To bounce or
// audition it, every track that has to sound must be known: the source tracks, the members of
// source folders (at any depth), and everything that feeds a source auxiliary or folder through a
// bus, transitively. The walk reads two things of the session: its tracks (scripting interface)
// and each track's input and output as the Edit window shows them (route discovery).
//
// - soloSources: the helper's export run solos these for the prints it bounces.
// - soloPath: the other way round: the aux inputs and folders a soloed track's sound passes through
//   on its way to the print's mix source, which must be soloed with it or nothing is heard.
// - previewIsolation: what the panel's print preview solos, or mutes, to audition a print.
// - heardTracks: the sound-producing tracks a print makes audible (prints table, preview clips).
//
// All graph matching is by key: a name lower-cased (full, locale-independent mapping), so names
// that differ only in letter case are one node. Tracks of the kinds audio, instrument and MIDI make
// sound themselves, and the walk never continues past them. Every result name is spelled as the
// session spells it and lists follow session order (except the muted names of a mute print's
// preview, which are the print's own). Master and inactive tracks never appear in a result.
//
// Pure functions without state: none fails, any thread may call them, bus cycles end.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2Shared/Models/Export/Print.h"
#include "Orvin2Shared/Models/Routes/DAWRouteDiscovery.h"
#include "VardaProToolsKit/Models/Track.h"

namespace orvin2 {

class ProToolsSoloSources final {
 public:
  ProToolsSoloSources() = delete;

  // The route every print reaches without capturing a bus.
  static constexpr std::string_view kMainOutput = "Out 1-2";

  // Whether a track of `type` makes sound of its own (audio, instrument and MIDI tracks), rather
  // than passing on what reaches it (aux inputs, folders, masters, VCAs).
  static bool makesSoundItself(varda::protools::TrackType type);

  struct SoloSet {
    // The tracks to solo, in session order, spelled as the session spells them.
    std::vector<std::string> names;
    // How many of them make sound themselves (audio, instrument, MIDI).
    std::size_t sourceCount = 0;

    friend bool operator==(const SoloSet&, const SoloSet&) = default;
  };

  struct Isolation {
    // The names to solo (useSolo) or to mute (otherwise).
    std::vector<std::string> names;
    bool useSolo = false;

    friend bool operator==(const Isolation&, const Isolation&) = default;
  };

  // The tracks that must be soloed so that exactly `sources` (track or folder names, any letter
  // case) are heard: the sources, the members of source folders, and the feeders of every reached
  // track's input bus, transitively; then in session order, without master and inactive tracks.
  // A source that is no track but has an I/O entry is still expanded; one that is neither gives
  // nothing.
  static SoloSet soloSources(const std::vector<std::string>& sources,
                             const std::vector<varda::protools::Track>& tracks, const TrackIOByName& io);

  struct SoloPath {
    // A start row whose way reaches none of the mix sources, and the bus (or output) where it ends.
    struct DeadEnd {
      std::string track;
      std::string bus;
      friend bool operator==(const DeadEnd&, const DeadEnd&) = default;
    };
    // The rows to solo beside the start rows, in session order, spelled as the session spells them:
    // every aux input and routing folder whose input takes a start row's output (and so on from
    // theirs), and every folder the start rows and those rows sit in.
    std::vector<std::string> names;
    // In the order of the start rows; a row without a known output is never one.
    std::vector<DeadEnd> deadEnds;

    friend bool operator==(const SoloPath&, const SoloPath&) = default;
  };

  // The way up from `rows` (track names, any letter case) to `mixSources` (the print's outputs or
  // buses): from a row's output to the aux inputs and routing folders whose input it feeds, and from a
  // row to the folder it sits in, until an output reaches a mix source. Names and buses match as in
  // soloSources. Start rows, master and inactive tracks are never among the names; bus cycles end.
  static SoloPath soloPath(const std::vector<std::string>& rows, const std::vector<varda::protools::Track>& tracks,
                           const TrackIOByName& io, const std::vector<std::string>& mixSources);

  // How the panel's preview auditions `print`: a mute print naming tracks mutes exactly those
  // names; otherwise the tracks its named sources reach (intersected with the feeders of its
  // captured bus, when it captures one) are soloed. A print with neither tracks nor a captured
  // bus gives an empty list with useSolo false.
  static Isolation previewIsolation(const Print& print, const std::vector<varda::protools::Track>& tracks,
                                    const TrackIOByName& io);

  // The sound-producing, active tracks `print` makes audible, in session order: for a solo print
  // naming tracks, what they reach; otherwise what feeds its captured bus (or every track when it
  // captures none), less what a mute print's named tracks reach.
  static std::vector<varda::protools::Track> heardTracks(const Print& print,
                                                         const std::vector<varda::protools::Track>& tracks,
                                                         const TrackIOByName& io);

  // The bus `print` captures: the scrubbed name of its route output (else of its inherited
  // source); nothing when it has neither, when that names the main output exactly, or when the
  // scrubbed name is empty (no route to capture).
  static std::optional<std::string> capturedBus(const Print& print);

  // The track names of `io` (as the map spells them) whose output resolves against `bus` under
  // ProToolsNameMatching::resolvedMixSourceName.
  static std::vector<std::string> feeders(const std::string& bus, const TrackIOByName& io);
};

}  // namespace orvin2
