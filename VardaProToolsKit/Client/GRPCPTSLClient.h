// GRPCPTSLClient: the scripting client, the one implementation of PTSLClient. It registers with
// Pro Tools (falling back over request-header formats), learns the host version once, and runs
// every command through one command path that numbers it, writes its body, sends it through the
// shared transport and judges the reply: error payloads, warnings, task status, and one
// re-registration and retry when Pro Tools has forgotten the connection.
//
// Threads: any number of callers may use one client at once. The client's state sits behind a
// mutex held only while it is read or written, never while a request is on the wire, so commands
// from different callers interleave at their waits, each with its own task number. Every waiting
// operation takes a std::stop_token: a stop request cancels the call on the wire at once and the
// operation fails with platform::CancellationError, which passes every layer unchanged.
//
// Lifetime: made with std::make_shared by a composition root and shared by its holders; it holds
// its transport.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Coding/Value.h"
#include "Platform/Concurrency/Sleeper.h"
#include "VardaProToolsKit/Envelope/PTSLCommandError.h"
#include "VardaProToolsKit/Envelope/PTSLHeaderVersion.h"
#include "VardaProToolsKit/Envelope/PTSLRequest.h"
#include "VardaProToolsKit/Messaging/BodyMessage.h"
#include "VardaProToolsKit/Protocols/PTSLClient.h"
#include "VardaProToolsKit/Protocols/PTSLTransport.h"
#include "VardaProToolsKit/Session/PTSLVersion.h"

namespace varda::protools {

class GRPCPTSLClient final : public PTSLClient, public std::enable_shared_from_this<GRPCPTSLClient> {
 public:
  // A predicate over a reply's error entries; when it accepts them the reply is returned in spite
  // of its errors.
  using Tolerance = std::function<bool(const std::vector<PTSLCommandError>&)>;

  // Nothing is sent until the first connect. `host` and `port` only appear in log lines (the
  // transport has its own); `label` names this client in log lines.
  GRPCPTSLClient(std::string host, std::int64_t port, std::shared_ptr<PTSLTransport> transport, std::string label,
                 PTSLHeaderVersion preferredHeaderVersion);
  ~GRPCPTSLClient() override = default;

  GRPCPTSLClient(const GRPCPTSLClient&) = delete;
  GRPCPTSLClient& operator=(const GRPCPTSLClient&) = delete;

  // Registers once for all callers: returns at once when registered and the host version is known;
  // joins a registration (with its host-version detection) already under way; detects the version
  // when a registration stands but its detection was cancelled; otherwise registers, trying the
  // header-version candidates in turn. Fails with the registration's failure (the last candidate's
  // when every candidate was refused); all joined callers see the same failure.
  void connect(const std::string& companyName, const std::string& applicationName,
               std::stop_token stop = {}) override;
  // Changes nothing: the registration and the transport stay.
  void close() override;

  // Session commands.
  void openSession(const std::string& path, std::stop_token stop = {}) override;
  void closeSession(bool saveOnClose, std::stop_token stop = {}) override;
  void createSession(const std::string& name, const std::string& location, PTSLSampleRate sampleRate,
                     PTSLBitDepth bitDepth, const std::optional<PTSLSessionTemplate>& fromTemplate,
                     std::stop_token stop = {}) override;
  std::string sessionName(std::stop_token stop = {}) override;
  SessionInfo sessionInfo(std::stop_token stop = {}) override;
  // GetSessionPath alone; an empty path is none.
  std::optional<std::filesystem::path> sessionFilePath(std::stop_token stop = {}) override;
  std::vector<std::filesystem::path> sessionFileLocations(std::stop_token stop = {}) override;
  std::string exportSessionInfoAsText(std::stop_token stop = {}) override;

