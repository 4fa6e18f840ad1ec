// PTSLClient: the one interface through which every part of the system talks to Pro Tools over its
// scripting interface. Holders keep a shared reference to an implementation they never name; the
// composition roots build the one implementation (GRPCPTSLClient) and decide which holder gets
// which client.
//
// Calling order: connect before the first command (commands do not register by themselves);
// connect again at any time costs nothing once registered; close changes nothing. Every operation
// that waits takes a std::stop_token: a stop request cancels the call on the wire at once and the
// operation fails with platform::CancellationError. Other failures are PTSLError values, except
// where an operation says a reply that is not JSON fails with the JSON reader's own error.
//
// Version gates: the host version learnt at registration decides; an unknown version counts as
// older than every gate. Operations refused for an older host fail before anything is sent.
//
// Implementations are safe to call from any number of threads at once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "VardaProToolsKit/Messaging/Export/BodyExportMix.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLBitDepth.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLSampleRate.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLTimelineLocationType.h"
#include "VardaProToolsKit/Messaging/Import/Enums/PTSLAudioMediaOptions.h"
#include "VardaProToolsKit/Messaging/Import/Enums/PTSLAudioOperation.h"
#include "VardaProToolsKit/Messaging/Import/Enums/PTSLMainPlaylistOptions.h"
#include "VardaProToolsKit/Messaging/Import/Enums/PTSLMatchTrackOptions.h"
#include "VardaProToolsKit/Messaging/Import/Enums/PTSLMediaDestination.h"
#include "VardaProToolsKit/Messaging/Import/Enums/PTSLMediaLocation.h"
#include "VardaProToolsKit/Messaging/Import/TimelineLocation.h"
#include "VardaProToolsKit/Messaging/Import/TrackDataToImport.h"
#include "VardaProToolsKit/Messaging/Track/Enums/PTSLNewTrackType.h"
#include "VardaProToolsKit/Messaging/Track/Enums/PTSLSelectionMode.h"
#include "VardaProToolsKit/Messaging/Track/Enums/PTSLTrackFormat.h"
#include "VardaProToolsKit/Messaging/Track/Enums/PTSLTrackInsertionPoint.h"
#include "VardaProToolsKit/Messaging/Track/Enums/PTSLTrackTimebase.h"
#include "VardaProToolsKit/Models/PTSLClip.h"
#include "VardaProToolsKit/Models/PTSLMemoryLocation.h"
#include "VardaProToolsKit/Models/PTSLSessionTemplate.h"
#include "VardaProToolsKit/Models/PTSLTransportState.h"
#include "VardaProToolsKit/Models/ProToolsSessionEvent.h"
#include "VardaProToolsKit/Models/SessionInfo.h"
#include "VardaProToolsKit/Models/Track.h"
#include "VardaProToolsKit/Models/TrackIsolationState.h"
#include "VardaProToolsKit/Session/PTSLVocabulary.h"

namespace varda::protools {

// A timeline selection as texts in the unit it was asked in.
struct TimelineRange {
  std::string start;
  std::string stop;
  friend bool operator==(const TimelineRange&, const TimelineRange&) = default;
};

// Sentences for the user about an operation that did its work but left something the user should
// know of (a setting Pro Tools reset, a selection left in place); empty when there is nothing to
// say. Callers pass them on to the outcome of their job.
using PTSLNotes = std::vector<std::string>;

// The session events of one subscription, read in order by one reader.
class ProToolsSessionEventStream {
 public:
  virtual ~ProToolsSessionEventStream() = default;
  // Waits for the next event. Nothing when the stream finished normally; fails with the error that
  // ended it, and with platform::CancellationError as soon as `stop` is requested.
  virtual std::optional<ProToolsSessionEvent> next(std::stop_token stop) = 0;
  // Stops listening: the subscription's work ends and a waiting or later next() returns nothing.
  // Safe from any thread, more than once.
  virtual void cancel() = 0;
};

class PTSLClient {
 public:
  virtual ~PTSLClient() = default;

  virtual void connect(const std::string& companyName, const std::string& applicationName,
                       std::stop_token stop = {}) = 0;
  virtual void close() = 0;
  // The version of the Pro Tools this client has registered with; absent while unknown (before
  // registration, or when the host reported nothing usable), which counts as older than every gate.
  virtual HostVersion hostVersion() const = 0;

  virtual void openSession(const std::string& path, std::stop_token stop = {}) = 0;
  virtual void closeSession(bool saveOnClose, std::stop_token stop = {}) = 0;
  virtual void createSession(const std::string& name, const std::string& location, PTSLSampleRate sampleRate,
                             PTSLBitDepth bitDepth, const std::optional<PTSLSessionTemplate>& fromTemplate,
                             std::stop_token stop = {}) = 0;
  virtual std::string sessionName(std::stop_token stop = {}) = 0;
  virtual SessionInfo sessionInfo(std::stop_token stop = {}) = 0;
  // The open session's file path in one query, for a check that the session is still the one a job
  // planned on; none when Pro Tools reports no path. This default reads the whole sessionInfo().
  virtual std::optional<std::filesystem::path> sessionFilePath(std::stop_token stop = {}) {
    return sessionInfo(stop).path;
  }

