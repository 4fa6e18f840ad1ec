/*
 * Shows the cards and waveforms of the visible clips through the Qt Quick scene graph. Setters
 * store a changed input and ask for a polish; updatePolish() then has the frame builder lay out
 * the frame, fetches a tile for each lane from the cache and leaves the result in pending_, which
 * updatePaintNode() hands to the nodes. Separately, once input has been quiet for a while, a
 * warm-up prepares tiles for clips in the rows above and below the view, a few per main loop turn.
 * A generation counter makes outdated warm-ups stop, and callbacks test the alive_ token before
 * touching the item.
 */
#include "OrvinEditorEngine/Views/Waveform/WaveformOverlayItem.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <unordered_set>

#include "OrvinEditorEngine/Core/MainLoop.h"
#include "OrvinEditorEngine/Views/EditorInk.h"
#include "OrvinEditorEngine/Views/Waveform/ClipRenderOverrideStore.h"
#include "OrvinEditorEngine/Views/Waveform/ClipRenderSnapshotBuilder.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformColumnFill.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformOverlayFrameBuilder.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformOverlayNodes.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformTileCache.h"
#include "Platform/Concurrency/Clock.h"
#include "Platform/Logging/Logger.h"

namespace orvin::editor {

namespace Builder = WaveformOverlayFrameBuilder;

// Adds nothing to its base; it gives the item's nested type a body, so pending_ can own a frame by
// pointer.
struct WaveformOverlayItem::Frame : WaveformOverlayFrame {};

// The plan and progress of one warm-up run, shared by its posted turns. Each item holds its
// pyramid by shared pointer, so the plan stays valid if the snapshots are replaced between two
// turns.
struct WaveformOverlayItem::Warmup {
  struct Item {
    WaveformTileDescriptor descriptor;
    std::shared_ptr<const PeakPyramid> pyramid;
    std::int64_t sourceSampleOffset = 0;
    bool includeRMS = false;
    std::int64_t row = 0;
    std::int64_t channel = 0;
    // Points between the row and the nearer edge of the viewport; the first sort key.
    double verticalDistance = 0;
  };
  std::vector<Item> items;
  // The value of warmupGeneration_ this run was planned for; a turn that finds a different one
  // stops.
  std::int64_t generation = 0;
  std::int64_t built = 0;
  double spent = 0;
};

// Sums over one logging window, with times in seconds. windowStart stays empty until the first
// frame is recorded.
struct WaveformOverlayItem::Perf {
  std::optional<double> windowStart;
  std::int64_t frames = 0;
  double total = 0;
  double max = 0;
  double build = 0;
  double tiles = 0;
  std::int64_t dropped = 0;
  std::int64_t exact = 0;
  std::int64_t stale = 0;
  std::int64_t coarse = 0;
  WaveformTileCache::Counters counters;
};

namespace {

// How long the inputs must rest before a warm-up starts; scheduleWarmupStart() waits this long
// again whenever the generation has moved meanwhile.
constexpr auto kWarmupQuiet = std::chrono::milliseconds(400);
// Tiles tried per main loop turn, so that other main loop work can run in between.
constexpr std::size_t kWarmupBatch = 4;
// Starting values of the budget that updatePolish() passes to the tile lookups of one frame,
// chosen by the presentation mode.
constexpr std::int64_t kSynchronousBudget = 8;
constexpr std::int64_t kAsynchronousBudget = 4;

const platform::Logger& perfLog() {
  static const platform::Logger logger("OrvinEditorEngine", "waveform-perf");
  return logger;
}

// Premultiplied by alpha, like the wave colours the frame builder makes.
WaveformFloat4 cardFill(bool dark) {
  const InkColor surface = EditorInk::surface(dark);
  const auto a = static_cast<float>(surface.alpha);
  return {static_cast<float>(surface.red) * a, static_cast<float>(surface.green) * a,
          static_cast<float>(surface.blue) * a, a};
}

// NaN equals nothing, itself included, so setting NaN again still counts as a change.
bool changedFrom(double a, double b) { return !(a == b); }

}  // namespace

WaveformOverlayItem::WaveformOverlayItem(MainLoop& mainLoop, const platform::Clock& clock, QQuickItem* parent)
    : QQuickItem(parent),
      mainLoop_(mainLoop),
      clock_(clock),
      coldFallback_(WaveformColdFallbackPolicy::Configuration::fromProcessEnvironment().isEnabled),
      perf_(std::make_unique<Perf>()) {
  // Without this flag Qt never calls updatePaintNode().
  setFlag(ItemHasContents, true);
  // Accepting no buttons lets presses go on to the items underneath.
  setAcceptedMouseButtons(Qt::NoButton);
}

WaveformOverlayItem::~WaveformOverlayItem() {
  // The store is shared and can outlive this item, and its callback holds a raw this.
  if (overrides_) overrides_->onChange = nullptr;
}

// False without a window or a renderer interface, and for the software renderer, which is not RHI
// based.
bool WaveformOverlayItem::isGpuAvailable(const QQuickWindow* window) {
  if (window == nullptr || window->rendererInterface() == nullptr) return false;
  return QSGRendererInterface::isApiRhiBased(window->rendererInterface()->graphicsApi());
}

double WaveformOverlayItem::seconds() const {
  return std::chrono::duration<double>(clock_.now().time_since_epoch()).count();
}

// Raising the generation ends a running warm-up at its next turn and makes a waiting timer start
// its quiet period over. Passing true also asks the cache to cancel its warm-up builds; with false
// those are left alone.
void WaveformOverlayItem::invalidateWarmup(bool cancelBuilds) {
  if (cancelBuilds && tileCache_) tileCache_->cancelWarmupBuilds();
  ++warmupGeneration_;
}

void WaveformOverlayItem::setContentOffsetX(double x) {
  if (!changedFrom(x, contentOffsetX_)) return;
  contentOffsetX_ = x;
  // Invalidate before scheduling: the timer remembers the generation it was armed with, and one
  // armed on the old value would find a mismatch and wait a second period.
  invalidateWarmup(true);
  scheduleWarmupStart(false);
  polish();
}

void WaveformOverlayItem::setContentOffsetY(double y) {
  if (!changedFrom(y, contentOffsetY_)) return;
  contentOffsetY_ = y;
  invalidateWarmup(true);
  scheduleWarmupStart(false);
  polish();
}

void WaveformOverlayItem::setPointsPerSecond(double pointsPerSecond) {
  // Zero, negative and non-finite zooms are refused because samples per point is found by dividing
  // by this value.
  if (!std::isfinite(pointsPerSecond) || pointsPerSecond <= 0 || pointsPerSecond == pointsPerSecond_) return;
  pointsPerSecond_ = pointsPerSecond;
  invalidateWarmup(true);
  polish();
  scheduleWarmupStart(false);
}

void WaveformOverlayItem::setRowHeight(double rowHeight) {
  if (!changedFrom(rowHeight, rowHeight_)) return;
  rowHeight_ = rowHeight;
  // Tile descriptors hold columns and zoom but no height, so a warm-up under way may carry on.
  polish();
}

void WaveformOverlayItem::setRenderMode(WaveformRenderMode mode) {
  if (mode == renderMode_) return;
  renderMode_ = mode;
  polish();
}

void WaveformOverlayItem::setDisplayScale(float scale) {
  if (!changedFrom(scale, displayScale_)) return;
  // The scale reaches the drawing only through each lane's gain, so the tiles already cached still
  // serve.
  displayScale_ = scale;
  polish();
}

void WaveformOverlayItem::setDarkAppearance(bool dark) {
  if (dark == darkAppearance_) return;
  darkAppearance_ = dark;
  polish();
}

// Turning it on arms a warm-up, and turning it off stops one. No polish is requested, so the new
// tile budget applies from the next frame that something else causes.
void WaveformOverlayItem::setSynchronousPresentation(bool synchronous) {
  if (synchronous == synchronousPresentation_) return;
  synchronousPresentation_ = synchronous;
  if (synchronous) {
    invalidateWarmup(false);
    scheduleWarmupStart(false);
  } else {
    invalidateWarmup(true);
  }
}

void WaveformOverlayItem::setSnapshots(std::vector<ClipRenderSnapshot> snapshots) {
  snapshots_ = std::move(snapshots);
  if (tileCache_) {
    // Only clips that have left the list lose their tiles; those still present keep theirs across
    // an update.
    std::unordered_set<platform::Uuid> present;
    present.reserve(snapshots_.size());
    for (const auto& snapshot : snapshots_) present.insert(snapshot.clipID);
    tileCache_->evictClips(present);
  }
  polish();
  invalidateWarmup(false);
  scheduleWarmupStart(false);
}

void WaveformOverlayItem::setOverrides(std::shared_ptr<ClipRenderOverrideStore> overrides) {
  if (overrides_ == overrides) return;
  // Detach from the old store first, or its later changes would still reach this item.
  if (overrides_) overrides_->onChange = nullptr;
  overrides_ = std::move(overrides);
  if (overrides_) {
    std::weak_ptr<int> alive = alive_;
    overrides_->onChange = [this, alive] {
      if (alive.lock()) polish();
    };
  }
  polish();
}

void WaveformOverlayItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  // Only the size enters the frame, as its viewport; a mere move needs no new one.
  if (newGeometry.size() != oldGeometry.size()) polish();
}

