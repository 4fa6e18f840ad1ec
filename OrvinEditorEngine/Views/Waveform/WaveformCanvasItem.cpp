#include "OrvinEditorEngine/Views/Waveform/WaveformCanvasItem.h"

#include <QImage>
#include <QMetaObject>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGNode>
#include <QSGTexture>
#include <QSGTransformNode>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "OrvinEditorEngine/Models/PeakPyramid.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformColumnFill.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformLanePaint.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformOverlayFrameBuilder.h"

namespace orvin::editor {
namespace {

// The pool's order among queued strips: those in sight first, then lanes scrolled out of sight
// vertically, then the margins.
constexpr int kInSightPriority = 2;
constexpr int kOutOfSightPriority = 1;
constexpr int kMarginPriority = 0;
// Margins are painted in pieces of at most this many columns, nearest the visible part first, so
// that a newer rebuild (the next zoom step) soon stops the painting of an older one's margins.
constexpr std::int64_t kMarginPieceColumns = 256;
// The columns at each end of the drawn ones whose pixels depend on where the outline turns back:
// the closing stroke and its antialiasing reach two columns in.
constexpr std::int64_t kEndColumns = 2;

bool sameList(const WaveformCanvasItem::Pyramids& a, const WaveformCanvasItem::Pyramids& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// "Differs", with a NaN on either side counting as a change.
bool differs(double a, double b) { return !(a == b); }

using Span = std::pair<std::int64_t, std::int64_t>;

// The parts of `want` that none of `have` covers, left to right.
std::vector<Span> uncovered(Span want, std::vector<Span> have) {
  std::sort(have.begin(), have.end());
  std::vector<Span> gaps;
  std::int64_t at = want.first;
  for (const Span& h : have) {
    if (h.second <= at || h.first >= want.second) continue;
    if (h.first > at) gaps.push_back({at, h.first});
    at = std::max(at, h.second);
    if (at >= want.second) break;
  }
  if (at < want.second) gaps.push_back({at, want.second});
  return gaps;
}

}  // namespace

// What one rebuild draws, shared read-only with the jobs that paint it.
struct WaveformCanvasItem::Look {
  std::uint64_t generation = 0;
  WaveformLanePaint::Inputs inputs;  // its firstSourceColumn and width are the drawn source columns
  std::int64_t sourceLo() const { return inputs.firstSourceColumn; }
  std::int64_t sourceHi() const { return inputs.firstSourceColumn + inputs.width; }
};

struct WaveformCanvasItem::Strip {
  Span span;  // source columns
  QImage image;
  std::uint64_t id = 0;
  // The source columns the image was painted for; a kept piece of it may show fewer.
  std::int64_t imageFrom = 0;
  std::int64_t imageColumns = 0;
};

struct WaveformCanvasItem::Rebuild {
  std::shared_ptr<const Look> look;
  std::shared_ptr<const WaveformLanePaint::Shapes> shapes;  // once its first strip has landed
  std::vector<Strip> strips;                                // landed, disjoint
  std::vector<Span> asked;                                  // in flight or waiting for the shapes
  std::vector<std::pair<Span, int>> waiting;                // asked before the shapes landed
  bool building = false;                                    // the job that builds the shapes runs
};

struct WaveformCanvasItem::Landed {
  std::shared_ptr<const Look> look;
  std::shared_ptr<const WaveformLanePaint::Shapes> shapes;
  Span span;
  QImage image;
};

struct WaveformCanvasItem::PlacedNode {
  std::uint64_t strip = 0;
  QSGImageNode* node = nullptr;
};

// The jobs' way back: results are posted to the item while it lives, and only the current
// rebuild's jobs run at all.
class WaveformCanvasItem::Mailbox {
 public:
  explicit Mailbox(WaveformCanvasItem* item) : item_(item) {}

  void detach() {
    std::lock_guard lock(mutex_);
    item_ = nullptr;
  }
  void setGeneration(std::uint64_t generation) { generation_.store(generation, std::memory_order_release); }
  bool isCurrent(std::uint64_t generation) const { return generation_.load(std::memory_order_acquire) == generation; }

