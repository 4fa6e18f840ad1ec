// PresetBarModel: the preset bar under the Import & Organize and Export panes: the menu's label
// ("Mix Stems *" while the settings differ from the active preset), the named presets, saving,
// loading and deleting them, exporting the settings to a preset file and importing one, and the one
// message the bar shows (a success or a failure, until an action replaces or clears it).
//
// Every failure leaves the settings as they were and shows "Couldn’t <verb> the preset: " and the
// reason. A file chosen for import that is a Pro Tools session template is refused by name, one
// larger than kMaxPresetFileBytes by its size (it is read on this thread, so never whole when it is
// anything but a preset). An export writes beside the chosen file and replaces it only once the
// whole preset is on disk, so a failed write leaves the file that was there intact. File pickers
// are the view's; they hand this model the chosen files' URLs, and open where this model says: the
// folder a preset file was last exported to or imported from (the `importPreset` purpose).
//
// GUI thread only; made by the settings window over its store and preset library, which outlive it.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <string>

namespace platform {
class Defaults;
}

namespace orvin2 {

class PanelPresetLibrary;
class SettingsStoreObject;

class PresetBarModel final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString label READ label NOTIFY changed)
  Q_PROPERTY(QStringList presetNames READ presetNames NOTIFY changed)
  Q_PROPERTY(QString activeName READ activeName NOTIFY changed)
  Q_PROPERTY(QString message READ message NOTIFY messageChanged)
  Q_PROPERTY(bool messageIsFailure READ messageIsFailure NOTIFY messageChanged)
  Q_PROPERTY(QString proposedFileName READ proposedFileName CONSTANT)
  // Where both file pickers open; empty (the home folder) until a preset file went out or came in.
  Q_PROPERTY(QUrl fileFolder READ fileFolder NOTIFY fileFolderChanged)

 public:
  static constexpr const char* kProposedFileName = "Orvin Preset";
  static constexpr const char* kTemplateRefusal =
      "That’s a Pro Tools template, not an OrvinPreset — load it from the “Pro Tools session template” row in "
      "Import & Organize.";
  // Presets are a few kilobytes; anything much larger is not one.
  static constexpr qint64 kMaxPresetFileBytes = 4 * 1024 * 1024;
  static constexpr const char* kTooLargeReason = "the file is larger than 4 MB, far too large for a preset.";
  static constexpr const char* kNotLocalReason = "only a file on this computer can hold a preset.";

  // `folders` keeps the pickers' remembered folder; it must outlive the bar.
  PresetBarModel(SettingsStoreObject& store, PanelPresetLibrary& presets, platform::Defaults& folders,
                 QObject* parent = nullptr);

  QString label() const;
  QStringList presetNames() const;
  QString activeName() const;
  QString message() const { return message_; }
  bool messageIsFailure() const { return messageIsFailure_; }
  QString proposedFileName() const { return QString::fromUtf8(kProposedFileName); }
  QUrl fileFolder() const;

  Q_INVOKABLE void loadNamed(const QString& name);
  // True when saved (the naming sheet then closes); false keeps the sheet open with the message.
  Q_INVOKABLE bool saveNamed(const QString& name);
  Q_INVOKABLE void deleteNamed(const QString& name);
  // Readies "Export to File…": false, with the failure shown, when the settings cannot be written
  // as a preset (the picker then does not open); true clears the message.
  Q_INVOKABLE bool prepareExport();
  // Writes the settings as a preset file at the local file `file`.
  Q_INVOKABLE void exportToFile(const QUrl& file);
  // Reads the preset file at the local file `file` into the settings.
  Q_INVOKABLE void importFromFile(const QUrl& file);
  // The file dialog itself failed.
  Q_INVOKABLE void reportImportDialogFailure(const QString& reason);

  // Shows a failure from outside the bar (the save asked for when the window closes).
  void showFailure(const QString& text);

 signals:
  void changed();
  void messageChanged();
  void fileFolderChanged();

 private:
  void setMessage(const QString& text, bool failure);
  void clearMessage() { setMessage(QString(), false); }
  void rememberFolderOf(const QString& file);

  SettingsStoreObject& store_;
  PanelPresetLibrary& presets_;
  platform::Defaults& folders_;
  QString message_;
  bool messageIsFailure_ = false;
};

}  // namespace orvin2
