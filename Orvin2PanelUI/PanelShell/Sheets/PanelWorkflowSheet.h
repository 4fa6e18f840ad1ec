// PanelWorkflowSheet: the full-size window in which the panel shows a workflow apart from its narrow
// column (the import and organize workspace): 1280 by 760 points, the panel toolbar, a divider and
// the workflow's content. This object is the window's behaviour; the view lays it out.
//
// It classifies the width of the content area (the views write it to classify(), and animate a
// widening unless the theme's reduce motion is on), offers the content a way home that asks first
// ("Leave the editor?", stating the editor's track count), presents the settings over the workflow while they
// are requested, and answers the Escape key of the window's PanelEscapeMonitor: nothing while an
// onboarding runs (the exit command ends the onboarding instead), nothing but swallowing while a
// session opens, recognition runs, routes or placement anchors are read or the queue runs a job;
// otherwise a first Escape in the editor clears its time selection and the next asks to leave. While
// the sign-in request covers the workspace, Escape goes to the account gate instead.
//
// The window is 1280 wide unless its owner narrows it (setWidth(), from kMinimumWidth to 1280), so
// the workspace takes its stacked layouts only in a window narrowed so.
//
// One per presentation of the workspace, over the panel graph's navigation. Its collaborators are
// slots that may be empty while the model behind them is not built yet: an empty question answers
// no, an empty action does nothing, an empty track count is 0. GUI thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include "Orvin2PanelUI/Controls/EscapeResponder.h"

namespace orvin2 {

class OnboardingControl;
class PanelHomeExit;
class PanelLayoutWidth;
class PanelNavigation;
class PanelQueue;

class PanelWorkflowSheet final : public QObject, public EscapeResponder {
  Q_OBJECT
  Q_PROPERTY(QString title READ title NOTIFY titleChanged)
  Q_PROPERTY(int width READ width NOTIFY widthChanged)
  Q_PROPERTY(int height READ height CONSTANT)
  Q_PROPERTY(QObject* layoutWidth READ layoutWidthObject CONSTANT)
  Q_PROPERTY(bool showsSettings READ showsSettings NOTIFY showsSettingsChanged)
  Q_PROPERTY(bool isAskingHome READ isAskingHome NOTIFY isAskingHomeChanged)
  Q_PROPERTY(int leaveItemCount READ leaveItemCount NOTIFY isAskingHomeChanged)
  Q_PROPERTY(QString leaveTitle READ leaveTitle CONSTANT)
  Q_PROPERTY(QString leaveItemNoun READ leaveItemNoun CONSTANT)
  Q_PROPERTY(QString leaveMessage READ leaveMessage CONSTANT)
  Q_PROPERTY(QString leaveButtonTitle READ leaveButtonTitle NOTIFY isAskingHomeChanged)
  // The workspace's way home for its bottom bar's home button (a PanelHomeExit): always offered,
  // asking first, stating the editor's track count as it changes, leaving through `onHome`.
  Q_PROPERTY(QObject* homeExit READ homeExitObject CONSTANT)
  // What the workspace's content binds: the commit (ImportRun), the session settings step
  // (ImportSessionSettingsScreen) and the editor (MultiTrackEngineModel); null when not given.
  Q_PROPERTY(QObject* run READ runObject CONSTANT)
  Q_PROPERTY(QObject* settingsScreen READ settingsScreenObject CONSTANT)
  Q_PROPERTY(QObject* engine READ engineObject CONSTANT)
  Q_PROPERTY(QObject* editSession READ editSessionObject CONSTANT)
  Q_PROPERTY(QObject* controlBar READ controlBarObject CONSTANT)
  Q_PROPERTY(QObject* loadStatus READ loadStatusObject CONSTANT)

 public:
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 760;
  static constexpr int kMinimumWidth = 600;

