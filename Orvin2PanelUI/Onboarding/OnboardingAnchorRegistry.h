// OnboardingAnchorRegistry: the frames of the tagged views of one tour surface (a panel window, its
// workflow window, a settings window), in scene coordinates, keyed by their anchor id.
//
// Each surface makes one and sets it as `OnboardingAnchor.registry` on its root item (or window);
// every view below tagged with `OnboardingAnchor.id` reports to the nearest such registry. The
// registry measures its views after each frame of their windows and after a tagged view moves,
// resizes, shows or hides, and replaces its map only when OnboardingFrameChangePolicy reports a
// change past 0.25 points, so the hub and the tour redraw only for real moves. A view counts only
// while it is in a window, shown (with every ancestor) and measured with a finite frame; two views
// with one id: the one tagged later wins. A view's frame is the part its clipping ancestors (a
// list, a scrolled pane) show, or its whole frame while they show none of it.
//
// The surface's tour also tells it the current step, which the scroll followers below
// (OnboardingScrollFollower) follow, and the clock they wait on. GUI thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <optional>
#include <vector>

#include "Orvin2PanelUI/CoreExtensions/OnboardingAnchorID.h"
#include "Orvin2PanelUI/CoreExtensions/OnboardingRect.h"

namespace orvin2 {

class ControlClock;

class OnboardingAnchorRegistry : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // Anchor id (its raw value) to its frame (a rect) in scene coordinates, for views and tests.
  Q_PROPERTY(QVariantMap frames READ frameMap NOTIFY framesChanged)

 public:
  using Frames = std::map<OnboardingAnchorID, OnboardingRect>;

  explicit OnboardingAnchorRegistry(QObject* parent = nullptr);
  ~OnboardingAnchorRegistry() override;

  const Frames& frames() const { return frames_; }
  QVariantMap frameMap() const;

  // `item` reports under `id` from now on (again: with its new id). Called by the attached tag.
  void tag(QQuickItem* item, OnboardingAnchorID id);
  // `item` no longer reports; unknown items are ignored.
  void untag(QQuickItem* item);

  // Measures every tagged view now and keeps the map when it changed enough.
  Q_INVOKABLE void refresh();
  // A refresh once the event loop comes back; several requests make one.
  void scheduleRefresh();
  // The shown view tagged `id` (the one tagged later of two) that lies inside `within`, or none.
  QQuickItem* taggedView(OnboardingAnchorID id, const QQuickItem* within) const;

  // The tour's current step (its id, empty for none, and the view it points at) and the panel's
  // clock (none: the steady clock), set by the surface's tour. A change of either is announced.
  void followTour(const QString& stepID, std::optional<OnboardingAnchorID> anchor, ControlClock* clock);
  const QString& tourStep() const { return tourStep_; }
  std::optional<OnboardingAnchorID> tourAnchor() const { return tourAnchor_; }
  ControlClock* tourClock() const;

 signals:
  void framesChanged();
  void tourStepChanged();

 private:
  struct Tagged {
    QPointer<QQuickItem> item;
    OnboardingAnchorID id;
  };
  void watchWindow(QQuickWindow* window);
  // The part of `item`'s scene frame its clipping ancestors show (see refresh).
  static QRectF visiblePart(const QQuickItem* item);

  std::vector<Tagged> tagged_;
  std::vector<QPointer<QQuickWindow>> windows_;
  Frames frames_;
  bool refreshPending_ = false;
  QString tourStep_;
  std::optional<OnboardingAnchorID> tourAnchor_;
  QPointer<ControlClock> tourClock_;
};

}  // namespace orvin2
