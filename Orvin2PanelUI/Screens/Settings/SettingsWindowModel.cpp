/*
 * Runs the settings window: which section shows, which helper objects its pane has, and how the
 * window closes. Both the user's choice and a walkthrough step first build the section's services,
 * then switch to it, so a pane finds its services when it appears. Done, the answers to the save
 * question and the onboarding restart end in close(), which writes pending settings before telling
 * the owner. Escape takes the same way out, but stops at a question first when the settings differ
 * from the active preset.
 */
#include "Orvin2PanelUI/Screens/Settings/SettingsWindowModel.h"

#include <QJSEngine>
#include <QUrl>
#include <QVariantMap>

#include <exception>

#include "Orvin2PanelUI/CoreExtensions/RememberedFolders.h"
#include "Orvin2PanelUI/PanelCore/PanelPresetLibrary.h"
#include "Orvin2PanelUI/Screens/Settings/EmbeddedFormModel.h"
#include "Orvin2PanelUI/Screens/Settings/PresetBarModel.h"
#include "Orvin2PanelUI/Screens/Settings/SettingsStoreObject.h"
#include "Orvin2PanelUI/Screens/Settings/ShortcutsPaneModel.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Defaults/Defaults.h"

namespace orvin2 {
namespace {

// The length is passed along because a string_view need not end in a null character.
QString text(std::string_view value) { return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())); }

// Gives an empty string for anything but a strictly valid https address with a host; an http
// address, for instance, comes back empty. Empty then means no manual row and nothing for
// openManual() to open.
QString validManualAddress(const std::string& address) {
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) return {};
  return url.toString();
}

}  // namespace

// The parameter is moved into dependencies_ first, so the later initialisers read the member. The
// preset bar takes references to the store and the library, which therefore have to be declared
// before it.
SettingsWindowModel::SettingsWindowModel(Dependencies dependencies, QObject* parent)
    : QObject(parent),
      dependencies_(std::move(dependencies)),
      store_(std::make_unique<SettingsStoreObject>(dependencies_.settings, dependencies_.clock,
                                                   dependencies_.factoryDefaults)),
      presets_(std::make_unique<PanelPresetLibrary>(dependencies_.suite)),
      presetBar_(std::make_unique<PresetBarModel>(*store_, *presets_, dependencies_.suite)),
      manualAddress_(validManualAddress(dependencies_.manualAddress)) {
  presets_->onChange([bar = presetBar_.get()] { emit bar->changed(); });
}

// The order matters. The walkthrough is unhooked first, so no step change reaches a half-destroyed
// window. The library's callback is emptied because it holds a plain pointer to the preset bar,
// which is destroyed before the library. The flush comes while the store still exists, since
// releasing the store writes nothing.
SettingsWindowModel::~SettingsWindowModel() {
  onboardingObservation_.reset();
  presets_->onChange({});
  store_->flushPendingChanges();
  // Services may hold the store.
  builtServices_.clear();
}

void SettingsWindowModel::registerPaneService(PaneService service) { paneServices_.push_back(std::move(service)); }

// The opening section is shown without calling userSelectedSection, as the user did not choose it.
void SettingsWindowModel::open() {
  const SettingsSection opening = dependencies_.openingSection.value_or(SettingsSection::imports);
  buildServicesFor(opening);
  show(opening);
  // The current step is noted before observing starts, so it counts as already seen and only a
  // later step moves the window. A second open() does not observe twice.
  if (dependencies_.currentOnboardingStep && dependencies_.observeOnboarding && !onboardingObservation_) {
    const std::optional<FollowedStep> step = dependencies_.currentOnboardingStep();
    followedStepID_ = step ? step->id : std::string();
    onboardingObservation_ = dependencies_.observeOnboarding([this] { followOnboardingStep(); });
  }
}

