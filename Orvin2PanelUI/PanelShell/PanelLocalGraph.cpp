/*
 * Ties a helper client, its publisher and a navigation state together for a root view, which
 * receives the last two as plain QObjects. Permission questions go to a short-lived
 * DaemonPermissions over the same client the publisher observes.
 */
#include "Orvin2PanelUI/PanelShell/PanelLocalGraph.h"

#include "Orvin2PanelUI/PanelCore/DaemonPermissions.h"
#include "Orvin2PanelUI/PanelCore/PanelDaemonClient.h"
#include "Orvin2PanelUI/PanelCore/PanelDaemonPublisher.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigation.h"
#include "Orvin2PanelUI/PanelShell/Orvin2Panel.h"
#include "Platform/Concurrency/SteadyClock.h"

namespace orvin2 {

PanelLocalGraph::PanelLocalGraph(QObject* parent)
    : QObject(parent),
      client_(std::make_shared<PanelDaemonClient>(PanelDaemonClient::configuration(Orvin2Panel::identity()), platform::SteadyClock::shared())),
      publisher_(new PanelDaemonPublisher(*client_, this)),
      navigation_(new PanelNavigation(this)) {}

// Left to its QObject parent, the publisher would be deleted only after client_ had been released,
// because ~QObject runs after the members are destroyed. navigation_ is left to the parent.
PanelLocalGraph::~PanelLocalGraph() {
  // The publisher observes the client: it goes first.
  delete publisher_;
}

QObject* PanelLocalGraph::navigation() const { return navigation_; }

QObject* PanelLocalGraph::daemon() const { return publisher_; }

void PanelLocalGraph::startHelper() {
  // Fire and forget: the client keeps its own start-up and publishes its outcome.
  client_->ensureRunning();
}

bool PanelLocalGraph::hasAccessibilityPermission() const {
  return DaemonPermissions(client_).hasAccessibilityPermission();
}

QString PanelLocalGraph::openAccessibilitySettings() const {
  DaemonPermissions(client_).openAccessibilitySettings();
  const auto folder = DaemonPermissions::trustListFolder();
  return folder ? QString::fromStdString(folder->string()) : QString();
}

}  // namespace orvin2
