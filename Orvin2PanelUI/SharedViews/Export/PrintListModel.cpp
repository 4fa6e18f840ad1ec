/*
 * Presents the prints as list rows and brings them to a new state step by step, so views can keep
 * the delegates of rows that stay. One role table feeds data(), roleNames() and the comparison
 * behind dataChanged, so a role added there reaches all three. apply() first removes the rows that
 * are gone, then walks the new order, inserting, moving or updating one place at a time. Rows are
 * matched by id, so ids must be unique within a set.
 */
#include "Orvin2PanelUI/SharedViews/Export/PrintListModel.h"

#include <algorithm>
#include <utility>

namespace orvin2 {

namespace {

using Row = PrintListRow;

// One role: its QML name and how a row gives its value.
struct RoleEntry {
  int role;
  const char* name;
  // A plain function pointer, so the lambdas in the table must not capture anything.
  QVariant (*value)(const Row&);
};

// For a role whose value is the row's field unchanged; a value that needs converting, such as the
// id, gets a written-out entry instead.
#define PRINT_ROLE(role, name, field) \
  RoleEntry { PrintListModel::role, name, [](const Row& r) { return QVariant::fromValue(r.field); } }

const std::vector<RoleEntry>& roleTable() {
  // Built once, on the first call, and shared by every model.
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

// Compares the values as the roles give them, so the result names exactly the roles whose QVariant
// differs, in table order.
QList<int> changedRoles(const Row& before, const Row& after) {
  QList<int> roles;
  for (const RoleEntry& entry : roleTable()) {
    if (entry.value(before) != entry.value(after)) roles.push_back(entry.role);
  }
  return roles;
}

}  // namespace

PrintListModel::PrintListModel(QObject* parent) : QAbstractListModel(parent) {}

// A linear search; the position holds only until the next apply().
int PrintListModel::indexOf(const platform::Uuid& id) const {
  const auto found = std::find_if(rows_.begin(), rows_.end(), [&](const Row& row) { return row.id == id; });
  return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
}

// `next` is taken by value because its rows are moved into the model. Example: from A, B, C to C,
// A, D, B goes first, C moves from 1 to 0, A stays and D is inserted at 2.
void PrintListModel::apply(std::vector<PrintListRow> next) {
  const int countBefore = count();
  // Removals, from the end so the rows still to look at keep their places.
  for (int i = count() - 1; i >= 0; --i) {
    const bool kept = std::any_of(next.begin(), next.end(), [&](const Row& row) { return row.id == rows_[i].id; });
    if (kept) continue;
    // Qt requires each change to `rows_` to stand between its begin and end calls, with the
    // positions given as they are before the change.
    beginRemoveRows(QModelIndex(), i, i);
    rows_.erase(rows_.begin() + i);
    endRemoveRows();
  }
  // Now every old row is in `next`: walk the new order.
  for (int i = 0; i < static_cast<int>(next.size()); ++i) {
    Row& wanted = next[i];
    int at = -1;
    // Places before `i` are already final, so the search starts at `i` and a match is at `i` or
    // after it.
    for (int j = i; j < count(); ++j) {
      if (rows_[j].id == wanted.id) {
        at = j;
        break;
      }
    }
    if (at < 0) {
      beginInsertRows(QModelIndex(), i, i);
      // `wanted` is moved from here, so the loop must go on to the next row without reading it
      // again.
      rows_.insert(rows_.begin() + i, std::move(wanted));
      endInsertRows();
      continue;
    }
    if (at != i) {
      // The source lies after the destination here, so `i` is both the row to insert before and
      // the final place. Moving a row down would need a destination one higher.
      beginMoveRows(QModelIndex(), at, at, QModelIndex(), i);
      // Takes the row from `at` to `i` and shifts those between back by one: with i = 0 and at =
      // 2, A, B, C becomes C, A, B.
      std::rotate(rows_.begin() + i, rows_.begin() + at, rows_.begin() + at + 1);
      endMoveRows();
    }
    // Reached after a move as well, since a row can change its place and its content in the same
    // update.
    if (rows_[i] == wanted) continue;
    const QList<int> roles = changedRoles(rows_[i], wanted);
    if (roles.isEmpty()) continue;
    // The roles were worked out beforehand, because this overwrites the old values; the signal
    // follows, so that views read the new ones.
    rows_[i] = std::move(wanted);
    const QModelIndex changed = index(i);
    emit dataChanged(changed, changed, roles);
  }
  // Compares the sizes before and after, so one removal balanced by one insertion does not signal.
  if (count() != countBefore) emit countChanged();
}

// A valid parent is a row, and rows of a flat list have no children.
int PrintListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant PrintListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  const Row& row = rows_[static_cast<std::size_t>(index.row())];
  for (const RoleEntry& entry : roleTable()) {
    // A role without a table entry falls through to an invalid QVariant.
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