void SettingsWindowModel::followOnboardingStep() {
  const std::optional<FollowedStep> step = dependencies_.currentOnboardingStep();
  const std::string id = step ? step->id : std::string();
  // The observer runs on every walkthrough change, also within one step. Comparing ids keeps a
  // user who has moved to another section from being pulled back during the same step.
  if (id == followedStepID_) return;
  // Noted before the step is judged, so a step that names no section still counts as seen. Going
  // from step A to such a step and back to A shows A's section again.
  followedStepID_ = id;
  if (!step || !step->section || !step->waitsForNext || *step->section == section_) return;
  // The pane reads what it needs as it shows, so that is built first, as for the user's choice.
  buildServicesFor(*step->section);
  show(*step->section);
}

QVariantList SettingsWindowModel::sidebarRows() const {
  QVariantList rows;
  const auto row = [](std::string_view id, std::string_view title, std::string_view symbol, bool manual) {
    return QVariantMap{{"id", text(id)}, {"title", text(title)}, {"symbol", text(symbol)}, {"isManual", manual}};
  };
  // The Onboarding pane holds nothing but the restart: without a walkthrough to restart its row is
  // not offered, and the manual's row follows the last one instead.
  const bool offersOnboarding = canRestartOnboarding();
  // The manual's row is added right after this section's row, so the section has to be one of
  // those offered, or the manual would not be listed.
  const SettingsSection manualAfter = offersOnboarding ? SettingsSection::onboarding : SettingsSection::requestFeature;
  for (const SettingsSection section : SettingsSections::offered()) {
    if (section == SettingsSection::onboarding && !offersOnboarding) continue;
    const SettingsSectionInfo& info = SettingsSections::info(section);
    rows << row(info.id, info.title, info.symbol, false);
    if (section == manualAfter && !manualAddress_.isEmpty()) rows << row("manual", "Manual", "book", true);
  }
  return rows;
}

QString SettingsWindowModel::section() const { return text(SettingsSections::info(section_).id); }
QString SettingsWindowModel::heading() const { return text(SettingsSections::info(section_).screenHead); }

// The ids come in the set's sorted order, not in the order the sections were visited.
QStringList SettingsWindowModel::builtSections() const {
  QStringList ids;
  for (const SettingsSection section : builtSections_) ids << text(SettingsSections::info(section).id);
  return ids;
}

bool SettingsWindowModel::showsPresetBar() const { return SettingsSections::isRetained(section_); }

// An unknown id changes nothing. Choosing the section already showing still goes the whole way:
// refresh hooks run, a Shortcuts or form model is made anew, and userSelectedSection is told.
void SettingsWindowModel::selectSection(const QString& id) {
  const std::optional<SettingsSection> chosen = SettingsSections::fromId(id.toStdString());
  if (!chosen) return;
  // What the pane needs exists before the pane shows.
  buildServicesFor(*chosen);
  show(*chosen);
  if (dependencies_.userSelectedSection) dependencies_.userSelectedSection(*chosen);
}

void SettingsWindowModel::show(SettingsSection section) {
  // The Shortcuts pane starts fresh each time it shows; leaving it ends its recording.
  if (shortcuts_) {
    shortcuts_->stopRecording();
    // Deletion waits for the event loop, as views may still be bound to the old model, while
    // clearing the pointer makes the property null at once.
    shortcuts_->deleteLater();
    shortcuts_.clear();
  }
  if (section == SettingsSection::shortcuts) shortcuts_ = new ShortcutsPaneModel(dependencies_.suite, this);
  if (form_) {
    form_->deleteLater();
    form_.clear();
  }
  if (section == SettingsSection::reportBug) {
    form_ = new EmbeddedFormModel(EmbeddedFormModel::Form::bugReport,
                                  QString::fromStdString(dependencies_.bugReportFormAddress), dependencies_.openInBrowser, this);
  } else if (section == SettingsSection::requestFeature) {
    form_ = new EmbeddedFormModel(EmbeddedFormModel::Form::featureRequest,
                                  QString::fromStdString(dependencies_.featureRequestFormAddress), dependencies_.openInBrowser,
                                  this);
  }
  // All state is set before the signal, because the section, heading, built sections, shortcuts
  // and form properties are read again on this one signal.
  section_ = section;
  builtSections_.insert(section);
  emit sectionChanged();
}