  // Track queries and edits.
  std::vector<Track> getTrackList(std::stop_token stop = {}) override;
  std::vector<Track> getSelectedTracks(std::stop_token stop = {}) override;
  std::vector<TrackIsolationState> trackIsolationStates(std::stop_token stop = {}) override;
  std::vector<std::string> createTracks(std::int64_t count, const std::string& name, PTSLTrackFormat format,
                                        PTSLNewTrackType type, PTSLTrackTimebase timebase,
                                        PTSLTrackInsertionPoint insertionPoint,
                                        const std::optional<std::string>& relativeTo,
                                        std::stop_token stop = {}) override;
  void deleteTracks(const std::vector<std::string>& names, std::stop_token stop = {}) override;
  void setTrackSoloState(const std::vector<std::string>& trackNames, bool enabled, std::stop_token stop = {}) override;
  void setTrackMuteState(const std::vector<std::string>& trackNames, bool enabled, std::stop_token stop = {}) override;
  void setTrackOpenState(const std::vector<std::string>& trackNames, bool enabled, std::stop_token stop = {}) override;
  void renameTargetTrack(const std::string& currentName, const std::string& newName,
                         std::stop_token stop = {}) override;
  void renameTargetClip(const std::string& clipName, const std::string& newName, bool renameFile,
                        std::stop_token stop = {}) override;
  std::vector<std::string> trackColorPalette(std::stop_token stop = {}) override;
  void setTrackColor(const std::vector<std::string>& trackNames, std::int64_t colorIndex,
                     std::stop_token stop = {}) override;
  void selectTracksByName(const std::vector<std::string>& trackNames, PTSLSelectionMode mode,
                          std::stop_token stop = {}) override;

  // Timeline selection.
  std::optional<TimelineRange> getTimelineSelection(std::stop_token stop = {}) override;
  std::optional<TimelineRange> timelineSelection(PTSLTimelineLocationType type, std::stop_token stop = {}) override;
  PTSLNotes setTimelineSelection(const std::string& start, const std::string& stop,
                                 std::stop_token stopToken = {}) override;
  PTSLNotes setTimelineSelection(const std::string& start, const std::string& stop, const std::string& marker,
                            PTSLTimelineLocationType type, std::stop_token stopToken = {}) override;
  // True exactly when the host version is known and at least 2025.6.
  bool statesTimelineUnits() const override;

  // Import and export.
  void importSessionData(const std::string& fromSession, PTSLMatchTrackOptions matchOptions,
                         PTSLMainPlaylistOptions playlistOptions, PTSLAudioMediaOptions audioOptions,
                         const TrackDataToImport& trackData, std::stop_token stop = {}) override;
  std::vector<std::string> importAudioAsTrack(const std::vector<std::filesystem::path>& files,
                                              PTSLAudioOperation operation, PTSLMediaDestination destination,
                                              PTSLMediaLocation location,
                                              const std::optional<std::filesystem::path>& destinationPath,
                                              const std::optional<TimelineLocation>& spotLocation,
                                              std::stop_token stop = {}) override;
  PTSLNotes exportMix(const BodyExportMix& body, std::stop_token stop = {}) override;

  // Clips, memory locations and transport.
  std::vector<PTSLClip> clipList(double sampleRate, std::stop_token stop = {}) override;
  std::vector<PTSLMemoryLocation> getMemoryLocations(std::stop_token stop = {}) override;
  void selectAllClipsOnTrack(const std::string& trackName, std::stop_token stop = {}) override;
  void cut(std::stop_token stop = {}) override;
  void paste(std::stop_token stop = {}) override;
  void togglePlayState(std::stop_token stop = {}) override;
  PTSLTransportState transportState(std::stop_token stop = {}) override;

  // Session events: by subscription from 2025.6, by polling the session name before. The stream's
  // producer starts at once on a thread of its own; a read cancelled through its stop token ends the
  // stream as cancel() does, stopping the producer and its streamed PollEvents call.
  std::unique_ptr<ProToolsSessionEventStream> sessionEventStream() override;

  // The detected Pro Tools version; absent while unknown.
  HostVersion hostVersion() const override;
  // Forgets what the client knows of the running Pro Tools: the header version becomes the one
  // preferred for `proToolsVersion`, the registration and host version are dropped.
  void prepareForNewHost(const std::optional<std::string>& proToolsVersion);

  // What the most recent judged command left as non-fatal notes (for tests and diagnostics).
  std::vector<std::string> warningsOfLastCommand() const;
  // The header version in use (changes during registration).
  PTSLHeaderVersion headerVersion() const;

 private:
  // Lets the command path's unit tests run a command with any body and tolerance.
  friend struct GRPCPTSLClientTestAccess;

  // One judged command: the reply and the non-fatal notes of this very command.
  struct CommandOutcome {
    PTSLResponse response;
    std::vector<std::string> warnings;
  };

