// ProToolsTimelineBoundsReader: where the open session starts and ends, read over the scripting
// interface for the export run.
//
// It registers the client (a registered client takes it as a no-op), asks for the session
// information as text, parses the track listing into the arrangement and lets
// SessionTimelineBounds::resolve take the start (the start timecode header) and the end (the end
// header, else the last clip's end in minutes and seconds) from them. Beside the bounds it gives
// the session clock of the same text (sample rate, start timecode, timecode rate), with which the
// run brings a range's two ends into one notation (TimelineNotation). The client is closed once
// registration succeeded, on every way out; closing leaves a registered client usable.
//
// Blocks the calling thread while the client works; holds no state between calls.
#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/TimelineNotation.h"
#include "Orvin2PanelDaemon/Models/Export/SessionTimelineBounds.h"
#include "VardaProToolsKit/Models/SessionTrackImport.h"
#include "VardaProToolsKit/Protocols/PTSLClient.h"

namespace orvin2 {

struct SessionTimelineReading {
  SessionTimelineBounds bounds;
  // Absent when the text does not give a sample rate and a start timecode.
  std::optional<SessionClock> clock;
  // The tracks' clips as the text lists them (their positions and lengths, not their files' offsets).
  std::vector<varda::protools::SessionTrackImport> arrangement;
};

class ProToolsTimelineBoundsReader {
 public:
  static constexpr const char* kCompanyName = "Varda!";
  static constexpr const char* kApplicationName = "Orvin";

  // `audioFolder` only shapes the parsed clips' file paths, which the bounds do not use.
  explicit ProToolsTimelineBoundsReader(varda::protools::PTSLClient& client,
                                        std::filesystem::path audioFolder = std::filesystem::path("/"))
      : client_(client), audioFolder_(std::move(audioFolder)) {}

  // Fails with the client's error (registration: no close; the text request: after the close), or
  // with SessionTimelineBoundsError. Logs "session bounds: start '…' end '…'" on success.
  SessionTimelineReading read(std::stop_token stop) const;
  SessionTimelineBounds sessionTimelineBounds(std::stop_token stop) const { return read(stop).bounds; }

 private:
  varda::protools::PTSLClient& client_;
  std::filesystem::path audioFolder_;
};

}  // namespace orvin2
