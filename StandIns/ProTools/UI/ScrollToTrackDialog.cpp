/*
 * Runs a modal name prompt: text enters through key presses or attribute writes, and confirming it
 * scrolls and selects the track of that name. Both ways in edit the same field state and note the
 * technique that last changed it, which goes into the journal with the outcome. Confirming has two
 * phases: the record is written at once, while the window closes and the session changes in a
 * delayed callback. Between the two, a closing flag turns away further keys, presses and writes.
 */
#include "StandIns/ProTools/UI/ScrollToTrackDialog.h"

#include "StandIns/ProTools/UI/EditWindow.h"
#include "StandIns/ProTools/UI/TrackCommands.h"
#include "StandIns/ProTools/UI/UiModel.h"

namespace standin::ui {
namespace {

using platform::ax::AxError;
using platform::ax::Value;

constexpr std::string_view kField = "field";

}  // namespace

ScrollToTrackDialog::ScrollToTrackDialog() { field_.focus(); }

std::optional<std::string> ScrollToTrackDialog::focusedControl() const {
  if (field_.focused()) return std::string(kField);
  return std::nullopt;
}

bool ScrollToTrackDialog::accepts(UiModel& model, const std::string& technique) {
  return model.switches().scrollToTrackTechniques.contains(technique);
}

// The ids are derived from the same keys that buildContent gives the two buttons, so a key must be
// changed in both places.
void ScrollToTrackDialog::describe(UiElement& window, ElementTree::Builder& builder) const {
  window.with("AXDefaultButton", Value::fromElement({"", builder.idOf(elementKey("ok"))}));
  window.with("AXCancelButton", Value::fromElement({"", builder.idOf(elementKey("cancel"))}));
}

void ScrollToTrackDialog::buildContent(ElementTree::Builder& builder, const std::string& windowId, UiModel&) {
  const int instance = this->instance();
  const Frame f = kFrame;
  builder.add(windowId, elementKey("prompt"), staticText(std::string(kTitle), f.offset(20, 28, 360, 16)));

  // The handlers find the dialog again by its instance: it may have closed since.
  const auto withDialog = [instance](auto work) {
    // Wraps a handler so that it gets the live dialog, or answers invalidElement when the window
    // is gone or already confirmed. Capturing the number and not the pointer keeps a handler that
    // outlives the dialog from touching freed memory.
    return [instance, work](UiModel& model, auto&&... args) -> AxError {
      auto* dialog = dynamic_cast<ScrollToTrackDialog*>(model.window(instance));
      if (!dialog || dialog->closing_) return AxError::invalidElement;
      return work(*dialog, model, args...);
    };
  };

  UiElement field = textField(field_, f.offset(20, 50, 360, 22));
  field.settable("AXValue", withDialog([](ScrollToTrackDialog& d, UiModel& m, const Value& value) {
    const auto text = value.asString();
    if (!text) return AxError::illegalArgument;
    // A switched-off technique still answers success, so the writer learns of the loss only by
    // reading the field back. A value that is not a string is an error either way, because it is
    // checked first.
    if (!accepts(m, "valueWrite")) return AxError::success;
    d.field_.setText(*text);
    d.arrivedBy_ = "valueWrite";
    return AxError::success;
  }));
  field.settable("AXSelectedText", withDialog([](ScrollToTrackDialog& d, UiModel& m, const Value& value) {
    const auto text = value.asString();
    if (!text) return AxError::illegalArgument;
    if (!accepts(m, "selectedText")) return AxError::success;
    // Replaces only the selected part, whereas the AXValue write above replaces the whole text.
    d.field_.replaceSelection(*text);
    d.arrivedBy_ = "selectedText";
    return AxError::success;
  }));
  field.settable("AXFocused", withDialog([](ScrollToTrackDialog& d, UiModel&, const Value& value) {
    return setFocused(d.field_, value);
  }));
  // Written without withDialog because a click returns a ClickOutcome, not an AxError.
  field.click = [instance](UiModel& model, const UiClick&) {
    auto* dialog = dynamic_cast<ScrollToTrackDialog*>(model.window(instance));
    if (!dialog) return ClickOutcome{"nothing"};
    dialog->field_.focus();
    return ClickOutcome{"focused the field"};
  };
  builder.add(windowId, elementKey(kField), std::move(field));

  UiElement ok = button("OK", f.offset(300, 92, 80, 24), withDialog([](ScrollToTrackDialog& d, UiModel& m) {
    return d.confirm(m, "OK") ? AxError::success : AxError::cannotComplete;
  }));
  // Clears what button() put there, so that AXEnabled is set from the field's length alone.
  ok.attributes.clear();
  ok.with("AXEnabled", Value::fromBool(field_.length() > 0));
  builder.add(windowId, elementKey("ok"), std::move(ok));
  builder.add(windowId, elementKey("cancel"),
              button("Cancel", f.offset(210, 92, 80, 24), withDialog([](ScrollToTrackDialog& d, UiModel& m) {
                d.cancel(m, "Cancel");
                return AxError::success;
              })));
}

// Returns nothing when the key is not for this dialog; a key that is ignored while still being the
// field's business returns a text saying why. Return and Escape come before the focus and
// technique checks, so they work without focus and with both keycode switches off.
std::optional<std::string> ScrollToTrackDialog::key(UiModel& model, const KeyPress& press) {
  namespace Key = platform::Key;
  using platform::ModifierFlag::command;
  if (closing_) return std::nullopt;
  if (press.isReturn()) {
    if (!confirm(model, press.code == Key::returnKey ? "Return" : "keypad Enter")) {
      return "nothing to confirm: the Scroll To Track field is empty";
    }
    return "confirmed the Scroll To Track dialog";
  }
  if (press.isEscape()) {
    cancel(model, "Escape");
    return "cancelled the Scroll To Track dialog";
  }
  const std::string technique = press.viaPid ? "pidKeycodes" : "hidKeycodes";
  const bool selectAll = press.code == Key::a && press.onlyModifiers(command);
  const bool erase = press.code == Key::deleteKey && press.onlyModifiers(0);
  // Shift and Option may be held, as they only change the character typed; Command and Control
  // make the press a shortcut.
  const bool typing = !press.text.empty() && !press.has(command) && !press.has(platform::ModifierFlag::control);
  if (!selectAll && !erase && !typing) return std::nullopt;
  if (!field_.focused()) return "ignored: the field has no focus";
  if (!accepts(model, technique)) return "ignored by the field (" + technique + " is off)";
  // Selecting does not change the text, so arrivedBy_ keeps its value; erasing and typing set it.
  if (selectAll) {
    field_.selectAll();
    return "selected all in the Scroll To Track field";
  }
  if (erase) {
    field_.eraseBackward();
    arrivedBy_ = technique;
    return "erased in the Scroll To Track field";
  }
  field_.replaceSelection(press.text);
  arrivedBy_ = technique;
  return "typed '" + press.text + "' into 'Scroll To Track' field";
}

platform::ax::AxError ScrollToTrackDialog::closeButtonPressed(UiModel& model) {
  if (closing_) return AxError::invalidElement;
  cancel(model, "close button");
  return AxError::success;
}

bool ScrollToTrackDialog::confirm(UiModel& model, const std::string& how) {
  if (field_.length() == 0) return false;
  // The track stays "unknown" in the record unless the lookup below finds one.
  ScrollToTrackRecord record{model.nowMs(), field_.text(), arrivedBy_, how, "unknown"};
  std::optional<std::string> scrollTo;
  if (const auto* session = model.session()) {
    if (const auto position = TrackCommands::findShown(*session, record.name)) {
      // The position counts shown tracks, not all tracks: if shownTracks is {0, 2}, position 1
      // means tracks[2]. The name is copied because the callback runs later, when indices may have
      // moved.
      scrollTo = session->tracks[TrackCommands::shownTracks(*session)[*position]].name;
      record.track = *scrollTo;
    }
  }
  model.journal().add(std::move(record));
  // Set before the delay starts, so a second Return during it cannot record and schedule another
  // confirmation.
  closing_ = true;
  model.touch();
  const int instance = this->instance();
  // Captures copies and the instance number, never this, since the dialog may be gone by the time
  // it runs.
  model.after(UiModel::milliseconds(model.switches().scrollToTrackCloseDelayMs), [instance, scrollTo, how](UiModel& m) {
    m.close(instance, how);
    auto* session = m.session();
    if (!scrollTo || !session) return;
    // Looked up afresh: the track may have been hidden, moved or removed during the delay, and
    // then nothing scrolls.
    const auto position = TrackCommands::findShown(*session, *scrollTo);
    if (!position) return;
    // The view counts in shown positions, while selectOnly takes the index into the session's
    // tracks.
    session->view.firstVisibleTrack = static_cast<std::int64_t>(*position);
    TrackCommands::selectOnly(*session, TrackCommands::shownTracks(*session)[*position]);
    m.sessionChanged();
  });
  return true;
}

// Journals before closing, because the record reads the field of a dialog that the close may
// destroy. The track is left empty here, which tells a cancel from a confirmed but unknown name.
void ScrollToTrackDialog::cancel(UiModel& model, const std::string& how) {
  model.journal().add(ScrollToTrackRecord{model.nowMs(), field_.text(), arrivedBy_, how, ""});
  model.close(instance(), how);
}

}  // namespace standin::ui