  void post(Landed result) {
    std::lock_guard lock(mutex_);
    if (item_ == nullptr) return;
    WaveformCanvasItem* item = item_;
    // Queued to the item's thread; Qt drops it if the item is deleted before it runs.
    QMetaObject::invokeMethod(item, [item, result = std::move(result)] { item->landed(result); }, Qt::QueuedConnection);
  }

 private:
  std::mutex mutex_;
  WaveformCanvasItem* item_;
  std::atomic<std::uint64_t> generation_{0};
};

WaveformCanvasItem::WaveformCanvasItem(QQuickItem* parent)
    : QQuickItem(parent), mailbox_(std::make_shared<Mailbox>(this)) {
  setFlag(ItemHasContents, true);
}

WaveformCanvasItem::~WaveformCanvasItem() {
  mailbox_->detach();
  mailbox_->setGeneration(0);
}

double WaveformCanvasItem::marginFactor() const { return WaveformOverlayFrameBuilder::marginFraction(clipID_); }

void WaveformCanvasItem::invalidate() {
  rebuildWanted_ = true;
  polish();
}

void WaveformCanvasItem::recull() { polish(); }

void WaveformCanvasItem::setPyramids(Pyramids pyramids) {
  if (sameList(pyramids, pyramids_)) return;
  pyramids_ = std::move(pyramids);
  // Another clip's audio: the last one's strips would stand in for the wrong waveform.
  stale_.reset();
  invalidate();
}

void WaveformCanvasItem::setSamplesPerPixel(double samplesPerPixel) {
  if (!differs(samplesPerPixel, samplesPerPixel_)) return;
  samplesPerPixel_ = samplesPerPixel;
  invalidate();
}

void WaveformCanvasItem::setSampleOffset(qint64 offset) {
  if (offset == sampleOffset_) return;
  sampleOffset_ = offset;
  invalidate();
}

void WaveformCanvasItem::setSampleCount(qint64 count) {
  if (count == sampleCount_) return;
  sampleCount_ = count;
  invalidate();
}

void WaveformCanvasItem::setRenderMode(WaveformRenderMode mode) {
  if (mode == renderMode_) return;
  renderMode_ = mode;
  invalidate();
}

void WaveformCanvasItem::setDisplayScale(double scale) {
  if (!differs(scale, displayScale_)) return;
  displayScale_ = scale;
  invalidate();
}

void WaveformCanvasItem::setLaneSpacing(double spacing) {
  if (!differs(spacing, laneSpacing_)) return;
  laneSpacing_ = spacing;
  invalidate();
}

void WaveformCanvasItem::setWaveformColor(const QColor& color) {
  if (color == waveformColor_) return;
  waveformColor_ = color;
  invalidate();
}

void WaveformCanvasItem::setVisibleRect(const QRectF& rect) {
  if (rect == visibleRect_) return;
  visibleRect_ = rect;
  polish();
}

void WaveformCanvasItem::setClipID(const platform::Uuid& clipID) {
  if (clipID == clipID_) return;
  clipID_ = clipID;
  invalidate();
}

// Moves what is drawn; the columns it shows stay the same source columns.
void WaveformCanvasItem::setColumnOrigin(double origin) {
  const double value = std::isfinite(origin) && origin > 0 ? origin : 0;
  if (!differs(value, columnOrigin_)) return;
  columnOrigin_ = value;
  polish();
}

void WaveformCanvasItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  // A new height changes every lane; a new width only where drawing stops.
  if (differs(newGeometry.height(), oldGeometry.height())) {
    invalidate();
  } else {
    polish();
  }
}

void WaveformCanvasItem::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  if (change == ItemSceneChange || change == ItemParentHasChanged || change == ItemDevicePixelRatioHasChanged) {
    invalidate();
  }
}

