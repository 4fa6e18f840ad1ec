// PanelNavigation: which screen the panel column shows, which page the workspace and the export
// screen show, and whether the settings sheet and the import workspace sheet are up.
//
// One per panel graph, so it outlives the closing and reopening of the panel's view within the
// graph's parking time: a reopened panel comes back on the same screen. Every view reads it; the
// navigator (PanelNavigator) moves it between screens with what each change entails, and the
// sheets and the toolbar set the flags directly. It holds values only: setting one does nothing
// else.
//
// Each property's signal is emitted after its value changed, and only then (setting a property to
// the value it holds emits nothing). A change of the current screen carries how it is drawn
// (screenChangeMotion), set with it and read by the views as the screen changes. Views read the
// screen and the pages by name: the screen's stored name ("dashboard", "organize", "export",
// "import", "processing") and the pages' names.
// Lives on the Qt GUI thread; every member is called there.
#pragma once

#include <QObject>
#include <QString>

#include "Orvin2PanelUI/Navigation/AppState.h"
#include "Orvin2PanelUI/Navigation/ExportScreens.h"
#include "Orvin2PanelUI/Navigation/ImportScreens.h"
#include "Orvin2PanelUI/Navigation/NavigationRules.h"

namespace orvin2 {

class PanelNavigation final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString currentState READ currentStateName NOTIFY currentStateChanged)
  Q_PROPERTY(QString importSubScreen READ importSubScreenName NOTIFY importSubScreenChanged)
  Q_PROPERTY(QString exportSubScreen READ exportSubScreenName NOTIFY exportSubScreenChanged)
  Q_PROPERTY(bool isPresentingSettings READ isPresentingSettings WRITE setPresentingSettings NOTIFY
                 isPresentingSettingsChanged)
  Q_PROPERTY(bool isPresentingImportWizard READ isPresentingImportWizard WRITE setPresentingImportWizard NOTIFY
                 isPresentingImportWizardChanged)

 public:
  // The dashboard, the workspace's editor page, the prints list, no sheet up.
  explicit PanelNavigation(QObject* parent = nullptr);

  AppState currentState() const { return currentState_; }
  ImportScreens importSubScreen() const { return importSubScreen_; }
  ExportScreens exportSubScreen() const { return exportSubScreen_; }
  bool isPresentingSettings() const { return isPresentingSettings_; }
  bool isPresentingImportWizard() const { return isPresentingImportWizard_; }

  // How the last change of the current screen is drawn; none before the first.
  ScreenChangeMotion screenChangeMotion() const { return screenChangeMotion_; }

  // Changes the current screen, drawn with `motion` (none: as a change made without animation).
  void setCurrentState(AppState state, ScreenChangeMotion motion = ScreenChangeMotion::none);
  void setImportSubScreen(ImportScreens page);
  // The workspace's bar picks a page by its name ("sessionSettings"; any other name is the editor).
  Q_INVOKABLE void showImportSubScreen(const QString& page) {
    setImportSubScreen(page == QLatin1String("sessionSettings") ? ImportScreens::sessionSettings : ImportScreens::editor);
  }
  void setExportSubScreen(ExportScreens page);
  void setPresentingSettings(bool presenting);
  void setPresentingImportWizard(bool presenting);

 signals:
  void currentStateChanged();
  void importSubScreenChanged();
  void exportSubScreenChanged();
  void isPresentingSettingsChanged();
  void isPresentingImportWizardChanged();

 private:
  QString currentStateName() const;
  QString importSubScreenName() const;
  QString exportSubScreenName() const;

  AppState currentState_ = AppState::dashboard;
  ScreenChangeMotion screenChangeMotion_ = ScreenChangeMotion::none;
  ImportScreens importSubScreen_ = ImportScreens::editor;
  ExportScreens exportSubScreen_ = ExportScreens::prints;
  bool isPresentingSettings_ = false;
  bool isPresentingImportWizard_ = false;
};

}  // namespace orvin2
