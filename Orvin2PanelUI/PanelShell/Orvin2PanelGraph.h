// Orvin2PanelGraph: the per-session object graph of one panel: every long-lived object of a panel
// session (the service container with the helper connection, the job queue, the navigation state
// and the services behind the screens). The kit keeps it while views of its instance live and for
// the grace period after; the graph then parks itself (Orvin2PanelGraphParking) so that a view
// asked for under a new instance id adopts it and the session carries over. Only when the parking
// period ends unadopted, or a newer graph displaces it, does it close for good.
//
// Building a graph logs "PanelGraph BUILT — a fresh session starts here", builds its container and
// reports that the panel opened (which makes sure the helper runs; building does not wait for it).
//
// Closing for good ends a print shortcut's run (its name request answered with none), stops the
// session watching and then, unless the queue's engine is running jobs,
// tells a connected helper to stop when idle and disconnects for good (its client's close()). With a run in
// flight the connection stays up: the graph keeps itself (client, queue and all) until the engine
// stops, and only then tells the helper to stop and leaves the jobs that ended after its close to
// the process's next graph (FinishedJobHandover), whose queue shows them; a closed graph is never
// adopted again and takes no other graph's jobs. Tearing a
// graph down (its last reference gone) releases the members and sends the helper nothing.
//
// The views reach the graph through this object: the kit places it in their context object as
// `panel.graph`, and they read the properties below. Each view that comes on screen points the
// helper connection's diagnostic lines at its own context's log.
//
// Main thread only: built, parked, adopted, closed and destroyed there (a last reference dropped on
// another thread moves the teardown to the main thread).
#pragma once

#include <QObject>

#include <memory>
#include <set>
#include <string_view>

#include "Orvin2PanelUI/PanelShell/AppContainer.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelGraph.h"

