// WaveformOverlayItem: the one item that draws every visible clip card and waveform of the
// timeline on the GPU, when the GPU backend is in force. The timeline's layout host puts it under
// the lanes, exactly over the body pane, keeps it hidden unless the resolved backend is `metal`,
// and feeds it the body's scroll offset, the zoom, the row height, the render mode, the display
// scale, the clip snapshots and the live-preview store. It takes no mouse buttons.
//
// Each polish pass builds the frame (cards and lane requests) and resolves every lane to a tile
// through its tile cache; the scene-graph sync then turns them into one geometry node of all card
// quads (a rounded-rectangle coverage material) and one node per lane drawing its tile's columns
// (the wave material). The scene graph paces and uploads; nothing here waits on the GPU. Tiles
// still drawn are held by the nodes, so the cache never refills a buffer a frame still shows.
//
// Between frames it warms the tiles of the rows just above and below the viewport, once scroll and
// zoom have been quiet for 0.4 s, four tiles per main-loop turn, and it logs a performance line
// once a second (subsystem "OrvinEditorEngine", category "waveform-perf").
//
// Setters mark the item for polish when a value changes (a snapshot list on every assignment).
// GUI thread only, except updatePaintNode(), which Qt calls on the render thread with the GUI
// thread blocked.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QQuickItem>

#include "OrvinEditorEngine/Models/WaveformRenderMode.h"
#include "OrvinEditorEngine/Views/Waveform/ClipRenderSnapshot.h"

class QQuickWindow;

namespace platform {
class Clock;
}

namespace orvin::editor {

class ClipRenderOverrideStore;
class MainLoop;
class WaveformTileCache;

class WaveformOverlayItem : public QQuickItem {
  Q_OBJECT

 public:
  // What the last drawn frame held, for tests and the performance line.
  struct FrameSummary {
    std::int64_t cards = 0;
    std::int64_t waves = 0;
    std::int64_t exact = 0;
    std::int64_t stale = 0;
    std::int64_t coarse = 0;
  };

  // `mainLoop` runs the tile builds' results, the warm-up turns and its delays; `clock` times the
  // frames. Both must outlive the item.
  WaveformOverlayItem(MainLoop& mainLoop, const platform::Clock& clock, QQuickItem* parent = nullptr);
  ~WaveformOverlayItem() override;

  // Whether a window draws through a graphics API that runs our materials (the GPU path);
  // false for the software backend.
  static bool isGpuAvailable(const QQuickWindow* window);

  double contentOffsetX() const { return contentOffsetX_; }
  double contentOffsetY() const { return contentOffsetY_; }
  double pointsPerSecond() const { return pointsPerSecond_; }
  double rowHeight() const { return rowHeight_; }
  WaveformRenderMode renderMode() const { return renderMode_; }
  float displayScale() const { return displayScale_; }
  bool isSynchronousPresentation() const { return synchronousPresentation_; }
  bool isDarkAppearance() const { return darkAppearance_; }
  const std::vector<ClipRenderSnapshot>& snapshots() const { return snapshots_; }

  // A change cancels queued warm-up builds and restarts the warm-up's quiet period. A
  // non-positive or non-finite zoom is refused.
  void setContentOffsetX(double x);
  void setContentOffsetY(double y);
  void setPointsPerSecond(double pointsPerSecond);
  void setRowHeight(double rowHeight);
  void setRenderMode(WaveformRenderMode mode);
  void setDisplayScale(float scale);
  // Off while the user zooms: a smaller build budget per frame and no warm-up.
  void setSynchronousPresentation(bool synchronous);
  void setDarkAppearance(bool dark);
  // Drops the tiles of clips no longer present.
  void setSnapshots(std::vector<ClipRenderSnapshot> snapshots);
  // The store's live or pending preview is drawn in place of its clip's position; the item marks
  // itself for polish on the store's changes while it is set.
  void setOverrides(std::shared_ptr<ClipRenderOverrideStore> overrides);

  const FrameSummary& lastFrame() const { return lastFrame_; }
  const WaveformTileCache* tileCache() const { return tileCache_.get(); }

 protected:
  void updatePolish() override;
  QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  struct Frame;
  struct Warmup;

  void invalidateWarmup(bool cancelBuilds);
  void scheduleWarmupStart(bool rolling);
  void startWarmup(std::int64_t generation);
  void runWarmupTurn(std::shared_ptr<Warmup> warmup, std::size_t from);
  void recordFrame(double start, double build, double tiles);
  double seconds() const;

  MainLoop& mainLoop_;
  const platform::Clock& clock_;
  double contentOffsetX_ = 0;
  double contentOffsetY_ = 0;
  double pointsPerSecond_ = 80;
  double rowHeight_ = 96;
  WaveformRenderMode renderMode_ = WaveformRenderMode::full;
  float displayScale_ = 1;
  bool synchronousPresentation_ = true;
  bool darkAppearance_ = true;
  std::vector<ClipRenderSnapshot> snapshots_;
  std::shared_ptr<ClipRenderOverrideStore> overrides_;
  std::unique_ptr<WaveformTileCache> tileCache_;
  std::unique_ptr<Frame> pending_;  // built in polish, handed to the next sync
  FrameSummary lastFrame_;
  std::int64_t warmupGeneration_ = 0;
  bool warmupScheduled_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  struct Perf;
  std::unique_ptr<Perf> perf_;
};

}  // namespace orvin::editor
