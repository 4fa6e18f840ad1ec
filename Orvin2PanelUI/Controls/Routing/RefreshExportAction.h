// RefreshExportAction: the export toolbar's refresh button: re-reads the tracks, then the I/O, of the
// session the export screens work on, and says why it cannot when it is disabled (no session open;
// an I/O read running).
//
// When Pro Tools has meanwhile opened another session, neither read touches the loaded model: the
// I/O of a foreign session would otherwise be stored beside the loaded session's tracks (and its
// folder tracks opened); the skip is logged. The button's view binds to its properties. GUI thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

namespace orvin2 {

class ExportRefreshModel;

class RefreshExportAction : public QObject {
  Q_OBJECT
  Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY changed)
  Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
  Q_PROPERTY(QString help READ help NOTIFY changed)
  Q_PROPERTY(QString accessibleName READ accessibleName CONSTANT)

 public:
  explicit RefreshExportAction(QObject* parent = nullptr);

  static constexpr const char* kRefreshHelp = "Refresh tracks and I/O from Pro Tools";
  static constexpr const char* kNoSessionHelp = "Open a Pro Tools session to re-read its tracks and I/O";

  QObject* model() const;
  void setModel(QObject* model);
  bool enabled() const;
  QString help() const;
  QString accessibleName() const { return QString::fromUtf8(kRefreshHelp); }

  // Starts the refresh and returns at once; nothing without an open session.
  Q_INVOKABLE void refresh();

 signals:
  void changed();

 private:
  QPointer<ExportRefreshModel> model_;
};

}  // namespace orvin2