// Makes the missing services of a section and refreshes those it has. Services are looked up by
// name, so two registrations under one name share the first object made.
void SettingsWindowModel::buildServicesFor(SettingsSection section) {
  bool built = false;
  for (const PaneService& service : paneServices_) {
    if (!service.builtFor.contains(section)) continue;
    auto existing = builtServices_.find(service.name);
    if (existing == builtServices_.end()) {
      // A null result is stored too, so the factory is not run again for it.
      existing = builtServices_.emplace(service.name, service.make()).first;
      // The window owns it: a script that asks for it must not hand it to the engine's collection.
      if (existing->second) QJSEngine::setObjectOwnership(existing->second.get(), QJSEngine::CppOwnership);
      built = true;
    }
    // This also runs right after the first build, not only on later choices.
    if (service.refresh && existing->second) service.refresh(*existing->second);
  }
  // Sent once however many services were built. paneService() is a plain call with no notify
  // signal, so a binding can read the revision to be evaluated again.
  if (built) {
    ++paneServicesRevision_;
    emit paneServicesChanged();
  }
}

QObject* SettingsWindowModel::paneService(const QString& name) const {
  const auto found = builtServices_.find(name.toStdString());
  return found != builtServices_.end() ? found->second.get() : nullptr;
}

void SettingsWindowModel::openManual() {
  if (!manualAddress_.isEmpty() && dependencies_.openInBrowser) dependencies_.openInBrowser(manualAddress_);
}

QUrl SettingsWindowModel::templateFolder() const {
  const auto folder = RememberedFolders(dependencies_.suite).startFolder(FilePickerLocation::proToolsTemplate);
  return folder ? QUrl::fromLocalFile(QString::fromStdString(folder->string())) : QUrl();
}

QUrl SettingsWindowModel::rememberedFolder(const QString& purpose) const {
  const auto location = platform::fromRawValue<FilePickerLocation>(purpose.toStdString());
  if (!location) return {};
  const auto folder = RememberedFolders(dependencies_.suite).rememberedDirectory(*location);
  return folder ? QUrl::fromLocalFile(QString::fromStdString(folder->string())) : QUrl();
}

// An unknown purpose or a URL that is not a local file is ignored.
void SettingsWindowModel::rememberPick(const QString& purpose, const QUrl& picked) {
  const auto location = platform::fromRawValue<FilePickerLocation>(purpose.toStdString());
  if (!location || !picked.isLocalFile()) return;
  RememberedFolders(dependencies_.suite).remember(*location, picked.toLocalFile().toStdString());
}

void SettingsWindowModel::requestTemplateRead(const QString& path) {
  // Picking the file that is already waiting does not ask a second time.
  if (path.isEmpty() || path == templateAwaitingConfirmation_) return;
  // Remembering the folder is a convenience: if it fails, that is logged and the question is still
  // asked.
  try {
    RememberedFolders(dependencies_.suite).remember(FilePickerLocation::proToolsTemplate, path.toStdString());
  } catch (const std::exception& error) {
    Log::general().error("Settings: template folder not remembered: {}", error.what());
  }
  // Set after the folder is remembered, because templateFolder shares this signal and is read
  // again with it.
  templateAwaitingConfirmation_ = path;
  emit templateAwaitingConfirmationChanged();
}

void SettingsWindowModel::reportTemplatePickFailure(const QString& reason) {
  if (templatePickFailed_) templatePickFailed_(reason.toStdString());
}

void SettingsWindowModel::confirmTemplateRead() {
  // The path is copied first, since cancelTemplateRead() clears it. The question is thus gone
  // before the read starts.
  const QString path = templateAwaitingConfirmation_;
  cancelTemplateRead();
  if (!path.isEmpty() && readTemplate_) readTemplate_(path.toStdString());
}

