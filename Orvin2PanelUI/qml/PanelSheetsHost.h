// PanelSheetsHost: the root view's sheets, made for the views from the panel graph the root reads:
// the root's sheets and toast (PanelSheets), the workflow window of the import workspace
// (PanelWorkflowSheet), the settings window (PanelSettingsSheet), and, once the graph's job queue is
// handed over, the workspace's commit (PanelImportWorkspace). It also holds the root's navigator,
// which carries out the moves the sheets ask for (leaving the workspace, the queue screen after a
// commit) and keeps the workspace sheet following the screen.
//
// The root view makes one and hands it the graph's navigation (and queue); the objects are made when
// the navigation arrives and made anew if another one is handed. GUI thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace orvin2 {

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
  // A PanelNavigation, or null.
  Q_PROPERTY(QObject* navigation READ navigation WRITE setNavigation NOTIFY navigationChanged)
  // A PanelQueue, or null while the graph has none.
  Q_PROPERTY(QObject* queue READ queue WRITE setQueue NOTIFY navigationChanged)
  Q_PROPERTY(QObject* sheets READ sheetsObject NOTIFY navigationChanged)
  Q_PROPERTY(QObject* workflow READ workflowObject NOTIFY navigationChanged)
  Q_PROPERTY(QObject* settings READ settingsObject NOTIFY navigationChanged)

 public:
  explicit PanelSheetsHost(QObject* parent = nullptr);
  ~PanelSheetsHost() override;

  QObject* navigation() const;
  void setNavigation(QObject* navigation);
  QObject* queue() const;
  void setQueue(QObject* queue);

  // Null until a navigation is handed.
  PanelSheets* sheets() const { return sheets_.get(); }
  PanelWorkflowSheet* workflow() const { return workflow_.get(); }
  PanelSettingsSheet* settings() const { return settings_.get(); }
  PanelNavigator* navigator() const { return navigator_.get(); }
  // The dashboard's choice of a screen by its stored name ("organize", "export", "import"); another
  // name, or no navigation yet, changes nothing.
  Q_INVOKABLE void chooseFromHomeScreen(const QString& state);

  // Null until a navigation and a queue are handed.
  PanelImportWorkspace* importWorkspace() const { return importWorkspace_.get(); }

 signals:
  void navigationChanged();

 private:
  QObject* sheetsObject() const;
  QObject* workflowObject() const;
  QObject* settingsObject() const;
  void rebuild();
  void clear();

  QPointer<PanelNavigation> navigation_;
  QPointer<PanelQueue> queue_;
  std::unique_ptr<PanelNavigator> navigator_;
  std::unique_ptr<PanelSheets> sheets_;
  std::unique_ptr<PanelWorkflowSheet> workflow_;
  std::unique_ptr<PanelSettingsSheet> settings_;
  std::unique_ptr<PanelImportWorkspace> importWorkspace_;
};

}  // namespace orvin2
