/*
 * Connects the cursor demonstration to a declarative view. Setters store an input and queue one
 * follow-up, which starts, keeps or cancels the run by comparing its key with that of the last one
 * started. The demonstration reports back through a callback that emits change signals, and the
 * getters then read its state, falling back on the current highlight where the state has no value.
 * Pauses run on the panel's clock when one is set, otherwise on the steady clock.
 */
#include "Orvin2PanelUI/Onboarding/OnboardingAppCursorModel.h"

#include <QEasingCurve>

#include <chrono>
#include <cmath>

#include "Orvin2PanelUI/Controls/ControlClock.h"
#include "Orvin2PanelUI/Onboarding/OnboardingPanelLink.h"
#include "Orvin2PanelUI/Onboarding/OnboardingState.h"
#include "Orvin2PanelUI/Onboarding/OnboardingViewValues.h"
#include "Orvin2PanelUI/Onboarding/PanelOnboarding.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClockTimers.h"

namespace orvin2 {

namespace {

// A missing key or a value that is no number reads as 0, so an empty map gives an empty rect at
// the origin.
OnboardingRect RectOf(const QVariantMap& map) {
  return {map.value("x").toDouble(), map.value("y").toDouble(), map.value("width").toDouble(),
          map.value("height").toDouble()};
}

OnboardingHighlightGeometry GeometryOf(const QVariantMap& highlight) {
  OnboardingHighlightGeometry geometry;
  const QVariantMap cutout = highlight.value("cutout").toMap();
  geometry.cutout = {RectOf(cutout), cutout.value("radius").toDouble()};
  for (const QVariant& entry : highlight.value("zones").toList()) {
    const QVariantMap zone = entry.toMap();
    geometry.zones.push_back({zone.value("id").toString().toStdString(), RectOf(zone), zone.value("radius").toDouble()});
  }
  return geometry;
}

// How far past its target a spring of that damping fraction swings, as the back-out curve's
// overshoot (1.70158 swings about 10 %).
double Overshoot(double damping) {
  // At a damping of 1 the root below would be 0 and divide by zero; from 1 up a spring does not
  // swing past its target, so 0 is the right answer there. NaN ends here too.
  if (!(damping < 1)) return 0;
  const double swing = std::exp(-M_PI * damping / std::sqrt(1 - damping * damping));
  // Scales the known pair linearly: a damping of 0.7 swings about 4.6 % and gives an overshoot
  // near 0.78, while 0.74 swings about 3.2 % and gives about 0.54.
  return 1.70158 * swing / 0.1;
}

QVariantMap AnimationMap(const OnboardingCursorAnimation& animation) {
  using Curve = OnboardingCursorAnimation::Curve;
  QEasingCurve::Type easing = QEasingCurve::Linear;
  double overshoot = 0;
  switch (animation.curve) {
    case Curve::none:
      break;
    case Curve::easeInOut:
      easing = QEasingCurve::InOutQuad;
      break;
    case Curve::easeOut:
      easing = QEasingCurve::OutQuad;
      break;
    case Curve::spring:
      easing = QEasingCurve::OutBack;
      overshoot = Overshoot(animation.damping);
      break;
  }
  // Seconds become whole milliseconds, rounded to the nearest: 0.28 becomes 280. Without a curve
  // the duration is 0, so the view sets the value at once.
  const int duration = animation.curve == Curve::none ? 0 : static_cast<int>(std::lround(animation.duration * 1000));
  return {{"duration", duration}, {"easing", static_cast<int>(easing)}, {"overshoot", overshoot}};
}

}  // namespace

OnboardingAppCursorModel::OnboardingAppCursorModel(QObject* parent)
    : QObject(parent),
      demo_(
          [this](double seconds, std::function<void()> then) -> std::function<void()> {
            // The clock is chosen anew for each wait, and the canceller keeps the one that took
            // the timer. A clock set later therefore does not receive a cancel for a timer it
            // never had, and a clock that has been destroyed is skipped.
            QPointer<ControlClock> on = clock_ ? clock_.data() : &ControlClock::steady();
            const auto duration =
                std::chrono::duration_cast<platform::Clock::Duration>(std::chrono::duration<double>(seconds));
            const auto timer = on->timers().startAfter(duration, std::move(then));
            return [on, timer] {
              if (on) on->timers().cancel(timer);
            };
          },
          nullptr,
          [this] {
            // The animations are announced before the state, so the view already knows the new
            // curve and duration when the value they apply to changes. Equal animations are not
            // announced again.
            if (demo_.animations() != shownAnimations_) {
              shownAnimations_ = demo_.animations();
              emit animationsChanged();
            }
            emit stateChanged();
          }) {}

OnboardingAppCursorModel::~OnboardingAppCursorModel() = default;

// A null answer makes the demonstration treat every mark as having no position, so it paces itself
// with its fallback pause.
OnboardingNarrating* OnboardingAppCursorModel::narration() const {
  if (!onboardingObject_ || onboarding_ == nullptr) return nullptr;
  return onboarding_->onboarding().state().narration();
}

// An object that does not implement the link clears both fields. The new narration reaches a run
// already under way, which reads it at its next mark; the run is not restarted.
void OnboardingAppCursorModel::setOnboarding(QObject* onboarding) {
  auto* root = dynamic_cast<OnboardingPanelLink*>(onboarding);
  if (root == onboarding_ && onboardingObject_ == onboarding) return;
  onboardingObject_ = root != nullptr ? onboarding : nullptr;
  onboarding_ = root;
  demo_.setNarration(narration());
  emit inputsChanged();
}

QObject* OnboardingAppCursorModel::clock() const { return clock_; }

// Anything but a ControlClock counts as none, which selects the steady clock from the next wait
// on. A wait already running stays on its old clock.
void OnboardingAppCursorModel::setClock(QObject* clock) {
  auto* control = qobject_cast<ControlClock*>(clock);
  if (control == clock_) return;
  clock_ = control;
  emit inputsChanged();
}

void OnboardingAppCursorModel::setHighlight(const QVariantMap& highlight) {
  if (highlight == highlight_) return;
  highlight_ = highlight;
  geometry_ = GeometryOf(highlight);
  // Zones that were measured late go straight to the running demonstration. The follow-up queued
  // next finds the key unchanged by a highlight and does not restart the run.
  demo_.followHighlight(geometry_);
  changeInput();
  // The layers follow the new shapes at once.
  emit stateChanged();
}

void OnboardingAppCursorModel::setStepID(const QString& stepID) {
  if (stepID == stepID_) return;
  stepID_ = stepID;
  changeInput();
}

void OnboardingAppCursorModel::setGesture(const QString& gesture) {
  if (gesture == gesture_) return;
  gesture_ = gesture;
  changeInput();
}

void OnboardingAppCursorModel::setBudget(const QVariant& budget) {
  if (budget == budget_) return;
  budget_ = budget;
  changeInput();
}

// The clip is not part of the key, so on its own it does not restart a run; it is read when the
// next one starts. The same holds for reduced motion and the pointer's size.
void OnboardingAppCursorModel::setNarrationClip(const QString& clip) {
  if (clip == narrationClip_) return;
  narrationClip_ = clip;
  changeInput();
}

void OnboardingAppCursorModel::setReduceMotion(bool reduceMotion) {
  if (reduceMotion == reduceMotion_) return;
  reduceMotion_ = reduceMotion;
  changeInput();
}

void OnboardingAppCursorModel::setPointerWidth(double width) {
  if (width == pointerSize_.width) return;
  pointerSize_.width = width;
  changeInput();
}

void OnboardingAppCursorModel::setPointerHeight(double height) {
  if (height == pointerSize_.height) return;
  pointerSize_.height = height;
  changeInput();
}

void OnboardingAppCursorModel::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  changeInput();
}

