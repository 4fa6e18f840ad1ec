/*
 * Exposes the picker's lines as a Qt list model. Each setter stores its raw input and calls
 * `recompute`, which converts all inputs, builds a fresh list of lines and compares its ids with
 * the current rows. If the shared ids keep their order, `applyKeyed` edits single rows; otherwise
 * the model resets. `lines_` is changed only between the matching begin and end calls, which keeps
 * attached views in step.
 */
#include "Orvin2PanelUI/Controls/Routing/RoutePickerListModel.h"

#include <string>
#include <unordered_set>
#include <utility>

#include "Orvin2PanelUI/Controls/Routing/RouteValues.h"

namespace orvin2 {

namespace {

// These words are what the view receives under the "kind" role, so they must match what its
// delegates test for; `emptyText` goes out as "empty".
const char* kindName(RoutePickerLine::Kind kind) {
  switch (kind) {
    case RoutePickerLine::Kind::none: return "none";
    case RoutePickerLine::Kind::divider: return "divider";
    case RoutePickerLine::Kind::heading: return "heading";
    case RoutePickerLine::Kind::option: return "option";
    case RoutePickerLine::Kind::emptyText: return "empty";
  }
  return "";
}

// Whether the ids both lists share stand in the same order in each (the rows can then move from one
// to the other by removals and insertions alone), with no id twice in either.
bool sharedIdsInOrder(const std::vector<RoutePickerLine>& from, const std::vector<RoutePickerLine>& to) {
  std::unordered_set<std::string> fromIds;
  std::unordered_set<std::string> toIds;
  for (const auto& line : from) {
    // A repeated id makes row matching ambiguous, so it forces a reset instead of a keyed update.
    if (!fromIds.insert(line.id).second) return false;
  }
  for (const auto& line : to) {
    if (!toIds.insert(line.id).second) return false;
  }
  std::vector<std::string> sharedFrom;
  std::vector<std::string> sharedTo;
  for (const auto& line : from) {
    if (toIds.count(line.id)) sharedFrom.push_back(line.id);
  }
  for (const auto& line : to) {
    if (fromIds.count(line.id)) sharedTo.push_back(line.id);
  }
  // Going from A, B, C to B, D shares only B, so the order holds; going from A, B to B, A gives
  // two different sequences and returns false.
  return sharedFrom == sharedTo;
}

}  // namespace

// Computing at once gives a new model its rows for the default inputs: "None", the divider and the
// empty text.
RoutePickerListModel::RoutePickerListModel(QObject* parent) : QAbstractListModel(parent) { recompute(); }

RoutePickerSubject RoutePickerListModel::subjectNamed(const QString& name) {
  if (name == QLatin1String("templateTrack")) return RoutePickerSubject::templateTrack;
  if (name == QLatin1String("trackPreset")) return RoutePickerSubject::trackPreset;
  // Any unknown name, including an empty one, is treated as a route.
  return RoutePickerSubject::route;
}

int RoutePickerListModel::rowCount(const QModelIndex& parent) const {
  // The list is flat, so a valid parent has no children.
  return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant RoutePickerListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
  const RoutePickerLine& line = lines_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case KindRole: return QString::fromLatin1(kindName(line.kind));
    case LineIdRole: return QString::fromStdString(line.id);
    case TitleRole: return QString::fromStdString(line.title);
    case TagRole: return QString::fromStdString(line.tag);
    case CheckedRole: return line.checked;
    case RouteRole: return routevalues::toVariant(line.route);
    default: return {};
  }
}

QHash<int, QByteArray> RoutePickerListModel::roleNames() const {
  return {{KindRole, "kind"}, {LineIdRole, "lineId"}, {TitleRole, "title"},
          {TagRole, "tag"},   {CheckedRole, "checked"}, {RouteRole, "route"}};
}

void RoutePickerListModel::setSelection(const QVariant& selection) {
  selection_ = selection;
  recompute();
}

void RoutePickerListModel::setOptions(const QVariant& options) {
  options_ = options;
  recompute();
}

void RoutePickerListModel::setOptionTags(const QVariant& tags) {
  optionTags_ = tags;
  recompute();
}

void RoutePickerListModel::setSubject(const QString& subject) {
  subject_ = subject;
  recompute();
}

void RoutePickerListModel::setQuery(const QString& query) {
  query_ = query;
  recompute();
}

void RoutePickerListModel::setPresentation(const QString& presentation) {
  presentation_ = presentation;
  recompute();
}

void RoutePickerListModel::setLoading(bool loading) {
  loading_ = loading;
  recompute();
}

// Setting an input to an equal value leaves the rows untouched but still emits `inputsChanged`.
// The signal comes last, so its receivers already see the new rows.
void RoutePickerListModel::recompute() {
  const auto presentation = presentation_ == QLatin1String("routingRow") ? RoutePickerList::Presentation::routingRow
                                                                         : RoutePickerList::Presentation::destinationField;
  const RoutePickerList list{routevalues::fromVariant(selection_), routevalues::fromList(options_),
                             routevalues::toTextMap(optionTags_), subjectNamed(subject_), query_.toStdString(),
                             presentation, loading_};
  std::vector<RoutePickerLine> next = list.lines();
  if (sharedIdsInOrder(lines_, next)) {
    applyKeyed(std::move(next));
  } else {
    beginResetModel();
    lines_ = std::move(next);
    endResetModel();
  }
  emit inputsChanged();
}

// From rows N, A, B, C to N, B, D: C goes, then A, leaving N, B; the second pass keeps both and
// inserts D at row 2. After it `lines_` equals the target.
void RoutePickerListModel::applyKeyed(std::vector<RoutePickerLine> next) {
  std::unordered_set<std::string> kept;
  for (const auto& line : next) kept.insert(line.id);
  // Rows that leave, from the last up, so the indices still to visit stay valid.
  for (int row = static_cast<int>(lines_.size()) - 1; row >= 0; --row) {
    if (kept.count(lines_[static_cast<std::size_t>(row)].id)) continue;
    beginRemoveRows(QModelIndex(), row, row);
    // Each removal is announced by itself, with the row's index at that moment, because kept rows
    // may stand between the ones that leave.
    lines_.erase(lines_.begin() + row);
    endRemoveRows();
  }
  // The shared rows now stand in the new order: insert the arriving ones between them and update
  // only the rows whose contents differ.
  for (std::size_t index = 0; index < next.size(); ++index) {
    const int row = static_cast<int>(index);
    // The remaining ids are a subsequence of the target's, so a different id at this position
    // means the target line is new, not moved. Rows before this index already match the target.
    if (index >= lines_.size() || lines_[index].id != next[index].id) {
      beginInsertRows(QModelIndex(), row, row);
      lines_.insert(lines_.begin() + row, std::move(next[index]));
      endInsertRows();
    } else if (!(lines_[index] == next[index])) {
      // The id is the same here, so only the contents are replaced, and the view can keep the
      // row's delegate.
      lines_[index] = std::move(next[index]);
      emit dataChanged(this->index(row), this->index(row));
    }
  }
}

}  // namespace orvin2
