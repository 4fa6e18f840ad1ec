// RoutePickerListModel: the rows of the route picker list for its view: the "None" row, a divider,
// the grouped options matching the search, or the text saying why there are none (RoutePickerList).
//
// The view binds its inputs (the host's current value, the options, tags, subject and its own search
// text); every change recomputes the lines. Rows keep their identity: rows that leave are removed,
// rows that arrive are inserted, and only rows whose contents differ report a change (the rows are
// laid anew only when the shared rows change their order, as when the subject changes). GUI thread.
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QVariant>

#include <vector>

#include "Orvin2PanelUI/Controls/Routing/RoutePickerList.h"

namespace orvin2 {

class RoutePickerListModel : public QAbstractListModel {
  Q_OBJECT
  // A route map, or null for "None".
  Q_PROPERTY(QVariant selection READ selection WRITE setSelection NOTIFY inputsChanged)
  Q_PROPERTY(QVariant options READ options WRITE setOptions NOTIFY inputsChanged)
  Q_PROPERTY(QVariant optionTags READ optionTags WRITE setOptionTags NOTIFY inputsChanged)
  // "route", "templateTrack" or "trackPreset".
  Q_PROPERTY(QString subject READ subject WRITE setSubject NOTIFY inputsChanged)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY inputsChanged)
  // "destinationField" or "routingRow" (RoutePickerList::Presentation).
  Q_PROPERTY(QString presentation READ presentation WRITE setPresentation NOTIFY inputsChanged)
  // The routes are being read; a routing row's list then only says so.
  Q_PROPERTY(bool loading READ loading WRITE setLoading NOTIFY inputsChanged)

 public:
  enum Role { KindRole = Qt::UserRole + 1, LineIdRole, TitleRole, TagRole, CheckedRole, RouteRole };

  explicit RoutePickerListModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  QVariant selection() const { return selection_; }
  void setSelection(const QVariant& selection);
  QVariant options() const { return options_; }
  void setOptions(const QVariant& options);
  QVariant optionTags() const { return optionTags_; }
  void setOptionTags(const QVariant& tags);
  QString subject() const { return subject_; }
  void setSubject(const QString& subject);
  QString query() const { return query_; }
  void setQuery(const QString& query);
  QString presentation() const { return presentation_; }
  void setPresentation(const QString& presentation);
  bool loading() const { return loading_; }
  void setLoading(bool loading);

  const std::vector<RoutePickerLine>& lines() const { return lines_; }

  static RoutePickerSubject subjectNamed(const QString& name);

 signals:
  void inputsChanged();

 private:
  void recompute();
  // Moves the rows to `next` by removals, insertions and changes of single rows; the ids both share
  // must stand in the same order in each.
  void applyKeyed(std::vector<RoutePickerLine> next);

  QVariant selection_;
  QVariant options_;
  QVariant optionTags_;
  QString subject_ = QStringLiteral("route");
  QString query_;
  QString presentation_ = QStringLiteral("destinationField");
  bool loading_ = false;
  std::vector<RoutePickerLine> lines_;
};

}  // namespace orvin2