void OnboardingAppCursorModel::changeInput() {
  emit inputsChanged();
  // The view sets its inputs one binding at a time: the demonstration starts once they all settled,
  // so that a new step's run never starts over the previous step's highlight.
  if (followPending_) return;
  followPending_ = true;
  // With `this` as the context object, Qt drops the queued call if the model is destroyed first.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before follow, because starting a run notifies the view synchronously; an input
        // changed in response can then queue a follow-up of its own.
        followPending_ = false;
        follow();
      },
      Qt::QueuedConnection);
}

// Any other text, the empty one included, means a click.
OnboardingDemoGesture OnboardingAppCursorModel::parsedGesture() const {
  return gesture_ == QLatin1String("select") ? OnboardingDemoGesture::select : OnboardingDemoGesture::click;
}

OnboardingAppCursorInputs OnboardingAppCursorModel::inputs() const {
  OnboardingAppCursorInputs inputs;
  inputs.highlight = geometry_;
  inputs.stepID = stepID_.toStdString();
  inputs.gesture = parsedGesture();
  bool isNumber = false;
  const double budget = budget_.toDouble(&isNumber);
  // A null variant of a number type can still convert to 0, so validity and null are checked as
  // well; otherwise "no budget" could turn into a budget of 0 seconds.
  if (budget_.isValid() && !budget_.isNull() && isNumber) inputs.budget = budget;
  if (!narrationClip_.isEmpty()) inputs.narrationClip = narrationClip_.toStdString();
  inputs.reduceMotion = reduceMotion_;
  inputs.pointerSize = pointerSize_;
  return inputs;
}

