// PanelRootModel: what the panel's root view shows, worked out in C++ from the objects of its panel
// graph: the content under the toolbar (the update notice, the Accessibility gate or the screens),
// the toolbar's items, the way home the screens offer and the workspace column, with the root's own
// per-view objects (its theme and its width class).
//
// The root view makes one, hands it the graph's navigation state, its navigator and daemon publisher
// (and, as they come, the update, onboarding, routing and editor inputs) and binds to the results. Each result
// signal is emitted only when the result changed. GUI thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "Orvin2PanelUI/Navigation/PanelContentRules.h"
#include "Orvin2PanelUI/Navigation/PanelToolbarRules.h"

namespace orvin2 {

class PanelHomeExit;
class PanelLayoutWidth;
class PanelNavigation;
class PanelNavigator;
class PanelTheme;

class PanelRootModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // Inputs.
  Q_PROPERTY(QObject* navigation READ navigation WRITE setNavigation NOTIFY navigationChanged)
  Q_PROPERTY(QObject* daemon READ daemon WRITE setDaemon NOTIFY daemonChanged)
  // A PanelNavigator over that navigation (the settings button goes through it), or null.
  Q_PROPERTY(QObject* navigator READ navigator WRITE setNavigator NOTIFY navigatorChanged)
  Q_PROPERTY(bool mandatoryUpdate READ mandatoryUpdate WRITE setMandatoryUpdate NOTIFY inputsChanged)
  Q_PROPERTY(bool updateOffered READ updateOffered WRITE setUpdateOffered NOTIFY inputsChanged)
  Q_PROPERTY(bool onboardingEngaged READ onboardingEngaged WRITE setOnboardingEngaged NOTIFY inputsChanged)
  Q_PROPERTY(bool hasRoutingSelection READ hasRoutingSelection WRITE setHasRoutingSelection NOTIFY inputsChanged)
  Q_PROPERTY(int editorTrackCount READ editorTrackCount WRITE setEditorTrackCount NOTIFY inputsChanged)
  // The root's own per-view objects.
  Q_PROPERTY(QObject* theme READ theme CONSTANT)
  Q_PROPERTY(QObject* layoutWidth READ layoutWidth CONSTANT)
  // Results.
  Q_PROPERTY(QString content READ content NOTIFY contentChanged)
  Q_PROPERTY(QString currentState READ currentState NOTIFY screenChanged)
  // Whether the screens' transitions run, on the structural spring, for the last change of screen;
  // false: the new screen is there at once. Told before the screen itself, so a view that animates
  // the change knows how before it moves.
  Q_PROPERTY(bool screenChangeAnimates READ screenChangeAnimates NOTIFY screenChangeAnimatesChanged)
  Q_PROPERTY(bool showsPrintsGroup READ showsPrintsGroup NOTIFY toolbarChanged)
  Q_PROPERTY(bool showsRoutingGroup READ showsRoutingGroup NOTIFY toolbarChanged)
  Q_PROPERTY(bool showsSelectionCounter READ showsSelectionCounter NOTIFY toolbarChanged)
  Q_PROPERTY(bool showsUpdateItem READ showsUpdateItem NOTIFY toolbarChanged)
  Q_PROPERTY(bool showsNotificationBell READ showsNotificationBell NOTIFY toolbarChanged)
  // The way home the screens offer (a PanelHomeExit), for their home buttons and Escape; it leaves
  // through the navigator (which ends an onboarding first).
  Q_PROPERTY(QObject* homeExit READ homeExitObject CONSTANT)
  Q_PROPERTY(bool showsReopener READ showsReopener NOTIFY workspaceColumnChanged)
  Q_PROPERTY(QString workspaceColumnText READ workspaceColumnText NOTIFY workspaceColumnChanged)
  // The root's fixed texts.
  Q_PROPERTY(QString panelDisplayName READ panelDisplayName CONSTANT)
  Q_PROPERTY(QString gateSubject READ gateSubject CONSTANT)
  // The Accessibility gate's words on this system: why, the steps that grant it, the button's title.
  Q_PROPERTY(QString gateExplanation READ gateExplanation CONSTANT)
  Q_PROPERTY(QStringList gateSteps READ gateSteps CONSTANT)
  Q_PROPERTY(QString gateButtonTitle READ gateButtonTitle CONSTANT)
  Q_PROPERTY(QString reopenerMessage READ reopenerMessage CONSTANT)
  Q_PROPERTY(QString openWorkspaceTitle READ openWorkspaceTitle CONSTANT)
  Q_PROPERTY(QString settingsHelp READ settingsHelp CONSTANT)
  Q_PROPERTY(QString deletePrintsHelp READ deletePrintsHelp CONSTANT)