// Prepares one frame on the GUI thread. polish() merely schedules this call, so several setters in
// a row lead to one frame with all their changes.
void WaveformOverlayItem::updatePolish() {
  // Created at the first polish and then kept. The cache's callback asks for another polish, which
  // lets a later frame pick up what it has finished.
  if (!tileCache_) {
    std::weak_ptr<int> alive = alive_;
    tileCache_ = std::make_unique<WaveformTileCache>(mainLoop_, WaveformColdFallbackPolicy::Configuration{coldFallback_},
                                                     [this, alive] {
                                                       if (alive.lock()) polish();
                                                     });
  }
  if (!isVisible() || width() < 1 || height() < 1) return;
  // Raised once, ahead of the lookups, so all lookups of a frame see the same count.
  ++tileCache_->accessCounter;
  const double start = seconds();

  auto frame = std::make_unique<Frame>();
  frame->uniforms.viewportSizePoints = {static_cast<float>(width()), static_cast<float>(height())};
  frame->uniforms.contentOffsetPoints = {static_cast<float>(contentOffsetX_), static_cast<float>(contentOffsetY_)};
  frame->uniforms.contentsScale = window() != nullptr ? static_cast<float>(window()->effectiveDevicePixelRatio()) : 1.0F;
  // An empty frame must still be handed over, because returning without one would leave the
  // previous cards on screen.
  if (snapshots_.empty()) {
    lastFrame_ = {};
    pending_ = std::move(frame);
    update();
    return;
  }

  std::optional<ClipRenderOverrideStore::Override> preview;
  if (overrides_) preview = overrides_->currentOverride();
  const Builder::Frame built =
      Builder::build(snapshots_, preview, {contentOffsetX_, contentOffsetY_, width(), height()}, pointsPerSecond_,
                     rowHeight_, renderMode_, displayScale_, cardFill(darkAppearance_), darkAppearance_);
  const double buildTime = seconds() - start;

  // Set once outside the lane loop: the allowance belongs to the frame, not to each lane.
  std::int64_t budget = synchronousPresentation_ ? kSynchronousBudget : kAsynchronousBudget;
  FrameSummary summary;
  const double tilesStart = seconds();
  // The frame builder has placed every lane and found its visible columns; the lookups use them.
  for (const auto& lane : built.lanes) {
    const ClipRenderSnapshot& snapshot = snapshots_[static_cast<std::size_t>(lane.snapshotIndex)];
    const auto& pyramid = snapshot.pyramids[static_cast<std::size_t>(lane.channel)];
    const double s = lane.descriptor.samplesPerPixel;
    const auto tile = tileCache_->tile(lane.descriptor, (lane.flags & WaveformWaveInstance::kFullMode) != 0, pyramid,
                                       lane.visibleFirst, lane.visibleEnd, lane.sourceSampleOffset, budget);
    // A lane without a tile is left out for this frame, while its card is still drawn.
    if (!tile) continue;
    switch (tile->quality) {
      case WaveformTileCache::Quality::exact: ++summary.exact; break;
      case WaveformTileCache::Quality::stale: ++summary.stale; break;
      case WaveformTileCache::Quality::coarse: ++summary.coarse; break;
    }
    // The tile's own descriptor is passed, not the lane's: a stale or coarse tile may cover other
    // columns or another zoom, and waveInstance() needs its real ones to place it.
    frame->waves.push_back({Builder::waveInstance(lane, tile->descriptor, s), tile->columns});
  }
  const double tilesTime = seconds() - tilesStart;
  frame->cards = built.cards;
  summary.cards = static_cast<std::int64_t>(frame->cards.size());
  summary.waves = static_cast<std::int64_t>(frame->waves.size());
  lastFrame_ = summary;
  // Replaces a frame that has not been painted yet, so only the newest is shown.
  pending_ = std::move(frame);
  update();
  recordFrame(start, buildTime, tilesTime, summary.waves);
}

