// SettingsPanesModel: what the Import & Organize and Export panes (ImportSettingsPane.qml,
// ExportSettingsPane.qml) read and call: the template row and its status,
// the import settings' mode, options, normalising and Track Presets folder, both category tables
// and the route caption. One per settings window (its pane service), built when either pane is
// first shown; it keeps no copy of the settings: every read goes to the window's store and every
// edit is written there at once.
//
// It owns the window's route catalogue (refreshed when first shown while still idle, and when the
// open session's path changes), the catalogue of the open session's folder names the Export pane
// offers (read each time the window chooses one of the panes' sections and when the session's path
// changes; a failed read is shown) and the track preset scanner, and attaches the catalogue to the
// panel's template loader for its life. The category tables' rows are keyed models
// (SettingsCategoryRowsModel) and their edits address categories by id.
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

#include "Orvin2PanelUI/Models/Settings/ImportDefaults.h"

namespace orvin2 {

class NormalizeTargetField;
class SessionFolderCatalogue;
class SessionRouteCatalogue;
class SettingsCategoryRowsModel;
class SettingsPanesHost;
class SettingsStore;
class SettingsStoreObject;
class TrackPresetScanner;
struct RouteSourceCaptionText;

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
  // The symbol beside the caption; empty when there is no caption.
  Q_PROPERTY(QString importCaptionSymbol READ importCaptionSymbol NOTIFY changed)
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
  Q_PROPERTY(QObject* importRows READ importRows CONSTANT)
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
  Q_PROPERTY(QString exportCaptionSymbol READ exportCaptionSymbol NOTIFY changed)
  Q_PROPERTY(QObject* exportRows READ exportRows CONSTANT)
  Q_PROPERTY(QVariantList exportRouteOptions READ exportRouteOptions NOTIFY changed)
  Q_PROPERTY(QStringList exportFolderOptions READ exportFolderOptions NOTIFY changed)
  Q_PROPERTY(QString exportFolderFailure READ exportFolderFailure NOTIFY changed)

 public:
  SettingsPanesModel(SettingsPanesHost& host, SettingsStoreObject& storeObject, QObject* parent = nullptr);
  ~SettingsPanesModel() override;

  // The window chose one of the panes' sections: refreshes the route catalogue while it is still
  // idle, and reads the open session's folders again.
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
  QString importCaptionSymbol() const;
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

  // One row per import category, keyed by its id: "categoryName", "colorArgb", "elementCount",
  // "stripSilence", "routeOptions" (the route maps the row offers: the session's destinations, then
  // its stored route when they lack it), "selectedRoute" (a route map, null for none),
  // "templateTrack", "trackPreset". Every edit below names its category by id; an id that names no
  // category changes nothing.
  QObject* importRows() const;
  Q_INVOKABLE void setImportName(const QString& id, const QString& name);
  // A packed ARGB word; an unchanged colour writes nothing.
  Q_INVOKABLE void setImportColor(const QString& id, qint64 argb);
  // A route map as the picker hands it; null (or no name) sets the route back to none.
  Q_INVOKABLE void setImportRoute(const QString& id, const QVariant& route);
  QVariantList templateTrackOptions() const;
  QVariantList trackPresetOptions() const;
  // An empty name clears the choice.
  Q_INVOKABLE void setImportTemplateTrack(const QString& id, const QString& name);
  Q_INVOKABLE void setImportTrackPreset(const QString& id, const QString& name);
  // `selectedIds`: the table's selection; a switch inside a selection of several flips them all.
  Q_INVOKABLE void setImportStripSilence(const QString& id, bool on, const QStringList& selectedIds);
  // The Strip Silence values of the category as its editor shows them: {"threshold" (dBFS),
  // "minimumMs", "startPadMs", "endPadMs"}, each a whole number.
  Q_INVOKABLE QVariantMap stripParams(const QString& id) const;
  // Writes one value ("threshold", "minimumMs", "startPadMs", "endPadMs"), clamped to its slider's range.
  Q_INVOKABLE void setStripParam(const QString& id, const QString& field, double value);
  // Copies the category's four values onto the selected categories, or onto every one with none
  // selected; the on/off switches stay.
  Q_INVOKABLE void applyStripParams(const QString& id, const QStringList& selectedIds);
  Q_INVOKABLE static QString stripApplyLabel(int selectedCount);
  // The mode pickers' titles: an import mode by its index ("Routing", "Track preset", "Match
  // template"), an export source mode by its raw value ("Routing", "Folder"); empty for anything else.
  Q_INVOKABLE static QString importModeTitle(int mode);
  Q_INVOKABLE static QString exportModeTitleOf(const QString& mode);
  // The instrument words of a category: its claimed words passing `query` ({"id", "name", "isCustom"}),
  // the library families it may still claim ({"name", "words": [{"word", "display", "owner"}]}),
  // and the edits: stop claiming, claim a library or own word, fill from the category's name.
  Q_INVOKABLE QVariantList claimedWords(const QString& id, const QString& query) const;
  Q_INVOKABLE int claimedCount(const QString& id) const;
  Q_INVOKABLE QVariantList libraryFamilies(const QString& id, const QString& query) const;
  Q_INVOKABLE bool canFillFromName(const QString& id) const;
  Q_INVOKABLE void fillFromName(const QString& id);
  Q_INVOKABLE void stopClaiming(const QString& id, const QString& wordId);
  Q_INVOKABLE void claimLibraryWord(const QString& id, const QString& word);
  // Trimmed; a blank word claims nothing.
  Q_INVOKABLE void claimOwnWord(const QString& id, const QString& text);
  Q_INVOKABLE void addImportCategory();
  Q_INVOKABLE bool canRemoveImportRows(const QStringList& ids) const;
  Q_INVOKABLE void removeImportRows(const QStringList& ids);
  // The matching order: a category moves one place up (offset < 0) or down; never past either end.
  Q_INVOKABLE bool canMoveImportRow(const QString& id, int offset) const;
  Q_INVOKABLE void moveImportRow(const QString& id, int offset);

