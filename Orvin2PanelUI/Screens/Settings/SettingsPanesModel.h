// SettingsPanesModel: what the Import & Organize and Export panes (ImportSettingsPane.qml,
// ExportSettingsPane.qml) read and call: the template row and its status,
// the import settings' mode, options, normalising and Track Presets folder, both category tables
// and the route caption. One per settings window (its pane service), built when either pane is
// first shown; it keeps no copy of the settings: every read goes to the window's store and every
// edit is written there at once.
//
// It owns the window's route catalogue (refreshed when first shown while still idle, and when the
// open session's path changes), the catalogue of the open session's folder names the Export pane
// offers (read when the panes are first shown and when the session's path changes) and the track
// preset scanner, and attaches the catalogue to the
// panel's template loader for its life. Table edits address rows by position, so categories that
// share an id stay separate rows.
//
// GUI thread only. Everything shown announces itself through `changed`.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include <memory>
#include <optional>

namespace orvin2 {

class NormalizeTargetField;
class SessionFolderCatalogue;
class SessionRouteCatalogue;
class SettingsPanesHost;
class SettingsStore;
class SettingsStoreObject;
class TrackPresetScanner;

class SettingsPanesModel final : public QObject {
  Q_OBJECT
  Q_PROPERTY(int revision READ revision NOTIFY changed)
  // Template row and status.
  Q_PROPERTY(QString templateItem READ templateItem NOTIFY changed)
  Q_PROPERTY(QString templateName READ templateName NOTIFY changed)
  Q_PROPERTY(bool isReading READ isReading NOTIFY changed)
  Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
  Q_PROPERTY(bool statusIsWarning READ statusIsWarning NOTIFY changed)
  Q_PROPERTY(QString downloadMessage READ downloadMessage NOTIFY changed)
  // Import & Organize.
  Q_PROPERTY(int mode READ mode WRITE setMode NOTIFY changed)
  Q_PROPERTY(QString modeFootnote READ modeFootnote NOTIFY changed)
  Q_PROPERTY(bool moveIntoMatchingFolders READ moveIntoMatchingFolders WRITE setMoveIntoMatchingFolders NOTIFY changed)
  Q_PROPERTY(bool showsMissingSourceWarning READ showsMissingSourceWarning NOTIFY changed)
  Q_PROPERTY(QString categoriesAction READ categoriesAction NOTIFY changed)
  Q_PROPERTY(bool allStripSilence READ allStripSilence WRITE setAllStripSilence NOTIFY changed)
  Q_PROPERTY(QString importCaption READ importCaption NOTIFY changed)
  Q_PROPERTY(QVariantList options READ options NOTIFY changed)
  Q_PROPERTY(bool normalizeEnabled READ normalizeEnabled WRITE setNormalizeEnabled NOTIFY changed)
  Q_PROPERTY(bool scalesWaveform READ scalesWaveform WRITE setScalesWaveform NOTIFY changed)
  Q_PROPERTY(QString targetText READ targetText NOTIFY changed)
  Q_PROPERTY(QString presetFolderLabel READ presetFolderLabel NOTIFY changed)
  Q_PROPERTY(QString presetFolderHelp READ presetFolderHelp NOTIFY changed)
  Q_PROPERTY(bool hasCustomPresetFolder READ hasCustomPresetFolder NOTIFY changed)
  Q_PROPERTY(QString presetsFoundNote READ presetsFoundNote NOTIFY changed)
  Q_PROPERTY(bool showsRecallWarning READ showsRecallWarning NOTIFY changed)
  Q_PROPERTY(QStringList presetNames READ presetNames NOTIFY changed)
  Q_PROPERTY(QVariantList importRows READ importRows NOTIFY changed)
  // The template's audio tracks ({"name", "kind"}) and the presets found ({"name", "folder"}) the
  // table offers in the match-template and track-preset modes.
  Q_PROPERTY(QVariantList templateTrackOptions READ templateTrackOptions NOTIFY changed)
  Q_PROPERTY(QVariantList trackPresetOptions READ trackPresetOptions NOTIFY changed)
  // Export.
  Q_PROPERTY(QString exportModeTitle READ exportModeTitle NOTIFY changed)
  Q_PROPERTY(QString exportModeFootnote READ exportModeFootnote NOTIFY changed)
  Q_PROPERTY(QString exportCategoriesFootnote READ exportCategoriesFootnote NOTIFY changed)
  Q_PROPERTY(QString referenceColumnTitle READ referenceColumnTitle NOTIFY changed)
  Q_PROPERTY(QString exportTableHelp READ exportTableHelp NOTIFY changed)
  Q_PROPERTY(bool offersExportRebuild READ offersExportRebuild NOTIFY changed)
  Q_PROPERTY(QString exportCaption READ exportCaption NOTIFY changed)
  Q_PROPERTY(QVariantList exportRows READ exportRows NOTIFY changed)
  Q_PROPERTY(QStringList exportRouteOptions READ exportRouteOptions NOTIFY changed)
  Q_PROPERTY(QStringList exportFolderOptions READ exportFolderOptions NOTIFY changed)

