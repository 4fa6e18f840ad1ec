// PrintSettingsPage: what the session print settings page (PrintSettingsView.qml) reads and calls:
// the export screen model's SettingsDraft field by field, the choices with their labels, the mix
// sources, the destination as shown, and the compact layout's expanded format rows.
//
// It keeps no copy of the settings: every read goes to the view model's draft and every write goes
// back through setSettings() at once, keystroke by keystroke, one field of one format at a time;
// writes at a position outside the formats change nothing. The mix source is written through the
// view model's setProjectMixSource(). Choosing a folder remembers it for the next print folder
// dialog (`Folders`). The expanded rows are positions, as the compact layout shows them:
// removing a format forgets its position and renumbers nothing.
//
// GUI thread; the view model must outlive the page.
#pragma once

#include <functional>
#include <set>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

namespace orvin2 {

class ProToolsExportSessionViewModel;

class PrintSettingsPage : public QObject {
  Q_OBJECT
  Q_PROPERTY(int revision READ revision NOTIFY changed)
  Q_PROPERTY(QString overridesSummary READ overridesSummary NOTIFY changed)
  Q_PROPERTY(QString baseFileName READ baseFileName WRITE setBaseFileName NOTIFY changed)
  Q_PROPERTY(QString fileSuffix READ fileSuffix WRITE setFileSuffix NOTIFY changed)
  Q_PROPERTY(int namingStyle READ namingStyle WRITE setNamingStyle NOTIFY changed)
  Q_PROPERTY(int method READ method WRITE setMethod NOTIFY changed)
  Q_PROPERTY(QStringList mixSourceLabels READ mixSourceLabels NOTIFY changed)
  Q_PROPERTY(int mixSourceIndex READ mixSourceIndex WRITE setMixSourceIndex NOTIFY changed)
  Q_PROPERTY(QString mixSourceWarning READ mixSourceWarning NOTIFY changed)
  Q_PROPERTY(bool routesLoading READ routesLoading NOTIFY changed)
  Q_PROPERTY(int formatCount READ formatCount NOTIFY changed)
  Q_PROPERTY(bool canRemoveFormat READ canRemoveFormat NOTIFY changed)
  Q_PROPERTY(bool addToProject READ addToProject WRITE setAddToProject NOTIFY changed)
  Q_PROPERTY(int position READ position WRITE setPosition NOTIFY changed)
  Q_PROPERTY(QString folderDisplayPath READ folderDisplayPath NOTIFY changed)
  Q_PROPERTY(bool hasCustomFolder READ hasCustomFolder NOTIFY changed)
  Q_PROPERTY(QStringList namingStyleLabels READ namingStyleLabels CONSTANT)
  Q_PROPERTY(QStringList methodLabels READ methodLabels CONSTANT)
  Q_PROPERTY(QStringList positionLabels READ positionLabels CONSTANT)
  Q_PROPERTY(QStringList audioFormatLabels READ audioFormatLabels CONSTANT)
  Q_PROPERTY(QStringList mp3QualityLabels READ mp3QualityLabels CONSTANT)
  Q_PROPERTY(QStringList fileFormatLabels READ fileFormatLabels CONSTANT)
  Q_PROPERTY(QVariantList sampleRates READ sampleRates CONSTANT)
  Q_PROPERTY(QVariantList bitDepths READ bitDepths CONSTANT)

 public:
  // The print folder dialog's remembered folder: remembering a chosen folder, and where the dialog
  // opens given a fallback (an empty URL lets the system choose). Either may be empty.
  struct Folders {
    std::function<void(const QUrl& folder)> remember;
    std::function<QUrl(const QUrl& fallback)> start;
  };

  explicit PrintSettingsPage(ProToolsExportSessionViewModel& viewModel, Folders folders = {},
                             QObject* parent = nullptr);

  int revision() const { return revision_; }
  QString overridesSummary() const;
  QString baseFileName() const;
  void setBaseFileName(const QString& text);
  QString fileSuffix() const;
  void setFileSuffix(const QString& text);
  int namingStyle() const;
  void setNamingStyle(int index);
  int method() const;
  void setMethod(int index);
  QStringList mixSourceLabels() const;
  // The chosen source's place among the mix sources; -1 for a chosen source the session lacks.
  int mixSourceIndex() const;
  void setMixSourceIndex(int index);
  // The chosen source's label, whether or not the session offers it.
  Q_INVOKABLE QString mixSourceLabel() const;
  QString mixSourceWarning() const;
  bool routesLoading() const;
  int formatCount() const;
  bool canRemoveFormat() const;
  bool addToProject() const;
  void setAddToProject(bool on);
  int position() const;
  void setPosition(int index);
  QString folderDisplayPath() const;
  bool hasCustomFolder() const;

  static QStringList namingStyleLabels();
  static QStringList methodLabels();
  static QStringList positionLabels();
  static QStringList audioFormatLabels();
  static QStringList mp3QualityLabels();
  static QStringList fileFormatLabels();
  static QVariantList sampleRates();
  static QVariantList bitDepths();
  Q_INVOKABLE static QString rateLabel(int sampleRate);
  Q_INVOKABLE static QString bitDepthLabel(int bitDepth);

  // The format at `position` as shown (the defaults when there is none): "exists", "audioFormat",
  // "isMP3", "mp3Quality", "sampleRate", "bitDepth", "fileFormat", "addToFileName", "suffixStyle"
  // (indexes and numbers), "summary", "fileText" and "suffixLabels" (the three suffix styles' texts
  // for this format's rate and depth).
  Q_INVOKABLE QVariantMap format(int position) const;
  // Writes one field (a key of format() other than the derived ones) of the format at `position`.
  Q_INVOKABLE void setFormatField(int position, const QString& field, const QVariant& value);
  Q_INVOKABLE void addFormat();
  Q_INVOKABLE void removeFormat(int position);
  Q_INVOKABLE void chooseFolder(const QUrl& folder);
  // Where the full layout's folder dialog opens: the remembered print folder, else the custom folder
  // while the draft names one; empty lets the system choose.
  Q_INVOKABLE QUrl folderDialogStart() const;

  Q_INVOKABLE bool isExpanded(int position) const { return expanded_.count(position) != 0; }
  Q_INVOKABLE void toggleExpanded(int position);

 signals:
  void changed();

 private:
  void bump();

  ProToolsExportSessionViewModel& viewModel_;
  Folders folders_;
  std::set<int> expanded_;
  int revision_ = 0;
};

}  // namespace orvin2
