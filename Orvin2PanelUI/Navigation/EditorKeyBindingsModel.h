// EditorKeyBindingsModel: the editor shortcuts as the settings window's shortcuts list shows and
// changes them.
//
// `shortcuts` lists every bound action in declaration order as a map: "action" (raw value), "title",
// "shortcut" (the chord's display text) and "isOverridden" (whether the user changed it). The list
// follows the stored setting whoever writes it: another panel's settings window, or this one; a
// change made on another thread reaches the list on this object's thread.
//
// Recording takes the chord's character (one key equivalent) and the modifier set's raw value.
// Escape is how the user leaves recording, so a chord on the Escape key, with or without modifiers,
// is never recorded here.
//
// Lives on the GUI thread; `defaults` must outlive it.
#pragma once

#include "Orvin2PanelUI/Navigation/EditorKeyBindingsSetting.h"
#include "Platform/Defaults/Defaults.h"

#include <QObject>
#include <QString>
#include <QVariantList>

namespace orvin2 {

class EditorKeyBindingsModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(QVariantList shortcuts READ shortcuts NOTIFY changed)

 public:
  explicit EditorKeyBindingsModel(platform::Defaults& defaults, QObject* parent = nullptr);
  ~EditorKeyBindingsModel() override;

  QVariantList shortcuts() const;

  // Unknown actions, empty characters and Escape chords change nothing.
  Q_INVOKABLE void record(const QString& action, const QString& character, int modifiers);
  Q_INVOKABLE void resetToDefault(const QString& action);
  Q_INVOKABLE void resetAll();

 signals:
  void changed();

 private:
  EditorKeyBindingsSetting setting_;
  platform::Defaults::Observation observation_;
};

}  // namespace orvin2
