/*
 * Keeps one scene rectangle per anchor id, measured from the visible tagged views. Tagging,
 * untagging and geometry changes queue a refresh, and a watched window also triggers one for each
 * frame it animates; refresh() rebuilds the whole map and announces it only if the change policy
 * finds a meaningful difference. The tour's step, anchor and clock are held beside the frames and
 * announced through tourStepChanged().
 */
#include "Orvin2PanelUI/Onboarding/OnboardingAnchorRegistry.h"

#include <QQuickWindow>
#include <QRectF>

#include <algorithm>

#include "Orvin2PanelUI/Controls/ControlClock.h"
#include "Orvin2PanelUI/CoreExtensions/OnboardingFrameChangePolicy.h"
#include "Platform/Coding/RawValueEnumeration.h"

namespace orvin2 {

OnboardingAnchorRegistry::OnboardingAnchorRegistry(QObject* parent) : QObject(parent) {}

OnboardingAnchorRegistry::~OnboardingAnchorRegistry() = default;

QVariantMap OnboardingAnchorRegistry::frameMap() const {
  QVariantMap map;
  for (const auto& [id, rect] : frames_) {
    const std::string_view name = platform::rawValue(id);
    map.insert(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())), QRectF(rect.x, rect.y, rect.width, rect.height));
  }
  return map;
}

void OnboardingAnchorRegistry::tag(QQuickItem* item, OnboardingAnchorID id) {
  // Keeps a view to one entry: a second tag replaces its id and moves it to the end of the list.
  untag(item);
  tagged_.push_back({item, id});
  // untag() leaves this connection in place, so tagging the view again must not add a second one.
  connect(item, &QObject::destroyed, this, &OnboardingAnchorRegistry::scheduleRefresh, Qt::UniqueConnection);
  watchWindow(item->window());
  scheduleRefresh();
}

void OnboardingAnchorRegistry::untag(QQuickItem* item) {
  const auto gone = std::remove_if(tagged_.begin(), tagged_.end(),
                                   [item](const Tagged& entry) { return entry.item.isNull() || entry.item == item; });
  if (gone == tagged_.end()) return;
  tagged_.erase(gone, tagged_.end());
  scheduleRefresh();
}

void OnboardingAnchorRegistry::watchWindow(QQuickWindow* window) {
  if (window == nullptr) return;
  std::erase_if(windows_, [](const QPointer<QQuickWindow>& watched) { return watched.isNull(); });
  if (std::find(windows_.begin(), windows_.end(), window) != windows_.end()) return;
  windows_.emplace_back(window);
  // A view moves with its ancestors without a change of its own geometry; every frame drawn after
  // such a move is measured.
  connect(window, &QQuickWindow::afterAnimating, this, &OnboardingAnchorRegistry::refresh);
}

void OnboardingAnchorRegistry::scheduleRefresh() {
  if (refreshPending_) return;
  refreshPending_ = true;
  QMetaObject::invokeMethod(this, [this] {
    // Cleared before measuring, so that a framesChanged handler that moves a view can queue
    // another pass. Five geometry signals before this runs cost one refresh.
    refreshPending_ = false;
    refresh();
  }, Qt::QueuedConnection);
}

QQuickItem* OnboardingAnchorRegistry::taggedView(OnboardingAnchorID id, const QQuickItem* within) const {
  QQuickItem* found = nullptr;
  for (const Tagged& entry : tagged_) {
    QQuickItem* item = entry.item;
    if (entry.id != id || item == nullptr || item->window() == nullptr || !item->isVisible()) continue;
    // Of several matching views the one tagged last wins, as in refresh(). isAncestorOf() is false
    // for the item itself, hence the separate comparison.
    if (within == nullptr || within == item || within->isAncestorOf(item)) found = item;
  }
  return found;
}

ControlClock* OnboardingAnchorRegistry::tourClock() const { return tourClock_; }

void OnboardingAnchorRegistry::followTour(const QString& stepID, std::optional<OnboardingAnchorID> anchor,
                                          ControlClock* clock) {
  if (stepID == tourStep_ && anchor == tourAnchor_ && clock == tourClock_) return;
  tourClock_ = clock;
  tourStep_ = stepID;
  tourAnchor_ = anchor;
  emit tourStepChanged();
}

QRectF OnboardingAnchorRegistry::visiblePart(const QQuickItem* item) {
  const QRectF whole = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
  // What the clipping ancestors (a list, a scrolled pane) let show; the whole frame when they show
  // none of it, so that a view scrolled out of sight still reports where it is.
  QRectF shown = whole;
  for (const QQuickItem* above = item->parentItem(); above != nullptr; above = above->parentItem()) {
    if (!above->clip()) continue;
    const QRectF bounds = above->mapRectToScene(QRectF(0, 0, above->width(), above->height()));
    // Intersecting what already lies inside would only add rounding.
    if (bounds.left() <= shown.left() && bounds.top() <= shown.top() && bounds.right() >= shown.right() &&
        bounds.bottom() >= shown.bottom()) {
      continue;
    }
    // A view at y 90, 40 high, in a clipping list spanning 0 to 100 is cut to y 90, height 10; at
    // y 120 nothing is left and the full 40 are reported.
    shown = shown.intersected(bounds);
    if (shown.isEmpty()) return whole;
  }
  return shown;
}

void OnboardingAnchorRegistry::refresh() {
  Frames next;
  for (const Tagged& entry : tagged_) {
    QQuickItem* item = entry.item;
    if (item == nullptr || item->window() == nullptr || !item->isVisible()) continue;
    // Catches a view that had no window when it was tagged or has changed windows since; a known
    // window is not connected twice.
    watchWindow(item->window());
    const QRectF scene = visiblePart(item);
    const OnboardingRect rect{scene.x(), scene.y(), scene.width(), scene.height()};
    if (!rect.isFinite()) continue;
    next[entry.id] = rect;
  }
  // An insignificant change leaves frames_ as last announced, so slow drift is measured against
  // that and still gets reported once it adds up.
  if (!OnboardingFrameChangePolicy::hasMeaningfulChange(frames_, next)) return;
  frames_ = std::move(next);
  emit framesChanged();
}

}  // namespace orvin2