std::pair<QRectF, bool> WaveformCanvasItem::visibleWindow() const {
  QRectF window = boundingRect();
  if (visibleRect_.isValid()) {
    window = window.intersected(visibleRect_);
    return {window, !window.isEmpty()};
  }
  // Horizontally the clipping ancestors and the window bound what is drawn; vertically they only
  // decide whether it is in sight now.
  double left = window.left(), right = window.right(), top = window.top(), bottom = window.bottom();
  const auto bound = [&](const QRectF& r) {
    left = std::max(left, r.left());
    right = std::min(right, r.right());
    top = std::max(top, r.top());
    bottom = std::min(bottom, r.bottom());
  };
  for (const QQuickItem* ancestor = parentItem(); ancestor != nullptr; ancestor = ancestor->parentItem()) {
    if (ancestor->clip()) bound(mapRectFromItem(ancestor, ancestor->boundingRect()));
  }
  if (const QQuickWindow* w = this->window()) bound(mapRectFromScene(QRectF(0, 0, w->width(), w->height())));
  return {QRectF(left, window.top(), std::max(0.0, right - left), window.height()), bottom > top};
}

void WaveformCanvasItem::clearPaths() {
  mailbox_->setGeneration(++generation_);  // what still runs for the last rebuild is dropped
  current_.reset();
  stale_.reset();
  renderedRange_.reset();
  nodesDirty_ = true;
  update();
  updatePainting();
}

void WaveformCanvasItem::updatePolish() {
  const auto [v, onScreen] = visibleWindow();
  if (v.width() < 1 || height() < 1 || pyramids_.empty() || !(samplesPerPixel_ > 0)) {
    clearPaths();
    return;
  }
  // Columns count from the whole origin; the item's x of column j is j - fraction.
  const double originColumns = std::floor(columnOrigin_);
  const double fraction = columnOrigin_ - originColumns;
  const auto visLo = std::max<std::int64_t>(0, checkedTruncation(v.left() + fraction).value_or(0));
  const auto visHi = checkedTruncation(std::ceil(v.right() + fraction)).value_or(0);
  const auto offsetColumns = checkedTruncation(static_cast<double>(sampleOffset_) / samplesPerPixel_);
  const auto wholeOrigin = checkedTruncation(originColumns);
  const auto itemColumns = checkedTruncation(std::ceil(width() + fraction));
  if (!offsetColumns || !wholeOrigin || !itemColumns || *offsetColumns > (std::int64_t{1} << 52) ||
      *wholeOrigin > (std::int64_t{1} << 52)) {
    clearPaths();
    return;
  }
  const std::int64_t shift = *offsetColumns + *wholeOrigin;  // source column of item column 0
  sourceShift_ = shift;
  columnX_ = -fraction;
  itemColumns_ = *itemColumns;

  const bool covered = current_ && current_->look->sourceLo() <= visLo + shift && current_->look->sourceHi() >= visHi + shift;
  if (rebuildWanted_ || !covered) {
    const std::int64_t margin =
        std::max<std::int64_t>(1, checkedTruncation(std::floor(marginFactor() * v.width())).value_or(1));
    const std::int64_t lo = std::max<std::int64_t>(0, visLo - margin);
    // Kept inside the card: columns beyond its end would never be seen.
    const std::int64_t hi = std::min(visHi + margin, itemColumns_);
    if (hi <= lo) {
      clearPaths();
      return;
    }
    auto look = std::make_shared<Look>();
    look->generation = ++generation_;
    look->inputs = {pyramids_,     samplesPerPixel_, lo + shift,   hi - lo,         height(),
                    laneSpacing_,  sampleOffset_,    sampleCount_, renderMode_,     displayScale_,
                    waveformColor_, window() != nullptr ? window()->effectiveDevicePixelRatio() : 1.0};
    // A scroll past the margin with nothing else changed: the columns the last rebuild painted
    // away from both its ends and the new ones (where each outline turns back) are the same
    // pixels, and are kept.
    std::vector<Strip> kept;
    if (!rebuildWanted_ && current_) {
      const std::int64_t from = std::max(current_->look->sourceLo(), look->sourceLo()) + kEndColumns;
      const std::int64_t to = std::min(current_->look->sourceHi(), look->sourceHi()) - kEndColumns;
      for (const Strip& strip : current_->strips) {
        Strip piece = strip;
        piece.span = {std::max(strip.span.first, from), std::min(strip.span.second, to)};
        if (piece.span.second > piece.span.first && !piece.image.isNull()) kept.push_back(std::move(piece));
      }
    }
    // The last rebuild stands in, stretched, until the new one's first strip lands.
    if (current_ && !current_->strips.empty()) stale_ = std::move(current_);
    current_ = std::make_unique<Rebuild>();
    current_->look = std::move(look);
    current_->strips = std::move(kept);
    mailbox_->setGeneration(generation_);
    rebuildWanted_ = false;
    ++rebuildCount_;
  }
  renderedRange_ = std::pair{current_->look->sourceLo() - shift, current_->look->sourceHi() - shift};
  // The stroke and the antialiasing reach a column beyond each drawn one.
  visibleFrom_ = visLo + shift - 2;
  visibleTo_ = visHi + shift + 2;
  ask(visibleFrom_, visibleTo_, onScreen ? kInSightPriority : kOutOfSightPriority);
  nodesDirty_ = true;
  update();
  updatePainting();
}