  // The command path. Increments the task counter, encodes the body (a failure ends the call before
  // anything is sent), sends the request, and judges the reply. Every command of the client goes
  // through here except the streamed event poll.
  template <class Body>
  CommandOutcome perform(PTSLCommand command, const std::optional<Body>& body, const Tolerance& tolerating,
                         bool allowingRecovery, std::stop_token stop) {
    return performEncoding(
        command, [&body] { return encodeBody(body); }, tolerating, allowingRecovery, stop);
  }
  template <BodyMessage Body>
  PTSLResponse perform(PTSLCommand command, const Body& body, std::stop_token stop) {
    return perform(command, std::optional<Body>(body), Tolerance{}, true, stop).response;
  }
  // A command without a body (its body text is empty).
  PTSLResponse perform(PTSLCommand command, std::stop_token stop) {
    return perform(command, std::optional<Empty>(), Tolerance{}, true, stop).response;
  }

  // The reply body read as JSON whose top level is an object or an array. Fails with the JSON
  // reader's own error (platform::DecodingError, never a PTSLError) when the text is not such JSON.
  static platform::Value readReplyBody(const PTSLResponse& response);
  // At most the first `characters` characters of a body, for log lines.
  static std::string bodyExcerpt(std::string_view body, std::size_t characters = 500);

  // The next task number, for the streamed event poll which bypasses the command path.
  std::int64_t takeTaskId();
  std::string sessionId() const;
  const std::string& label() const { return label_; }
  const std::shared_ptr<PTSLTransport>& transport() const { return transport_; }

  struct Handshake;
  class RegisteringScope;

  CommandOutcome performEncoding(PTSLCommand command, const std::function<std::string()>& encode,
                                 const Tolerance& tolerating, bool allowingRecovery, std::stop_token stop);
  // Judges an error payload; returns the outcome when the command passes (or was repeated after a
  // re-registration), throws its failure otherwise.
  std::optional<CommandOutcome> judgeErrorPayload(PTSLCommand command, const std::function<std::string()>& encode,
                                                  const Tolerance& tolerating, bool allowingRecovery,
                                                  std::stop_token stop, const PTSLResponse& response,
                                                  std::vector<std::string>& warnings);
  void registerConnection(const std::string& companyName, const std::string& applicationName, std::stop_token stop);
  // Learns the host version once per client; a detection cancelled by its caller is left to the
  // next connect.
  void detectHostVersion(const PTSLResponse& registerResponse, std::stop_token stop);
  // The handshake of a connect that finds the client registered but the host version not yet
  // detected (the connect that registered was cancelled during the detection).
  void redetectHostVersion(std::stop_token stop);

  const std::string host_;
  const std::int64_t port_;
  const std::shared_ptr<PTSLTransport> transport_;
  const std::string label_;

  mutable std::mutex mutex_;
  std::string sessionId_;
  std::int64_t taskCounter_ = 0;
  PTSLHeaderVersion headerVersion_;
  std::shared_ptr<Handshake> handshake_;
  std::optional<std::string> registeredCompanyName_;
  std::optional<std::string> registeredApplicationName_;
  bool registering_ = false;
  HostVersion hostVersion_;
  bool hostVersionProbed_ = false;

  // Set once the host refused a selection write without roll fields; roll fields are then always
  // sent. Guarded by mutex_.
  bool hostWantsTimelineRolls_ = false;
  std::vector<std::string> warningsOfLastCommand_;

  // --- Helpers of the session and track operations (defined beside them).

  // Sends `command` without a body and returns the text under `key` of the reply's top-level
  // object (the empty text included). Fails with commandFailed "PTSL <command> response missing
  // '<key>'" when the key is absent or holds anything but a text; with the JSON reader's own error
  // when the body is not JSON; with the command's own failure otherwise.
  std::string stringField(PTSLCommand command, std::string_view key, std::stop_token stop);
  // The open session's path as GetSessionPath reports it under "session_path" → "path". Fails with
  // commandFailed "PTSL GetSessionPath response missing 'session_path.path'" when that text is not
  // there, and as stringField does otherwise.
  std::string sessionPath(std::stop_token stop);
  // The open session's name, or nothing when Pro Tools answers that no session is open. Every
  // other failure (a reply that is not JSON, cancellation included) passes unchanged. The legacy
  // event poll reads the session through this.
  std::optional<std::string> legacySessionName(std::stop_token stop);

