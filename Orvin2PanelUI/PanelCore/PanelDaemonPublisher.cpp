/*
 * Keeps its own copies of the client's four published values and compares them on each client
 * notification, which doesn't say what changed. A copy is updated before its signal goes out, so a
 * slot reading the property back gets the new value.
 */
#include "Orvin2PanelUI/PanelCore/PanelDaemonPublisher.h"

namespace orvin2 {

PanelDaemonPublisher::PanelDaemonPublisher(PanelDaemonClient& client, QObject* parent)
    : QObject(parent), client_(client), status_(client.status()), axTrusted_(client.axTrusted()),
      trustKnown_(client.trustKnown()),
      isBusy_(client.isBusy()) {
  client_.onChange([this] { follow(); });
}

// The observer captures this object, so it must be gone before the members are.
PanelDaemonPublisher::~PanelDaemonPublisher() { client_.onChange(nullptr); }

// Values are handled one after another: during statusChanged the other three copies still hold
// their earlier values.
void PanelDaemonPublisher::follow() {
  if (client_.status() != status_) {
    status_ = client_.status();
    emit statusChanged();
  }
  if (client_.axTrusted() != axTrusted_) {
    axTrusted_ = client_.axTrusted();
    emit axTrustedChanged();
  }
  if (client_.trustKnown() != trustKnown_) {
    trustKnown_ = client_.trustKnown();
    emit trustKnownChanged();
  }
  if (client_.isBusy() != isBusy_) {
    isBusy_ = client_.isBusy();
    emit isBusyChanged();
  }
}

QString PanelDaemonPublisher::statusName() const {
  switch (status_.kind) {
    case PanelDaemonStatus::Kind::connected:
      return QStringLiteral("connected");
    case PanelDaemonStatus::Kind::unavailable:
      return QStringLiteral("unavailable");
    case PanelDaemonStatus::Kind::idle:
      return QStringLiteral("idle");
    case PanelDaemonStatus::Kind::starting:
      return QStringLiteral("starting");
  }
  // Reached only by a kind outside the four cases.
  return {};
}

QString PanelDaemonPublisher::unavailableMessage() const { return QString::fromStdString(status_.message); }

}  // namespace orvin2
