/*
 * Keeps at most one tile of waveform columns per clip and channel and answers each request with
 * the best it has: exact, stale, or a coarse one filled on the spot. Better tiles are built on two
 * workers, one for visible lanes and one for warm-up, and come back through the main loop, where
 * the maps, counters and buffer pool are used. Replaced or evicted buffers return to the pool only
 * when nobody else holds them; until then they wait in a list. A shared access counter orders the
 * tiles for eviction under the byte budget.
 */
#include "OrvinEditorEngine/Views/Waveform/WaveformTileCache.h"

#include <algorithm>
#include <cstring>

#include "OrvinEditorEngine/Core/MainLoop.h"
#include "OrvinEditorEngine/Models/PeakPyramid.h"
#include "OrvinEditorEngine/Views/Waveform/TileBuildWorker.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformColumnFill.h"

namespace orvin::editor {

std::size_t WaveformTileCache::TileKeyHash::operator()(const TileKey& key) const noexcept {
  return std::hash<platform::Uuid>{}(key.clipID) * 31 + std::hash<std::int64_t>{}(key.channel);
}

WaveformTileCache::WaveformTileCache(MainLoop& mainLoop, WaveformColdFallbackPolicy::Configuration coldFallback,
                                     std::function<void()> onTileReady)
    : mainLoop_(mainLoop),
      coldFallback_(coldFallback),
      onTileReady_(std::move(onTileReady)),
      visibleWorker_(std::make_unique<TileBuildWorker>("waveform-tiles.visible")),
      warmupWorker_(std::make_unique<TileBuildWorker>("waveform-tiles.warmup")) {}

WaveformTileCache::~WaveformTileCache() {
  // Cancelling first lets the workers drop what they can, so the joins below wait less.
  for (const auto& [key, build] : pendingBuilds_) build.operation->cancel();
  // The workers join here, before the state their posted results would reach goes.
  visibleWorker_.reset();
  warmupWorker_.reset();
}

std::size_t WaveformTileCache::pendingBuildCount(bool warmup) const {
  const BuildPriority wanted = warmup ? BuildPriority::warmup : BuildPriority::visible;
  return static_cast<std::size_t>(std::count_if(pendingBuilds_.begin(), pendingBuilds_.end(),
                                                [&](const auto& item) { return item.second.priority == wanted; }));
}

// Marks the entry as recently used and answers a renumbered copy of its descriptor; the entry
// keeps the numbering it was filled in. A coarse entry is reported as coarse even when it would
// otherwise count as exact or stale.
WaveformTileCache::Resolved WaveformTileCache::touch(Entry& entry, Quality quality, std::int64_t shift) {
  entry.lastUsedFrame = ++accessCounter;
  WaveformTileDescriptor descriptor = entry.descriptor;
  descriptor.firstColumn += shift;
  return {descriptor, entry.storage.columns, entry.isCoarse ? Quality::coarse : quality};
}

namespace {

// The columns by which a tile filled for source start `filledFor` moves in the numbering of source
// start `wanted`: a column's place in the file is its index plus the start's whole columns (the
// column fill's rule), so the stored columns are those a fresh fill would make, renumbered.
std::optional<std::int64_t> columnShift(const WaveformTileDescriptor& held, std::int64_t filledFor, std::int64_t wanted) {
  // At 100 samples per column, a tile filled for start 1000 and wanted for 1250 gives 10 - 12 =
  // -2: its column 5, the file's column 15, is now column 3.
  const double t = held.samplesPerPixel;
  if (!(t > 0)) return std::nullopt;
  const auto before = checkedTruncation(static_cast<double>(filledFor) / t);
  const auto after = checkedTruncation(static_cast<double>(wanted) / t);
  if (!before || !after) return std::nullopt;
  return *before - *after;
}

}  // namespace

// `lower` and `upper` bound the columns needed now, in the wanted zoom, while `wanted` is the
// range to build. The budget is shared by the calls of a frame and limits rebuilds only for lanes
// that already have something to show.
std::optional<WaveformTileCache::Resolved> WaveformTileCache::tile(const WaveformTileDescriptor& wanted,
                                                                    bool includeRMS,
                                                                    const std::shared_ptr<const PeakPyramid>& pyramid,
                                                                    std::int64_t lower, std::int64_t upper,
                                                                    std::int64_t sourceSampleOffset,
                                                                    std::int64_t& budget) {
  const TileKey key{wanted.clipID, wanted.channel};
  const double s = wanted.samplesPerPixel;
  Entry* usable = nullptr;
  std::int64_t shift = 0;
  if (const auto found = entries_.find(key); found != entries_.end()) {
    const auto moved = columnShift(found->second.descriptor, found->second.sourceSampleOffset, sourceSampleOffset);
    if (moved) {
      usable = &found->second;
      shift = *moved;
    }
  }
  bool covers = false;
  if (usable != nullptr) {
    WaveformTileDescriptor held = usable->descriptor;
    held.firstColumn += shift;
    const double t = held.samplesPerPixel;
    // Exact needs the same zoom and only the needed range, not the whole wanted one, so small
    // scrolls cause no rebuild.
    if (t == s && held.firstColumn <= lower && held.endColumn() >= upper) return touch(*usable, Quality::exact, shift);
    if (t > 0) {
      // Converts wanted columns into held ones: going from 100 to 200 samples per column, k is 2
      // and the needed range 10 to 20 must lie within held columns 20 to 40.
      const double k = s / t;
      covers = static_cast<double>(lower) * k >= static_cast<double>(held.firstColumn) &&
               static_cast<double>(held.endColumn()) >= static_cast<double>(upper) * k;
    }
    if (covers && budget <= 0) return touch(*usable, Quality::stale, shift);
  }
  // The request comes first in the test, so a lane without a covering tile is queued even when the
  // budget is spent. Only a newly queued build costs budget, and the budget does not fall below
  // zero here.
  if (pyramid && scheduleRebuild(key, wanted, pyramid, sourceSampleOffset, includeRMS, BuildPriority::visible) &&
      budget > 0) {
    --budget;
  }
  // The entry pointer is still valid, since scheduleRebuild() changes the pending builds and not
  // the entries.
  if (covers) return touch(*usable, Quality::stale, shift);

  ++counters.coldMisses;
  if (!coldFallback_.isEnabled) return std::nullopt;
  const auto coarse = WaveformColdFallbackPolicy::coarseTile(lower, upper, s);
  if (!coarse || !pyramid) {
    ++counters.fallbackFailures;
    return std::nullopt;
  }
  // Brings buffers that are no longer drawn back to the pool first, so that the next line can
  // reuse one.
  releaseIdleStorages();
  BufferStorage storage = pool_.makeStorage(coarse->columnCount);
  const WaveformTileDescriptor coarseDescriptor{wanted.clipID, wanted.channel, coarse->firstColumn,
                                                coarse->columnCount, coarse->samplesPerPixel};
  const std::int64_t filled =
      fillWaveformColumns(coarseDescriptor, *pyramid, sourceSampleOffset, includeRMS, *storage.columns);
  if (filled == 0) {
    pool_.recycle(std::move(storage));
    ++counters.fallbackFailures;
    return std::nullopt;
  }
  Entry entry{coarseDescriptor, std::move(storage), sourceSampleOffset, 0, true, 0};
  // The audio may end inside the range; the shorter count keeps endColumn() from claiming columns
  // that were not filled.
  entry.descriptor.columnCount = filled;
  store(key, std::move(entry));
  // The entry is still there: store() gave it the newest access count, and eviction starts at the
  // oldest and leaves at least one.
  Entry& stored = entries_.at(key);
  return Resolved{stored.descriptor, stored.storage.columns, Quality::coarse};
}

bool WaveformTileCache::warmTileIfMissing(const WaveformTileDescriptor& descriptor,
                                          const std::shared_ptr<const PeakPyramid>& pyramid,
                                          std::int64_t sourceSampleOffset, bool includeRMS) {
  const TileKey key{descriptor.clipID, descriptor.channel};
  if (const auto found = entries_.find(key); found != entries_.end()) {
    const Entry& entry = found->second;
    // Stricter than tile(): a tile filled for another source offset is not renumbered but counts
    // as missing.
    if (entry.sourceSampleOffset == sourceSampleOffset && entry.descriptor.samplesPerPixel == descriptor.samplesPerPixel &&
        entry.descriptor.firstColumn <= descriptor.firstColumn && entry.descriptor.endColumn() >= descriptor.endColumn()) {
      return false;
    }
  }
  if (!pyramid) return false;
  return scheduleRebuild(key, descriptor, pyramid, sourceSampleOffset, includeRMS, BuildPriority::warmup);
}

TileBuildWorker& WaveformTileCache::workerFor(BuildPriority priority) {
  return priority == BuildPriority::visible ? *visibleWorker_ : *warmupWorker_;
}

void WaveformTileCache::cancelPending(const PendingBuild& build) { workerFor(build.priority).cancel(build.operation); }

// Answers true only when a new build was queued. A key has at most one pending build, so a new
// request replaces the old one.
bool WaveformTileCache::scheduleRebuild(const TileKey& key, const WaveformTileDescriptor& descriptor,
                                        const std::shared_ptr<const PeakPyramid>& pyramid,
                                        std::int64_t sourceSampleOffset, bool includeRMS, BuildPriority priority) {
  const BuildIdentity identity{descriptor, sourceSampleOffset, includeRMS};
  const auto pending = pendingBuilds_.find(key);
  // A warm-up request is content with the same build on either worker. A visible request is not
  // content with one waiting on the warm-up worker, so that one is cancelled and queued again as
  // visible.
  if (pending != pendingBuilds_.end() && pending->second.identity == identity &&
      (priority == BuildPriority::warmup || pending->second.priority == BuildPriority::visible)) {
    return false;
  }
  // A refused warm-up request leaves the build already pending under its key alive, so that build
  // stays registered as what it is.
  if (pendingBuilds_.size() >= kMaximumPendingBuilds && priority == BuildPriority::warmup) return false;
  if (pending != pendingBuilds_.end()) cancelPending(pending->second);
  if (pendingBuilds_.size() >= kMaximumPendingBuilds) {
    // When the list is full, a visible request pushes out the build queued longest ago, whichever
    // its priority.
    const auto oldest = std::min_element(pendingBuilds_.begin(), pendingBuilds_.end(), [](const auto& a, const auto& b) {
      return a.second.sequence < b.second.sequence;
    });
    cancelPending(oldest->second);
    pendingBuilds_.erase(oldest);
  }

  std::weak_ptr<int> alive = alive_;
  auto operation = std::make_shared<TileBuildOperation>(
      [this, alive, key, identity, pyramid](const TileBuildOperation& self) {
        // The worker fills a vector of its own and leaves the pool alone; the columns are copied
        // into a pooled buffer later, on the main loop.
        std::vector<WaveformColumn> columns(
            static_cast<std::size_t>(std::max<std::int64_t>(0, identity.descriptor.columnCount)));
        const std::int64_t filled =
            fillWaveformColumns(identity.descriptor, *pyramid, identity.sourceSampleOffset, identity.includeRMS, columns);
        columns.resize(static_cast<std::size_t>(filled));
        // Drops a build cancelled during the fill. One cancelled after posting is caught by the
        // identity check in completeRebuild().
        if (self.isCancelled()) return;
        mainLoop_.post([this, alive, key, identity, columns = std::move(columns)]() mutable {
          // The workers are joined in the destructor, but a posted result can outlive the cache in
          // the main loop's queue; the expired weak pointer then stops it from touching the cache.
          if (alive.lock()) completeRebuild(key, identity, std::move(columns));
        });
      });
  pendingBuilds_[key] = PendingBuild{identity, operation, priority, ++buildSequence_};
  if (priority == BuildPriority::visible && warmupWorker_->isBusy()) ++counters.visibleBehindWarmup;
  workerFor(priority).enqueue(std::move(operation));
  return true;
}

void WaveformTileCache::completeRebuild(const TileKey& key, const BuildIdentity& identity,
                                        std::vector<WaveformColumn> columns) {
  const auto pending = pendingBuilds_.find(key);
  // Accepts a result only if it is still what the key waits for; a replaced or cancelled build
  // finds another identity, or nothing.
  if (pending == pendingBuilds_.end() || !(pending->second.identity == identity)) return;
  pendingBuilds_.erase(pending);
  // A build that filled nothing leaves the held tile in place and does not call back.
  if (columns.empty()) return;
  releaseIdleStorages();
  const auto count = static_cast<std::int64_t>(columns.size());
  BufferStorage storage = pool_.makeStorage(count);
  std::copy(columns.begin(), columns.end(), storage.columns->begin());
  WaveformTileDescriptor descriptor = identity.descriptor;
  descriptor.columnCount = count;
  // Counted before store(), which removes the coarse entry it looks for.
  if (const auto held = entries_.find(key); held != entries_.end() && held->second.isCoarse) ++counters.exactReplacements;
  store(key, Entry{descriptor, std::move(storage), identity.sourceSampleOffset, 0, false, 0});
  // Called last, so that a listener asking for the tile already finds it stored.
  if (onTileReady_) onTileReady_();
}

// Replaces the key's tile and keeps liveBytes_ equal to the sum of the entries' sizes: the old
// size goes off before the new one is added, and the budget is checked after that.
void WaveformTileCache::store(const TileKey& key, Entry entry) {
  entry.lastUsedFrame = ++accessCounter;
  entry.byteSize = entry.storage.byteSize();
  if (const auto held = entries_.find(key); held != entries_.end()) {
    liveBytes_ -= held->second.byteSize;
    retire(std::move(held->second.storage));
    entries_.erase(held);
  }
  liveBytes_ += entry.byteSize;
  entries_.emplace(key, std::move(entry));
  enforceBudget();
}

void WaveformTileCache::enforceBudget() {
  if (liveBytes_ <= kByteBudget) return;
  std::vector<std::pair<std::int64_t, TileKey>> order;
  order.reserve(entries_.size());
  // Sorted as a separate list of keys, since erasing from the map while walking it in this order
  // is not possible.
  for (const auto& [key, entry] : entries_) order.emplace_back(entry.lastUsedFrame, key);
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [frame, key] : order) {
    // The last remaining tile stays even if it alone exceeds the budget; otherwise a large tile
    // would be evicted as soon as it was stored.
    if (liveBytes_ <= kByteBudget || entries_.size() < 2) break;
    const auto found = entries_.find(key);
    liveBytes_ -= found->second.byteSize;
    retire(std::move(found->second.storage));
    entries_.erase(found);
  }
}

