// SettingsWindowModel: the settings window (880 × 620): its sidebar of sections, the section shown
// and the sections whose pane was shown once (the Import & Organize and Export panes stay built and
// keep their state while another section shows), the heading, the preset bar under the Import &
// Organize and Export panes, and closing: Done, Escape (asking first whether to update the active
// preset when the settings no longer match it), with every pending setting written out when the
// window goes.
//
// Pane host. The sidebar's rows are fixed; what a section's pane needs beyond the store is a pane
// service: an object made by a factory registered under a name (registerPaneService) the first time
// a section that needs it is chosen, then kept for the window's life. A pane reads it with
// paneService(name). Retained sections (imports, export) build their services when first chosen or
// shown at opening; `refresh` hooks run on every choice of their section.
//
// GUI thread only. The window owns its store and preset library; the settings, the defaults suite
// and the clock it is given outlive it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Models/Settings/ImportDefaults.h"
#include "Orvin2PanelUI/Screens/Settings/SettingsSection.h"
#include "Orvin2PanelUI/Controls/EscapeResponder.h"

namespace platform {
class Defaults;
class Sleeper;
}  // namespace platform

namespace orvin2 {

class PanelPresetLibrary;
class PresetBarModel;
class SettingsManaging;
class SettingsStoreObject;
class ShortcutsPaneModel;
class EmbeddedFormModel;

class SettingsWindowModel final : public QObject, public EscapeResponder {
  Q_OBJECT
  // Each row: {"id", "title", "symbol", "isManual"}; Onboarding only with a walkthrough to restart;
  // the manual row follows Onboarding, or the last row without it.
  Q_PROPERTY(QVariantList sidebarRows READ sidebarRows CONSTANT)
  // The section shown ("imports", "export", ...).
  Q_PROPERTY(QString section READ section NOTIFY sectionChanged)
  Q_PROPERTY(QString heading READ heading NOTIFY sectionChanged)
  Q_PROPERTY(QStringList builtSections READ builtSections NOTIFY sectionChanged)
  Q_PROPERTY(bool showsPresetBar READ showsPresetBar NOTIFY sectionChanged)
  Q_PROPERTY(bool canClose READ canClose CONSTANT)
  Q_PROPERTY(bool isAskingToSavePreset READ isAskingToSavePreset NOTIFY isAskingToSavePresetChanged)
  Q_PROPERTY(QString savePresetTitle READ savePresetTitle NOTIFY isAskingToSavePresetChanged)
  Q_PROPERTY(QString manualAddress READ manualAddress CONSTANT)
  // The defaults suite the panes' stored settings live in (StoredSetting's suite).
  Q_PROPERTY(QString settingsDomain READ settingsDomain CONSTANT)
  // Whether the Onboarding pane's "Restart…" has a walkthrough to start over (one was given).
  Q_PROPERTY(bool canRestartOnboarding READ canRestartOnboarding CONSTANT)
  Q_PROPERTY(QString versionDetail READ versionDetail CONSTANT)
  Q_PROPERTY(QObject* store READ storeObject CONSTANT)
  Q_PROPERTY(QObject* presetBar READ presetBarObject CONSTANT)
  // The Shortcuts pane's model while that section shows (a new one each time; leaving the section
  // ends its recording); null otherwise.
  Q_PROPERTY(QObject* shortcuts READ shortcutsObject NOTIFY sectionChanged)
  // The hosted form's model while Report a bug or Request a feature shows (new each time); null
  // otherwise.
  Q_PROPERTY(QObject* form READ formObject NOTIFY sectionChanged)
  // The template file a pane picked, waiting for "Read this template in Pro Tools?"; empty otherwise.
  Q_PROPERTY(QString templateAwaitingConfirmation READ templateAwaitingConfirmation NOTIFY templateAwaitingConfirmationChanged)
  // Where the panes' template file picker opens: the folder of the template picked last, else empty
  // (the home folder).
  Q_PROPERTY(QUrl templateFolder READ templateFolder NOTIFY templateAwaitingConfirmationChanged)
  // Changes whenever a pane service is built.
  Q_PROPERTY(int paneServicesRevision READ paneServicesRevision NOTIFY paneServicesChanged)

