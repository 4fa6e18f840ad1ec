// PrintDraftStore: the observable holder of the print editor's one draft. The export screen model
// owns one for its life; the editor's views bind to `draft` and change it only through the
// invokable mutators here, each of which writes the whole draft back and announces it once when it
// changed. GUI thread only.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include "Orvin2PanelUI/Screens/Export/PrintDraft.h"

namespace orvin2 {

class PrintDraftStore : public QObject {
  Q_OBJECT
  Q_PROPERTY(orvin2::PrintDraft draft READ draft NOTIFY draftChanged)

 public:
  explicit PrintDraftStore(QObject* parent = nullptr) : QObject(parent) {}

  const PrintDraft& draft() const { return draft_; }

  // Replaces the whole draft; announces it when it differs.
  void replace(const PrintDraftFields& fields);
  // Changes a copy of the draft and writes it back.
  void update(const std::function<void(PrintDraftFields&)>& change);

  Q_INVOKABLE void setName(const QString& name);
  // A PrintLayout case by its position (interleaved, mono, individual interleaved, individual mono).
  Q_INVOKABLE void setLayout(int layout);
  // Mute turns an individual layout into its single-file counterpart.
  Q_INVOKABLE void setMute(bool mute);
  Q_INVOKABLE void setAddToFavorites(bool favorite);
  Q_INVOKABLE void setWholeMix(bool wholeMix);
  Q_INVOKABLE void setTimeRange(const QString& start, const QString& stop);
  Q_INVOKABLE void setNoRange();

 signals:
  void draftChanged();

 private:
  PrintDraft draft_;
};

}  // namespace orvin2