namespace orvin2 {

class Orvin2PanelGraphParking;

class Orvin2PanelGraph final : public QObject,
                               public varda::panelkit::PanelGraph,
                               public std::enable_shared_from_this<Orvin2PanelGraph> {
  Q_OBJECT
  // Which screen and sheets show (PanelNavigation).
  Q_PROPERTY(QObject* navigation READ navigationObject CONSTANT)
  // What carries out the moves the views ask for over that navigation (PanelNavigator).
  Q_PROPERTY(QObject* navigator READ navigatorObject CONSTANT)
  // The helper link's status, trust and busy state (PanelDaemonPublisher).
  Q_PROPERTY(QObject* daemon READ daemonObject CONSTANT)
  // The job queue (PanelQueue).
  Q_PROPERTY(QObject* queue READ queueObject CONSTANT)
  // The import and export settings (PanelSettingsStore).
  Q_PROPERTY(QObject* settings READ settingsObject CONSTANT)
  // Instrument verdicts of dropped files (RecognitionManager).
  Q_PROPERTY(QObject* recognition READ recognitionObject CONSTANT)
  // What the stereo rules did to dropped files (StereoContentService).
  Q_PROPERTY(QObject* stereoContent READ stereoContentObject CONSTANT)
  // The accent and glow colours (PanelTheme).
  Q_PROPERTY(QObject* theme READ themeObject CONSTANT)
  // The workflow sheet's width class (PanelLayoutWidth); the root view measures its own.
  Q_PROPERTY(QObject* workflowLayoutWidth READ workflowLayoutWidthObject CONSTANT)
  // The process's recents and print library; null until they are built.
  Q_PROPERTY(QObject* recents READ recentsObject CONSTANT)
  Q_PROPERTY(QObject* printLibrary READ printLibraryObject CONSTANT)
  // The export screen around its pages and its prints list (ExportSessionScreen).
  Q_PROPERTY(QObject* exportScreen READ exportScreenObject CONSTANT)
  // The print shortcuts' runner (PanelPrintShortcuts): the key monitor's target and the name sheet's.
  Q_PROPERTY(QObject* printShortcuts READ printShortcutsObject CONSTANT)
  // The import and organize screens' model (ProToolsImportSessionViewModel).
  Q_PROPERTY(QObject* importModel READ importModelObject CONSTANT)
  // The home screen (HomeScreenModel).
  Q_PROPERTY(QObject* home READ homeObject CONSTANT)
  // What the toolbar's routing controls and the export refresh act on (ImportRoutingModel,
  // EditorTrackListing, ExportRefreshModel).
  Q_PROPERTY(QObject* importRouting READ importRoutingObject CONSTANT)
  Q_PROPERTY(QObject* editorTracks READ editorTracksObject CONSTANT)
  Q_PROPERTY(QObject* exportRefresh READ exportRefreshObject CONSTANT)
  // This panel's part in the process's walkthrough (PanelOnboardingRoot); null without one.
  Q_PROPERTY(QObject* onboarding READ onboardingObject CONSTANT)
  // The process's account state (PanelAccess), shared with every other panel.
  Q_PROPERTY(QObject* access READ accessObject CONSTANT)
  // The process's update store (PanelUpdateStore).
  Q_PROPERTY(QObject* updates READ updatesObject CONSTANT)
  // The process's notification store (InAppNotificationStore) and launch interruptions.
  Q_PROPERTY(QObject* notifications READ notificationsObject CONSTANT)
  Q_PROPERTY(QObject* launchInterruptions READ launchInterruptionsObject CONSTANT)
  // The process's card about files kept aside (KeptAsideNotice).
  Q_PROPERTY(QObject* keptAside READ keptAsideObject CONSTANT)
  Q_PROPERTY(bool closedForGood READ isClosedForGood NOTIFY closedForGoodChanged)

 public:
  static constexpr std::string_view kBuiltText = "PanelGraph BUILT \u2014 a fresh session starts here";
  static constexpr std::string_view kClosedText = "PanelGraph CLOSED \u2014 the helper is told to stop if idle";
  static constexpr std::string_view kClosedInFlightText =
      "PanelGraph CLOSED with a run in flight \u2014 the connection stays up until it ends";

  struct Dependencies {
    AppContainer::Dependencies container;
    // Where the graph parks itself when the kit lets go of it; must outlive the graph.
    Orvin2PanelGraphParking& parking;
  };

  // A fresh graph, owned by the pointer (its teardown runs on the main thread).
  static std::shared_ptr<Orvin2PanelGraph> build(Dependencies dependencies);
  // What the process's graphs are built on: the product's helper link, `clock` (the steady clock in
  // the product), the process's services and the process's parking.
  static Dependencies processDependencies(platform::Sleeper& clock);
  // The process's: the parked graph when young enough, else a fresh one with the product's helper
  // link, the steady clock and the process's services.
  static std::shared_ptr<Orvin2PanelGraph> adoptParkedOrBuild();

  ~Orvin2PanelGraph() override;
  Orvin2PanelGraph(const Orvin2PanelGraph&) = delete;
  Orvin2PanelGraph& operator=(const Orvin2PanelGraph&) = delete;

  AppContainer& container() const { return *container_; }

  // PanelGraph: parks the graph.
  void panelDidClose() override;
  void viewDidDisappear() override;
  QObject* viewObject() override { return this; }
  // Logs the view's instance and points the helper connection's notes at the view's log.
  void viewDidAppear(const varda::panelkit::PanelContext& context) override;

  // The final close (see above). Harmless when repeated.
  void closeForGood();
  bool isClosedForGood() const { return closed_; }
  // Held on after closing, until the run in flight ends.
  bool isLingering() const { return lingering_ != nullptr; }

  // What the Accessibility gate calls (DaemonPermissions): connects to the helper, starting it when
  // none answers, and returns at once; the helper's last trust answer, refreshed on each read;
  // shows where the trust list is.
  Q_INVOKABLE void startHelper();
  Q_INVOKABLE bool hasAccessibilityPermission() const;
  // Shows the folder of the Accessibility trust list; answers its path when it could not be shown
  // (no desktop opener), else the empty text.
  Q_INVOKABLE QString openAccessibilitySettings() const;

 signals:
  void closedForGoodChanged();

 private:
  explicit Orvin2PanelGraph(Dependencies& dependencies);

  QObject* navigationObject() const;
  QObject* navigatorObject() const;
  QObject* daemonObject() const;
  QObject* queueObject() const;
  QObject* settingsObject() const;
  QObject* recognitionObject() const;
  QObject* stereoContentObject() const;
  QObject* themeObject() const;
  QObject* workflowLayoutWidthObject() const;
  QObject* recentsObject() const { return container_->recentsManager(); }
  QObject* printLibraryObject() const { return container_->printLibraryManager(); }
  QObject* exportScreenObject() const;
  QObject* printShortcutsObject() const;
  QObject* importModelObject() const;
  QObject* homeObject() const;
  QObject* onboardingObject() const;
  QObject* importRoutingObject() const;
  QObject* editorTracksObject() const;
  QObject* exportRefreshObject() const;
  QObject* accessObject() const;
  QObject* updatesObject() const;
  QObject* notificationsObject() const;
  QObject* launchInterruptionsObject() const;
  QObject* keptAsideObject() const;

  // Tells the helper to stop once the queue's engine no longer runs.
  void stopHelperWhenIdle();

  Orvin2PanelGraphParking& parking_;
  std::unique_ptr<AppContainer> container_;
  bool closed_ = false;
  // The graph itself while it waits for a run in flight to end after its close.
  std::shared_ptr<Orvin2PanelGraph> lingering_;
  QMetaObject::Connection queueWatch_;
  // The jobs not yet finished when the graph closed with its engine running.
  std::set<platform::Uuid> unfinishedAtClose_;
};

}  // namespace orvin2