// Qt calls this with the GUI thread blocked, which is why pending_ can be read here without a
// lock.
QSGNode* WaveformOverlayItem::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) {
  // The software renderer draws no custom materials; the cards paint their own waveforms there.
  if (!isGpuAvailable(window())) {
    pending_.reset();
    delete oldNode;
    return nullptr;
  }
  // A repaint without a new frame keeps the nodes as they are.
  if (!pending_) return oldNode;
  QSGNode* root = WaveformOverlayNodes::sync(oldNode, *pending_, *window());
  pending_.reset();  // the nodes now hold the columns they show
  return root;
}

// Adds one frame to the running window and logs the averages once the window has lasted a second.
// It runs only when a frame is prepared, so after a pause the window can be much longer than that.
void WaveformOverlayItem::recordFrame(double start, double build, double tiles, std::int64_t waves) {
  Perf& p = *perf_;
  const double now = seconds();
  if (!p.windowStart) p.windowStart = start;
  ++p.frames;
  const double total = now - start;
  p.total += total;
  p.max = std::max(p.max, total);
  p.build += build;
  p.tiles += tiles;
  p.exact += lastFrame_.exact;
  p.stale += lastFrame_.stale;
  p.coarse += lastFrame_.coarse;
  const WaveformTileCache::Counters& c = tileCache_->counters;
  p.counters.coldMisses += c.coldMisses;
  p.counters.exactReplacements += c.exactReplacements;
  p.counters.fallbackFailures += c.fallbackFailures;
  p.counters.visibleBehindWarmup += c.visibleBehindWarmup;
  // Cleared after each reading, so the next frame adds only what was counted since.
  tileCache_->counters = {};
  if (now - *p.windowStart < 1.0) return;
  const double window = now - *p.windowStart;
  const double frames = static_cast<double>(p.frames);
  // Average per frame in milliseconds: 0.025 s over 10 frames gives 2.5. frames is at least 1
  // here, as it was raised above.
  const auto ms = [&](double sum) { return sum / frames * 1000.0; };
  // The scene graph paces, waits and uploads here; those shares of a frame read 0.
  perfLog().info(
      "overlay: {} frames/{:.2f}s avg {:.2f}ms max {:.2f}ms | build {:.2f} tiles {:.2f} semWait {:.2f} drawable {:.2f} "
      "encode {:.2f} schedWait {:.2f} | dropped {} waves {} sync {} | {} exact {} stale {} coarse {} coldMiss {} "
      "toExact {} fbFail {} wuBehind {}",
      p.frames, window, ms(p.total), p.max * 1000.0, ms(p.build), ms(p.tiles), 0.0, 0.0, 0.0, 0.0, p.dropped, waves,
      synchronousPresentation_ ? 1 : 0, coldFallback_ ? "coldfb=1" : "coldfb=0", p.exact, p.stale, p.coarse,
      p.counters.coldMisses, p.counters.exactReplacements, p.counters.fallbackFailures, p.counters.visibleBehindWarmup);
  *perf_ = Perf{};
  perf_->windowStart = now;
}

