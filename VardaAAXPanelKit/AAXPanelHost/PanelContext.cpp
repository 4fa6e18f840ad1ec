#include "VardaAAXPanelKit/AAXPanelHost/PanelContext.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

#include <utility>

namespace varda::panelkit::PanelContextKey {

namespace {

// The context, kept as a child of the QML context that holds it: QML never sees it, and it goes
// with that context.
class PanelContextHolder final : public QObject {
 public:
  PanelContextHolder(PanelContext context, QObject* parent) : QObject(parent), context_(std::move(context)) {}
  const PanelContext& context() const { return context_; }

 private:
  PanelContext context_;
};

const PanelContextHolder* HolderIn(const QQmlContext& qmlContext) {
  for (const QObject* child : qmlContext.children()) {
    if (const auto* holder = dynamic_cast<const PanelContextHolder*>(child)) return holder;
  }
  return nullptr;
}

}  // namespace

void set(QQmlContext& qmlContext, PanelContext context) {
  if (const PanelContextHolder* earlier = HolderIn(qmlContext)) delete earlier;
  new PanelContextHolder(std::move(context), &qmlContext);
}

PanelContext of(const QQuickItem& view) {
  // Items a view makes in C++ have no QML context of their own: theirs is the one of the item
  // they sit in.
  for (const QQuickItem* item = &view; item != nullptr; item = item->parentItem()) {
    for (const QQmlContext* context = qmlContext(item); context != nullptr; context = context->parentContext()) {
      if (const PanelContextHolder* holder = HolderIn(*context)) return holder->context();
    }
  }
  return PanelContext::unavailable();
}

}  // namespace varda::panelkit::PanelContextKey
