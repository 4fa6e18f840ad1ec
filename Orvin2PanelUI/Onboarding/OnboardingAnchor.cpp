/*
 * Ties a QML object to an anchor registry. A new id, a registry named further up, or a change of
 * parent or window leads to resolve(), which moves the view's tag from the registry in reportsTo_
 * to the nearest one; geometry changes only ask that registry to measure again. Attached to a
 * window instead of an item, the object tags nothing and serves only to name a registry.
 */
#include "Orvin2PanelUI/Onboarding/OnboardingAnchor.h"

#include <QQuickWindow>
#include <QtQml/qqml.h>

#include "Orvin2PanelUI/Onboarding/OnboardingScrollFollower.h"
#include "Platform/Coding/RawValueEnumeration.h"

namespace orvin2 {

OnboardingAnchor::OnboardingAnchor(QObject* attachee) : QObject(attachee), item_(qobject_cast<QQuickItem*>(attachee)) {
  if (item_ == nullptr) return;
  for (const auto moved : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                           &QQuickItem::heightChanged, &QQuickItem::visibleChanged}) {
    connect(item_, moved, this, &OnboardingAnchor::geometryMoved);
  }
  // Entering another tree or window may put the view under another surface.
  connect(item_, &QQuickItem::parentChanged, this, &OnboardingAnchor::resolve);
  connect(item_, &QQuickItem::windowChanged, this, &OnboardingAnchor::resolve);
}

OnboardingAnchor::~OnboardingAnchor() {
  // QObject clears its QPointers before it deletes its children, so when the view itself is dying
  // item_ is already null and this is skipped; the registry then hears of it through the view's
  // destroyed signal.
  if (reportsTo_ && item_) reportsTo_->untag(item_);
}

OnboardingAnchor* OnboardingAnchor::qmlAttachedProperties(QObject* object) { return new OnboardingAnchor(object); }

void OnboardingAnchor::setId(const QString& id) {
  if (id == id_) return;
  id_ = id;
  anchor_ = platform::fromRawValue<OnboardingAnchorID>(id.toStdString());
  // Without untagging first, resolve() would find the same registry again, take its early return
  // and leave the view listed under its old id.
  if (reportsTo_ && item_) reportsTo_->untag(item_);
  reportsTo_ = nullptr;
  resolve();
  // Tags are set while their tree is being made, before its surface names its registry.
  QMetaObject::invokeMethod(this, &OnboardingAnchor::resolve, Qt::QueuedConnection);
  emit idChanged();
}

void OnboardingAnchor::setRegistry(OnboardingAnchorRegistry* registry) {
  if (registry == registry_) return;
  registry_ = registry;
  // The views below report to the new registry (or to the next one up).
  auto* head = item_ ? item_.data() : nullptr;
  // No item means this may head a window, whose views hang below its content item.
  if (head == nullptr) {
    if (auto* window = qobject_cast<QQuickWindow*>(parent())) head = window->contentItem();
  }
  if (head != nullptr) resolveTree(head);
  emit registryChanged();
}

void OnboardingAnchor::resolveTree(QQuickItem* item) {
  // The false argument looks an attached object up without creating one, so untagged items stay
  // untagged.
  if (auto* tag = qobject_cast<OnboardingAnchor*>(qmlAttachedPropertiesObject<OnboardingAnchor>(item, false))) {
    tag->resolve();
  }
  if (auto* follower =
          qobject_cast<OnboardingScrollFollower*>(qmlAttachedPropertiesObject<OnboardingScrollFollower>(item, false))) {
    follower->resolve();
  }
  for (QQuickItem* child : item->childItems()) resolveTree(child);
}

OnboardingAnchorRegistry* OnboardingAnchor::nearestRegistry(QQuickItem* item) {
  QQuickItem* last = nullptr;
  for (QQuickItem* at = item; at != nullptr; at = at->parentItem()) {
    const auto* tag = qobject_cast<OnboardingAnchor*>(qmlAttachedPropertiesObject<OnboardingAnchor>(at, false));
    if (tag != nullptr && tag->registry_) return tag->registry_;
    last = at;
  }
  if (last == nullptr || last->window() == nullptr) return nullptr;
  const auto* windowTag =
      qobject_cast<OnboardingAnchor*>(qmlAttachedPropertiesObject<OnboardingAnchor>(last->window(), false));
  return windowTag != nullptr ? windowTag->registry_.data() : nullptr;
}

void OnboardingAnchor::resolve() {
  if (item_ == nullptr) return;
  // Without a valid anchor the target is null, which makes the code below withdraw the tag.
  OnboardingAnchorRegistry* next = anchor_ ? nearestRegistry(item_) : nullptr;
  if (next == reportsTo_) {
    geometryMoved();
    return;
  }
  if (reportsTo_) reportsTo_->untag(item_);
  reportsTo_ = next;
  if (next != nullptr) next->tag(item_, *anchor_);
}

void OnboardingAnchor::geometryMoved() {
  if (reportsTo_) reportsTo_->scheduleRefresh();
}

}  // namespace orvin2
