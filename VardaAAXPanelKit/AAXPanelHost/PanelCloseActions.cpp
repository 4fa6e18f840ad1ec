#include "VardaAAXPanelKit/AAXPanelHost/PanelCloseActions.h"

#include <QJSEngine>
#include <QStringList>

#include <utility>

#include "VardaAAXPanelKit/AAXPanelHost/PanelCloseRegistry.h"

namespace varda::panelkit {

PanelCloseActions::PanelCloseActions(PanelCloseRegistry& registry, QObject* parent)
    : QObject(parent), registry_(registry) {}

void PanelCloseActions::onClose(const QJSValue& action, const QString& id) {
  if (!action.isCallable()) return;
  std::string key = id.isEmpty() ? callSite() : id.toStdString();
  // Outside any QML frame the function's own text is the closest thing to a call site.
  if (key.empty()) key = action.toString().toStdString();
  registry_.onClose(key, [action]() mutable { (void)action.call(); });
}

std::string PanelCloseActions::callSite() const {
  QJSEngine* engine = qjsEngine(this);
  if (engine == nullptr) return {};
  // The stack of a fresh error: its own frame first, then the frame that called into C++.
  const QStringList frames = engine->evaluate(QStringLiteral("(new Error()).stack")).toString().split(u'\n');
  if (frames.size() < 2) return {};
  const QString& caller = frames.at(1);
  const qsizetype at = caller.lastIndexOf(u'@');
  return at < 0 ? std::string() : caller.mid(at + 1).toStdString();
}

}  // namespace varda::panelkit