 public:
  SettingsPanesModel(SettingsPanesHost& host, SettingsStoreObject& storeObject, QObject* parent = nullptr);
  ~SettingsPanesModel() override;

  // The window chose one of the panes' sections: refreshes the catalogue while it is still idle.
  void shown();
  // The session manager published.
  void sessionPublished();

  int revision() const { return revision_; }
  QString templateItem() const;
  QString templateName() const;
  bool isReading() const;
  QString statusText() const;
  bool statusIsWarning() const;
  QString downloadMessage() const;
  Q_INVOKABLE void useCurrentSession();
  Q_INVOKABLE void downloadDefaultTemplate();

  int mode() const;
  void setMode(int mode);
  QString modeFootnote() const;
  bool moveIntoMatchingFolders() const;
  void setMoveIntoMatchingFolders(bool on);
  bool showsMissingSourceWarning() const;
  // "rebuild", "restore" or "".
  QString categoriesAction() const;
  Q_INVOKABLE void runCategoriesAction();
  bool allStripSilence() const;
  void setAllStripSilence(bool on);
  QString importCaption() const;
  // Each: {"key", "title", "labels", "chosen", "current"}.
  QVariantList options() const;
  Q_INVOKABLE void chooseOption(const QString& key, int index);
  bool normalizeEnabled() const;
  void setNormalizeEnabled(bool on);
  bool scalesWaveform() const;
  void setScalesWaveform(bool on);
  QString targetText() const;
  Q_INVOKABLE void targetTyped(const QString& text);
  Q_INVOKABLE void targetSubmitted();
  Q_INVOKABLE void targetFocusChanged(bool focused);
  QString presetFolderLabel() const;
  QString presetFolderHelp() const;
  bool hasCustomPresetFolder() const;
  QString presetsFoundNote() const;
  bool showsRecallWarning() const;
  QStringList presetNames() const;
  Q_INVOKABLE void setPresetFolder(const QUrl& folder);
  Q_INVOKABLE void resetPresetFolder();

