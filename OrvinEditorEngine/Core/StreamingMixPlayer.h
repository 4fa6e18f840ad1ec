// StreamingMixPlayer: plays the editor's tracks through one output stream: a render callback on the
// output's real-time thread mixes one lane per track out of per-lane sample rings that a
// TrackPrefetcher keeps full, applies each lane's gain and a short global fade (5 ms), and advances
// the playhead.
//
// Transport: sound flows only while the transport plays and the lanes are armed. Every track
// change, seek, stop and rebuild disarms; the render thread then fades out (reading the rings one
// last cycle), stops reading and acknowledges the disarm, and only then does the prefetcher reset
// the rings (at once when the output is stopped). The lanes are rearmed once every lane holds a
// chunk or has ended, and the next cycle fades back in.
//
// Each lane order (each setTracks) has its own gain table: the render thread mixes the lanes its
// rings hold at their own tracks' gains, and takes the new order's table only once armed at its
// generation, so the fade-out of a reorder or removal never plays a muted track. A gain change
// ramps over the next cycle. The playhead advances by a compare-and-swap that a concurrent seek
// wins: in an armed cycle only if no disarm came in while the cycle ran, in the fade-out of a
// track change only if nobody set the position since (so a lane kept across the change stays in
// step with it). A lane that underruns contributes silence for the missing samples and skips as
// many as they arrive, so it stays in step with the playhead.
//
// The output's rate follows the device unless the configuration fixes one; a configuration change
// of the output (posted to the main loop) rebuilds the graph at the new rate, keeping the position
// in seconds, the tracks, the lane gains and the playing state. A rate at which no output format
// can be made means no playback at that rate (logged, the transport stopped), never a fatal error.
//
// An output that stops calling back, or never begins (a sound server with no sink to link to), is
// stopped once kOutputStallLimit has passed on the main loop without a render call: the transport
// stops, the reason is logged, and the owner's transport-change handler runs. Until its first call
// a started output counts as not running for the rings: a track change or seek then applies at once.
//
// Lanes (a ring per track and the prefetcher's open files) exist only while they may be heard: the
// first play() makes them, and they go when the tracks are cleared or after kIdleRelease without
// playing (the output is stopped then). Until then a track change only records the tracks and
// their gains, so landing tracks costs no memory and opens no file.
//
// The render callback touches only tables made at creation (512 lanes, 16,384 frames per slice;
// longer calls render in slices): no allocation, no lock, no system call.
//
// Thread safety: every member is called on the main thread. Logs under "OrvinEditorEngine",
// category "mix-player".
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "OrvinEditorEngine/Core/MainLoop.h"
#include "OrvinEditorEngine/Core/MixerConfiguration.h"
#include "OrvinEditorEngine/Core/MultiTrackPlaying.h"

namespace platform {
class AudioDeviceRegistry;
class AudioOutput;
}  // namespace platform

namespace orvin::editor {

class DelayedTaskQueue;
class SampleRingBuffer;
class TrackPrefetcher;

class StreamingMixPlayer final : public MultiTrackPlaying {
 public:
  // The most frames the callback mixes in one slice.
  static constexpr std::int64_t kSliceFrames = 16'384;
  // How long a running output may go without a render call before the player stops it.
  static constexpr std::chrono::milliseconds kOutputStallLimit{2000};
  // How long a paused or stopped transport keeps its lanes.
  static constexpr std::chrono::seconds kIdleRelease{30};

  // `output` is the player's own (it sets its render callback and device); `mainLoop` must outlive
  // the player; `prefetchQueue` runs the prefetcher (a ThreadedTaskQueue in the product);
  // `devices`, when given, decides whether a chosen device is still there (AudioEngineOutputDevice).
  StreamingMixPlayer(MixerConfiguration configuration, std::shared_ptr<platform::AudioOutput> output,
                     MainLoop& mainLoop, std::shared_ptr<DelayedTaskQueue> prefetchQueue,
                     std::shared_ptr<const platform::AudioDeviceRegistry> devices = nullptr);
  ~StreamingMixPlayer() override;
  StreamingMixPlayer(const StreamingMixPlayer&) = delete;
  StreamingMixPlayer& operator=(const StreamingMixPlayer&) = delete;

  bool isPlaying() const override;
  double currentTime() const override;
  void setTracks(const std::vector<Track>& tracks) override;
  void setGains(const std::unordered_map<platform::Uuid, float>& gains) override;
  void play() override;
  void pause() override;
  void stop() override;
  void seek(double time) override;
  void setOutputDevice(std::optional<std::string> uid) override;
  void setTransportChangeHandler(std::function<void()> handler) override;

  double outputSampleRate() const { return outputRate_; }
  std::int64_t channels() const { return channels_; }
  // Whether the lanes are armed (the prefetcher has refilled them since the last disarm).
  bool isArmed() const;
  // Lanes the render callback mixes.
  std::int64_t laneCount() const;
  std::int64_t positionFrames() const;
  // Whether an output format can be made at the current rate.
  bool canPlay() const { return playable_; }
  // Sample rings held for the lanes (none until the first play()).
  std::int64_t ringCount() const { return static_cast<std::int64_t>(rings_.size()); }

  struct RenderTables;

 private:
  struct GainTable;

  bool streamsSinceStart() const;
  void startOutput();
  void watchOutput(std::int64_t callsSeen);
  void stopStalledOutput();
  void publishGains(std::int64_t generation, const std::vector<Track>& tracks, std::int64_t lanes);
  void setPosition(std::int64_t frame);
  void configureForRate(double rate);
  void buildSourceNode();
  std::int64_t disarm();
  void releaseAfterOutputStopped();
  void seekToFrame(std::int64_t frame);
  void bindOutputDevice();
  double wantedRate() const;
  void handleConfigurationChange();
  void rebuildGraph(double rate);
  void ensureRingCount(std::int64_t count);
  void holdLanes();
  void releaseLanes();
  void scheduleIdleRelease();

  const MixerConfiguration requested_;
  MixerConfiguration config_;
  std::shared_ptr<platform::AudioOutput> output_;
  MainLoop& mainLoop_;
  std::shared_ptr<DelayedTaskQueue> queue_;
  std::shared_ptr<const platform::AudioDeviceRegistry> devices_;
  double outputRate_ = 0;
  const std::int64_t channels_;
  bool playable_ = true;
  std::optional<std::string> desiredOutputUID_;
  std::int64_t ringSampleCapacity_ = 0;
  // Shared with the prefetcher's pending steps, which may outlive the player on a shared queue.
  std::shared_ptr<RenderTables> tables_;
  // The table setGains() writes into (the current lane order's), and the one the render thread
  // held when the main thread last looked.
  GainTable* latestGains_;
  GainTable* renderHeldGains_;
  std::vector<std::shared_ptr<SampleRingBuffer>> rings_;
  std::unique_ptr<TrackPrefetcher> prefetcher_;
  std::vector<Track> currentTracks_;
  std::vector<platform::Uuid> trackIDs_;
  std::unordered_map<platform::Uuid, std::int64_t> laneIndexByID_;
  std::int64_t callsAtStart_ = 0;
  // Whether the lanes have their rings and the prefetcher serves them.
  bool holdsLanes_ = false;
  DelayedPost idleRelease_;
  DelayedPost outputWatch_;
  std::function<void()> transportChanged_;
  std::shared_ptr<bool> alive_;
};

}  // namespace orvin::editor
