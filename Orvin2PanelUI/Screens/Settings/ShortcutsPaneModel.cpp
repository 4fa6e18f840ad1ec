/*
 * Turns one key press into a stored shortcut, for editor actions and print actions alike, and
 * builds the row lists that show them. A toggle call picks the row and starts an application-wide
 * event filter; the filter passes a suitable press to the editor or print handler, which writes to
 * the suite and then ends the recording. Relayed print actions enter by a second path but end in
 * the same stores. At most one of the two recording fields is set, because both toggles call
 * stopRecording() before setting theirs. Callers write first and signal changed() afterwards, so
 * that views re-read the new state.
 */
#include "Orvin2PanelUI/Screens/Settings/ShortcutsPaneModel.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QVariantMap>
#include <QWindow>

#include "Orvin2PanelUI/CoreManagers/PanelPrintShortcutRelay.h"
#include "Orvin2PanelUI/CoreManagers/PrintShortcutRefusals.h"
#include "Orvin2PanelUI/Models/Settings/PrintShortcutBindings.h"
#include "Orvin2PanelUI/Navigation/EditorKeyBindingsSetting.h"
#include "OrvinEditorEngine/Models/KeyShortcut.h"
#include "OrvinEditorEngine/Views/TimelineKeyEvent.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Defaults/Defaults.h"

namespace orvin2 {
namespace {

using orvin::editor::KeyShortcut;
using orvin::editor::TimelineShortcut;
using orvin::editor::TimelineShortcutCategory;

// The size goes along with the pointer because a string_view need not end in a null byte.
QString qText(std::string_view value) { return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())); }

// These are compared with the translated keyCode of a press, not with Qt::Key values.
constexpr platform::KeyCode kDeleteKeyCode = 51;
constexpr platform::KeyCode kEscapeKeyCode = 53;
constexpr platform::KeyCode kForwardDeleteKeyCode = 117;

std::string_view explanation(PrintShortcutAction action) {
  switch (action) {
    case PrintShortcutAction::soloSelection:
      return "Creates a print from the tracks selected in Pro Tools, soloed.";
    case PrintShortcutAction::muteSelection:
      return "The same, isolated by muting everything else instead of soloing.";
    case PrintShortcutAction::soloIndividualTracks:
      return "One file per selected track, soloed.";
    case PrintShortcutAction::fullMix:
      return "Creates a full-mix print: nothing soloed or muted, over the selected range if there is one.";
  }
  // There is no default case, so compiler switch warnings can point out an enumerator added later;
  // a value not listed gets empty text.
  return {};
}

// Uses find() so that an unbound action gives nullopt, not an inserted empty entry.
std::optional<KeyCombination> combinationOf(const PrintShortcutBindings& bindings, PrintShortcutAction action) {
  const auto found = bindings.combinations.find(action);
  return found != bindings.combinations.end() ? std::optional(found->second) : std::nullopt;
}

// eventFilter lets these keys pass. A modifier missing from the list would count as the whole
// chord: Ctrl+K would then be handled at the Ctrl press, before K arrives.
bool isModifierKey(int key) {
  switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
      return true;
    default:
      return false;
  }
}

// The event flags a key press of `combination` carries.
platform::EventFlags flagsOf(const KeyCombination& combination) {
  // Each bit adds its own flag, so a combination with the command and shift bits gives command |
  // shift, and one with no bits stays none.
  platform::EventFlags flags = platform::ModifierFlag::none;
  if (combination.normalizedModifiers & KeyCombination::kCommand) flags |= platform::ModifierFlag::command;
  if (combination.normalizedModifiers & KeyCombination::kOption) flags |= platform::ModifierFlag::option;
  if (combination.normalizedModifiers & KeyCombination::kControl) flags |= platform::ModifierFlag::control;
  if (combination.normalizedModifiers & KeyCombination::kShift) flags |= platform::ModifierFlag::shift;
  return flags;
}

}  // namespace

ShortcutsPaneModel::ShortcutsPaneModel(platform::Defaults& suite, QObject* parent) : QObject(parent), suite_(suite) {
  // Both callbacks capture this, so the relay must not outlive the pane; the destructor drops it
  // first.
  relay_ = std::make_unique<PanelPrintShortcutRelay>([this] { return acceptsRelayedAction(); },
                                                     [this](PrintShortcutAction action) { captureRelayedAction(action); });
  // globalRows() reads the refusals afresh, so passing the signal on is enough to update the rows.
  connect(&PrintShortcutRefusals::shared(), &PrintShortcutRefusals::reasonsChanged, this, &ShortcutsPaneModel::changed);
}

