#include "Orvin2PanelUI/Screens/Settings/SettingsPanesHost.h"

#include <QMetaObject>

#include "Orvin2PanelUI/CoreManagers/Settings/SettingsManaging.h"
#include "Orvin2PanelUI/Screens/Settings/SettingsPanesModel.h"
#include "Orvin2PanelUI/Screens/Settings/SettingsStoreObject.h"
#include "Orvin2PanelUI/Screens/Settings/SettingsWindowModel.h"
#include "Orvin2PanelUI/Screens/Settings/TemplateLoader.h"
#include "Orvin2PanelUI/Screens/Settings/TemplateQuestionObject.h"
#include "Orvin2PanelUI/Screens/Settings/TemplateSettingsTarget.h"

namespace orvin2 {
namespace {

// A settings store as the template loader writes to it.
class StoreTarget final : public TemplateSettingsTarget {
 public:
  explicit StoreTarget(SettingsStore& store) : store_(store) {}
  const ImportDefaults& importDefaults() const override { return store_.importDefaults(); }
  void setImportDefaults(ImportDefaults defaults) override { store_.setImportDefaults(std::move(defaults)); }
  void setExportCategories(std::vector<ExportCategory> categories) override {
    store_.setExportCategories(std::move(categories));
  }
  void flushPendingChanges() override { store_.flushPendingChanges(); }

 private:
  SettingsStore& store_;
};

// The persisted settings themselves, for a commit while no window is open: each value the loader
// sets is written at once and only that one, and nothing is kept past the commit that asked for it
// (a store of the moment would write its whole copy again later, over edits made since).
class PersistedSettingsTarget final : public TemplateSettingsTarget {
 public:
  explicit PersistedSettingsTarget(SettingsManaging& settings)
      : settings_(settings), importDefaults_(settings.importDefaults()) {}
  const ImportDefaults& importDefaults() const override { return importDefaults_; }
  void setImportDefaults(ImportDefaults defaults) override {
    importDefaults_ = std::move(defaults);
    settings_.setImportDefaults(importDefaults_);
  }
  void setExportCategories(std::vector<ExportCategory> categories) override {
    settings_.setExportCategories(categories);
  }
  void flushPendingChanges() override {}

 private:
  SettingsManaging& settings_;
  ImportDefaults importDefaults_;
};

}  // namespace

SettingsPanesHost::SettingsPanesHost(Dependencies dependencies)
    : dependencies_(std::move(dependencies)), mainThread_(std::make_unique<QObject>()) {
  QObject* context = mainThread_.get();
  const SettingsMainThreadPost post = [context](std::function<void()> work) {
    QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
  };
  loader_ = std::make_unique<TemplateLoader>(
      TemplateLoader::Dependencies{dependencies_.reader, [this] { return target(); }, post, dependencies_.defaultTemplate});
}

SettingsPanesHost::~SettingsPanesHost() {
  loader_.reset();
  mainThread_.reset();
}

void SettingsPanesHost::attach(SettingsWindowModel& window) {
  SettingsWindowModel::PaneService service;
  service.name = kServiceName;
  service.builtFor = {SettingsSection::imports, SettingsSection::exportSection};
  service.make = [this, &window]() -> std::unique_ptr<QObject> {
    return std::make_unique<SettingsPanesModel>(*this, window.store());
  };
  service.refresh = [](QObject& object) { static_cast<SettingsPanesModel&>(object).shown(); };
  window.registerPaneService(std::move(service));
  SettingsWindowModel::PaneService question;
  question.name = "templateLoader";
  question.builtFor = {SettingsSection::imports, SettingsSection::exportSection};
  question.make = [this]() -> std::unique_ptr<QObject> { return std::make_unique<TemplateQuestionObject>(*loader_); };
  window.registerPaneService(std::move(question));
  window.setBusyTest([this] { return loader_->state().isReading(); });
  // A template file picked in a pane is read once the user confirmed it.
  window.setTemplateReader(
      [this](const std::string& path) { loader_->load(std::filesystem::path(path), TemplateCachePolicy::fresh); },
      [this](const std::string& reason) { loader_->reportFileSelectionFailure(reason); });
}

void SettingsPanesHost::sessionPublished() {
  QMetaObject::invokeMethod(
      mainThread_.get(),
      [this] {
        if (openModel_) openModel_->sessionPublished();
      },
      Qt::QueuedConnection);
}

void SettingsPanesHost::paneOpened(SettingsPanesModel& model, SettingsStoreObject& store) {
  openModel_ = &model;
  openStore_ = &store;
  openTarget_ = std::make_unique<StoreTarget>(store.store());
}

void SettingsPanesHost::paneClosed(SettingsPanesModel& model) {
  if (openModel_ != &model) return;
  openModel_ = nullptr;
  openStore_ = nullptr;
  openTarget_.reset();
}

TemplateSettingsTarget* SettingsPanesHost::target() {
  if (openStore_ && openTarget_) return openTarget_.get();
  if (!dependencies_.settings) return nullptr;
  // Read afresh at every ask, so it holds what is stored now, never an older copy.
  fallbackTarget_ = std::make_unique<PersistedSettingsTarget>(*dependencies_.settings);
  return fallbackTarget_.get();
}

}  // namespace orvin2
