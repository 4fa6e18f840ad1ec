#include "Orvin2PanelUI/Onboarding/OnboardingScrollFollower.h"

#include <QEasingCurve>
#include <QQuickWindow>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "Orvin2PanelUI/Controls/ControlClock.h"
#include "Orvin2PanelUI/Onboarding/OnboardingAnchor.h"
#include "Orvin2PanelUI/Onboarding/OnboardingAnchorRegistry.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClockTimers.h"

namespace orvin2 {

namespace {

platform::Clock::Duration followerSeconds(double seconds) {
  return std::chrono::duration_cast<platform::Clock::Duration>(std::chrono::duration<double>(seconds));
}

double numberProperty(const QQuickItem& item, const char* name) {
  const double value = item.property(name).toDouble();
  return std::isfinite(value) ? value : 0;
}

// Within [lowest, highest], or at lowest when the range is empty.
double withinContent(double value, double lowest, double highest) {
  return std::max(lowest, std::min(value, highest));
}

}  // namespace

OnboardingScrollFollower::OnboardingScrollFollower(QObject* attachee)
    : QObject(attachee), item_(qobject_cast<QQuickItem*>(attachee)) {
  if (item_ == nullptr) return;
  // Entering another tree or window may put the view under another surface.
  connect(item_, &QQuickItem::parentChanged, this, &OnboardingScrollFollower::resolve);
  connect(item_, &QQuickItem::windowChanged, this, &OnboardingScrollFollower::resolve);
}

OnboardingScrollFollower::~OnboardingScrollFollower() {
  cancelWait();
  cancelGlide();
}

OnboardingScrollFollower* OnboardingScrollFollower::qmlAttachedProperties(QObject* object) {
  return new OnboardingScrollFollower(object);
}

void OnboardingScrollFollower::setFollows(bool follows) {
  if (follows == follows_) return;
  follows_ = follows;
  resolve();
  // Set while the tree is being made, before its surface names its registry.
  QMetaObject::invokeMethod(this, &OnboardingScrollFollower::resolve, Qt::QueuedConnection);
  emit followsChanged();
}

void OnboardingScrollFollower::resolve() {
  OnboardingAnchorRegistry* next = follows_ && item_ ? OnboardingAnchor::nearestRegistry(item_) : nullptr;
  if (next == registry_) return;
  if (registry_) disconnect(registry_, nullptr, this, nullptr);
  registry_ = next;
  followedStep_.clear();
  unsettle();
  cancelWait();
  if (registry_) {
    connect(registry_, &OnboardingAnchorRegistry::tourStepChanged, this, &OnboardingScrollFollower::stepChanged);
    stepChanged();
  }
}

ControlClock& OnboardingScrollFollower::clock() const {
  ControlClock* named = registry_ ? registry_->tourClock() : nullptr;
  return named != nullptr ? *named : ControlClock::steady();
}

QQuickItem* OnboardingScrollFollower::flickable() const {
  if (item_ == nullptr) return nullptr;
  if (item_->inherits("QQuickFlickable")) return item_;
  // A ScrollView scrolls through the flickable it holds.
  auto* content = item_->property("contentItem").value<QQuickItem*>();
  return content != nullptr && content->inherits("QQuickFlickable") ? content : nullptr;
}

void OnboardingScrollFollower::cancelWait() {
  if (waitTimer_ != 0 && waitClock_) waitClock_->timers().cancel(waitTimer_);
  waitTimer_ = 0;
}

void OnboardingScrollFollower::cancelGlide() {
  if (glideTimer_ != 0 && glideClock_) glideClock_->timers().cancel(glideTimer_);
  glideTimer_ = 0;
  glide_.reset();
}

void OnboardingScrollFollower::stepChanged() {
  const QString step = registry_ ? registry_->tourStep() : QString();
  // The tour may name its clock after its step: the wait starts again on that clock.
  const bool clockChanged = waitTimer_ != 0 && waitClock_ != &clock();
  if (step == followedStep_ && !clockChanged) return;
  followedStep_ = step;
  unsettle();
  cancelWait();
  pendingAnchor_ = registry_ ? registry_->tourAnchor() : std::nullopt;
  if (step.isEmpty() || !pendingAnchor_) return;
  waitClock_ = &clock();
  const platform::Clock::TimePoint due = waitClock_->timers().clock().now() + followerSeconds(kDelay);
  waitTimer_ = waitClock_->timers().startAt(due, [self = QPointer(this), due] {
    if (!self) return;
    self->waitTimer_ = 0;
    self->scrollToTarget(due);
  });
}

std::optional<QPointF> OnboardingScrollFollower::restingPosition(QQuickItem& flickable, QQuickItem& target) {
  auto* content = flickable.property("contentItem").value<QQuickItem*>();
  if (content == nullptr || !content->isAncestorOf(&target)) return std::nullopt;
  const QRectF frame = target.mapRectToItem(content, QRectF(0, 0, target.width(), target.height()));
  if (!std::isfinite(frame.x()) || !std::isfinite(frame.y()) || !std::isfinite(frame.width()) ||
      !std::isfinite(frame.height())) {
    return std::nullopt;
  }
  const double viewWidth = flickable.width();
  const double viewHeight = flickable.height();
  const QRectF bounds = positionBounds(flickable);
  // A target taller (or wider) than its view keeps its top (or left) edge in view, where a table
  // keeps its header and first row, rather than its own point just above its middle.
  const double x = frame.width() > viewWidth ? frame.x() : frame.x() + kUnitX * frame.width() - kUnitX * viewWidth;
  const double y =
      frame.height() > viewHeight ? frame.y() : frame.y() + kUnitY * frame.height() - kUnitY * viewHeight;
  return QPointF(withinContent(x, bounds.left(), bounds.right()), withinContent(y, bounds.top(), bounds.bottom()));
}

QRectF OnboardingScrollFollower::positionBounds(const QQuickItem& flickable) {
  // The content may begin above or left of 0 (a list's origin) and carry margins.
  const double lowestX = numberProperty(flickable, "originX") - numberProperty(flickable, "leftMargin");
  const double lowestY = numberProperty(flickable, "originY") - numberProperty(flickable, "topMargin");
  const double highestX = numberProperty(flickable, "originX") + numberProperty(flickable, "contentWidth") +
                          numberProperty(flickable, "rightMargin") - flickable.width();
  const double highestY = numberProperty(flickable, "originY") + numberProperty(flickable, "contentHeight") +
                          numberProperty(flickable, "bottomMargin") - flickable.height();
  return QRectF(QPointF(lowestX, lowestY), QPointF(highestX, highestY));
}

double OnboardingScrollFollower::eased(double fraction) {
  static const QEasingCurve curve = [] {
    QEasingCurve made(QEasingCurve::BezierSpline);
    made.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return made;
  }();
  return curve.valueForProgress(std::clamp(fraction, 0.0, 1.0));
}

void OnboardingScrollFollower::scrollToTarget(platform::Clock::TimePoint startedAt) {
  QQuickItem* scroller = flickable();
  if (scroller == nullptr || !registry_ || !pendingAnchor_) return;
  QQuickItem* target = registry_->taggedView(*pendingAnchor_, scroller);
  if (target == nullptr) return;
  const std::optional<QPointF> rest = restingPosition(*scroller, *target);
  if (!rest) return;
  const QPointF from(numberProperty(*scroller, "contentX"), numberProperty(*scroller, "contentY"));
  cancelGlide();
  if (std::abs(rest->x() - from.x()) <= 0.5 && std::abs(rest->y() - from.y()) <= 0.5) {
    settle(*scroller);
    return;
  }
  glideClock_ = &clock();
  glide_ = Glide{from, *rest, startedAt, from};
  glide();
}

void OnboardingScrollFollower::glide() {
  glideTimer_ = 0;
  QQuickItem* scroller = flickable();
  if (!glide_ || scroller == nullptr || !glideClock_) {
    glide_.reset();
    return;
  }
  if (movedByUser(*scroller, glide_->lastSet)) {
    glide_.reset();
    return;
  }
  // Steps fall every 1/60 s from the start; each sets the curve's position at the latest step due
  // (a late one catches up), the last, due at the glide's length, its end.
  static const int kSteps = static_cast<int>(std::ceil(kDuration / kStep - 1e-9));
  const Glide& running = *glide_;
  const auto dueAt = [&running](int step) {
    return running.startedAt + followerSeconds(std::min(kDuration, step * kStep));
  };
  const platform::Clock::TimePoint now = glideClock_->timers().clock().now();
  int step = glide_->step;
  while (step < kSteps && dueAt(step + 1) <= now) ++step;
  const bool last = step >= kSteps;
  const double progress = last ? 1 : eased(step * kStep / kDuration);
  const QPointF next = glide_->from + (glide_->to - glide_->from) * progress;
  scroller->setProperty("contentX", next.x());
  scroller->setProperty("contentY", next.y());
  // Read back: the flickable may keep its position within its own bounds.
  glide_->lastSet = QPointF(numberProperty(*scroller, "contentX"), numberProperty(*scroller, "contentY"));
  if (last) {
    glide_.reset();
    settle(*scroller);
    return;
  }
  glide_->step = step + 1;
  glideTimer_ = glideClock_->timers().startAt(dueAt(step + 1), [self = QPointer(this)] {
    if (self) self->glide();
  });
}

bool OnboardingScrollFollower::movedByUser(const QQuickItem& scroller, QPointF lastSet) {
  // Away from where it was last set, and not just held within its content's new bounds (a window
  // still being laid out shortens or lengthens the content under the view).
  const QPointF at(numberProperty(scroller, "contentX"), numberProperty(scroller, "contentY"));
  const QRectF bounds = positionBounds(scroller);
  const auto moved = [](double value, double set, double lowest, double highest) {
    return std::abs(value - set) > 0.5 && std::abs(value - lowest) > 0.5 && std::abs(value - highest) > 0.5;
  };
  return moved(at.x(), lastSet.x(), bounds.left(), bounds.right()) ||
         moved(at.y(), lastSet.y(), bounds.top(), bounds.bottom());
}

void OnboardingScrollFollower::settle(QQuickItem& scroller) {
  unsettle();
  settled_ = true;
  settledAt_ = QPointF(numberProperty(scroller, "contentX"), numberProperty(scroller, "contentY"));
  // A window that is still being laid out (a list filling in above the target, the window taking
  // its size) moves the target after the glide: the view follows it there, until the user moves it.
  for (const char* change : {SIGNAL(contentHeightChanged()), SIGNAL(contentWidthChanged()), SIGNAL(heightChanged()),
                             SIGNAL(widthChanged())}) {
    settledConnections_.push_back(connect(&scroller, change, this, SLOT(followLayout())));
  }
  settledConnections_.push_back(connect(&scroller, SIGNAL(movementStarted()), this, SLOT(unsettle())));
  // The target may have moved during the glide, which went where it lay when the glide began.
  followLayout();
}

void OnboardingScrollFollower::unsettle() {
  for (const QMetaObject::Connection& connection : settledConnections_) disconnect(connection);
  settledConnections_.clear();
  settled_ = false;
}

void OnboardingScrollFollower::followLayout() {
  // Once the change has run its course: the bindings that place the target may come after the
  // content's size.
  if (layoutFollowQueued_) return;
  layoutFollowQueued_ = true;
  QMetaObject::invokeMethod(this, &OnboardingScrollFollower::bringTargetBack, Qt::QueuedConnection);
}

void OnboardingScrollFollower::bringTargetBack() {
  layoutFollowQueued_ = false;
  QQuickItem* scroller = settled_ ? flickable() : nullptr;
  if (scroller == nullptr || !registry_ || !pendingAnchor_ || glide_ || waitTimer_ != 0) return;
  // The user's scroll bar starts no movement of the view's own.
  if (movedByUser(*scroller, settledAt_)) {
    unsettle();
    return;
  }
  QQuickItem* target = registry_->taggedView(*pendingAnchor_, scroller);
  const std::optional<QPointF> rest = target != nullptr ? restingPosition(*scroller, *target) : std::nullopt;
  if (!rest) return;
  scroller->setProperty("contentX", rest->x());
  scroller->setProperty("contentY", rest->y());
  settledAt_ = QPointF(numberProperty(*scroller, "contentX"), numberProperty(*scroller, "contentY"));
}

}  // namespace orvin2