  // Each: {"id", "name", "route", "stripSilence", "colorArgb", "elementCount", "destination"}.
  QVariantList importRows() const;
  // The destinations row `row` offers (its stored route kept when the session lacks it).
  Q_INVOKABLE QStringList importRouteOptions(int row) const;
  Q_INVOKABLE void setImportName(int row, const QString& name);
  // A packed ARGB word; an unchanged colour writes nothing.
  Q_INVOKABLE void setImportColor(int row, qint64 argb);
  Q_INVOKABLE void setImportRoute(int row, const QString& route);
  QVariantList templateTrackOptions() const;
  QVariantList trackPresetOptions() const;
  // An empty name clears the choice.
  Q_INVOKABLE void setImportTemplateTrack(int row, const QString& name);
  Q_INVOKABLE void setImportTrackPreset(int row, const QString& name);
  // `selectedRows`: the table's selection; a switch inside a selection of several flips them all.
  Q_INVOKABLE void setImportStripSilence(int row, bool on, const QVariantList& selectedRows);
  // The Strip Silence values of row `row` as its editor shows them: {"threshold" (dBFS), "minimumMs",
  // "startPadMs", "endPadMs"}, each a whole number.
  Q_INVOKABLE QVariantMap stripParams(int row) const;
  // Writes one value ("threshold", "minimumMs", "startPadMs", "endPadMs"), clamped to its slider's range.
  Q_INVOKABLE void setStripParam(int row, const QString& field, double value);
  // Copies row `row`'s four values onto the selected rows, or onto every row with none selected;
  // the on/off switches stay.
  Q_INVOKABLE void applyStripParams(int row, const QVariantList& selectedRows);
  Q_INVOKABLE static QString stripApplyLabel(int selectedCount);
  // The instrument words of row `row`: its claimed words passing `query` ({"id", "name", "isCustom"}),
  // the library families it may still claim ({"name", "words": [{"word", "display", "owner"}]}),
  // and the edits: stop claiming, claim a library or own word, fill from the category's name.
  Q_INVOKABLE QVariantList claimedWords(int row, const QString& query) const;
  Q_INVOKABLE int claimedCount(int row) const;
  Q_INVOKABLE QVariantList libraryFamilies(int row, const QString& query) const;
  Q_INVOKABLE bool canFillFromName(int row) const;
  Q_INVOKABLE void fillFromName(int row);
  Q_INVOKABLE void stopClaiming(int row, const QString& id);
  Q_INVOKABLE void claimLibraryWord(int row, const QString& word);
  // Trimmed; a blank word claims nothing.
  Q_INVOKABLE void claimOwnWord(int row, const QString& text);
  Q_INVOKABLE void addImportCategory();
  Q_INVOKABLE bool canRemoveImportRows(const QVariantList& rows) const;
  Q_INVOKABLE void removeImportRows(const QVariantList& rows);
  Q_INVOKABLE void moveImportRow(int row, int offset);

  QString exportModeTitle() const;
  QString exportModeFootnote() const;
  QString exportCategoriesFootnote() const;
  QString referenceColumnTitle() const;
  QString exportTableHelp() const;
  bool offersExportRebuild() const;
  QString exportCaption() const;
  // Each: {"id", "name", "route", "folders", "colorArgb"}.
  QVariantList exportRows() const;
  QStringList exportRouteOptions() const;
  QStringList exportFolderOptions() const;
  Q_INVOKABLE void setExportName(int row, const QString& name);
  Q_INVOKABLE void setExportColor(int row, qint64 argb);
  // An index into exportRouteOptions; -1 clears the route.
  Q_INVOKABLE void setExportRoute(int row, int option);
  Q_INVOKABLE void setExportFolders(int row, const QStringList& folders);
  Q_INVOKABLE void addExportCategory();
  Q_INVOKABLE bool canRemoveExportRows(const QVariantList& rows) const;
  Q_INVOKABLE void removeExportRows(const QVariantList& rows);

 signals:
  void changed();

 private:
  void bump();
  SettingsStore& store() const;
  bool isDefaultTemplate() const;
  void scanPresets();

  SettingsPanesHost& host_;
  SettingsStoreObject& storeObject_;
  std::unique_ptr<SessionRouteCatalogue> catalogue_;
  // None when the panel has no scripting client for it.
  std::unique_ptr<SessionFolderCatalogue> folders_;
  std::unique_ptr<TrackPresetScanner> scanner_;
  std::unique_ptr<NormalizeTargetField> target_;
  int loaderObserver_ = 0;
  int revision_ = 0;
};

}  // namespace orvin2
