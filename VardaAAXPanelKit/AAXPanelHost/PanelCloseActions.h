// PanelCloseActions: how the views of one panel view register their close actions (stop a
// preview, cancel a local task) in that view's close registry, from QML:
//
//   Component.onCompleted: panel.closing.onClose(function() { preview.stop() })
//   Component.onCompleted: panel.closing.onClose(function() { ... }, "preview")
//
// Without an id the action is registered under its call site (the calling QML file and line), so
// a view that appears again replaces its earlier action rather than adding one, and two call sites
// never share a slot; views that name one id share that slot and the later registration wins.
// Nothing is removed when a view goes: the registry runs every action once when the panel view
// closes (PanelCloseRegistry).
//
// The hosting controller makes one per view, as `panel.closing`. GUI thread only; the registry
// must outlive it.
#pragma once

#include <QJSValue>
#include <QObject>
#include <QString>

#include <string>

namespace varda::panelkit {

class PanelCloseRegistry;

class PanelCloseActions final : public QObject {
  Q_OBJECT

 public:
  PanelCloseActions(PanelCloseRegistry& registry, QObject* parent);

  // Registers `action`, a function, under `id` (its call site when empty); anything else is
  // ignored.
  Q_INVOKABLE void onClose(const QJSValue& action, const QString& id = QString());

  // The call site of the QML code calling into C++ now ("file:///…/View.qml:12"); empty outside
  // QML.
  std::string callSite() const;

 private:
  PanelCloseRegistry& registry_;
};

}  // namespace varda::panelkit
