/*
 * Shows the stored overrides as rows for a view and passes the user's edits to the setting. The
 * edit methods do not emit changed() themselves: their write reaches the defaults, whose observer
 * queues the signal, and the view then reads shortcuts() again. Writes made elsewhere take the
 * same route.
 */
#include "Orvin2PanelUI/Navigation/EditorKeyBindingsModel.h"

#include "Platform/Text/Graphemes.h"

#include <QVariantMap>

namespace orvin2 {

namespace {

using orvin::editor::EventModifiers;
using orvin::editor::KeyShortcut;
using orvin::editor::TimelineShortcut;

std::optional<TimelineShortcut> actionNamed(const QString& action) {
  return platform::fromRawValue<TimelineShortcut>(action.toStdString());
}

QString qText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

EditorKeyBindingsModel::EditorKeyBindingsModel(platform::Defaults& defaults, QObject* parent)
    : QObject(parent), setting_(defaults) {
  observation_ = defaults.observe([this](const std::string& key) {
    if (key != EditorKeyBindingsSetting::kDefaultsKey) return;
    // Queued, so the signal is emitted from this object's event loop even when the write happened
    // on another thread.
    QMetaObject::invokeMethod(this, &EditorKeyBindingsModel::changed, Qt::QueuedConnection);
  });
}

// The callback captures `this`, so it must be cancelled before the members go.
EditorKeyBindingsModel::~EditorKeyBindingsModel() { observation_.cancel(); }

QVariantList EditorKeyBindingsModel::shortcuts() const {
  // One read serves both the merged rows and their isOverridden flags, so the two agree even if
  // the setting changes meanwhile.
  const auto overrides = setting_.overrides();
  QVariantList rows;
  for (const auto& [action, chord] : EditorKeyBindings::effective(overrides).map) {
    rows.append(QVariantMap{
        {"action", qText(platform::rawValue(action))},
        {"title", qText(platform::label(action))},
        {"shortcut", qText(chord.displayString())},
        {"isOverridden", overrides.contains(action)},
    });
  }
  return rows;
}

void EditorKeyBindingsModel::record(const QString& action, const QString& character, int modifiers) {
  const auto named = actionNamed(action);
  // Cut to one user-perceived character before the Escape test, so longer text that starts with
  // Escape is refused as well.
  const std::string key = platform::Graphemes::prefix(character.toStdString(), 1);
  if (!named || key.empty() || key == orvin::editor::KeyEquivalent::escape) return;
  setting_.record(*named, KeyShortcut(key, EventModifiers(static_cast<std::uint32_t>(modifiers))));
}

void EditorKeyBindingsModel::resetToDefault(const QString& action) {
  if (const auto named = actionNamed(action)) setting_.resetToDefault(*named);
}

void EditorKeyBindingsModel::resetAll() { setting_.resetAll(); }

}  // namespace orvin2