  // One GetTrackList reply: its entries in reply order and the body text they came from.
  struct TrackListReply {
    std::vector<platform::Dictionary> entries;
    std::string bodyJSON;
  };
  // Sends GetTrackList for all tracks or only the selected ones, in the filter spelling of the
  // host version as it stands now, and returns the entries of "track_list". Fails with the JSON
  // reader's own error for a body that is not JSON (nothing logged); when "track_list" is not an
  // array of objects, logs "PTSL <logLabel>: no 'track_list' in body: <excerpt>" at error level and
  // fails with commandFailed "PTSL GetTrackList response missing 'track_list'".
  TrackListReply fetchTrackList(bool selectedOnly, std::string_view logLabel, std::stop_token stop);

  // --- Helpers of the timeline, import/export, event and clip operations (defined beside them).

 public:
  // The sleeper on which the session event stream's legacy poll waits its 2 seconds between two
  // reads of the session name: the steady clock unless set (tests hand in a VirtualClock). Streams
  // take it when they start; a null sleeper restores the steady clock.
  void setSleeperForEvents(std::shared_ptr<platform::Sleeper> sleeper);

 private:
  // The selection as GetTimelineSelection reports it, with its pre/post-roll; lives inside one
  // selection write.
  struct TimelineRecord;
  // The session event stream handed to callers; its worker runs produceSessionEvents and holds the
  // client through a weak reference from shared_from_this, which is why sessionEventStream needs a
  // client made with std::make_shared (any other throws std::bad_weak_ptr).
  class SessionEventFeed;

  // GetTimelineSelection in `unit`, read into a record: nothing when the reply is not an object or
  // lacks a start or a stop. Fails with the command's failure or the JSON reader's error.
  std::optional<TimelineRecord> timelineRecord(PTSLTimelineLocationType unit, std::stop_token stop);
  // GetTimelineSelection in `unit`, start and stop trimmed; absent when either is empty, and when
  // they are equal unless `keepingEmptyRange`. `logTag` (the unit's token, or empty for none) goes
  // into the "unreadable body" log line.
  std::optional<TimelineRange> readTimelineRange(PTSLTimelineLocationType unit, bool keepingEmptyRange,
                                                 std::string_view logTag, std::stop_token stop);
  // The selection write keeping Pro Tools' pre/post-roll lengths where the host allows it; the notes
  // say when the host reset them. Fails only when the selection itself could not be written.
  PTSLNotes writeTimelineSelection(const std::string& start, const std::string& stop, const std::string& marker,
                                   std::optional<PTSLTimelineLocationType> unit, std::stop_token stopToken);
  // The direct write of hosts from 2025.10: true when it was sent and accepted; false when the
  // client must send roll fields (it may just have learnt so from a refusal).
  bool writeTimelineSelectionDirectly(const std::string& start, const std::string& stop, const std::string& marker,
                                      std::optional<PTSLTimelineLocationType> unit, std::stop_token stopToken);
  // The write with roll fields: measure, write with zero-length rolls, restore the lengths.
  PTSLNotes writeTimelineSelectionWithRolls(const std::string& start, const std::string& stop,
                                            const std::string& marker, std::optional<PTSLTimelineLocationType> unit,
                                            std::stop_token stopToken);
  // Moves the roll edges of the selection just written out again by the measured lengths. Only
  // logs its failures; true when the lengths are back.
  bool restoreTimelineRolls(std::int64_t preRollLength, std::int64_t postRollLength, bool preRollEnabled,
                            bool postRollEnabled, std::stop_token stopToken);

  // The session event stream's producer, on the stream's worker thread.
  void produceSessionEvents(SessionEventFeed& feed, std::stop_token stop);
  void streamSubscribedSessionEvents(SessionEventFeed& feed, std::stop_token stop);
  void pollLegacySessionEvents(SessionEventFeed& feed, platform::Sleeper& sleeper, std::stop_token stop);
  std::shared_ptr<platform::Sleeper> sleeperForEvents() const;

  // Guarded by mutex_; null means the steady clock.
  std::shared_ptr<platform::Sleeper> eventSleeper_;
};

}  // namespace varda::protools