ShortcutsPaneModel::~ShortcutsPaneModel() {
  relay_.reset();
  // The pane can be destroyed in mid-recording, with the filter still installed.
  if (filtering_) QCoreApplication::instance()->removeEventFilter(this);
}

// ---- Reading ----

QVariantList ShortcutsPaneModel::editorGroups() const {
  const EditorKeyBindingsSetting setting(suite_);
  const EditorKeyBindings::Overrides overrides = setting.overrides();
  const auto documented = setting.effective().documented();
  QVariantList groups;
  // The enum fixes the order of the groups, and the documented list the order within each. A
  // category with no entries still gives a group, with empty rows.
  for (const TimelineShortcutCategory group : platform::allCases<TimelineShortcutCategory>()) {
    QVariantList rows;
    for (const auto& entry : documented) {
      if (entry.category != group) continue;
      // An empty recording_ equals no action, so no row is marked when nothing records.
      const bool recording = recording_ == entry.action;
      rows << QVariantMap{{"action", qText(platform::rawValue(entry.action))},
                          {"title", QString::fromStdString(entry.title)},
                          {"cap", recording ? QStringLiteral("Press keys…") : QString::fromStdString(entry.displayString)},
                          {"isOverridden", overrides.contains(entry.action)},
                          {"isRecording", recording}};
    }
    groups << QVariantMap{{"title", qText(platform::label(group))}, {"rows", rows}};
  }
  return groups;
}

bool ShortcutsPaneModel::hasEditorOverrides() const { return !EditorKeyBindingsSetting(suite_).overrides().empty(); }

// A missing key gives an empty text, which callers pass to load() like a stored one.
std::string ShortcutsPaneModel::globalText() const {
  return suite_.string(PrintShortcutBindings::kDefaultsKey).value_or(std::string());
}

QVariantList ShortcutsPaneModel::globalRows() const {
  const PrintShortcutBindings bindings = PrintShortcutBindings::load(globalText());
  const PrintShortcutBindings defaults = PrintShortcutBindings::defaults();
  const QVariantMap refusals = PrintShortcutRefusals::shared().reasons();
  QVariantList rows;
  // The combination is optional here: an unbound action keeps its row and shows "None".
  for (const auto& [action, combination] : bindings.ordered()) {
    const bool recording = recordingGlobal_ == action;
    const QString title = qText(orvin2::title(action));
    const QString display = combination ? QString::fromStdString(combination->displayText()) : QString();
    // canReset compares two optionals, so an unbound action that has a default can be reset, while
    // one unbound in both places cannot. The message slot is shared: a recording row shows its
    // capture message, even when empty, in place of the process's refusal.
    rows << QVariantMap{
        {"action", qText(platform::rawValue(action))},
        {"title", title},
        {"explanation", qText(explanation(action))},
        {"cap", recording ? QStringLiteral("Press keys…") : (combination ? display : QStringLiteral("None"))},
        {"accessibilityLabel", combination ? title + ", " + display + ". Activate to change it."
                                           : title + ", no shortcut. Activate to record one."},
        {"canReset", combination != combinationOf(defaults, action)},
        {"isRecording", recording},
        {"message", recording ? captureMessage_ : refusals.value(qText(platform::rawValue(action))).toString()},
        {"messageIsCapture", recording},
    };
  }
  return rows;
}

// Compares the parsed bindings and not the texts, so a damaged text that reads as the defaults
// counts as no difference.
bool ShortcutsPaneModel::globalDiffersFromDefaults() const {
  return !(PrintShortcutBindings::load(globalText()) == PrintShortcutBindings::defaults());
}

// ---- Recording ----

void ShortcutsPaneModel::startRecording(QWindow* window) {
  // The caller has already set the recording field, so the signal below finds the row marked. If
  // no window had focus the pointer is null: no press matches it, and the recording lasts until it
  // is stopped or toggled.
  recordingWindow_ = window;
  if (!filtering_) {
    QCoreApplication::instance()->installEventFilter(this);
    filtering_ = true;
  }
  emit changed();
}

