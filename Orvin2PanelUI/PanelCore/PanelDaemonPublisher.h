// PanelDaemonPublisher: the daemon client's published state as an observable object for the
// panel's views: the link's status (with the reason when the helper cannot be had), whether the
// helper holds the Accessibility permission, and whether it is busy with a job.
//
// The daemon client is a plain object with one change observer; the publisher is that observer,
// so views (the root's Accessibility gate, the queue screens) bind to its properties instead. Each
// signal is emitted once per change of its value, after the client changed it, and never for a
// value the client set to what it already was. The status reads "idle", "starting", "connected" or
// "unavailable".
//
// Lives on the Qt GUI thread with the client, which must outlive it; destroying the publisher
// leaves the client without an observer.
#pragma once

#include <QObject>
#include <QString>

#include "Orvin2PanelUI/PanelCore/PanelDaemonClient.h"
#include "Orvin2PanelUI/Navigation/PanelDaemonStatus.h"

namespace orvin2 {

class PanelDaemonPublisher final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString status READ statusName NOTIFY statusChanged)
  Q_PROPERTY(QString unavailableMessage READ unavailableMessage NOTIFY statusChanged)
  Q_PROPERTY(bool axTrusted READ axTrusted NOTIFY axTrustedChanged)
  Q_PROPERTY(bool trustKnown READ trustKnown NOTIFY trustKnownChanged)
  Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged)

 public:
  // Observes `client` from now on (the client's previous observer, if any, is replaced).
  explicit PanelDaemonPublisher(PanelDaemonClient& client, QObject* parent = nullptr);
  ~PanelDaemonPublisher() override;

  PanelDaemonPublisher(const PanelDaemonPublisher&) = delete;
  PanelDaemonPublisher& operator=(const PanelDaemonPublisher&) = delete;

  const PanelDaemonStatus& status() const { return status_; }
  bool axTrusted() const { return axTrusted_; }
  bool trustKnown() const { return trustKnown_; }
  bool isBusy() const { return isBusy_; }

 signals:
  void statusChanged();
  void axTrustedChanged();
  void trustKnownChanged();
  void isBusyChanged();

 private:
  void follow();
  QString statusName() const;
  QString unavailableMessage() const;

  PanelDaemonClient& client_;
  PanelDaemonStatus status_;
  bool axTrusted_ = false;
  bool trustKnown_ = false;
  bool isBusy_ = false;
};

}  // namespace orvin2