  QString exportModeTitle() const;
  QString exportModeFootnote() const;
  QString exportCategoriesFootnote() const;
  QString referenceColumnTitle() const;
  QString exportTableHelp() const;
  bool offersExportRebuild() const;
  QString exportCaption() const;
  QString exportCaptionSymbol() const;
  // One row per export category, keyed by its id: "categoryName", "colorArgb", "route" (a route
  // map, null for none), "folders".
  QObject* exportRows() const;
  // The route maps the Source picker offers.
  QVariantList exportRouteOptions() const;
  QStringList exportFolderOptions() const;
  // Why the open session's folders could not be read; empty when they were.
  QString exportFolderFailure() const;
  Q_INVOKABLE void setExportName(const QString& id, const QString& name);
  Q_INVOKABLE void setExportColor(const QString& id, qint64 argb);
  // The route itself, as the picker hands it (null for none), so a catalogue read landing between
  // the pick and this call cannot turn it into another route.
  Q_INVOKABLE void setExportRoute(const QString& id, const QVariant& route);
  Q_INVOKABLE void setExportFolders(const QString& id, const QStringList& folders);
  Q_INVOKABLE void addExportCategory();
  Q_INVOKABLE bool canRemoveExportRows(const QStringList& ids) const;
  Q_INVOKABLE void removeExportRows(const QStringList& ids);

 signals:
  void changed();

 private:
  void bump();
  // The captions under the two category tables, with their symbols.
  RouteSourceCaptionText importCaptionText() const;
  RouteSourceCaptionText exportCaptionText() const;
  // Brings both tables' rows to the store's categories.
  void updateRows();
  SettingsStore& store() const;
  // The import category `id` edited by `edit` (which answers whether it changed anything) and
  // stored; nothing for an unknown id.
  template <typename Edit>
  void editImportCategory(const QString& id, Edit edit);
  const ImportCategoryDefault* importCategory(const QString& id) const;
  bool isDefaultTemplate() const;
  void scanPresets();

  SettingsPanesHost& host_;
  SettingsStoreObject& storeObject_;
  std::unique_ptr<SessionRouteCatalogue> catalogue_;
  // None when the panel has no scripting client for it.
  std::unique_ptr<SessionFolderCatalogue> folders_;
  std::unique_ptr<TrackPresetScanner> scanner_;
  std::unique_ptr<NormalizeTargetField> target_;
  std::unique_ptr<SettingsCategoryRowsModel> importRows_;
  std::unique_ptr<SettingsCategoryRowsModel> exportRows_;
  int loaderObserver_ = 0;
  int revision_ = 0;
};

}  // namespace orvin2