void ShortcutsPaneModel::toggleRecording(const QString& action) {
  const auto chosen = platform::fromRawValue<TimelineShortcut>(action.toStdString());
  if (!chosen) return;
  // Must be read before stopRecording() clears the field. With row A recording, a click on A only
  // stops it; a click on B stops A and then starts B.
  const bool wasThis = recording_ == *chosen;
  stopRecording();
  if (wasThis) return;
  recording_ = *chosen;
  startRecording(QGuiApplication::focusWindow());
}

void ShortcutsPaneModel::toggleGlobalRecording(const QString& action) {
  const auto chosen = platform::fromRawValue<PrintShortcutAction>(action.toStdString());
  if (!chosen) return;
  const bool wasThis = recordingGlobal_ == *chosen;
  // Ends an editor recording too, which keeps the two families from recording together.
  stopRecording();
  if (wasThis) return;
  recordingGlobal_ = *chosen;
  startRecording(QGuiApplication::focusWindow());
}

void ShortcutsPaneModel::stopRecording() {

  if (filtering_) {
    QCoreApplication::instance()->removeEventFilter(this);
    filtering_ = false;
  }
  // Taken before the resets, so changed() goes out only when a recording really ended, and after
  // every field is clear. Callers may therefore call this freely when nothing records.
  const bool was = isRecording();
  recording_.reset();
  recordingWindow_.clear();
  captureMessage_.clear();
  recordingGlobal_.reset();
  if (was) emit changed();
}

bool ShortcutsPaneModel::eventFilter(QObject* watched, QEvent* event) {
  // The filter sees the events of every object in the application, so anything but a key press
  // during a recording is let through at once.
  if (event->type() != QEvent::KeyPress || !isRecording()) return false;
  // A press reaches the window first, then its items: take it once, at the window.
  auto* window = qobject_cast<QWindow*>(watched);
  if (window == nullptr || window != recordingWindow_.data()) return false;
  const auto& key = static_cast<const QKeyEvent&>(*event);
  // A modifier pressed on its own is part of the chord still being held, not a key of its own.
  if (isModifierKey(key.key())) return false;
  if (recording_) {
    handleEditorKey(key);
  } else {
    handleGlobalKey(key);
  }
  // The press is consumed even when it stored nothing, so a refused combination does not also act
  // on the window.
  return true;
}

void ShortcutsPaneModel::handleEditorKey(const QKeyEvent& key) {
  const orvin::editor::KeyEventData data = orvin::editor::timelineKeyEventData(key);
  // A press without a key code differs from Escape and goes on to KeyShortcut::from, which decides
  // whether it reads as a chord.
  if (data.keyCode != kEscapeKeyCode) {
    if (const std::optional<KeyShortcut> chord = KeyShortcut::from(data)) {
      EditorKeyBindingsSetting(suite_).record(*recording_, *chord);
    }
  }
  // Comes after the write because its changed() also announces the new override; it also empties
  // recording_, which the write needs.
  stopRecording();
}

void ShortcutsPaneModel::handleGlobalKey(const QKeyEvent& key) {
  const orvin::editor::KeyEventData data = orvin::editor::timelineKeyEventData(key);
  const PrintShortcutAction action = *recordingGlobal_;
  // Modifiers are not looked at, so Command+Delete clears the row just as Delete does, and neither
  // key can be recorded for a print action.
  if (data.keyCode == kDeleteKeyCode || data.keyCode == kForwardDeleteKeyCode) {
    storeGlobal(PrintShortcutBindings::load(globalText()).clearing(action));
    stopRecording();
    return;
  }
  // The missing key code must be caught here, since it is dereferenced below.
  if (data.keyCode == kEscapeKeyCode || !data.keyCode) {
    stopRecording();
    return;
  }
  captureGlobal(KeyCombination::from(*data.keyCode, data.modifiers), action);
}

void ShortcutsPaneModel::captureGlobal(const KeyCombination& combination, PrintShortcutAction action) {
  PrintShortcutBindings bindings = PrintShortcutBindings::load(globalText());
  // A refusal stores nothing and leaves recordingGlobal_ set, so the next press is another try
  // with the reason showing in the row.
  if (const std::optional<std::string> reason = bindings.rejectionReason(combination, action)) {
    captureMessage_ = QString::fromStdString(*reason);
    emit changed();
    return;
  }
  bindings.combinations[action] = combination;
  storeGlobal(bindings);
  // Also clears the message left by an earlier refused try.
  stopRecording();
}

