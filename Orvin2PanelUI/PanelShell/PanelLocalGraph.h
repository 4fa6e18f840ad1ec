// PanelLocalGraph: the objects of a panel graph that the root view reads (the navigation state and
// the helper link's published state), for a root that is given no graph: each root view then makes
// one of its own. Once the panel's graph is handed to the views, the root reads the graph's instead.
//
// It owns a daemon client of the product's configuration and its publisher; startHelper() makes
// sure the helper runs (the client publishes each step), the Accessibility gate's permission reads
// refresh the trust state. GUI thread; the application object must outlive it.
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace orvin2 {

class PanelDaemonClient;
class PanelDaemonPublisher;
class PanelNavigation;

class PanelLocalGraph : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* navigation READ navigation CONSTANT)
  Q_PROPERTY(QObject* daemon READ daemon CONSTANT)

 public:
  explicit PanelLocalGraph(QObject* parent = nullptr);
  ~PanelLocalGraph() override;

  QObject* navigation() const;
  QObject* daemon() const;

  // Connects to the helper, installing and starting it when none answers; returns at once.
  Q_INVOKABLE void startHelper();
  // What the Accessibility gate reads every half second: the helper's last trust answer; it also
  // refreshes the answer, or starts the helper when it is not connected.
  Q_INVOKABLE bool hasAccessibilityPermission() const;
  // Logs where the trust list lies and answers its folder's path, which the gate shows.
  Q_INVOKABLE QString openAccessibilitySettings() const;

 private:
  std::shared_ptr<PanelDaemonClient> client_;
  PanelDaemonPublisher* publisher_;
  PanelNavigation* navigation_;
};

}  // namespace orvin2
