// ExportRefreshModel: what the export toolbar's refresh button needs of the export screen's model:
// whether a session is open in Pro Tools and whether it is the one the export screens loaded,
// whether the model is reading the session's I/O, and the two reads (tracks, then I/O).
//
// The export screen's model implements it and announces every change of these with `changed`;
// RefreshExportAction drives it. GUI thread; the reads suspend while Pro Tools and the helper answer
// and never fail (each keeps what it had when it reads nothing).
#pragma once

#include <QCoro/QCoroTask>
#include <QObject>

namespace orvin2 {

class ExportRefreshModel : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  virtual bool hasOpenSession() const = 0;
  // The session open in Pro Tools is the one whose tracks and I/O the model holds.
  virtual bool openSessionIsLoaded() const = 0;
  virtual bool routesLoading() const = 0;
  virtual QCoro::Task<> refreshSessionTracks() = 0;
  virtual QCoro::Task<> discoverRouteCatalogue() = 0;

 signals:
  void changed();
};

}  // namespace orvin2
