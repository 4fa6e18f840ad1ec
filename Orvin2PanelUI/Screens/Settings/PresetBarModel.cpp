/*
 * Connects the preset bar to the settings store and the preset library, turning their exceptions
 * into the bar's single message. Named presets go through the library; file export and import go
 * through the store's preset bytes and also remember the folder used. Names, label and active name
 * are read afresh from the library on each call, so the changed() signal is what makes the view
 * pick up a new state. Message and folder have signals of their own, sent only when the value
 * differs.
 */
#include "Orvin2PanelUI/Screens/Settings/PresetBarModel.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <exception>

#include "Orvin2PanelUI/CoreExtensions/RememberedFolders.h"
#include "Orvin2PanelUI/PanelCore/PanelPresetLibrary.h"
#include "Orvin2PanelUI/Screens/Settings/SettingsStoreObject.h"
#include "Orvin2Shared/CoreUtils/Log.h"

namespace orvin2 {
namespace {

QString reasonOf(const std::exception& error) { return QString::fromStdString(error.what()); }

}  // namespace

// Forwards the store's three change signals to changed(), since label() depends on the settings as
// well as on the library.
PresetBarModel::PresetBarModel(SettingsStoreObject& store, PanelPresetLibrary& presets, platform::Defaults& folders,
                               QObject* parent)
    : QObject(parent), store_(store), presets_(presets), folders_(folders) {
  // The label's unsaved-changes mark follows every edit of the settings.
  connect(&store_, &SettingsStoreObject::importDefaultsChanged, this, &PresetBarModel::changed);
  connect(&store_, &SettingsStoreObject::exportCategoriesChanged, this, &PresetBarModel::changed);
  connect(&store_, &SettingsStoreObject::exportCategorySourceModeChanged, this, &PresetBarModel::changed);
}

// With "Mix" active this gives "Mix", or "Mix *" once the store differs from it; without an active
// preset there is nothing to compare, so no mark appears.
QString PresetBarModel::label() const {
  if (!presets_.activeName()) return QStringLiteral("Presets");
  QString text = QString::fromStdString(*presets_.activeName());
  if (presets_.hasUnsavedChanges(store_.store())) text += QStringLiteral(" *");
  return text;
}

QStringList PresetBarModel::presetNames() const {
  QStringList names;
  for (const auto& preset : presets_.presets()) names << QString::fromStdString(preset.name);
  return names;
}

QString PresetBarModel::activeName() const {
  return presets_.activeName() ? QString::fromStdString(*presets_.activeName()) : QString();
}

// Built from the stored value on each call, so there is no cached copy to keep in step with
// rememberFolderOf().
QUrl PresetBarModel::fileFolder() const {
  const auto folder = RememberedFolders(folders_).startFolder(FilePickerLocation::importPreset);
  return folder ? QUrl::fromLocalFile(QString::fromStdString(folder->string())) : QUrl();
}

// A failure is only logged: the folder is a convenience and must not turn a finished export or a
// running import into an error.
void PresetBarModel::rememberFolderOf(const QString& file) {
  const QUrl before = fileFolder();
  try {
    RememberedFolders(folders_).remember(FilePickerLocation::importPreset, file.toStdString());
  } catch (const std::exception& error) {
    Log::general().error("OrvinPreset: folder not remembered: {}", error.what());
  }
  // Comparing before and after avoids a signal when the same folder is used again.
  if (fileFolder() != before) emit fileFolderChanged();
}

void PresetBarModel::setMessage(const QString& text, bool failure) {
  // Both parts must match to skip the signal, as the same text may change from success to failure.
  if (text == message_ && failure == messageIsFailure_) return;
  message_ = text;
  messageIsFailure_ = failure;
  emit messageChanged();
}

void PresetBarModel::showFailure(const QString& text) { setMessage(text, true); }

void PresetBarModel::loadNamed(const QString& name) {
  try {
    presets_.load(name.toStdString(), store_.store());
    clearMessage();
  } catch (const std::exception& error) {
    setMessage(QStringLiteral("Couldn’t load the preset: ") + reasonOf(error), true);
  }
  // Sent after a failure as well, so the view reads the label and active name again whatever the
  // library did before throwing.
  emit changed();
}

bool PresetBarModel::saveNamed(const QString& name) {
  try {
    presets_.save(name.toStdString(), store_.store());
  } catch (const std::exception& error) {
    Log::general().error("OrvinPreset: save failed: {}", error.what());
    setMessage(QStringLiteral("Couldn’t save the preset: ") + reasonOf(error), true);
    // Leaves before changed(), unlike loadNamed() and deleteNamed(), which signal on both paths.
    return false;
  }
  clearMessage();
  emit changed();
  return true;
}

// A successful delete does not clear the message, so an earlier one stays visible.
void PresetBarModel::deleteNamed(const QString& name) {
  try {
    presets_.deletePreset(name.toStdString());
  } catch (const std::exception& error) {
    setMessage(QStringLiteral("Couldn’t delete the preset: ") + reasonOf(error), true);
  }
  emit changed();
}

// Encodes the settings only to learn whether that throws, and drops the bytes; exportToFile()
// encodes them again, so edits made in between are included.
bool PresetBarModel::prepareExport() {
  try {
    (void)store_.store().presetData();
  } catch (const std::exception& error) {
    setMessage(QStringLiteral("Couldn’t prepare the preset: ") + reasonOf(error), true);
    return false;
  }
  clearMessage();
  return true;
}

void PresetBarModel::exportToFile(const QUrl& file) {
  if (!file.isLocalFile()) {
    setMessage(QStringLiteral("Couldn’t save the preset: ") + QString::fromUtf8(kNotLocalReason), true);
    return;
  }
  platform::Data bytes;
  try {
    // Encoding comes before the file is opened, so a failure here never touches the disk.
    bytes = store_.store().presetData();
  } catch (const std::exception& error) {
    setMessage(QStringLiteral("Couldn’t prepare the preset: ") + reasonOf(error), true);
    return;
  }
  clearMessage();
  // QSaveFile writes to a temporary file and replaces the target in commit(). Returning without a
  // successful commit discards the temporary one.
  QSaveFile out(file.toLocalFile());
  // The chain stops at the first failure, so commit() runs only after a full write; a short count
  // is treated like an error.
  const bool written = out.open(QIODevice::WriteOnly) &&
                       out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) ==
                           static_cast<qint64>(bytes.size()) &&
                       out.commit();
  if (!written) {
    setMessage(QStringLiteral("Couldn’t save the preset: ") + out.errorString(), true);
    return;
  }
  // Only a successful export gets here, whereas an import remembers its folder before the file is
  // read.
  rememberFolderOf(file.toLocalFile());
}

