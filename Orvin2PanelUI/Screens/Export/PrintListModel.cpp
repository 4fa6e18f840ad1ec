/*
 * Maps the fields of a row to the roles QML reads, through one table that pairs a role with its
 * QML name and a getter. Reading a cell, naming the roles and finding what changed between two
 * rows go through this same table, so the three cannot disagree. New rows are handed to the keyed
 * base class with a comparison that names the changed roles; the count signal follows when the
 * base reports a different size.
 */
#include "Orvin2PanelUI/Screens/Export/PrintListModel.h"

#include <algorithm>
#include <utility>

namespace orvin2 {

namespace {

using Row = PrintListRow;

// One role: its QML name and how a row gives its value.
struct RoleEntry {
  int role;
  const char* name;
  QVariant (*value)(const Row&);
};

// The getter captures nothing, so it converts to the plain function pointer RoleEntry holds. The
// id has no use for this macro: it goes to QML as text and its entry is written out.
#define PRINT_ROLE(role, name, field) \
  RoleEntry { PrintListModel::role, name, [](const Row& r) { return QVariant::fromValue(r.field); } }

// Built once, on the first call. A new row field needs a role in the enum and an entry here;
// without the entry data() answers with an empty variant and a change of the field announces no
// role.
const std::vector<RoleEntry>& roleTable() {
  static const std::vector<RoleEntry> table{
      RoleEntry{PrintListModel::IdRole, "printId", [](const Row& r) { return QVariant(QString::fromStdString(r.id.text())); }},
      PRINT_ROLE(NameRole, "name", name),
      PRINT_ROLE(StoredNameRole, "storedName", storedName),
      PRINT_ROLE(FavoriteRole, "favorite", favorite),
      PRINT_ROLE(SelectedRole, "selected", selected),
      PRINT_ROLE(WholeMixRole, "wholeMix", wholeMix),
      PRINT_ROLE(MuteRole, "mute", mute),
      PRINT_ROLE(IndividualTracksRole, "individualTracks", individualTracks),
      PRINT_ROLE(HasTracksRole, "hasTracks", hasTracks),
      PRINT_ROLE(HasCategoriesRole, "hasCategories", hasCategories),
      PRINT_ROLE(RangedRole, "ranged", ranged),
      PRINT_ROLE(OnboardingFocusRole, "onboardingFocus", onboardingFocus),
      PRINT_ROLE(SourceUnsetRole, "sourceUnset", sourceUnset),
      PRINT_ROLE(RangeKindRole, "rangeKind", rangeKind),
      PRINT_ROLE(BadgeLetterRole, "badgeLetter", badgeLetter),
      PRINT_ROLE(BadgeHelpRole, "badgeHelp", badgeHelp),
      PRINT_ROLE(BadgeLabelRole, "badgeLabel", badgeLabel),
      PRINT_ROLE(BadgeHintRole, "badgeHint", badgeHint),
      PRINT_ROLE(FormatSummaryRole, "formatSummary", formatSummary),
      PRINT_ROLE(FormatHelpWordsRole, "formatHelpWords", formatHelpWords),
      PRINT_ROLE(FormatHelpGlyphRole, "formatHelpGlyph", formatHelpGlyph),
      PRINT_ROLE(TrackSummaryRole, "trackSummary", trackSummary),
      PRINT_ROLE(AudioFormatRole, "audioFormat", audioFormat),
      PRINT_ROLE(AudioFormatHelpRole, "audioFormatHelp", audioFormatHelp),
      PRINT_ROLE(RangeTextRole, "rangeText", rangeText),
      PRINT_ROLE(RangeHelpRole, "rangeHelp", rangeHelp),
      PRINT_ROLE(MixSourceWarningRole, "mixSourceWarning", mixSourceWarning),
      PRINT_ROLE(SourceTitleRole, "sourceTitle", sourceTitle),
      PRINT_ROLE(SourceHelpRole, "sourceHelp", sourceHelp),
      PRINT_ROLE(DeleteMenuLabelRole, "deleteMenuLabel", deleteMenuLabel),
      PRINT_ROLE(DeleteTitleRole, "deleteTitle", deleteTitle),
      PRINT_ROLE(DeleteConfirmLabelRole, "deleteConfirmLabel", deleteConfirmLabel),
      PRINT_ROLE(TrackGroupsRole, "trackGroups", trackGroups),
      PRINT_ROLE(ChipCandidatesRole, "chipCandidates", chipCandidates),
      PRINT_ROLE(ChipHelpRole, "chipHelp", chipHelp),
      PRINT_ROLE(MiniSettingsRole, "miniSettings", miniSettings),
      PRINT_ROLE(MiniBadgeHelpRole, "miniBadgeHelp", miniBadgeHelp),
      PRINT_ROLE(MiniLayoutHelpRole, "miniLayoutHelp", miniLayoutHelp),
      PRINT_ROLE(MiniLayoutLabelRole, "miniLayoutLabel", miniLayoutLabel),
  };
  return table;
}

#undef PRINT_ROLE

QList<int> changedRoles(const Row& before, const Row& after) {
  QList<int> roles;
  for (const RoleEntry& entry : roleTable()) {
    // Values are compared as variants, so a string or list counts as changed by its content. A row
    // that differs in name and selected gives those two roles.
    if (entry.value(before) != entry.value(after)) roles.push_back(entry.role);
  }
  return roles;
}

}  // namespace

PrintListModel::PrintListModel(QObject* parent) : KeyedRowsModel(parent) {}

void PrintListModel::apply(std::vector<PrintListRow> next) {
  const bool resized = applyKeyed(std::move(next), [](const Row& before, const Row& after) {
    // Equal rows are settled by the plain comparison, which spares building two variants per role.
    return before == after ? QList<int>() : changedRoles(before, after);
  });
  // Sent after the rows are in place, so a binding that reads count on this signal gets the new
  // number.
  if (resized) emit countChanged();
}

// The list is flat: a valid parent is a row, and rows have no children.
int PrintListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant PrintListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  const Row& row = rows_[static_cast<std::size_t>(index.row())];
  for (const RoleEntry& entry : roleTable()) {
    if (entry.role == role) return entry.value(row);
  }
  return {};
}

QHash<int, QByteArray> PrintListModel::roleNames() const {
  QHash<int, QByteArray> names;
  for (const RoleEntry& entry : roleTable()) names.insert(entry.role, entry.name);
  return names;
}

}  // namespace orvin2