// Keeps at most one timer waiting. Setters pass false and do nothing while one is armed; the
// timer's own callback passes true to arm the next. With changes at 0 and 300 ms, the timer fires
// at 400, sees a newer generation, waits again and starts the warm-up at 800.
void WaveformOverlayItem::scheduleWarmupStart(bool rolling) {
  if (!rolling && warmupScheduled_) return;
  warmupScheduled_ = true;
  const std::int64_t generation = warmupGeneration_;
  std::weak_ptr<int> alive = alive_;
  mainLoop_.postDelayed(kWarmupQuiet, [this, alive, generation] {
    if (!alive.lock()) return;
    if (warmupGeneration_ == generation) {
      // Cleared before the start, so that later changes can arm a timer again.
      warmupScheduled_ = false;
      startWarmup(generation);
    } else {
      scheduleWarmupStart(true);
    }
  });
}

// Plans tiles for clips that overlap the view horizontally but lie in rows wholly above or below
// it; rows on screen get theirs from updatePolish(). It works from the snapshots alone, without
// the live preview.
void WaveformOverlayItem::startWarmup(std::int64_t generation) {
  if (!tileCache_ || snapshots_.empty() || !isVisible() || width() < 1 || height() < 1) return;
  // Under asynchronous presentation the start is postponed by another quiet period, and this
  // repeats until the mode changes.
  if (!synchronousPresentation_) {
    scheduleWarmupStart(true);
    return;
  }
  ++warmupStarts_;
  auto warmup = std::make_shared<Warmup>();
  warmup->generation = generation;
  const double visibleRight = contentOffsetX_ + width();
  const double visibleBottom = contentOffsetY_ + height();
  const double bandHeight = rowHeight_ - 2 * Builder::kCardInset - Builder::kBandTop - Builder::kBandBottom;
  for (const auto& snapshot : snapshots_) {
    const double rowTop = static_cast<double>(snapshot.row) * rowHeight_;
    const double rowBottom = rowTop + rowHeight_;
    const bool above = contentOffsetY_ >= rowBottom;
    const bool below = rowTop >= visibleBottom;
    if (!above && !below) continue;
    const double cardLeft = snapshot.startTime * pointsPerSecond_;
    const double cardRight = cardLeft + pointsPerSecond_ * snapshot.duration;
    if (!(cardRight > contentOffsetX_) || !(cardLeft < visibleRight)) continue;
    const double s = snapshot.sampleRate / pointsPerSecond_;
    if (!(bandHeight > 0) || snapshot.pyramids.empty() || !(s > 0)) continue;
    const auto n = checkedTruncation(std::ceil(snapshot.duration * snapshot.sampleRate / s));
    if (!n || *n <= 0) continue;
    // These steps must stay in line with the frame builder's: the same edges, column count and
    // margin fraction give the same descriptor, so the tile built here is the one asked for when
    // the row scrolls into view.
    const auto wanted = Builder::wantedColumns(cardLeft, std::max(cardLeft, contentOffsetX_),
                                               std::min(visibleRight, cardRight), *n,
                                               Builder::marginFraction(snapshot.clipID));
    if (!wanted) continue;
    // With rows of 80 and a view from 160 to 560, row 0 ends 80 above it and row 7 begins right at
    // its lower edge, so row 7 is warmed first.
    const double distance = above ? contentOffsetY_ - rowBottom : rowTop - visibleBottom;
    const auto channels = static_cast<std::int64_t>(snapshot.pyramids.size());
    const Builder::LaneLayout layout = Builder::laneLayout(bandHeight, channels);
    if (!(layout.laneHeight > 0)) continue;
    const std::int64_t sourceOffset = ClipRenderSnapshotBuilder::sampleIndex(snapshot.sourceStart, snapshot.sampleRate);
    for (std::int64_t c = 0; c < channels; ++c) {
      warmup->items.push_back({{snapshot.clipID, c, wanted->first, wanted->second - wanted->first, s},
                               snapshot.pyramids[static_cast<std::size_t>(c)],
                               sourceOffset,
                               renderMode_ == WaveformRenderMode::full,
                               snapshot.row,
                               c,
                               distance});
    }
  }
  // Nearest rows first, then by row and channel, so channel 0 of every clip in a row comes before
  // any channel 1. Being stable, the sort keeps clips with equal keys in snapshot order.
  std::stable_sort(warmup->items.begin(), warmup->items.end(), [](const Warmup::Item& a, const Warmup::Item& b) {
    if (a.verticalDistance != b.verticalDistance) return a.verticalDistance < b.verticalDistance;
    if (a.row != b.row) return a.row < b.row;
    return a.channel < b.channel;
  });
  if (!warmup->items.empty()) runWarmupTurn(std::move(warmup), 0);
}