  virtual std::vector<Track> getTrackList(std::stop_token stop = {}) = 0;
  // The selected tracks, a selected folder standing for its selected members.
  virtual std::vector<Track> getSelectedTracks(std::stop_token stop = {}) = 0;
  // Absent for no selection or a zero-length one.
  virtual std::optional<TimelineRange> getTimelineSelection(std::stop_token stop = {}) = 0;
  // The created tracks' names.
  virtual std::vector<std::string> createTracks(std::int64_t count, const std::string& name, PTSLTrackFormat format,
                                                PTSLNewTrackType type, PTSLTrackTimebase timebase,
                                                PTSLTrackInsertionPoint insertionPoint,
                                                const std::optional<std::string>& relativeTo,
                                                std::stop_token stop = {}) = 0;
  // From 2025.10 only.
  virtual void deleteTracks(const std::vector<std::string>& names, std::stop_token stop = {}) = 0;
  virtual void importSessionData(const std::string& fromSession, PTSLMatchTrackOptions matchOptions,
                                 PTSLMainPlaylistOptions playlistOptions, PTSLAudioMediaOptions audioOptions,
                                 const TrackDataToImport& trackData, std::stop_token stop = {}) = 0;
  virtual std::vector<std::filesystem::path> sessionFileLocations(std::stop_token stop = {}) = 0;
  virtual std::string exportSessionInfoAsText(std::stop_token stop = {}) = 0;
  // Empty on hosts before 2025.6 (nothing is sent).
  virtual std::vector<PTSLClip> clipList(double sampleRate, std::stop_token stop = {}) = 0;
  virtual std::vector<PTSLMemoryLocation> getMemoryLocations(std::stop_token stop = {}) = 0;
  virtual void selectAllClipsOnTrack(const std::string& trackName, std::stop_token stop = {}) = 0;
  virtual void cut(std::stop_token stop = {}) = 0;
  virtual void paste(std::stop_token stop = {}) = 0;
  // Pro Tools' non-fatal notes about this import, in its order.
  virtual std::vector<std::string> importAudioAsTrack(const std::vector<std::filesystem::path>& files,
                                                      PTSLAudioOperation operation, PTSLMediaDestination destination,
                                                      PTSLMediaLocation location,
                                                      const std::optional<std::filesystem::path>& destinationPath,
                                                      const std::optional<TimelineLocation>& spotLocation,
                                                      std::stop_token stop = {}) = 0;
  // On hosts before 2025.6 the selection is set to the bounce range first and stays so afterwards,
  // which the notes say.
  virtual PTSLNotes exportMix(const BodyExportMix& body, std::stop_token stop = {}) = 0;
  // Both writes keep Pro Tools' pre- and post-roll lengths where the host allows it; where it does
  // not (before 2025.6 the host resets them to zero), the notes say so.
  virtual PTSLNotes setTimelineSelection(const std::string& start, const std::string& stop,
                                    std::stop_token stopToken = {}) = 0;
  virtual std::optional<TimelineRange> timelineSelection(PTSLTimelineLocationType type,
                                                         std::stop_token stop = {}) = 0;
  virtual PTSLNotes setTimelineSelection(const std::string& start, const std::string& stop, const std::string& marker,
                                    PTSLTimelineLocationType type, std::stop_token stopToken = {}) = 0;
  // Whether selections are reported with their time units; true unless an implementation knows
  // better.
  virtual bool statesTimelineUnits() const { return true; }
  virtual void setTrackSoloState(const std::vector<std::string>& trackNames, bool enabled,
                                 std::stop_token stop = {}) = 0;
  virtual void setTrackMuteState(const std::vector<std::string>& trackNames, bool enabled,
                                 std::stop_token stop = {}) = 0;
  virtual std::vector<TrackIsolationState> trackIsolationStates(std::stop_token stop = {}) = 0;
  virtual void togglePlayState(std::stop_token stop = {}) = 0;
  virtual PTSLTransportState transportState(std::stop_token stop = {}) = 0;
  virtual void renameTargetTrack(const std::string& currentName, const std::string& newName,
                                 std::stop_token stop = {}) = 0;
  virtual void renameTargetClip(const std::string& clipName, const std::string& newName, bool renameFile,
                                std::stop_token stop = {}) = 0;
  // From 2025.10 only.
  virtual std::vector<std::string> trackColorPalette(std::stop_token stop = {}) = 0;
  // From 2025.10 only.
  virtual void setTrackColor(const std::vector<std::string>& trackNames, std::int64_t colorIndex,
                             std::stop_token stop = {}) = 0;
  virtual void selectTracksByName(const std::vector<std::string>& trackNames, PTSLSelectionMode mode,
                                  std::stop_token stop = {}) = 0;
  virtual void setTrackOpenState(const std::vector<std::string>& trackNames, bool enabled,
                                 std::stop_token stop = {}) = 0;
  // Returns at once; registers on its own.
  virtual std::unique_ptr<ProToolsSessionEventStream> sessionEventStream() = 0;
};

}  // namespace varda::protools
