// FakePTSLClient: a scripting client that answers each operation from the test, for the tests of
// whatever sits above the client (the session-info repository, the session watcher, ...). It
// records every call in order, can hold a call until the test lets it go, and behaves like the
// real client where its contract says so: a held call ends with platform::CancellationError once
// its stop token fires, every call made with a stopped token fails so before answering, and
// clipList() answers an empty list without asking on hosts before 2025.6 (or of unknown version).
//
// Unscripted: connect, close, openSession and createSession succeed; any other operation fails
// with PTSLError::commandFailed("FakePTSLClient: <operation> is not scripted"). closeSession,
// getTrackList and setTrackOpenState record their arguments ("closeSession save",
// "setTrackOpenState Drums|Bass open") and fail so until a handler is set.
//
// Thread-safe: handlers may be set and calls made from any thread; handlers run without the fake's
// lock held, so they may block or call the fake back.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Coding/RawValueEnumeration.h"
#include "Platform/Concurrency/CancellableWait.h"
#include "VardaProToolsKit/Errors/PTSLError.h"
#include "VardaProToolsKit/Protocols/PTSLClient.h"
#include "VardaProToolsKit/Session/PTSLVersion.h"

namespace testsupport {

class FakePTSLClient : public varda::protools::PTSLClient {
 public:
  using Path = std::filesystem::path;
  using PTSLClip = varda::protools::PTSLClip;
  using PTSLError = varda::protools::PTSLError;
  using PTSLVersion = varda::protools::PTSLVersion;
  using SessionInfo = varda::protools::SessionInfo;

  // What createSession() was asked, for onCreateSession handlers.
  struct CreateSessionCall {
    std::string name;
    std::string location;
    varda::protools::PTSLSampleRate sampleRate;
    varda::protools::PTSLBitDepth bitDepth;
    std::optional<varda::protools::PTSLSessionTemplate> fromTemplate;
  };

  // Handlers answer their operation from the next call on; a handler fails a call by throwing.
  void onConnect(std::function<void()> handler) { set(connect_, std::move(handler)); }
  void onSessionInfo(std::function<SessionInfo()> handler) { set(sessionInfo_, std::move(handler)); }
  void onSessionName(std::function<std::string()> handler) { set(sessionName_, std::move(handler)); }
  void onOpenSession(std::function<void(const std::string&)> handler) { set(openSession_, std::move(handler)); }
  void onCreateSession(std::function<void(const CreateSessionCall&)> handler) {
    set(createSession_, std::move(handler));
  }
  void onCloseSession(std::function<void(bool)> handler) { set(closeSession_, std::move(handler)); }
  void onGetTrackList(std::function<std::vector<varda::protools::Track>()> handler) {
    set(trackList_, std::move(handler));
  }
  void onSetTrackOpenState(std::function<void(const std::vector<std::string>&, bool)> handler) {
    set(trackOpenState_, std::move(handler));
  }
  void onSessionFileLocations(std::function<std::vector<Path>()> handler) {
    set(sessionFileLocations_, std::move(handler));
  }
  void onExportSessionInfoAsText(std::function<std::string()> handler) { set(exportText_, std::move(handler)); }
  void onClipList(std::function<std::vector<PTSLClip>(double)> handler) { set(clipList_, std::move(handler)); }
  void onSessionEventStream(std::function<std::unique_ptr<varda::protools::ProToolsSessionEventStream>()> handler) {
    set(eventStream_, std::move(handler));
  }

  // The host version the fake reports (2025.10.0 until set); absent is an unknown host.
  void setHostVersion(std::optional<PTSLVersion> version) {
    std::lock_guard lock(mutex_);
    hostVersion_ = version;
  }

