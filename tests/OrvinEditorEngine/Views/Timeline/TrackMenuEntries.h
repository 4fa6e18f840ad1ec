// TrackMenuEntries: a track header's context menu as its QML view reads it (menuEntries(): maps of
// kind, title and items), looked up by title, for tests of what the menu offers and of choosing an
// entry (triggerMenu(index)).
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace testsupport {

struct TrackMenuEntries {
  // The menu of `header` (a TrackHeaderItem) as it would open now.
  explicit TrackMenuEntries(QObject& header) {
    QMetaObject::invokeMethod(&header, "menuEntries", Q_RETURN_ARG(QVariantList, entries));
  }

  // The index of the entry titled `title`, or -1.
  int indexOf(const QString& title) const {
    for (int i = 0; i < entries.size(); ++i) {
      if (entries[i].toMap().value("title").toString() == title) return i;
    }
    return -1;
  }

  // The titles of the submenu titled `title` (none without one).
  QStringList submenu(const QString& title) const {
    QStringList titles;
    const int at = indexOf(title);
    if (at < 0) return titles;
    for (const QVariant& item : entries[at].toMap().value("items").toList()) titles.push_back(item.toMap().value("title").toString());
    return titles;
  }

  QVariantList entries;
};

}  // namespace testsupport