void WaveformCanvasItem::ask(std::int64_t from, std::int64_t to, int priority) {
  if (!current_) return;
  Rebuild& rebuild = *current_;
  from = std::max(from, rebuild.look->sourceLo());
  to = std::min(to, rebuild.look->sourceHi());
  if (to <= from) return;
  std::vector<Span> have = rebuild.asked;
  for (const Strip& strip : rebuild.strips) have.push_back(strip.span);
  std::vector<Span> pieces;
  for (const Span& gap : uncovered({from, to}, std::move(have))) {
    if (priority != kMarginPriority) {
      pieces.push_back(gap);
      continue;
    }
    for (std::int64_t at = gap.first; at < gap.second; at += kMarginPieceColumns) {
      pieces.push_back({at, std::min(gap.second, at + kMarginPieceColumns)});
    }
  }
  // Nearest the visible part first.
  const double centre = 0.5 * static_cast<double>(visibleFrom_ + visibleTo_);
  const auto distance = [centre](const Span& s) {
    return std::min(std::fabs(static_cast<double>(s.first) - centre), std::fabs(static_cast<double>(s.second) - centre));
  };
  std::stable_sort(pieces.begin(), pieces.end(), [&](const Span& a, const Span& b) { return distance(a) < distance(b); });
  for (const Span& piece : pieces) {
    rebuild.asked.push_back(piece);
    if (rebuild.shapes || !rebuild.building) {
      rebuild.building = true;
      dispatch(piece, priority);
    } else {
      rebuild.waiting.push_back({piece, priority});
    }
  }
}

void WaveformCanvasItem::dispatch(Span span, int priority) {
  std::shared_ptr<Mailbox> mailbox = mailbox_;
  std::shared_ptr<const Look> look = current_->look;
  std::shared_ptr<const WaveformLanePaint::Shapes> shapes = current_->shapes;
  WaveformLanePaint::schedule(
      [mailbox = std::move(mailbox), look = std::move(look), shapes = std::move(shapes), span] {
        if (!mailbox->isCurrent(look->generation)) return;
        auto built = shapes ? shapes : WaveformLanePaint::build(look->inputs);
        QImage image = WaveformLanePaint::paint(*built, span.first - look->sourceLo(), span.second - look->sourceLo());
        mailbox->post({look, std::move(built), span, std::move(image)});
      },
      priority);
}

void WaveformCanvasItem::landed(Landed result) {
  static std::atomic<std::uint64_t> strips{0};
  const Strip strip{result.span, std::move(result.image), ++strips, result.span.first,
                    result.span.second - result.span.first};
  if (current_ && result.look == current_->look) {
    Rebuild& rebuild = *current_;
    paintedColumns_ += strip.span.second - strip.span.first;
    const bool first = !rebuild.shapes;
    if (first) rebuild.shapes = std::move(result.shapes);
    std::erase(rebuild.asked, strip.span);
    rebuild.strips.push_back(strip);
    stale_.reset();
    if (first) {
      for (const auto& [span, priority] : std::exchange(rebuild.waiting, {})) dispatch(span, priority);
      // Then the margins, after everything in sight.
      ask(rebuild.look->sourceLo(), rebuild.look->sourceHi(), kMarginPriority);
    }
  } else if (current_ && current_->strips.empty() && sameList(result.look->inputs.pyramids, pyramids_) &&
             (!stale_ || stale_->look->generation <= result.look->generation)) {
    // A newer rebuild of the same audio than the one standing in, though not the current one: it
    // stands in instead.
    if (!stale_ || stale_->look != result.look) {
      stale_ = std::make_unique<Rebuild>();
      stale_->look = std::move(result.look);
    }
    stale_->strips.push_back(strip);
  } else {
    return;
  }
  nodesDirty_ = true;
  update();
  updatePainting();
}

