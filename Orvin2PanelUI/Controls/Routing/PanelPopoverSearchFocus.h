// PanelPopoverSearchFocus: an invisible item put behind a picker popup's content that, on the event
// loop's next turn after it enters a window, gives the keyboard focus to the first editable text
// input of that content (depth first, pre-order), so the user can type a search at once.
//
// The route picker list and the routing folder picker's list carry it. Without an editable input the
// window is left as it was. GUI thread only.
#pragma once

#include <QPointer>
#include <QQuickItem>

namespace orvin2 {

class PanelPopoverSearchFocus : public QQuickItem {
  Q_OBJECT
  // The content searched; its parent item when unset.
  Q_PROPERTY(QQuickItem* scope READ scope WRITE setScope NOTIFY scopeChanged)

 public:
  explicit PanelPopoverSearchFocus(QQuickItem* parent = nullptr);

  QQuickItem* scope() const { return scope_.data(); }
  void setScope(QQuickItem* scope);

  // The first editable (not read-only, enabled) text input in or below `item`, or null.
  static QQuickItem* editableField(QQuickItem* item);

  // Whether `item` is a text input or text editor the user can type into.
  static bool isEditableText(const QQuickItem* item);

 signals:
  void scopeChanged();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  void focusFirstField();

  QPointer<QQuickItem> scope_;
};

}  // namespace orvin2