void SettingsWindowModel::cancelTemplateRead() {
  if (templateAwaitingConfirmation_.isEmpty()) return;
  templateAwaitingConfirmation_.clear();
  emit templateAwaitingConfirmationChanged();
}

// With an active preset called Drums this reads: Save changes to the preset “Drums”? It is read
// again whenever the question opens or closes, so it follows the active name.
QString SettingsWindowModel::savePresetTitle() const {
  const QString name = presets_->activeName() ? QString::fromStdString(*presets_->activeName()) : QString();
  return QStringLiteral("Save changes to the preset “") + name + QStringLiteral("”?");
}

void SettingsWindowModel::setAsking(bool asking) {
  if (asking == isAskingToSavePreset_) return;
  isAskingToSavePreset_ = asking;
  emit isAskingToSavePresetChanged();
}

// Unlike Escape, Done closes without asking about the active preset.
void SettingsWindowModel::done() { close(); }

void SettingsWindowModel::close() {
  store_->flushPendingChanges();
  if (dependencies_.onDone) dependencies_.onDone();
}

// Escape counts only if the window can close, the save question is not up and no walkthrough is
// engaged; a missing onboardingEngaged means none is.
bool SettingsWindowModel::acceptsEscape() const {
  return canClose() && !isAskingToSavePreset_ && !(dependencies_.onboardingEngaged && dependencies_.onboardingEngaged());
}

void SettingsWindowModel::escapePressed() {
  // acceptsEscape() leaves out the busy test, so it is made here as well.
  if (!acceptsEscape() || isBusy()) return;
  if (presets_->hasUnsavedChanges(store_->store())) {
    setAsking(true);
  } else {
    close();
  }
}

void SettingsWindowModel::saveAskedPreset() {
  // The question goes away whether or not the save succeeds.
  setAsking(false);
  if (!presets_->activeName()) return;
  const std::string name = *presets_->activeName();
  // A failed save keeps the window open and says why, so the user can try again or leave without.
  if (presetBar_->saveNamed(QString::fromStdString(name))) close();
}

// Only the preset is left as it was: close() still writes the changed settings themselves.
void SettingsWindowModel::dontSaveAskedPreset() {
  setAsking(false);
  close();
}

void SettingsWindowModel::cancelAskedPreset() { setAsking(false); }

void SettingsWindowModel::restoreAllSettings() {
  store_->store().restoreAllDefaults();
  // The restore removed the stored active name; the library must forget it too, or the bar would
  // mark a preset changed and Escape's Save would overwrite it with the factory settings.
  try {
    // The settings are already restored by now, so a failure here is logged and goes no further.
    presets_->clearActiveName();
  } catch (const std::exception& error) {
    Log::general().error("Settings restore: active preset not cleared: {}", error.what());
  }
}

QString SettingsWindowModel::settingsDomain() const { return QString::fromStdString(dependencies_.suite.domain()); }

void SettingsWindowModel::restartOnboarding() {
  if (dependencies_.resetOnboarding) dependencies_.resetOnboarding();
  close();
}

// May follow a close() that has already flushed; only values changed since their last write are
// written, so the repeat does no harm.
void SettingsWindowModel::windowClosed() { store_->flushPendingChanges(); }

QObject* SettingsWindowModel::storeObject() const { return store_.get(); }
QObject* SettingsWindowModel::presetBarObject() const { return presetBar_.get(); }
// Null as soon as show() has cleared the pointer, even though the old model may live until the
// event loop deletes it; formObject() behaves the same way.
QObject* SettingsWindowModel::shortcutsObject() const { return shortcuts_.data(); }
ShortcutsPaneModel* SettingsWindowModel::shortcuts() const { return shortcuts_.data(); }
QObject* SettingsWindowModel::formObject() const { return form_.data(); }

}  // namespace orvin2