void WaveformTileCache::retire(BufferStorage storage) {
  // A drawing node may still hold the columns; recycling them now would let the next fill change a
  // picture on screen.
  if (!storage.isShared()) {
    pool_.recycle(std::move(storage));
    return;
  }
  const std::int64_t bytes = storage.byteSize();
  if (waitingBytes_ + bytes > kMaximumWaitingBytes) return;  // let go: freed when its last drawer lets go
  waitingBytes_ += bytes;
  waiting_.push_back(std::move(storage));
}

void WaveformTileCache::releaseIdleStorages() {
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    if (it->isShared()) {
      ++it;
      continue;
    }
    // Taken before the move, while the storage still knows its size.
    waitingBytes_ -= it->byteSize();
    pool_.recycle(std::move(*it));
    it = waiting_.erase(it);
  }
}

void WaveformTileCache::cancelWarmupBuilds() {
  std::erase_if(pendingBuilds_, [this](auto& item) {
    // Visible builds keep running; only warm-up builds are cancelled and forgotten.
    if (item.second.priority != BuildPriority::warmup) return false;
    cancelPending(item.second);
    return true;
  });
}

// The set names the clips to keep; everything belonging to other clips goes.
void WaveformTileCache::evictClips(const std::unordered_set<platform::Uuid>& clipIDs) {
  // Pending builds go as well, or a finished one would store a tile for a clip that is gone.
  std::erase_if(pendingBuilds_, [&](auto& item) {
    if (clipIDs.contains(item.first.clipID)) return false;
    cancelPending(item.second);
    return true;
  });
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (clipIDs.contains(it->first.clipID)) {
      ++it;
      continue;
    }
    liveBytes_ -= it->second.byteSize;
    retire(std::move(it->second.storage));
    it = entries_.erase(it);
  }
}

}  // namespace orvin::editor
