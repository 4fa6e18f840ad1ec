// PanelOnboardingInput: what the walkthrough hears of the user in its panel, an invisible item
// behind the panel's content. While `active`, a left click inside it counts as a click of the
// current step, and Escape pressed while the keyboard focus is in the panel ends the walkthrough
// and goes no further: a text field with the focus never receives it; while `returnEnds` (the
// finale shows), Return and Enter end it the same way. The keys are heard as they reach the panel's
// window, whether or not that window is the active one (the finale may come up after the window
// the work went on in has closed, leaving none active). Clicks are only counted, never taken;
// presses in another window, or while inactive, pass untouched.
//
// It watches the application's events through an event filter (installed while active and in a
// window, ahead of the screens' own Escape monitors) and takes no input itself. `onboarding` is the
// panel's PanelOnboardingRoot. GUI thread.
#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace orvin2 {

class OnboardingPanelLink;

class PanelOnboardingInput : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* onboarding READ onboarding WRITE setOnboarding NOTIFY onboardingChanged)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
  // The panel whose keyboard focus counts for Escape; none: this item's parent.
  Q_PROPERTY(QQuickItem* panel READ panel WRITE setPanel NOTIFY panelChanged)
  Q_PROPERTY(bool returnEnds READ returnEnds WRITE setReturnEnds NOTIFY returnEndsChanged)

 public:
  explicit PanelOnboardingInput(QQuickItem* parent = nullptr);
  ~PanelOnboardingInput() override;

  QObject* onboarding() const;
  void setOnboarding(QObject* onboarding);
  bool active() const { return active_; }
  void setActive(bool active);
  QQuickItem* panel() const { return panel_; }
  void setPanel(QQuickItem* panel);
  bool returnEnds() const { return returnEnds_; }
  void setReturnEnds(bool ends);

 signals:
  void onboardingChanged();
  void activeChanged();
  void panelChanged();
  void returnEndsChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 private:
  void rewatch();
  // The focus of this item's window lies in the panel (this item's parent).
  bool focusInPanel() const;
  bool isThisWindow(const QObject* watched) const;

  // The panel's onboarding root as the view handed it, and the link it implements; the link is used
  // only while the object is there.
  QPointer<QObject> onboardingObject_;
  OnboardingPanelLink* onboarding_ = nullptr;
  OnboardingPanelLink* link() const { return onboardingObject_ ? onboarding_ : nullptr; }
  QPointer<QQuickItem> panel_;
  bool active_ = false;
  bool returnEnds_ = false;
  bool watching_ = false;
};

}  // namespace orvin2