// Handles one batch and posts the rest: ten items run as [0, 4), [4, 8) and [8, 10). The
// generation is tested at the start of each turn, so an outdated run ends there without logging.
void WaveformOverlayItem::runWarmupTurn(std::shared_ptr<Warmup> warmup, std::size_t from) {
  if (warmupGeneration_ != warmup->generation || !tileCache_) return;
  const double start = seconds();
  const std::size_t end = std::min(from + kWarmupBatch, warmup->items.size());
  for (std::size_t i = from; i < end; ++i) {
    const Warmup::Item& item = warmup->items[i];
    if (tileCache_->warmTileIfMissing(item.descriptor, item.pyramid, item.sourceSampleOffset, item.includeRMS)) {
      ++warmup->built;
    }
  }
  // Counts only the time inside turns, not the waits between them.
  warmup->spent += seconds() - start;
  if (end < warmup->items.size()) {
    std::weak_ptr<int> alive = alive_;
    // The closure shares ownership of the plan, which keeps it alive until the next turn.
    mainLoop_.post([this, alive, warmup, end] {
      if (alive.lock()) runWarmupTurn(warmup, end);
    });
    return;
  }
  perfLog().info("warmup: {} tiles in {:.2f} ms (generation {})", warmup->built, warmup->spent * 1000.0,
                 warmup->generation);
}

}  // namespace orvin::editor
