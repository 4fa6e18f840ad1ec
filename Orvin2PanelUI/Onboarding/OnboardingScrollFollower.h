// OnboardingScrollFollower: a scroll view that follows the guided tour. Set as
// `OnboardingScrollFollower.followsOnboardingTarget: true` on a Flickable (a ListView, or a
// ScrollView, whose own flickable then scrolls), it follows the tour step of its surface's registry
// (that of the nearest ancestor naming one, as OnboardingAnchor finds it). Each time the step
// changes, and when the view comes while a step is current, it waits 0.26 s, then glides, eased in
// and out over 0.45 s, to where the view tagged with the step's anchor inside this scroll view has
// its point (0.5, 0.38) on the same point of the visible area: centred across and a little above the
// middle, as far as the content lets it; a target taller than the view has its top edge at the
// view's top instead (and one wider, its left edge at the left). A newer step within the wait scrolls only to its own
// anchor; a step without an anchor, or one whose anchor no view in this scroll view carries, leaves
// the view where it is, and so does a view already at rest there. A scroll by the user during the
// glide ends it (the view held within content that changes under it is no scroll of the user's).
// Once at rest, the view keeps the target there while its content or size changes
// (a window still being laid out), until the user moves it or the step changes. The wait and the
// glide's 60 Hz steps run on the clock the registry's tour names (the steady clock without one); a
// step that comes late takes the position of the latest step due, so the glide keeps to its time.
// GUI thread.
#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "Orvin2PanelUI/CoreExtensions/OnboardingAnchorID.h"
#include "Platform/Concurrency/Clock.h"

namespace orvin2 {

class ControlClock;
class OnboardingAnchorRegistry;

class OnboardingScrollFollower : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("an attached property: OnboardingScrollFollower.followsOnboardingTarget")
  QML_ATTACHED(OnboardingScrollFollower)
  Q_PROPERTY(bool followsOnboardingTarget READ follows WRITE setFollows NOTIFY followsChanged)

 public:
  // The wait after a step change, the glide's length and its steps, in seconds.
  static constexpr double kDelay = 0.26;
  static constexpr double kDuration = 0.45;
  static constexpr double kStep = 1.0 / 60;
  // The point of the target, and of the visible area, that are brought together.
  static constexpr double kUnitX = 0.5;
  static constexpr double kUnitY = 0.38;

  explicit OnboardingScrollFollower(QObject* attachee = nullptr);
  ~OnboardingScrollFollower() override;

  static OnboardingScrollFollower* qmlAttachedProperties(QObject* object);

  bool follows() const { return follows_; }
  void setFollows(bool follows);
  // Finds the surface's registry again and follows its tour step (a surface above named another).
  void resolve();

  // The content position (contentX, contentY) of `flickable` that puts `target`'s unit point on the
  // same point of its visible area, kept within its content and margins; none when `target` does
  // not lie inside the flickable's content.
  static std::optional<QPointF> restingPosition(QQuickItem& flickable, QQuickItem& target);
  // The content positions (contentX, contentY) `flickable` can rest at, its margins included.
  static QRectF positionBounds(const QQuickItem& flickable);
  // Whether the user scrolled `scroller` since its position was set to `lastSet`.
  static bool movedByUser(const QQuickItem& scroller, QPointF lastSet);
  // The glide's progress at `fraction` (0 … 1) of its length: the ease-in-out curve, a cubic Bézier
  // through (0.42, 0) and (0.58, 1).
  static double eased(double fraction);

 signals:
  void followsChanged();

 private slots:
  // The settled view's content or size changed: the target is brought back to its resting place.
  void followLayout();
  // The view is no longer kept on the target (the user moved it, or the step changed).
  void unsettle();

 private:
  // The glide has ended (or the view was already at rest) on `scroller`: from now on it keeps the
  // target at rest while its content and size change, until the user moves it or the step changes.
  void settle(QQuickItem& scroller);
  void bringTargetBack();
  // The registry's step changed (or the view came while one is current).
  void stepChanged();
  // From `startedAt`, the end of the wait.
  void scrollToTarget(platform::Clock::TimePoint startedAt);
  void glide();
  void cancelWait();
  void cancelGlide();
  ControlClock& clock() const;
  QQuickItem* flickable() const;

  QPointer<QQuickItem> item_;
  bool follows_ = false;
  QPointer<OnboardingAnchorRegistry> registry_;
  QString followedStep_;
  std::optional<OnboardingAnchorID> pendingAnchor_;
  std::uint64_t waitTimer_ = 0;
  QPointer<ControlClock> waitClock_;
  // The glide in progress: where it started and goes, when it started, the position last set.
  struct Glide {
    QPointF from;
    QPointF to;
    platform::Clock::TimePoint startedAt;
    QPointF lastSet;
    int step = 0;  // the last step taken
  };
  std::optional<Glide> glide_;
  std::uint64_t glideTimer_ = 0;
  QPointer<ControlClock> glideClock_;
  // Whether the view is kept on the target (its glide ended), and what keeps it there.
  bool settled_ = false;
  QPointF settledAt_;  // where it was left at rest
  std::vector<QMetaObject::Connection> settledConnections_;
  bool layoutFollowQueued_ = false;
};

}  // namespace orvin2
