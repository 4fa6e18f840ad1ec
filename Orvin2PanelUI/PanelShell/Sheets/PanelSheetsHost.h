// PanelSheetsHost: the root view's sheets, made for the views from the panel graph the root reads:
// the root's sheets and toast (PanelSheets), the workflow window of the import workspace
// (PanelWorkflowSheet), the settings window (PanelSettingsSheet), and, once the graph's job queue is
// handed over, the workspace's commit (PanelImportWorkspace). It also holds the root's navigator,
// which carries out the moves the sheets ask for (leaving the workspace, the queue screen after a
// commit) and keeps the workspace sheet following the screen.
//
// The root view makes one and hands it its panel graph. Handed the panel's own graph
// (Orvin2PanelGraph), the host shows the sheets, the navigator and the commit its container built
// and wired (AppContainer, the one place that fills their services); it builds nothing. A host
// without such a graph (a view hosted alone, the kit's tests) is handed a navigation (and queue)
// instead and makes the sheets of its own over them, with no services behind them, and a navigator
// of its own. The host follows the graph or the navigation handed last; what it shows goes with the
// graph. Over the panel's
// graph the host also holds the clock the root's timed controls wait on (the toast's leaving), a
// ControlClock on the graph's own clock; without one they wait on the steady clock. GUI thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace platform {
class Sleeper;
}

namespace orvin2 {

class ControlClock;
class Orvin2PanelGraph;
class PanelImportWorkspace;
class PanelNavigation;
class PanelNavigator;
class PanelQueue;
class PanelSettingsSheet;
class PanelSheets;
class PanelWorkflowSheet;

class PanelSheetsHost : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The panel graph, or null (or another object, whose navigation and queue are then handed).
  Q_PROPERTY(QObject* graph READ graph WRITE setGraph NOTIFY navigationChanged)
  // A PanelNavigation, or null; the graph's when the panel graph is handed.
  Q_PROPERTY(QObject* navigation READ navigation WRITE setNavigation NOTIFY navigationChanged)
  // A PanelQueue, or null while the graph has none.
  Q_PROPERTY(QObject* queue READ queue WRITE setQueue NOTIFY navigationChanged)
  Q_PROPERTY(QObject* sheets READ sheetsObject NOTIFY navigationChanged)
  Q_PROPERTY(QObject* workflow READ workflowObject NOTIFY navigationChanged)
  Q_PROPERTY(QObject* settings READ settingsObject NOTIFY navigationChanged)
  // The PanelNavigator in use, or null.
  Q_PROPERTY(QObject* navigator READ navigatorObject NOTIFY navigationChanged)
  // The ControlClock on the panel graph's clock, or null without a panel graph.
  Q_PROPERTY(QObject* controlClock READ controlClockObject NOTIFY navigationChanged)

 public:
  explicit PanelSheetsHost(QObject* parent = nullptr);
  ~PanelSheetsHost() override;

  QObject* graph() const;
  void setGraph(QObject* graph);
  QObject* navigation() const;
  void setNavigation(QObject* navigation);
  QObject* queue() const;
  void setQueue(QObject* queue);

  // Null until a graph or a navigation is handed.
  PanelSheets* sheets() const { return sheets_; }
  PanelWorkflowSheet* workflow() const { return workflow_; }
  PanelSettingsSheet* settings() const { return settings_; }
  PanelNavigator* navigator() const { return navigator_; }
  // The dashboard's choice of a screen by its stored name ("organize", "export", "import"); another
  // name, or no navigation yet, changes nothing.
  Q_INVOKABLE void chooseFromHomeScreen(const QString& state);

  // Null until a navigation and a queue are handed.
  PanelImportWorkspace* importWorkspace() const { return importWorkspace_; }

 signals:
  void navigationChanged();

 private:
  QObject* sheetsObject() const;
  QObject* workflowObject() const;
  QObject* settingsObject() const;
  QObject* navigatorObject() const;
  QObject* controlClockObject() const;
  // Keeps the control clock on `sleeper` (none when null), making it anew only for another clock.
  void useClock(platform::Sleeper* sleeper);
  void rebuild();
  void buildOverGraph(Orvin2PanelGraph& graph);
  void buildOverNavigation();
  void clear();

  QPointer<QObject> graph_;
  QMetaObject::Connection graphGone_;
  QPointer<PanelNavigation> navigation_;
  QPointer<PanelQueue> queue_;
  // The graph container's, or the host's own below.
  PanelNavigator* navigator_ = nullptr;
  PanelSheets* sheets_ = nullptr;
  PanelWorkflowSheet* workflow_ = nullptr;
  PanelSettingsSheet* settings_ = nullptr;
  PanelImportWorkspace* importWorkspace_ = nullptr;
  // Without the panel's graph.
  std::unique_ptr<PanelNavigator> ownNavigator_;
  std::unique_ptr<PanelSheets> ownSheets_;
  std::unique_ptr<PanelWorkflowSheet> ownWorkflow_;
  std::unique_ptr<PanelSettingsSheet> ownSettings_;
  std::unique_ptr<PanelImportWorkspace> ownImportWorkspace_;
  platform::Sleeper* clockSleeper_ = nullptr;
  std::unique_ptr<ControlClock> controlClock_;
};

}  // namespace orvin2
