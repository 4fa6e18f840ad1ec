// OnboardingAnchor: the tag that makes a view a target of the guided tour, as an attached property:
// `OnboardingAnchor.id: "startImportColumn"` on the view, and `OnboardingAnchor.registry: …` on the
// root item or window of the surface whose registry collects the frames.
//
// A tagged view reports to the registry of its nearest ancestor (itself, then its parents, then
// its window) that names one, and follows it when it is moved into another tree or window; its
// moves, resizes and visibility changes ask the registry to measure again. An empty or unknown id
// tags nothing. A registry named later reaches the tagged views and the scroll followers below.
// GUI thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "Orvin2PanelUI/CoreExtensions/OnboardingAnchorID.h"
#include "Orvin2PanelUI/Onboarding/OnboardingAnchorRegistry.h"

namespace orvin2 {

class OnboardingAnchor : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("an attached property: OnboardingAnchor.id and OnboardingAnchor.registry")
  QML_ATTACHED(OnboardingAnchor)
  // The anchor id's raw value; empty: not a target.
  Q_PROPERTY(QString id READ id WRITE setId NOTIFY idChanged)
  // The registry of the surface this object heads; none: it heads none.
  Q_PROPERTY(OnboardingAnchorRegistry* registry READ registry WRITE setRegistry NOTIFY registryChanged)

 public:
  explicit OnboardingAnchor(QObject* attachee = nullptr);
  ~OnboardingAnchor() override;

  static OnboardingAnchor* qmlAttachedProperties(QObject* object);

  QString id() const { return id_; }
  void setId(const QString& id);
  OnboardingAnchorRegistry* registry() const { return registry_; }
  void setRegistry(OnboardingAnchorRegistry* registry);

  // The registry the tagged view reports to now, or none.
  OnboardingAnchorRegistry* reportsTo() const { return reportsTo_; }
  // The registry of the nearest of `item`, its ancestors and its window that names one, or none.
  static OnboardingAnchorRegistry* nearestRegistry(QQuickItem* item);

 signals:
  void idChanged();
  void registryChanged();

 private:
  // Finds the nearest registry and reports there (or stops reporting).
  void resolve();
  void geometryMoved();
  static void resolveTree(QQuickItem* item);

  QPointer<QQuickItem> item_;
  QString id_;
  std::optional<OnboardingAnchorID> anchor_;
  QPointer<OnboardingAnchorRegistry> registry_;
  QPointer<OnboardingAnchorRegistry> reportsTo_;
};

}  // namespace orvin2