 public:
  // A walkthrough step as the window follows it: its id, the section it names (none: no section)
  // and whether it waits only for the tour card's Next (its gate is none).
  struct FollowedStep {
    std::string id;
    std::optional<SettingsSection> section;
    bool waitsForNext = false;
  };

  struct Dependencies {
    SettingsManaging& settings;
    // The product's suite: the preset library and the panes' stored settings.
    platform::Defaults& suite;
    platform::Sleeper& clock;
    std::function<ImportDefaults()> factoryDefaults;
    // The documentation site; an address that is not a valid web address removes the manual row.
    std::string manualAddress;
    // The hosted forms' addresses.
    std::string bugReportFormAddress;
    std::string featureRequestFormAddress;
    // The product's version as the General pane shows it.
    std::string versionDetail;
    // Closes the window; none: no Done button and no Escape.
    std::function<void()> onDone;
    // Opens an https address in the browser.
    std::function<void(const QString&)> openInBrowser;
    // The section a current onboarding step names, shown at opening; none: Import & Organize.
    std::optional<SettingsSection> openingSection;
    // Told of every section the user chooses.
    std::function<void(SettingsSection)> userSelectedSection;
    // Starts the walkthrough over (its hub then shows, and the window closes).
    std::function<void()> resetOnboarding;
    // While a walkthrough is engaged Escape does not close the window.
    std::function<bool()> onboardingEngaged;
    // The walkthrough's current step as the window follows it; none when no step is current.
    std::function<std::optional<FollowedStep>()> currentOnboardingStep;
    // Runs the observer after every change of the walkthrough until the returned handle goes.
    // Empty (or no currentOnboardingStep): the window follows no step.
    std::function<std::shared_ptr<void>(std::function<void()>)> observeOnboarding;
  };

  struct PaneService {
    std::string name;
    // The sections whose choice builds it.
    std::set<SettingsSection> builtFor;
    std::function<std::unique_ptr<QObject>()> make;
    // Run on every choice of one of `builtFor` once built (a re-read); may be empty.
    std::function<void(QObject&)> refresh;
  };

  explicit SettingsWindowModel(Dependencies dependencies, QObject* parent = nullptr);
  ~SettingsWindowModel() override;

  // Before open(): what the panes of other features need.
  void registerPaneService(PaneService service);
  // Whether Escape must be ignored now (a template read in flight).
  void setBusyTest(std::function<bool()> isBusy) { isBusy_ = std::move(isBusy); }
  // Reads a confirmed template file afresh (the template loader's read), and shows a failed pick.
  void setTemplateReader(std::function<void(const std::string& path)> read,
                         std::function<void(const std::string& reason)> pickFailed) {
    readTemplate_ = std::move(read);
    templatePickFailed_ = std::move(pickFailed);
  }
  // Shows the opening section and builds what it needs (first appearance). From then on, each time
  // the walkthrough's current step becomes another step that names a section and waits only for
  // Next, the window shows that section (building what it needs) unless it shows already; the
  // walkthrough is not told of it, as it is of the user's own choices.
  void open();

  QVariantList sidebarRows() const;
  QString section() const;
  QString heading() const;
  QStringList builtSections() const;
  bool showsPresetBar() const;
  bool canClose() const { return static_cast<bool>(dependencies_.onDone); }
  bool isAskingToSavePreset() const { return isAskingToSavePreset_; }
  QString savePresetTitle() const;
  QString manualAddress() const { return manualAddress_; }
  QString settingsDomain() const;
  QString versionDetail() const { return QString::fromStdString(dependencies_.versionDetail); }
  int paneServicesRevision() const { return paneServicesRevision_; }

  SettingsStoreObject& store() { return *store_; }
  PanelPresetLibrary& presets() { return *presets_; }
  PresetBarModel& presetBar() { return *presetBar_; }
  // Null unless the Shortcuts section shows.
  ShortcutsPaneModel* shortcuts() const;