  // Every call so far, oldest first: the operation's name, then its arguments after a space
  // ("connect Varda!/Orvin 2", "sessionInfo", "openSession /s/Song.ptx", "clipList 48000",
  // "createSession Song|/s|SR_48000|Bit24|-", "close").
  std::vector<std::string> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  // How many calls of `operation` (the name alone) were made.
  std::size_t callCount(const std::string& operation) const {
    std::lock_guard lock(mutex_);
    return countLocked(operation);
  }
  // Blocks until at least `count` calls of `operation` were made (a held call counts once it is
  // waiting).
  void waitForCalls(const std::string& operation, std::size_t count = 1) const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return countLocked(operation) >= count; });
  }

  // The next call of `operation` waits, after being recorded, until releaseHeld() or until its
  // stop token fires (then it fails with CancellationError). Holds add up.
  void holdNext(const std::string& operation) {
    std::lock_guard lock(mutex_);
    holds_[operation] += 1;
  }
  // Lets every call that is waiting now go on.
  void releaseHeld() {
    {
      std::lock_guard lock(mutex_);
      releases_ += 1;
    }
    changed_.notify_all();
  }

  // --- PTSLClient ---

  void connect(const std::string& companyName, const std::string& applicationName, std::stop_token stop) override {
    if (const auto handler = enter("connect", companyName + "/" + applicationName, stop, connect_)) handler();
  }
  void close() override { enter("close", "", {}, noHandler_); }
  // Answers what setHostVersion set, without recording a call.
  varda::protools::HostVersion hostVersion() const override {
    std::lock_guard lock(mutex_);
    return hostVersion_;
  }

  void openSession(const std::string& path, std::stop_token stop) override {
    if (const auto handler = enter("openSession", path, stop, openSession_)) handler(path);
  }
  void createSession(const std::string& name, const std::string& location, varda::protools::PTSLSampleRate sampleRate,
                     varda::protools::PTSLBitDepth bitDepth,
                     const std::optional<varda::protools::PTSLSessionTemplate>& fromTemplate,
                     std::stop_token stop) override {
    const std::string templateText = fromTemplate ? fromTemplate->group + "/" + fromTemplate->name : "-";
    const std::string detail = name + "|" + location + "|" + std::string(platform::rawValue(sampleRate)) + "|" +
                               std::string(platform::rawValue(bitDepth)) + "|" + templateText;
    if (const auto handler = enter("createSession", detail, stop, createSession_)) {
      handler(CreateSessionCall{name, location, sampleRate, bitDepth, fromTemplate});
    }
  }
  std::string sessionName(std::stop_token stop) override {
    return scripted("sessionName", "", stop, sessionName_)();
  }
  SessionInfo sessionInfo(std::stop_token stop) override { return scripted("sessionInfo", "", stop, sessionInfo_)(); }
  std::vector<Path> sessionFileLocations(std::stop_token stop) override {
    return scripted("sessionFileLocations", "", stop, sessionFileLocations_)();
  }
  std::string exportSessionInfoAsText(std::stop_token stop) override {
    return scripted("exportSessionInfoAsText", "", stop, exportText_)();
  }
  std::vector<PTSLClip> clipList(double sampleRate, std::stop_token stop) override {
    const auto handler = enter("clipList", std::to_string(static_cast<std::int64_t>(sampleRate)), stop, clipList_);
    {
      std::lock_guard lock(mutex_);
      if (!hostVersion_ || *hostVersion_ < PTSLVersion{2025, 6, 0}) return {};
    }
    if (!handler) throw unscriptedError("clipList");
    return handler(sampleRate);
  }
  std::unique_ptr<varda::protools::ProToolsSessionEventStream> sessionEventStream() override {
    return scripted("sessionEventStream", "", {}, eventStream_)();
  }

  void closeSession(bool saveOnClose, std::stop_token stop) override {
    scripted("closeSession", saveOnClose ? "save" : "discard", stop, closeSession_)(saveOnClose);
  }
  std::vector<varda::protools::Track> getTrackList(std::stop_token stop) override {
    return scripted("getTrackList", "", stop, trackList_)();
  }
  std::vector<varda::protools::Track> getSelectedTracks(std::stop_token stop) override {
    unscripted("getSelectedTracks", stop);
  }
  std::optional<varda::protools::TimelineRange> getTimelineSelection(std::stop_token stop) override {
    unscripted("getTimelineSelection", stop);
  }
  std::vector<std::string> createTracks(std::int64_t, const std::string&, varda::protools::PTSLTrackFormat,
                                        varda::protools::PTSLNewTrackType, varda::protools::PTSLTrackTimebase,
                                        varda::protools::PTSLTrackInsertionPoint, const std::optional<std::string>&,
                                        std::stop_token stop) override {
    unscripted("createTracks", stop);
  }
  void deleteTracks(const std::vector<std::string>&, std::stop_token stop) override { unscripted("deleteTracks", stop); }
  void importSessionData(const std::string&, varda::protools::PTSLMatchTrackOptions,
                         varda::protools::PTSLMainPlaylistOptions, varda::protools::PTSLAudioMediaOptions,
                         const varda::protools::TrackDataToImport&, std::stop_token stop) override {
    unscripted("importSessionData", stop);
  }
  std::vector<varda::protools::PTSLMemoryLocation> getMemoryLocations(std::stop_token stop) override {
    unscripted("getMemoryLocations", stop);
  }
  void selectAllClipsOnTrack(const std::string&, std::stop_token stop) override {
    unscripted("selectAllClipsOnTrack", stop);
  }
  void cut(std::stop_token stop) override { unscripted("cut", stop); }
  void paste(std::stop_token stop) override { unscripted("paste", stop); }
  std::vector<std::string> importAudioAsTrack(const std::vector<Path>&, varda::protools::PTSLAudioOperation,
                                              varda::protools::PTSLMediaDestination,
                                              varda::protools::PTSLMediaLocation, const std::optional<Path>&,
                                              const std::optional<varda::protools::TimelineLocation>&,
                                              std::stop_token stop) override {
    unscripted("importAudioAsTrack", stop);
  }
  varda::protools::PTSLNotes exportMix(const varda::protools::BodyExportMix&, std::stop_token stop) override {
    unscripted("exportMix", stop);
  }
  varda::protools::PTSLNotes setTimelineSelection(const std::string&, const std::string&,
                                                  std::stop_token stop) override {
    unscripted("setTimelineSelection", stop);
  }
  std::optional<varda::protools::TimelineRange> timelineSelection(varda::protools::PTSLTimelineLocationType,
                                                                  std::stop_token stop) override {
    unscripted("timelineSelection", stop);
  }
  varda::protools::PTSLNotes setTimelineSelection(const std::string&, const std::string&, const std::string&,
                                                  varda::protools::PTSLTimelineLocationType,
                                                  std::stop_token stop) override {
    unscripted("setTimelineSelection", stop);
  }
  void setTrackSoloState(const std::vector<std::string>&, bool, std::stop_token stop) override {
    unscripted("setTrackSoloState", stop);
  }
  void setTrackMuteState(const std::vector<std::string>&, bool, std::stop_token stop) override {
    unscripted("setTrackMuteState", stop);
  }
  std::vector<varda::protools::TrackIsolationState> trackIsolationStates(std::stop_token stop) override {
    unscripted("trackIsolationStates", stop);
  }
  void togglePlayState(std::stop_token stop) override { unscripted("togglePlayState", stop); }
  varda::protools::PTSLTransportState transportState(std::stop_token stop) override {
    unscripted("transportState", stop);
  }
  void renameTargetTrack(const std::string&, const std::string&, std::stop_token stop) override {
    unscripted("renameTargetTrack", stop);
  }
  void renameTargetClip(const std::string&, const std::string&, bool, std::stop_token stop) override {
    unscripted("renameTargetClip", stop);
  }
  std::vector<std::string> trackColorPalette(std::stop_token stop) override { unscripted("trackColorPalette", stop); }
  void setTrackColor(const std::vector<std::string>&, std::int64_t, std::stop_token stop) override {
    unscripted("setTrackColor", stop);
  }
  void selectTracksByName(const std::vector<std::string>&, varda::protools::PTSLSelectionMode,
                          std::stop_token stop) override {
    unscripted("selectTracksByName", stop);
  }
  void setTrackOpenState(const std::vector<std::string>& trackNames, bool enabled, std::stop_token stop) override {
    std::string detail;
    for (const auto& name : trackNames) detail += (detail.empty() ? "" : "|") + name;
    scripted("setTrackOpenState", detail + (enabled ? " open" : " closed"), stop, trackOpenState_)(trackNames, enabled);
  }

 private:
  template <class Handler>
  void set(Handler& slot, Handler handler) {
    std::lock_guard lock(mutex_);
    slot = std::move(handler);
  }

  std::size_t countLocked(const std::string& operation) const {
    std::size_t count = 0;
    for (const auto& call : calls_) {
      if (call == operation || call.rfind(operation + " ", 0) == 0) ++count;
    }
    return count;
  }

  static PTSLError unscriptedError(const std::string& operation) {
    return PTSLError::commandFailed("FakePTSLClient: " + operation + " is not scripted");
  }

  // Records the call, waits while it is held, fails if stop was requested, and hands back a copy of
  // the operation's handler (empty when none is set).
  template <class Handler>
  Handler enter(const std::string& operation, const std::string& detail, std::stop_token stop, const Handler& slot) {
    std::unique_lock lock(mutex_);
    calls_.push_back(detail.empty() ? operation : operation + " " + detail);
    changed_.notify_all();
    if (auto hold = holds_.find(operation); hold != holds_.end() && hold->second > 0) {
      hold->second -= 1;
      const std::uint64_t entered = releases_;
      platform::waitCancellable(lock, changed_, stop, [&] { return releases_ > entered; });
    }
    platform::checkCancellation(stop);
    return slot;
  }

  // enter(), and a handler is required.
  template <class Handler>
  Handler scripted(const std::string& operation, const std::string& detail, std::stop_token stop, const Handler& slot) {
    auto handler = enter(operation, detail, stop, slot);
    if (!handler) throw unscriptedError(operation);
    return handler;
  }

  [[noreturn]] void unscripted(const std::string& operation, std::stop_token stop) {
    enter(operation, "", stop, noHandler_);
    throw unscriptedError(operation);
  }

  mutable std::mutex mutex_;
  mutable std::condition_variable_any changed_;
  std::vector<std::string> calls_;
  std::map<std::string, int> holds_;
  std::uint64_t releases_ = 0;
  std::optional<PTSLVersion> hostVersion_ = PTSLVersion::current;

  std::function<void()> noHandler_;
  std::function<void()> connect_;
  std::function<SessionInfo()> sessionInfo_;
  std::function<std::string()> sessionName_;
  std::function<void(const std::string&)> openSession_;
  std::function<void(const CreateSessionCall&)> createSession_;
  std::function<void(bool)> closeSession_;
  std::function<std::vector<varda::protools::Track>()> trackList_;
  std::function<void(const std::vector<std::string>&, bool)> trackOpenState_;
  std::function<std::vector<Path>()> sessionFileLocations_;
  std::function<std::string()> exportText_;
  std::function<std::vector<PTSLClip>(double)> clipList_;
  std::function<std::unique_ptr<varda::protools::ProToolsSessionEventStream>()> eventStream_;
};

}  // namespace testsupport
