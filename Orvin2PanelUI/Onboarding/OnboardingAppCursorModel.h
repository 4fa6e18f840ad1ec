// OnboardingAppCursorModel: what the tour's demo cursor (OnboardingAppCursor.qml) draws over a
// step's spotlight: the demonstration (OnboardingAppCursorDemo) run on the panel's clock and the
// walkthrough's narration, its state as properties, and the animation each property's last change
// asks for.
//
// A demonstration runs while the view is active; it starts again whenever its key (step, gesture,
// budget) changes, and stops when the view goes inactive or away. The other inputs (the highlight,
// the narration clip, reduce motion, the pointer's size) reach the drawn layers at once but never
// the running demonstration. Input changes take effect through the event loop, once the view set
// them all. `animationsChanged` is emitted before `stateChanged`, so that a view
// binding its animations' durations to `animations` animates each change as told. GUI thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include "Orvin2PanelUI/Onboarding/OnboardingAppCursorDemo.h"

namespace orvin2 {

class ControlClock;
class OnboardingPanelLink;

class OnboardingAppCursorModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The panel's onboarding root, whose narration the demonstration waits for; none: it never waits
  // for narration.
  Q_PROPERTY(QObject* onboarding READ onboarding WRITE setOnboarding NOTIFY inputsChanged)
  // The panel's clock; none: the steady clock.
  Q_PROPERTY(QObject* clock READ clock WRITE setClock NOTIFY inputsChanged)
  // The step's highlight: {"cutout": {"x", "y", "width", "height", "radius"}, "zones": [{"id", "x",
  // "y", "width", "height", "radius"}]}, overlay points.
  Q_PROPERTY(QVariantMap highlight READ highlight WRITE setHighlight NOTIFY inputsChanged)
  Q_PROPERTY(QString stepID READ stepID WRITE setStepID NOTIFY inputsChanged)
  // "select" or "click".
  Q_PROPERTY(QString gesture READ gesture WRITE setGesture NOTIFY inputsChanged)
  // Seconds the demonstration fits in; undefined: no fitting.
  Q_PROPERTY(QVariant budget READ budget WRITE setBudget NOTIFY inputsChanged)
  // Empty: a silent step.
  Q_PROPERTY(QString narrationClip READ narrationClip WRITE setNarrationClip NOTIFY inputsChanged)
  Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY inputsChanged)
  Q_PROPERTY(double pointerWidth READ pointerWidth WRITE setPointerWidth NOTIFY inputsChanged)
  Q_PROPERTY(double pointerHeight READ pointerHeight WRITE setPointerHeight NOTIFY inputsChanged)
  // The view shows: a demonstration runs.
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY inputsChanged)

  Q_PROPERTY(QString taskKey READ taskKey NOTIFY inputsChanged)
  Q_PROPERTY(bool running READ running NOTIFY stateChanged)
  // The layers' shapes from the current highlight: the cut-out and the zones (maps as above).
  Q_PROPERTY(QVariantMap cutout READ cutout NOTIFY inputsChanged)
  Q_PROPERTY(QVariantList zones READ zones NOTIFY inputsChanged)
  // The pointer's tip; the cut-out's top-left corner before the demonstration placed it.
  Q_PROPERTY(double tipX READ tipX NOTIFY stateChanged)
  Q_PROPERTY(double tipY READ tipY NOTIFY stateChanged)
  Q_PROPERTY(bool pressing READ pressing NOTIFY stateChanged)
  Q_PROPERTY(bool illuminated READ illuminated NOTIFY stateChanged)
  // Empty: no zone is active.
  Q_PROPERTY(QString activeZoneID READ activeZoneID NOTIFY stateChanged)
  Q_PROPERTY(double sweepFraction READ sweepFraction NOTIFY stateChanged)
  Q_PROPERTY(bool marqueeVisible READ marqueeVisible NOTIFY stateChanged)
  // The marquee's stop ({"x", "y", "width", "height", "radius"}); empty while it names none.
  Q_PROPERTY(QVariantMap marqueeStop READ marqueeStop NOTIFY stateChanged)
  Q_PROPERTY(bool hasClickPoint READ hasClickPoint NOTIFY stateChanged)
  Q_PROPERTY(double clickX READ clickX NOTIFY stateChanged)
  Q_PROPERTY(double clickY READ clickY NOTIFY stateChanged)
  Q_PROPERTY(bool rippleExpanded READ rippleExpanded NOTIFY stateChanged)
  // Per field ("tip", "pressing", "illuminated", "activeZone", "sweepFraction", "marquee",
  // "ripple"): {"duration": milliseconds, 0 for none; "easing": a QEasingCurve type; "overshoot"}.
  Q_PROPERTY(QVariantMap animations READ animations NOTIFY animationsChanged)

 public:
  explicit OnboardingAppCursorModel(QObject* parent = nullptr);
  ~OnboardingAppCursorModel() override;

  QObject* onboarding() const { return onboardingObject_; }
  void setOnboarding(QObject* onboarding);
  QObject* clock() const;
  void setClock(QObject* clock);
  QVariantMap highlight() const { return highlight_; }
  void setHighlight(const QVariantMap& highlight);
  QString stepID() const { return stepID_; }
  void setStepID(const QString& stepID);
  QString gesture() const { return gesture_; }
  void setGesture(const QString& gesture);
  QVariant budget() const { return budget_; }
  void setBudget(const QVariant& budget);
  QString narrationClip() const { return narrationClip_; }
  void setNarrationClip(const QString& clip);
  bool reduceMotion() const { return reduceMotion_; }
  void setReduceMotion(bool reduceMotion);
  double pointerWidth() const { return pointerSize_.width; }
  void setPointerWidth(double width);
  double pointerHeight() const { return pointerSize_.height; }
  void setPointerHeight(double height);
  bool active() const { return active_; }
  void setActive(bool active);

  QString taskKey() const;
  bool running() const { return demo_.running(); }
  QVariantMap cutout() const;
  QVariantList zones() const;
  double tipX() const;
  double tipY() const;
  bool pressing() const { return demo_.state().isPressing; }
  bool illuminated() const { return demo_.state().isIlluminated; }
  QString activeZoneID() const;
  double sweepFraction() const { return demo_.state().sweepFraction; }
  bool marqueeVisible() const { return demo_.state().marqueeVisible; }
  QVariantMap marqueeStop() const;
  bool hasClickPoint() const { return demo_.state().clickPoint.has_value(); }
  double clickX() const;
  double clickY() const;
  bool rippleExpanded() const { return demo_.state().clickRippleExpanded; }
  QVariantMap animations() const;

 signals:
  void inputsChanged();
  void animationsChanged();
  void stateChanged();

 private:
  OnboardingAppCursorInputs inputs() const;
  OnboardingDemoGesture parsedGesture() const;
  // Starts a demonstration when active and its key differs from the running one's; stops it when
  // inactive.
  void follow();
  void changeInput();
  OnboardingNarrating* narration() const;

  QPointer<QObject> onboardingObject_;
  OnboardingPanelLink* onboarding_ = nullptr;
  QPointer<ControlClock> clock_;
  QVariantMap highlight_;
  OnboardingHighlightGeometry geometry_;
  QString stepID_;
  QString gesture_ = QStringLiteral("click");
  QVariant budget_;
  QString narrationClip_;
  bool reduceMotion_ = false;
  OnboardingSize pointerSize_{19, 22};
  bool active_ = false;
  // The key of the demonstration last started; empty: none runs.
  QString runningKey_;
  bool followPending_ = false;
  OnboardingAppCursorAnimations shownAnimations_;
  OnboardingAppCursorDemo demo_;
};

}  // namespace orvin2