void ShortcutsPaneModel::storeGlobal(const PrintShortcutBindings& bindings) {
  // Must run before the write, which replaces the only copy of the old text.
  setAsideUnreadableGlobal();
  suite_.set(PrintShortcutBindings::kDefaultsKey, platform::Value(bindings.encoded()));
  emit changed();
}

// A damaged or hand-edited text reads as the defaults (or loses a member to its default); the
// write about to replace it keeps it, as it was, beside the key.
void ShortcutsPaneModel::setAsideUnreadableGlobal() {
  // Read as a plain value, not as a string, so that an entry of another type is found and kept
  // too.
  const std::optional<platform::Value> stored = suite_.object(PrintShortcutBindings::kDefaultsKey);
  if (!stored) return;
  const std::string* text = stored->stringIf();
  if (text != nullptr && PrintShortcutBindings::readsWhole(*text)) return;
  // Appends to what was kept before: a list of two becomes three, and earlier entries stay.
  platform::Array setAside = suite_.array(PrintShortcutBindings::kUnreadableKey).value_or(platform::Array{});
  setAside.push_back(*stored);
  suite_.set(PrintShortcutBindings::kUnreadableKey, platform::Value(std::move(setAside)));
  Log::general().notice("the unreadable print shortcuts were kept under {}", PrintShortcutBindings::kUnreadableKey);
}

// ---- The relay ----

bool ShortcutsPaneModel::acceptsRelayedAction() const {
  // The null check matters: with no recording window and no focused window, the last comparison
  // would be null against null and hold.
  return isRecording() && recordingWindow_ && QGuiApplication::applicationState() == Qt::ApplicationActive &&
         QGuiApplication::focusWindow() == recordingWindow_.data();
}

void ShortcutsPaneModel::captureRelayedAction(PrintShortcutAction action) {
  // Only the action arrives, not the keys, so its stored combination stands in for the press. An
  // unbound action gives nothing to record and the recording goes on.
  const std::optional<KeyCombination> combination =
      combinationOf(PrintShortcutBindings::load(globalText()), action);
  if (!combination) return;
  if (recordingGlobal_) {
    captureGlobal(*combination, *recordingGlobal_);
    return;
  }
  if (!recording_) return;
  // The press the combination stands for, read as the editor reads a key press.
  orvin::editor::KeyEventData press;
  press.keyCode = static_cast<platform::KeyCode>(combination->keyCode);
  // The key's name is lowered to serve as typed text, so a name "K" becomes "k".
  press.text = QString::fromStdString(KeyCombination::keyName(combination->keyCode)).toLower().toStdString();
  press.modifiers = flagsOf(*combination);
  if (const std::optional<KeyShortcut> chord = KeyShortcut::from(press)) {
    EditorKeyBindingsSetting(suite_).record(*recording_, *chord);
  }
  stopRecording();
}

// ---- Resets ----

void ShortcutsPaneModel::resetEditor(const QString& action) {
  const auto chosen = platform::fromRawValue<TimelineShortcut>(action.toStdString());
  if (!chosen) return;
  EditorKeyBindingsSetting(suite_).resetToDefault(*chosen);
  emit changed();
}

void ShortcutsPaneModel::resetAllEditor() {
  stopRecording();
  EditorKeyBindingsSetting(suite_).resetAll();
  emit changed();
}

void ShortcutsPaneModel::resetGlobal(const QString& action) {
  // Runs before the name is checked, so an unknown action also ends a recording.
  stopRecording();
  const auto chosen = platform::fromRawValue<PrintShortcutAction>(action.toStdString());
  if (!chosen) return;
  const std::optional<KeyCombination> standard = combinationOf(PrintShortcutBindings::defaults(), *chosen);
  if (!standard) return;
  PrintShortcutBindings bindings = PrintShortcutBindings::load(globalText());
  // When another action took the default meanwhile, the bindings stay as they are.
  if (!bindings.rejectionReason(*standard, *chosen)) bindings.combinations[*chosen] = *standard;
  // Writes even when the bindings did not change, which also replaces a damaged text after setting
  // it aside.
  storeGlobal(bindings);
}

void ShortcutsPaneModel::restoreGlobalDefaults() {
  stopRecording();
  // Stores the defaults as an explicit text; the key is not removed.
  storeGlobal(PrintShortcutBindings::defaults());
}

}  // namespace orvin2
