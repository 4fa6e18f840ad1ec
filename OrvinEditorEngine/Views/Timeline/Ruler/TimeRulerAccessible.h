// TimeRulerAccessible: the time ruler as assistive technology sees it: an indicator named
// "Timeline ruler" whose value says what the ruler counts ("Minutes and seconds", or "Bars and
// beats, Tempo 120 BPM"). Qt has no ruler role; an indicator is the role for an element that shows
// a current value without being edited through it.
//
// TimeRulerItem is made in C++ by the timeline host, where no QML `Accessible` attached property
// can be written. So the item installs this interface's factory (once per process) and asks Qt
// Quick for its Accessible attachment, which puts the ruler into its window's accessible tree;
// Qt then answers every query on the ruler with this interface. GUI thread only.
#pragma once

#include <QAccessibleObject>

namespace orvin::editor {

class TimeRulerItem;

class TimeRulerAccessible final : public QAccessibleObject {
 public:
  static constexpr const char* kName = "Timeline ruler";
  static constexpr QAccessible::Role kRole = QAccessible::Indicator;

  explicit TimeRulerAccessible(TimeRulerItem* ruler);

  // Installs the factory that gives every TimeRulerItem this interface; later calls do nothing.
  static void installFactory();
  // Makes the ruler part of its window's accessible tree (Qt Quick lists only items that carry an
  // Accessible attachment); does nothing where Qt Quick's attachment type is not registered.
  static void joinTree(TimeRulerItem& ruler);

  QAccessibleInterface* parent() const override;
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessible::Role role() const override { return kRole; }
  QString text(QAccessible::Text kind) const override;
  QAccessible::State state() const override;
  QRect rect() const override;
  QWindow* window() const override;

 private:
  TimeRulerItem* ruler() const;
};

}  // namespace orvin::editor
