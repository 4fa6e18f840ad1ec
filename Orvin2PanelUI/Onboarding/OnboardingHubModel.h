// OnboardingHubModel: the behaviour of the walkthrough's hub (OnboardingHubView.qml), the full-panel
// view the owning panel shows while the walkthrough's hub is visible.
//
// It has two stages. The welcome greets the user and hands over to the flow picker by itself after
// a 1.55 s dwell, or 0.28 s after a click (at once under reduce motion). The picker dims the home
// screen, cuts a spotlight over each of its three workflow columns (measured by the panel's anchor
// registry) and offers a column per flow whose click starts that flow. The first time it shows, the
// presenter's intro plays for 39 s: the intro clip in the presenter's full look with the narration
// voice speaking over it, the clip's time driving the cues and its end ending the intro. A held clip
// (still, for a picture) shows in the same look, silent, on the model's own clock, which offers the
// time every 0.25 s on the panel's clock; where the clip is missing, the same look shows its
// placeholder, silent, on that clock. Until 39 s only the column the intro talks about shows, with
// the demo cursor working on it; from then on (and whenever the intro was seen before) all three
// show with their chips. The model keeps the hub's passing state (the welcome card, the intro's
// time, the hovered column) and writes the phase and intro flags to the walkthrough's state.
//
// Inputs are set by the view: the panel's PanelOnboardingRoot, its anchor registry, its clock and
// the stage's scene rectangle. Dropping the model (the hub leaving the screen) stops its timers.
// GUI thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>
#include <string>

#include "Orvin2PanelUI/Onboarding/OnboardingHighlightGeometry.h"
#include "Orvin2PanelUI/Onboarding/OnboardingTuning.h"