QString OnboardingAppCursorModel::taskKey() const {
  const OnboardingAppCursorInputs current = inputs();
  return QString::fromStdString(OnboardingAppCursorDemo::taskKey(current.stepID, current.gesture, current.budget));
}

void OnboardingAppCursorModel::follow() {
  if (!active_) {
    // An empty key means nothing was started since the last deactivation; a real key is never
    // empty, as it contains separators. Clearing it lets the same step run again when the view
    // becomes active, and the signal is emitted here because cancel does not notify.
    if (runningKey_.isEmpty()) return;
    runningKey_.clear();
    demo_.cancel();
    emit stateChanged();
    return;
  }
  const QString key = taskKey();
  // The key stays after a run has finished, so a finished demonstration is not repeated by later
  // input changes that leave the key as it is.
  if (key == runningKey_) return;
  runningKey_ = key;
  demo_.start(inputs());
}

QVariantMap OnboardingAppCursorModel::cutout() const { return onboardingCutoutMap(geometry_.cutout); }

QVariantList OnboardingAppCursorModel::zones() const {
  QVariantList list;
  for (const auto& zone : geometry_.zones) list.push_back(onboardingZoneMap(zone));
  return list;
}

// Until a run has placed the pointer, it sits on the current cutout's top-left corner and moves
// along with it.
double OnboardingAppCursorModel::tipX() const {
  const auto& tip = demo_.state().pointerTip;
  return tip ? tip->x : geometry_.cutout.rect.minX();
}

double OnboardingAppCursorModel::tipY() const {
  const auto& tip = demo_.state().pointerTip;
  return tip ? tip->y : geometry_.cutout.rect.minY();
}

QString OnboardingAppCursorModel::activeZoneID() const {
  const auto& zone = demo_.state().activeZoneID;
  return zone ? QString::fromStdString(*zone) : QString();
}

// The index comes from the run but the shapes from the current highlight, so the marquee follows a
// spotlight that moved. The current highlight can have fewer zones than the run, hence the range
// check; an empty map means there is no marquee to place.
QVariantMap OnboardingAppCursorModel::marqueeStop() const {
  const auto& index = demo_.state().sweepIndex;
  const auto stops = OnboardingAppCursorDemo::stops(geometry_);
  if (!index || *index < 0 || static_cast<std::size_t>(*index) >= stops.size()) return {};
  const OnboardingCursorStop& stop = stops[static_cast<std::size_t>(*index)];
  return onboardingCutoutMap({stop.rect, stop.radius});
}

// 0 is also a possible coordinate, so it does not tell by itself that there is no click.
double OnboardingAppCursorModel::clickX() const {
  const auto& point = demo_.state().clickPoint;
  return point ? point->x : 0;
}

double OnboardingAppCursorModel::clickY() const {
  const auto& point = demo_.state().clickPoint;
  return point ? point->y : 0;
}

QVariantMap OnboardingAppCursorModel::animations() const {
  const auto& all = demo_.animations();
  return {{"tip", AnimationMap(all.pointerTip)},          {"pressing", AnimationMap(all.pressing)},
          {"illuminated", AnimationMap(all.illuminated)}, {"activeZone", AnimationMap(all.activeZone)},
          {"sweepFraction", AnimationMap(all.sweepFraction)}, {"marquee", AnimationMap(all.marquee)},
          {"ripple", AnimationMap(all.ripple)}};
}

}  // namespace orvin2