  struct Services {
    QPointer<PanelQueue> queue;
    OnboardingControl* onboarding = nullptr;
    std::function<bool()> isOpeningSession;
    std::function<bool()> isRecognizing;
    std::function<bool()> isDiscoveringRoutes;
    std::function<bool()> isLoadingPlacementAnchors;
    // The sign-in request covers the workspace; Escape then asks the account gate to leave.
    std::function<bool()> isAskingForAccount;
    std::function<void()> leaveAccountGate;
    // The editor's time selection.
    std::function<bool()> hasTimeSelection;
    std::function<void()> clearTimeSelection;
    std::function<int()> trackCount;
    // The workspace's content.
    QPointer<QObject> run;
    QPointer<QObject> settingsScreen;
    QPointer<QObject> engine;
    // The editor step's screen, its control bar and its session load status (EditSessionScreen,
    // ControlBarModel, SessionLoadStatusModel).
    QPointer<QObject> editSession;
    QPointer<QObject> controlBar;
    QPointer<QObject> loadStatus;
  };

  // `onHome` leaves the workflow (the root's way home, which ends an onboarding first).
  PanelWorkflowSheet(PanelNavigation& navigation, Services services, std::function<void()> onHome,
                     QObject* parent = nullptr);
  ~PanelWorkflowSheet() override;

  // The workspace's name: "Import Audio" or "Organize Session".
  QString title() const;
  int width() const { return width_; }
  // Narrows (or widens) the window to `width` when it lies from kMinimumWidth to kWidth; any other
  // width changes nothing.
  void setWidth(int width);
  int height() const { return kHeight; }
  PanelLayoutWidth& layoutWidth() const { return *layoutWidth_; }
  // The settings are requested while the workflow is up: this window presents them.
  bool showsSettings() const;
  bool isAskingHome() const { return isAskingHome_; }
  // The track count the open confirmation states.
  int leaveItemCount() const { return leaveItemCount_; }
  QString leaveTitle() const;
  QString leaveItemNoun() const;
  QString leaveMessage() const;
  // "Leave" with no tracks, else "Clear 3 Tracks and Leave" (no "s" for one).
  QString leaveButtonTitle() const;
  QObject* runObject() const { return services_.run; }
  QObject* settingsScreenObject() const { return services_.settingsScreen; }
  QObject* engineObject() const { return services_.engine; }
  QObject* editSessionObject() const { return services_.editSession; }
  QObject* controlBarObject() const { return services_.controlBar; }
  QObject* loadStatusObject() const { return services_.loadStatus; }

  // The content area is `width` points wide now.
  Q_INVOKABLE void classify(double width);
  // What the content's home control does: ask before leaving.
  Q_INVOKABLE void askHomeConfirmation();
  // The confirmation's answers; each closes it.
  Q_INVOKABLE void confirmLeave();
  // The account gate's way home: with a walkthrough engaged, back to its flow picker (which goes
  // home and keeps the walkthrough), else home as confirmLeave.
  Q_INVOKABLE void leaveFromAccountGate();
  Q_INVOKABLE void keepEditing();
  // The system's cancel command reached the window: it ends an engaged onboarding, nothing else.
  Q_INVOKABLE void exitCommand();
  // The window's settings sheet went away.
  Q_INVOKABLE void dismissSettings();

  // EscapeResponder
  bool acceptsEscape() const override;
  bool isBusy() const override;
  bool hasSelection() const override;
  void clearSelection() override;
  void askHome() override;

 signals:
  void widthChanged();
  void titleChanged();
  void showsSettingsChanged();
  void isAskingHomeChanged();

 private slots:
  // The editor's tracks changed: the way home states the new count.
  void refreshHomeExit();

 private:
  QObject* layoutWidthObject() const;
  QObject* homeExitObject() const;
  void setAskingHome(bool asking);
  bool isAskingForAccount() const;

  PanelNavigation& navigation_;
  Services services_;
  std::function<void()> onHome_;
  PanelLayoutWidth* layoutWidth_;
  PanelHomeExit* homeExit_;
  int width_ = kWidth;
  bool isAskingHome_ = false;
  int leaveItemCount_ = 0;
};

}  // namespace orvin2
