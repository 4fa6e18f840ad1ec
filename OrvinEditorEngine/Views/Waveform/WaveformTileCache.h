// WaveformTileCache: the waveform columns the GPU overlay draws. For each channel of each clip it
// keeps at most one tile (a run of columns at one zoom) and answers a lane's lookup at once, never
// waiting for a build: with the tile made for the current zoom (exact), with an older tile of
// another zoom that still covers the lane and is drawn stretched (stale), with a small coarse tile
// computed on the spot when cold fallback is on (coarse), or with nothing. What is missing is built
// on one of two worker threads ("visible" for lanes on screen, "warmup" for lanes near them); a
// finished build comes back through the main loop, is stored, and `onTileReady` asks for a redraw.
//
// Memory: entries count their buffer's capacity against a 32 MiB budget, least recently used
// first out, never the last entry. A retired storage goes back to the pool only once nothing but
// the cache holds its columns: a frame's lanes and the scene-graph nodes hold them while they draw,
// so a buffer is never refilled for another lane while it is still being drawn. Such storages wait
// (8 MiB at most; beyond that they are let go) and are pooled at the next store or release pass.
//
// Main thread only, except the build bodies, which run on the workers over copies of their inputs
// and never touch the cache's state. Results that arrive after their request was replaced,
// cancelled or evicted are recognised and dropped. Destroying the cache cancels queued builds and
// joins the workers; results still posted find the cache gone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "OrvinEditorEngine/Views/Waveform/TileBufferPool.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformTilePolicy.h"

namespace orvin::editor {

class MainLoop;
class PeakPyramid;
class TileBuildOperation;
class TileBuildWorker;

class WaveformTileCache {
 public:
  static constexpr std::int64_t kByteBudget = 32 * 1024 * 1024;
  static constexpr std::int64_t kMaximumWaitingBytes = 8 * 1024 * 1024;
  static constexpr std::size_t kMaximumPendingBuilds = 64;

  using Columns = std::shared_ptr<const std::vector<WaveformColumn>>;

  struct Counters {
    std::int64_t coldMisses = 0;          // lookups with nothing to answer
    std::int64_t exactReplacements = 0;   // builds that replaced a coarse tile
    std::int64_t fallbackFailures = 0;    // cold fallbacks that gave nothing
    std::int64_t visibleBehindWarmup = 0; // visible builds queued while warm-up work was present
    friend bool operator==(const Counters&, const Counters&) = default;
  };

  enum class Quality { exact, stale, coarse };

  struct Resolved {
    WaveformTileDescriptor descriptor;  // of the tile answered, which may differ from the one asked
    Columns columns;                    // its first descriptor.columnCount columns are the tile's
    Quality quality = Quality::exact;
  };

  WaveformTileCache(MainLoop& mainLoop, WaveformColdFallbackPolicy::Configuration coldFallback,
                    std::function<void()> onTileReady);
  ~WaveformTileCache();
  WaveformTileCache(const WaveformTileCache&) = delete;
  WaveformTileCache& operator=(const WaveformTileCache&) = delete;

  // The tile for a lane wanting `wanted` (at the current zoom, its samples per column) whose
  // visible columns are [lower, upper), for a clip whose source starts at `sourceSampleOffset`.
  // A tile made for another source start (the clip's leading edge is being trimmed) is answered
  // shifted by the whole columns between the two starts: its columns lie on the same grid of the
  // file as a fresh fill's, so the lane keeps drawing while it is trimmed. Queues a visible build
  // when the lane lacks its exact tile; `budget` is how many more builds
  // this pass may start and is lowered for each one queued (a lane with nothing to draw queues
  // even without budget).
  std::optional<Resolved> tile(const WaveformTileDescriptor& wanted, bool includeRMS,
                               const std::shared_ptr<const PeakPyramid>& pyramid, std::int64_t lower,
                               std::int64_t upper, std::int64_t sourceSampleOffset, std::int64_t& budget);

  // Queues a warm-up build of `descriptor` unless the cache holds it or builds it already; answers
  // whether it queued one.
  bool warmTileIfMissing(const WaveformTileDescriptor& descriptor, const std::shared_ptr<const PeakPyramid>& pyramid,
                         std::int64_t sourceSampleOffset, bool includeRMS);
  // Cancels and forgets every pending warm-up build; visible builds go on.
  void cancelWarmupBuilds();
  // Forgets the tiles and cancels the builds of every clip not in `clipIDs`.
  void evictClips(const std::unordered_set<platform::Uuid>& clipIDs);
  // Pools the retired storages that nothing draws any more.
  void releaseIdleStorages();

  Counters counters;
  // The use clock; the overlay raises it once per pass.
  std::int64_t accessCounter = 0;

  std::int64_t liveBytes() const { return liveBytes_; }
  std::int64_t waitingBytes() const { return waitingBytes_; }
  std::size_t entryCount() const { return entries_.size(); }
  std::size_t pendingBuildCount() const { return pendingBuilds_.size(); }
  std::size_t pendingBuildCount(bool warmup) const;
  const TileBufferPool& pool() const { return pool_; }

 private:
  struct TileKey {
    platform::Uuid clipID;
    std::int64_t channel = 0;
    friend bool operator==(const TileKey&, const TileKey&) = default;
  };
  struct TileKeyHash {
    std::size_t operator()(const TileKey& key) const noexcept;
  };
  struct Entry {
    WaveformTileDescriptor descriptor;
    BufferStorage storage;
    std::int64_t sourceSampleOffset = 0;
    std::int64_t byteSize = 0;
    bool isCoarse = false;
    std::int64_t lastUsedFrame = 0;
  };
  struct BuildIdentity {
    WaveformTileDescriptor descriptor;
    std::int64_t sourceSampleOffset = 0;
    bool includeRMS = false;
    friend bool operator==(const BuildIdentity&, const BuildIdentity&) = default;
  };
  enum class BuildPriority { visible, warmup };
  struct PendingBuild {
    BuildIdentity identity;
    std::shared_ptr<TileBuildOperation> operation;
    BuildPriority priority = BuildPriority::visible;
    std::int64_t sequence = 0;
  };

  // `shift` moves the answered descriptor's first column (a tile answered for another source start).
  Resolved touch(Entry& entry, Quality quality, std::int64_t shift = 0);
  bool scheduleRebuild(const TileKey& key, const WaveformTileDescriptor& descriptor,
                       const std::shared_ptr<const PeakPyramid>& pyramid, std::int64_t sourceSampleOffset,
                       bool includeRMS, BuildPriority priority);
  void cancelPending(const PendingBuild& build);
  void completeRebuild(const TileKey& key, const BuildIdentity& identity, std::vector<WaveformColumn> columns);
  void store(const TileKey& key, Entry entry);
  void enforceBudget();
  void retire(BufferStorage storage);
  TileBuildWorker& workerFor(BuildPriority priority);

  MainLoop& mainLoop_;
  WaveformColdFallbackPolicy::Configuration coldFallback_;
  std::function<void()> onTileReady_;
  TileBufferPool pool_;
  std::unordered_map<TileKey, Entry, TileKeyHash> entries_;
  std::unordered_map<TileKey, PendingBuild, TileKeyHash> pendingBuilds_;
  std::int64_t buildSequence_ = 0;
  std::int64_t liveBytes_ = 0;
  std::vector<BufferStorage> waiting_;
  std::int64_t waitingBytes_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::unique_ptr<TileBuildWorker> visibleWorker_;
  std::unique_ptr<TileBuildWorker> warmupWorker_;
};

}  // namespace orvin::editor