namespace orvin2 {

class ControlClock;
class OnboardingAnchorRegistry;
class OnboardingState;
class OnboardingPanelLink;

class OnboardingHubModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* onboarding READ onboarding WRITE setOnboarding NOTIFY inputsChanged)
  Q_PROPERTY(QObject* registry READ registry WRITE setRegistry NOTIFY inputsChanged)
  Q_PROPERTY(QObject* clock READ clock WRITE setClock NOTIFY inputsChanged)
  // The stage's rectangle in scene coordinates.
  Q_PROPERTY(double stageX READ stageX WRITE setStageX NOTIFY inputsChanged)
  Q_PROPERTY(double stageY READ stageY WRITE setStageY NOTIFY inputsChanged)
  Q_PROPERTY(double stageWidth READ stageWidth WRITE setStageWidth NOTIFY inputsChanged)
  Q_PROPERTY(double stageHeight READ stageHeight WRITE setStageHeight NOTIFY inputsChanged)
  Q_PROPERTY(bool reduceMotion MEMBER reduceMotion_ NOTIFY inputsChanged)

  // "welcome" or "chooseFlow".
  Q_PROPERTY(QString phase READ phase NOTIFY changed)
  // The welcome card shows (it fades in after appearing and out on the hand-over).
  Q_PROPERTY(bool welcomeShown READ welcomeShown NOTIFY changed)
  Q_PROPERTY(bool introPlaying READ introPlaying NOTIFY changed)
  Q_PROPERTY(double introTime READ introTime NOTIFY changed)
  // Every column and its chip show; and the stretch of the intro that shows one column at a time.
  Q_PROPERTY(bool unlocked READ unlocked NOTIFY changed)
  Q_PROPERTY(bool cuePhase READ cuePhase NOTIFY changed)
  Q_PROPERTY(bool showsHeader READ showsHeader NOTIFY changed)
  Q_PROPERTY(QString headerText READ headerText NOTIFY changed)
  // The columns shown, each {"blockID", "x", "y", "width", "height", "radius", "chip", "completed",
  // "accessibleName", "hint", "zones": [{"x", "y", "width", "height", "radius"}]} in stage points.
  Q_PROPERTY(QVariantList columns READ columns NOTIFY changed)
  // The veil's holes ({"x", "y", "width", "height", "radius"}): those of the columns shown.
  Q_PROPERTY(QVariantList cutouts READ cutouts NOTIFY changed)
  // The three flows' block ids, in the picker's order.
  Q_PROPERTY(QStringList flows READ flows CONSTANT)
  // Every column the home screen measures, shown or not, by block id (maps as in `columns`): a
  // column that fades out keeps its place, and so does a veil's hole over it.
  Q_PROPERTY(QVariantMap stageColumns READ stageColumns NOTIFY changed)
  // The flows the intro's cue or the reveal shows: the cued one while the intro shows one column at
  // a time, all three once they are unlocked, none before. A column shows when it is among these
  // and the home screen measures it.
  Q_PROPERTY(QStringList shownBlocks READ shownBlocks NOTIFY changed)
  // Which dimming the stage shows: "cue:<block>" (one hole, over the cued column), "unlocked" (a
  // hole over every column) or "plain" (no hole). Each is a layer of its own, so a newly cued
  // column cross-fades with the last instead of its hole moving there.
  Q_PROPERTY(QString dimming READ dimming NOTIFY changed)
  // The demo cursor (OnboardingAppCursor) while the intro talks about one column: its highlight
  // ({"cutout": {"x", "y", "width", "height", "radius"}, "zones": [...]} in stage points, empty when
  // it does not show), its step ("hub-<block>-<zone>", "-walk" or "-all"), its gesture ("click" or
  // "select") and the seconds of the cue it fits in (undefined without one).
  Q_PROPERTY(QVariantMap cursorHighlight READ cursorHighlight NOTIFY changed)
  Q_PROPERTY(QString cursorStepID READ cursorStepID NOTIFY changed)
  Q_PROPERTY(QString cursorGesture READ cursorGesture NOTIFY changed)
  Q_PROPERTY(QVariant cursorBudget READ cursorBudget NOTIFY changed)
  Q_PROPERTY(QString hoveredBlock READ hoveredBlock NOTIFY changed)

 public:
  static constexpr double kWelcomeDwell = 1.55;
  static constexpr double kHandOver = 0.28;
  static constexpr double kIntroTick = 0.25;
  static constexpr const char* kIntroClip = "onb-hub";
  // The narration spoken over the intro clip (the clip itself is silent).
  static constexpr const char* kIntroNarration = "voice-hub";

  explicit OnboardingHubModel(QObject* parent = nullptr);
  ~OnboardingHubModel() override;

  QObject* onboarding() const;
  void setOnboarding(QObject* onboarding);
  QObject* registry() const;
  void setRegistry(QObject* registry);
  QObject* clock() const;
  void setClock(QObject* clock);
  double stageX() const { return stageX_; }
  void setStageX(double value) { setStage(stageX_, value); }
  double stageY() const { return stageY_; }
  void setStageY(double value) { setStage(stageY_, value); }
  double stageWidth() const { return stageWidth_; }
  void setStageWidth(double value) { setStage(stageWidth_, value); }
  double stageHeight() const { return stageHeight_; }
  void setStageHeight(double value) { setStage(stageHeight_, value); }

  QString phase() const;
  bool welcomeShown() const { return welcomeShown_; }
  bool introPlaying() const { return introPlaying_; }
  double introTime() const { return introTime_; }
  bool unlocked() const;
  bool cuePhase() const;
  bool showsHeader() const;
  QString headerText() const;
  QVariantList columns() const;
  QVariantList cutouts() const;
  QStringList flows() const;
  QVariantMap stageColumns() const;
  QStringList shownBlocks() const;
  QString dimming() const;
  QVariantMap cursorHighlight() const;
  QString cursorStepID() const;
  QString cursorGesture() const;
  QVariant cursorBudget() const;
  QString hoveredBlock() const { return hovered_; }

  // The hub came on screen: the welcome's sequence starts, or the picker's intro.
  Q_INVOKABLE void appeared();
  // The welcome's click (and its dwell's end): the picker follows.
  Q_INVOKABLE void advanceFromWelcome();
  // A click on a column: its flow starts at its first step, when the column is enabled.
  Q_INVOKABLE void choose(const QString& blockID);
  // The pointer entered or left a column.
  Q_INVOKABLE void hover(const QString& blockID, bool entered);

 signals:
  void inputsChanged();
  void changed();

 private:
  struct Column;
  // What the demo cursor shows over the cued column.
  struct Demo {
    OnboardingHighlightGeometry highlight;
    QString stepID;
    QString gesture;
    double budget = 0;
  };
  std::vector<Column> targets() const;
  std::optional<Demo> demo() const;
  std::vector<Column> visibleColumns() const;
  QVariantMap columnMap(const Column& column) const;
  void forgetHiddenHover();
  std::optional<OnboardingTuning::HubCue> activeCue() const;

  OnboardingState* state() const;
  void setStage(double& field, double value);
  void followState();
  void pickerShown();
  void startIntro();
  void tick();
  void publishIntroTime(double seconds);
  void stopIntro();
  void startTimer(std::uint64_t& timer, double seconds, void (OnboardingHubModel::*then)());
  void cancel(std::uint64_t& timer);
  void handOver();
  ControlClock& activeClock() const;

  // The panel's onboarding root as the view handed it, and the link it implements; the link is used
  // only while the object is there.
  QPointer<QObject> onboardingObject_;
  OnboardingPanelLink* onboarding_ = nullptr;
  OnboardingPanelLink* link() const { return onboardingObject_ ? onboarding_ : nullptr; }
  QPointer<OnboardingAnchorRegistry> anchors_;
  QPointer<ControlClock> clock_;
  QPointer<ControlClock> timersClock_;  // the clock the pending timers run on
  std::size_t observation_ = 0;
  double stageX_ = 0;
  double stageY_ = 0;
  double stageWidth_ = 0;
  double stageHeight_ = 0;
  bool reduceMotion_ = false;

  bool appeared_ = false;
  bool pickerStarted_ = false;
  bool welcomeShown_ = false;
  bool introPlaying_ = false;
  double introTime_ = 0;
  double simulatedTime_ = 0;
  QString hovered_;
  std::uint64_t dwellTimer_ = 0;
  std::uint64_t handOverTimer_ = 0;
  std::uint64_t introTimer_ = 0;
};

}  // namespace orvin2