 public:
  explicit PanelRootModel(QObject* parent = nullptr);
  ~PanelRootModel() override;

  QObject* navigation() const;
  // A PanelNavigation, or null.
  void setNavigation(QObject* navigation);
  QObject* navigator() const;
  void setNavigator(QObject* navigator);
  QObject* daemon() const { return daemon_; }
  // A PanelDaemonPublisher (or any object with its "status" and "axTrusted" properties), or null
  // (the link counts as idle).
  void setDaemon(QObject* daemon);
  bool mandatoryUpdate() const { return mandatoryUpdate_; }
  void setMandatoryUpdate(bool value);
  bool updateOffered() const { return updateOffered_; }
  void setUpdateOffered(bool value);
  bool onboardingEngaged() const { return onboardingEngaged_; }
  void setOnboardingEngaged(bool value);
  bool hasRoutingSelection() const { return hasRoutingSelection_; }
  void setHasRoutingSelection(bool value);
  int editorTrackCount() const { return editorTrackCount_; }
  void setEditorTrackCount(int value);

  QObject* theme() const;
  QObject* layoutWidth() const;
  PanelTheme& panelTheme() const { return *theme_; }
  PanelLayoutWidth& panelLayoutWidth() const { return *layoutWidth_; }

  // "updateNotice", "accessibilityGate" or "screens".
  QString content() const;
  PanelContent panelContent() const { return content_; }
  QString currentState() const;
  bool screenChangeAnimates() const { return screenChangeAnimates_; }
  PanelToolbarRules::Items toolbarItems() const { return toolbar_; }
  bool showsPrintsGroup() const { return toolbar_.printsGroup; }
  bool showsRoutingGroup() const { return toolbar_.routingGroup; }
  bool showsSelectionCounter() const { return toolbar_.selectionCounter; }
  bool showsUpdateItem() const { return toolbar_.updateItem; }
  bool showsNotificationBell() const { return toolbar_.notificationBell; }
  QObject* homeExitObject() const;
  bool showsReopener() const { return workspaceColumn_.showsReopener; }
  QString workspaceColumnText() const;
  QString panelDisplayName() const;
  QString gateSubject() const;
  QString gateExplanation() const;
  QStringList gateSteps() const;
  QString gateButtonTitle() const;
  QString reopenerMessage() const;
  QString openWorkspaceTitle() const;
  QString settingsHelp() const;
  QString deletePrintsHelp() const;
  // The delete-selected-prints button's help with `selected` prints selected.
  Q_INVOKABLE QString deletePrintsHelpFor(int selected) const;

  // The stacking order of a screen ("dashboard" lowest) and how it comes and goes:
  // "appearInPlaceFadeOut", "slideFromTrailingEdge" or "fade" (with `reduceMotion`).
  Q_INVOKABLE int stackingOrder(const QString& state) const;
  Q_INVOKABLE QString transition(const QString& state, bool reduceMotion) const;
  // The settings button: the navigator's press (which an onboarding may take), nothing without one.
  Q_INVOKABLE void openSettings();
  // The reopener's button: raises the import workspace sheet again.
  Q_INVOKABLE void openWorkspace();

 signals:
  void navigationChanged();
  void navigatorChanged();
  void daemonChanged();
  void inputsChanged();
  void contentChanged();
  void screenChangeAnimatesChanged();
  void screenChanged();
  void toolbarChanged();
  void workspaceColumnChanged();

 private slots:
  void recompute();

 private:
  PanelNavigation* panelNavigation() const;

  QPointer<QObject> navigation_;
  QPointer<QObject> daemon_;
  QPointer<PanelNavigator> navigator_;
  QMetaObject::Connection daemonStatusConnection_;
  QMetaObject::Connection daemonTrustConnection_;
  QMetaObject::Connection daemonTrustKnownConnection_;
  bool mandatoryUpdate_ = false;
  bool updateOffered_ = false;
  bool onboardingEngaged_ = false;
  bool hasRoutingSelection_ = false;
  int editorTrackCount_ = 0;
  PanelTheme* theme_;
  PanelLayoutWidth* layoutWidth_;
  PanelHomeExit* homeExitObject_;

  PanelContent content_ = PanelContent::screens;
  AppState state_ = AppState::dashboard;
  bool screenChangeAnimates_ = false;
  PanelToolbarRules::Items toolbar_;
  PanelContentRules::WorkspaceColumn workspaceColumn_;
};

}  // namespace orvin2