bool WaveformCanvasItem::isPainting() const {
  if (!current_) return false;
  const Span want{std::max(visibleFrom_, current_->look->sourceLo()), std::min(visibleTo_, current_->look->sourceHi())};
  if (want.second <= want.first) return false;
  std::vector<Span> have;
  for (const Strip& strip : current_->strips) have.push_back(strip.span);
  return !uncovered(want, std::move(have)).empty();
}

void WaveformCanvasItem::updatePainting() {
  const bool painting = isPainting();
  if (painting == painting_) return;
  painting_ = painting;
  emit paintingChanged();
}

QSGNode* WaveformCanvasItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  // A transform node at the identity: Qt's software renderer places children added later to a
  // plain node as if the item sat at the scene's origin.
  auto* root = old != nullptr ? old : new QSGTransformNode;
  if (old == nullptr) nodes_.clear();  // a new scene graph: the old nodes went with it
  if (!nodesDirty_ && old != nullptr) return root;
  nodesDirty_ = false;
  QQuickWindow* w = window();

  // Where a strip goes: the current rebuild's at its columns, the one standing in stretched from
  // its zoom to the current one. Drawing stops at the item's edges.
  struct Place {
    const Strip* strip;
    QRectF rect;
    QRectF source;
  };
  std::vector<Place> places;
  const Rebuild* shown = current_ && !current_->strips.empty() ? current_.get() : stale_.get();
  if (shown != nullptr && current_ && w != nullptr) {
    const double ratio = shown->look->inputs.samplesPerPixel / current_->look->inputs.samplesPerPixel;
    const double rows = qRound(height());
    const double left = columnX_;
    const double right = columnX_ + static_cast<double>(itemColumns_);
    for (const Strip& strip : shown->strips) {
      if (strip.image.isNull()) continue;
      const double x0 = static_cast<double>(strip.span.first) * ratio - static_cast<double>(sourceShift_) + columnX_;
      const double x1 = static_cast<double>(strip.span.second) * ratio - static_cast<double>(sourceShift_) + columnX_;
      const double a = std::max(x0, left);
      const double b = std::min(x1, right);
      if (!(b > a) || !std::isfinite(a) || !std::isfinite(b)) continue;
      // The image may start before the strip (a kept piece of a wider one).
      const double imageX0 = static_cast<double>(strip.imageFrom) * ratio - static_cast<double>(sourceShift_) + columnX_;
      const double pixelsPerPoint = strip.image.width() / (static_cast<double>(strip.imageColumns) * ratio);
      places.push_back({&strip, QRectF(a, 0, b - a, rows),
                        QRectF((a - imageX0) * pixelsPerPoint, 0, (b - a) * pixelsPerPoint, strip.image.height())});
    }
  }

  std::vector<PlacedNode> kept;
  kept.reserve(places.size());
  for (const Place& place : places) {
    auto found = std::find_if(nodes_.begin(), nodes_.end(), [&](const PlacedNode& n) { return n.strip == place.strip->id; });
    QSGImageNode* node = nullptr;
    if (found != nodes_.end()) {
      node = std::exchange(found->node, nullptr);
    } else {
      node = w->createImageNode();
      node->setTexture(w->createTextureFromImage(place.strip->image));
      node->setOwnsTexture(true);
      node->setFiltering(QSGTexture::Linear);  // as a smooth painted item's
      root->appendChildNode(node);
    }
    node->setRect(place.rect);
    node->setSourceRect(place.source);
    kept.push_back({place.strip->id, node});
  }
  for (PlacedNode& gone : nodes_) {
    if (gone.node == nullptr) continue;
    root->removeChildNode(gone.node);
    delete gone.node;
  }
  nodes_ = std::move(kept);
  return root;
}

}  // namespace orvin::editor
