// TrackListHeaderItem: the title row in the timeline's top-left corner: "Tracks" with the count,
// the add button (only when the host can add tracks) and the options menu (remove the selected
// tracks, clear all mutes, clear all solos). TrackListHeader.qml draws it from these properties;
// the host sets the counts and the actions whenever the engine's counts change.
//
// GUI thread only.
#pragma once

#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>

namespace orvin::editor {

class TrackListHeaderItem : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(qint64 trackCount READ trackCount NOTIFY contentChanged)
  Q_PROPERTY(bool canAddTrack READ canAddTrack NOTIFY contentChanged)
  Q_PROPERTY(QString accessibleTitle READ accessibleTitle NOTIFY contentChanged)
  Q_PROPERTY(QString removeTitle READ removeTitle NOTIFY contentChanged)
  Q_PROPERTY(bool canRemove READ canRemove NOTIFY contentChanged)
  Q_PROPERTY(bool hasAnyMute READ hasAnyMute NOTIFY contentChanged)
  Q_PROPERTY(bool hasAnySolo READ hasAnySolo NOTIFY contentChanged)
  Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY contentChanged)

 public:
  struct Content {
    std::int64_t trackCount = 0;
    std::int64_t selectedTrackCount = 0;
    bool hasAnyMute = false;
    bool hasAnySolo = false;
    std::function<void()> onAddTrack;
    std::function<void()> onRemoveSelectedTracks;
    std::function<void()> onClearAllMutes;
    std::function<void()> onClearAllSolos;
  };

  explicit TrackListHeaderItem(QQuickItem* parent = nullptr) : QQuickItem(parent) {}

  void setContent(Content content);

  qint64 trackCount() const { return content_.trackCount; }
  bool canAddTrack() const { return static_cast<bool>(content_.onAddTrack); }
  QString accessibleTitle() const;
  QString removeTitle() const;
  bool canRemove() const { return content_.selectedTrackCount != 0; }
  bool hasAnyMute() const { return content_.hasAnyMute; }
  bool hasAnySolo() const { return content_.hasAnySolo; }
  bool dark() const { return dark_; }
  void setDark(bool dark);

  Q_INVOKABLE void addTrack();
  Q_INVOKABLE void removeSelectedTracks();
  Q_INVOKABLE void clearAllMutes();
  Q_INVOKABLE void clearAllSolos();

 signals:
  void contentChanged();

 private:
  Content content_;
  bool dark_ = false;
};

}  // namespace orvin::editor