  // A sidebar row was clicked.
  Q_INVOKABLE void selectSection(const QString& id);
  // Null until built. The window keeps the service: the script engine never takes it over.
  Q_INVOKABLE QObject* paneService(const QString& name) const;
  Q_INVOKABLE void openManual();
  // A pane's template file picker chose `path` (empty: nothing chosen, no question) or failed.
  Q_INVOKABLE void requestTemplateRead(const QString& path);
  Q_INVOKABLE void reportTemplatePickFailure(const QString& reason);
  // The answers to "Read this template in Pro Tools?".
  Q_INVOKABLE void confirmTemplateRead();
  Q_INVOKABLE void cancelTemplateRead();
  QString templateAwaitingConfirmation() const { return templateAwaitingConfirmation_; }
  QUrl templateFolder() const;
  // The folder remembered for the file pickers of `purpose` (a FilePickerLocation's raw value, say
  // "trackPresetsFolder"), empty when there is none or the purpose is unknown; and remembering the
  // folder that holds what such a picker picked.
  Q_INVOKABLE QUrl rememberedFolder(const QString& purpose) const;
  Q_INVOKABLE void rememberPick(const QString& purpose, const QUrl& picked);
  Q_INVOKABLE void done();
  // Escape in the window (not in a text field, no dialog up).
  Q_INVOKABLE void escapePressed();
  // The save question's answers.
  Q_INVOKABLE void saveAskedPreset();
  Q_INVOKABLE void dontSaveAskedPreset();
  Q_INVOKABLE void cancelAskedPreset();
  // The General pane's confirmed restore: every setting back to its default, no preset active.
  Q_INVOKABLE void restoreAllSettings();
  // The Onboarding pane's restart: the walkthrough's hub shows, so the window closes.
  Q_INVOKABLE void restartOnboarding();
  bool canRestartOnboarding() const { return static_cast<bool>(dependencies_.resetOnboarding); }
  // The window went away: pending settings are written.
  Q_INVOKABLE void windowClosed();

  // The window's Escape monitor (PanelEscapeMonitor): askHome is escapePressed().
  bool acceptsEscape() const override;
  bool isBusy() const override { return isBusy_ && isBusy_(); }
  bool hasSelection() const override { return false; }
  void clearSelection() override {}
  void askHome() override { escapePressed(); }

 signals:
  void sectionChanged();
  void isAskingToSavePresetChanged();
  void paneServicesChanged();
  void templateAwaitingConfirmationChanged();

 private:
  QObject* storeObject() const;
  QObject* presetBarObject() const;
  QObject* shortcutsObject() const;
  QObject* formObject() const;
  void show(SettingsSection section);
  void buildServicesFor(SettingsSection section);
  void close();
  void setAsking(bool asking);
  void followOnboardingStep();

  Dependencies dependencies_;
  std::unique_ptr<SettingsStoreObject> store_;
  std::unique_ptr<PanelPresetLibrary> presets_;
  std::unique_ptr<PresetBarModel> presetBar_;
  QPointer<ShortcutsPaneModel> shortcuts_;
  QPointer<EmbeddedFormModel> form_;
  SettingsSection section_ = SettingsSection::imports;
  std::set<SettingsSection> builtSections_;
  std::vector<PaneService> paneServices_;
  std::map<std::string, std::unique_ptr<QObject>> builtServices_;
  std::function<bool()> isBusy_;
  std::function<void(const std::string&)> readTemplate_;
  std::function<void(const std::string&)> templatePickFailed_;
  QString templateAwaitingConfirmation_;
  bool isAskingToSavePreset_ = false;
  QString manualAddress_;
  int paneServicesRevision_ = 0;
  // The step last seen, and the observation of the walkthrough (ended first on destruction).
  std::string followedStepID_;
  std::shared_ptr<void> onboardingObservation_;
};

}  // namespace orvin2