void PresetBarModel::reportImportDialogFailure(const QString& reason) {
  Log::general().error("OrvinPreset: file panel failed — {}", reason.toStdString());
  setMessage(QStringLiteral("Couldn’t open the preset: ") + reason, true);
}

void PresetBarModel::importFromFile(const QUrl& url) {
  if (!url.isLocalFile()) {
    setMessage(QStringLiteral("Couldn’t load the preset: ") + QString::fromUtf8(kNotLocalReason), true);
    return;
  }
  const QString path = url.toLocalFile();
  const QFileInfo info(path);
  // Done before the checks below, so the picker reopens in this folder even if the file is
  // refused.
  rememberFolderOf(path);
  // Only the last suffix counts, in any letter case: "Mix.v2.PTXT" is refused without being
  // opened.
  if (info.suffix().toLower() == QLatin1String("ptxt")) {
    setMessage(QString::fromUtf8(kTemplateRefusal), true);
    return;
  }
  SettingsStore::PresetOutcome outcome;
  try {
    QFile file(path);
    // Thrown so that an unreadable file, an oversized one and a rejected preset share the log
    // entry and message in the catch below.
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(file.errorString().toStdString());
    // Never more than one byte past the limit, whatever the file claims or grows to.
    const QByteArray contents = file.read(kMaxPresetFileBytes + 1);
    // The one extra byte requested shows that the file goes past the limit: 4194304 bytes pass,
    // 4194305 do not.
    if (contents.size() > kMaxPresetFileBytes) throw std::runtime_error(kTooLargeReason);
    outcome = store_.store().applyPresetWithOutcome(platform::Data(contents.begin(), contents.end()));
  } catch (const std::exception& error) {
    Log::general().error("OrvinPreset: '{}' failed: {}", info.fileName().toStdString(), error.what());
    setMessage(QStringLiteral("Couldn’t load the preset: ") + reasonOf(error), true);
    return;
  }
  // The settings no longer come from a named preset.
  try {
    // Must follow a successful apply, since a failed import should keep the active name. An error
    // here is only logged because the new settings are already in place.
    presets_.clearActiveName();
  } catch (const std::exception& error) {
    Log::general().error("OrvinPreset: active preset not cleared: {}", error.what());
  }
  // Comes after the settings are applied and before changed(), which prompts the view to read them
  // again.
  store_.flushPendingChanges();
  const QString summary = QString::fromStdString(outcome.summary());
  // completeBaseName() drops only the last suffix, so "Mix.v2.preset" is shown as "Mix.v2".
  setMessage(QStringLiteral("Loaded “") + info.completeBaseName() + QStringLiteral("” — ") + summary +
                 QStringLiteral(" categories."),
             false);
  Log::general().notice("OrvinPreset: applied '{}' — {} categories", info.fileName().toStdString(), summary.toStdString());
  emit changed();
}

}  // namespace orvin2
