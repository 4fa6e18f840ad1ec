/*
 * Supplies the role names of a job card and passes fresh rows to the keyed base model, which works
 * out the differences.
 */
#include "Orvin2PanelUI/Screens/Processing/QueueJobListModel.h"

namespace orvin2 {

QueueJobListModel::QueueJobListModel(QObject* parent) : KeyedValueRowsModel(roleKeys(), parent) {}

// Static, so the constructor can pass it to the base class before this object exists. A role added
// here also needs its value in each row.
const QList<QByteArray>& QueueJobListModel::roleKeys() {
  static const QList<QByteArray> keys = {
      "jobId",         "title",         "subtitle",     "kindLabel",       "shown",         "glyph",
      "glyphColor",    "badgeText",     "badgeRole",    "compactText",     "compactColor",  "statusLine",
      "fraction",      "phase",         "completion",   "failureMessage",  "failedCount",   "warningCount",
      "failedBadge",   "warningBadge",  "retryCount",   "retryHelp",       "steps",         "fromPlan",
      "planSummary",   "canRemove",     "canResume",    "canCancel",       "canMoveUp",     "canMoveDown",
      "canRemoveSelected", "isSelected", "selectionRemoveCount", "compactAction", "menu", "isActiveJob",
      "planSummaryParts",
  };
  return keys;
}

void QueueJobListModel::apply(std::vector<Row> next) {
  // Emitted after the rows are in place, and only when applyValues() returns true.
  if (applyValues(std::move(next))) emit countChanged();
}

}  // namespace orvin2
