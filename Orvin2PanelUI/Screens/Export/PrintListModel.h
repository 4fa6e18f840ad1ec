// PrintListModel: the export screen's prints as a list model for the prints table, one row per
// print in display order, keyed by the print's id.
//
// Every rebuild of the export model's prints (and every change of what a row shows: selection,
// routes, the session's formats) yields a fresh vector of rows (PrintListRows::rows); apply() then
// brings the list to it with removals, insertions, moves and dataChanged naming only the roles that
// changed, row by row, never a reset. Views therefore keep each row's own state (a rename in
// progress, an open track list) while prints move, and a renamed print costs one dataChanged.
// The two sections ("Favorite Prints", "Custom Prints") are PrintSectionProxy filters over it.
//
// GUI thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

#include "Orvin2PanelUI/ViewHelperKit/KeyedRowsModel.h"
#include "Platform/Uuid/Uuid.h"

namespace orvin2 {

// What one row shows, in words and flags, worked out from the print and the screen's state.
struct PrintListRow {
  platform::Uuid id;
  QString name;
  QString storedName;
  bool favorite = false;
  bool selected = false;
  bool wholeMix = false;
  bool mute = false;
  bool individualTracks = false;
  bool hasTracks = false;
  bool hasCategories = false;
  bool ranged = false;
  bool onboardingFocus = false;
  bool sourceUnset = false;
  int rangeKind = 0;
  QString badgeLetter;
  QString badgeHelp;
  QString badgeLabel;
  QString badgeHint;
  QString formatSummary;
  QString formatHelpWords;
  QString formatHelpGlyph;
  QString trackSummary;
  QString audioFormat;
  QString audioFormatHelp;
  QString rangeText;
  QString rangeHelp;
  QString mixSourceWarning;
  QString sourceTitle;
  QString sourceHelp;
  QString deleteMenuLabel;
  QString deleteTitle;
  QString deleteConfirmLabel;
  // The track list: [{name, color, count, tracks: [{name, color}]}], one entry per category.
  QVariantList trackGroups;
  // The compact line: the chip's titles longest first, its help, the settings list under it
  // ([{label, value, isCustom, help}]) and the compact badge and layout button's texts.
  QStringList chipCandidates;
  QString chipHelp;
  QVariantList miniSettings;
  QString miniBadgeHelp;
  QString miniLayoutHelp;
  QString miniLayoutLabel;

  friend bool operator==(const PrintListRow&, const PrintListRow&) = default;
};

class PrintListModel : public KeyedRowsModel<PrintListRow> {
  Q_OBJECT
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  enum Role {
    IdRole = Qt::UserRole + 1,
    NameRole,
    StoredNameRole,
    FavoriteRole,
    SelectedRole,
    WholeMixRole,
    MuteRole,
    IndividualTracksRole,
    HasTracksRole,
    HasCategoriesRole,
    RangedRole,
    OnboardingFocusRole,
    SourceUnsetRole,
    RangeKindRole,
    BadgeLetterRole,
    BadgeHelpRole,
    BadgeLabelRole,
    BadgeHintRole,
    FormatSummaryRole,
    FormatHelpWordsRole,
    FormatHelpGlyphRole,
    TrackSummaryRole,
    AudioFormatRole,
    AudioFormatHelpRole,
    RangeTextRole,
    RangeHelpRole,
    MixSourceWarningRole,
    SourceTitleRole,
    SourceHelpRole,
    DeleteMenuLabelRole,
    DeleteTitleRole,
    DeleteConfirmLabelRole,
    TrackGroupsRole,
    ChipCandidatesRole,
    ChipHelpRole,
    MiniSettingsRole,
    MiniBadgeHelpRole,
    MiniLayoutHelpRole,
    MiniLayoutLabelRole,
  };

  explicit PrintListModel(QObject* parent = nullptr);

  // Brings the list to `next` (ids unique) without a reset: removes the rows whose id is gone,
  // then walks the new order inserting new ids, moving known ones into place and announcing
  // the roles that changed on rows that stayed.
  void apply(std::vector<PrintListRow> next);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 signals:
  void countChanged();
};

}  // namespace orvin2
