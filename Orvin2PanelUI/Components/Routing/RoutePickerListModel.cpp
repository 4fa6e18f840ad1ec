/*
 * Presents the route picker's lines to a view as a flat list model. Each setter stores its input
 * and calls recompute, which builds a fresh RoutePickerList from all five inputs and compares its
 * lines with the ones on show. If the line ids are unchanged, only the rows that differ are
 * announced; otherwise the whole model is reset. The view then reads the rows back through data.
 */
#include "Orvin2PanelUI/Components/Routing/RoutePickerListModel.h"

#include "Orvin2PanelUI/Components/Routing/RouteValues.h"

namespace orvin2 {

namespace {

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

// Position counts as well as content: the same ids in another order are not the same, which sends
// recompute down the reset path.
bool sameIds(const std::vector<RoutePickerLine>& a, const std::vector<RoutePickerLine>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t index = 0; index < a.size(); ++index) {
    if (a[index].id != b[index].id) return false;
  }
  return true;
}

}  // namespace

// Computing at once means the model already holds the lines for empty inputs before any property
// is set.
RoutePickerListModel::RoutePickerListModel(QObject* parent) : QAbstractListModel(parent) { recompute(); }

RoutePickerSubject RoutePickerListModel::subjectNamed(const QString& name) {
  if (name == QLatin1String("templateTrack")) return RoutePickerSubject::templateTrack;
  if (name == QLatin1String("trackPreset")) return RoutePickerSubject::trackPreset;
  // Any name not matched above, including an empty one, falls back to a route.
  return RoutePickerSubject::route;
}

int RoutePickerListModel::rowCount(const QModelIndex& parent) const {
  // A flat list has no children, so a valid parent must report 0 rows.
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

// These names are what delegates bind to, so renaming one here breaks the views that use it.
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

// Must run after every input change, since lines_ is not derived on demand. It compares before
// replacing because a reset makes a view rebuild its delegates and can lose its scroll position,
// which would be disruptive when only a check mark moved.
void RoutePickerListModel::recompute() {
  const RoutePickerList list{routevalues::fromVariant(selection_), routevalues::fromList(options_),
                             routevalues::toTextMap(optionTags_), subjectNamed(subject_), query_.toStdString()};
  std::vector<RoutePickerLine> next = list.lines();
  if (sameIds(lines_, next)) {
    for (std::size_t index = 0; index < next.size(); ++index) {
      if (lines_[index] == next[index]) continue;
      // Stored before the signal, because a view may call data while dataChanged is being
      // delivered.
      lines_[index] = std::move(next[index]);
      const QModelIndex changed = this->index(static_cast<int>(index));
      // Without a list of roles, the signal tells views to treat every role of the row as changed.
      emit dataChanged(changed, changed);
    }
  } else {
    // Qt requires the swap of lines_ to happen between these two calls, so that views drop their
    // old indexes first.
    beginResetModel();
    lines_ = std::move(next);
    endResetModel();
  }
  // Sent on each recompute, even when the setter received the value it already had.
  emit inputsChanged();
}

}  // namespace orvin2
