/*
 * Asks how many copies of the selected tracks to make and has TrackDuplication make them.
 * menuPressed opens the dialog after a delay; element handlers and keys then edit count_ and
 * ticked_, and confirm reads both, changes the session and schedules the close. Handlers find the
 * dialog by instance number at each call, because it may have closed since its elements were
 * built. confirmed_ lets the copies be made once per dialog, however long the closing takes.
 */
#include "StandIns/ProTools/UI/DuplicateTracksDialog.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "StandIns/ProTools/UI/BusyWindow.h"
#include "StandIns/ProTools/UI/TrackCommands.h"
#include "StandIns/ProTools/UI/TrackDuplication.h"
#include "StandIns/ProTools/UI/UiModel.h"

namespace standin::ui {
namespace {

using platform::ax::AxError;
using platform::ax::Value;

// Names the count field both in its element key and as the focused control, so the two have to
// agree.
constexpr std::string_view kCountKey = "count";

// The handler of an element of the dialog `instance`, while it is open.
template <typename Work>
auto onDuplicateDialog(int instance, Work work) {
  // The trailing arguments let one wrapper serve presses, which pass none, and attribute writes,
  // which pass the new value.
  return [instance, work](UiModel& model, auto&&... args) -> AxError {
    auto* dialog = dynamic_cast<DuplicateTracksDialog*>(model.window(instance));
    if (!dialog) return AxError::invalidElement;
    return work(*dialog, model, args...);
  };
}

// The number of copies the count field asks for; 0 when it reads no positive number.
std::int64_t copiesAskedFor(const std::string& text) {
  // The whole text has to be a number: "3" gives 3, while "", " 3", "3x", "0", "-2" and a number
  // too large for 64 bits give 0. Larger counts are capped, so "500" gives 64.
  std::int64_t n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (error != std::errc() || end != text.data() + text.size() || n < 1) return 0;
  return std::min<std::int64_t>(n, 64);
}

}  // namespace

AxError DuplicateTracksDialog::menuPressed(UiModel& model) {
  const SessionDocument* session = model.session();
  // Refuses at once, before the delay starts, so the caller learns of a missing session or
  // selection from the return value.
  if (!session || !TrackCommands::anySelected(*session)) return AxError::cannotComplete;
  model.after(UiModel::milliseconds(model.switches().trackEdits.duplicateOpenDelayMs), [](UiModel& m) {
    // Checked again when the delay ends: the session may have closed meanwhile, and two menu
    // presses within the delay must still give one dialog.
    if (!m.session() || m.first<DuplicateTracksDialog>()) return;
    auto dialog = std::make_unique<DuplicateTracksDialog>();
    // Read once at opening, so describe and buildContent agree on the button for the dialog's
    // whole life. It governs the button only; key handles Return without it.
    dialog->hasOk_ = !m.switches().trackEdits.duplicateNoOk;
    m.open(std::move(dialog));
  });
  return AxError::success;
}

DuplicateTracksDialog::DuplicateTracksDialog() {
  // The "1" is left focused and selected, so that typing 3 replaces it and gives "3" rather than
  // "13".
  count_.setText("1");
  count_.focus();
  count_.selectAll();
  // The two arrays run in parallel: the default at index i belongs to the title at index i.
  for (std::size_t i = 0; i < std::size(TrackEditSwitches::kDuplicateCheckboxes); ++i) {
    ticked_[std::string(TrackEditSwitches::kDuplicateCheckboxes[i])] = TrackEditSwitches::kDuplicateCheckboxDefaults[i];
  }
}

std::optional<std::string> DuplicateTracksDialog::focusedControl() const {
  if (count_.focused()) return std::string(kCountKey);
  return std::nullopt;
}

void DuplicateTracksDialog::describe(UiElement& window, ElementTree::Builder& builder) const {
  // Asks for the id only if buildContent also adds the OK button; both depend on hasOk_.
  if (hasOk_) window.with("AXDefaultButton", Value::fromElement({"", builder.idOf(elementKey("ok"))}));
  window.with("AXCancelButton", Value::fromElement({"", builder.idOf(elementKey("cancel"))}));
}

void DuplicateTracksDialog::buildContent(ElementTree::Builder& builder, const std::string& windowId, UiModel& model) {
  const Frame f = kFrame;
  const int instance = this->instance();
  const TrackEditSwitches& switches = model.switches().trackEdits;

  builder.add(windowId, elementKey("countLabel"), staticText("Number of duplicates:", f.offset(20, 40, 160, 22)));
  UiElement field = textField(count_, f.offset(190, 40, 60, 22));
  field.settable("AXValue", onDuplicateDialog(instance, [](DuplicateTracksDialog& d, UiModel& m, const Value& value) {
    const auto text = value.asString();
    if (!text) return AxError::illegalArgument;
    // Under "typingOnly" the write is refused, under "settable" it changes the text, and under
    // other modes it reports success while the text stays as it was.
    const std::string& mode = m.switches().trackEdits.duplicateCount;
    if (mode == "typingOnly") return AxError::attributeUnsupported;
    if (mode == "settable") d.count_.setText(*text);
    m.touch();
    return AxError::success;
  }));
  field.settable("AXFocused", onDuplicateDialog(instance, [](DuplicateTracksDialog& d, UiModel& m, const Value& value) {
    const AxError result = setFocused(d.count_, value);
    if (result == AxError::success) m.touch();
    return result;
  }));
  field.click = [instance](UiModel& m, const UiClick&) {
    auto* dialog = dynamic_cast<DuplicateTracksDialog*>(m.window(instance));
    if (!dialog) return ClickOutcome{"nothing"};
    dialog->count_.focus();
    return ClickOutcome{"focused the count field"};
  };
  builder.add(windowId, elementKey(kCountKey), std::move(field));

  double y = 80;
  for (const std::string_view name : TrackEditSwitches::kDuplicateCheckboxes) {
    const std::string title(name);
    // A box left out takes no row, so the next one moves up into its place. Its entry in ticked_
    // keeps the default, and confirm still reads it.
    if (switches.duplicateMissingCheckboxes.contains(title)) continue;
    UiElement box;
    box.role = "AXCheckBox";
    box.title = title;
    box.frame = f.offset(40, y, 300, 20);
    box.with("AXValue", Value::fromNumber(ticked_[title] ? 1 : 0)).with("AXEnabled", Value::fromBool(true));
    // Flips the state in the open dialog; the AXValue above is just the state at the time the
    // element was built.
    const ActionHandler press = onDuplicateDialog(instance, [title](DuplicateTracksDialog& d, UiModel& m) {
      d.ticked_[title] = !d.ticked_[title];
      m.touch();
      return AxError::success;
    });
    box.action("AXPress", press);
    // A click runs the same handler as AXPress, so the two cannot drift apart.
    box.click = [press](UiModel& m, const UiClick&) {
      return ClickOutcome{press(m) == AxError::success ? "toggled the check box" : "press refused"};
    };
    builder.add(windowId, elementKey("checkbox/" + title), std::move(box));
    y += 26;
  }

  if (hasOk_) {
    builder.add(windowId, elementKey("ok"),
                button("OK", f.offset(330, 320, 90, 24), onDuplicateDialog(instance, [](DuplicateTracksDialog& d, UiModel& m) {
                         return d.confirm(m, "'OK' pressed");
                       })));
  }
  builder.add(windowId, elementKey("cancel"),
              button("Cancel", f.offset(230, 320, 90, 24), onDuplicateDialog(instance, [](DuplicateTracksDialog& d, UiModel& m) {
                       d.cancel(m, "'Cancel' pressed");
                       return AxError::success;
                     })));
}

AxError DuplicateTracksDialog::confirm(UiModel& model, const std::string& how) {
  // A second OK or Return while the close is pending, or switched off, reports success and makes
  // no further copies.
  if (confirmed_) return AxError::success;
  SessionDocument* session = model.session();
  // Returns before confirmed_ is set, so a confirm that failed for want of a session can be
  // repeated.
  if (!session) return AxError::cannotComplete;
  confirmed_ = true;
  const TrackEditSwitches& switches = model.switches().trackEdits;
  TrackDuplication::Options options;
  options.count = copiesAskedFor(count_.text());
  // A negative switch means no limit. With a limit of 3, a count of 10 becomes 3 and a count of 0
  // stays 0.
  if (switches.duplicateMakesAtMost >= 0) {
    options.count = std::min<std::int64_t>(options.count, switches.duplicateMakesAtMost);
  }
  // The titles must equal those in kDuplicateCheckboxes letter for letter: operator[] would add an
  // unknown one as false without complaint.
  options.activePlaylist = ticked_["Active Playlist"];
  options.afterLastSelected = ticked_["Insert after last selected track"];
  // An empty result means no copy was made, so no change is announced.
  if (!TrackDuplication::duplicateSelected(*session, options).empty()) model.sessionChanged();
  if (!switches.duplicateNeverCloses) {
    const int instance = this->instance();
    // Captures the instance and not this, as the user may cancel the dialog before the delay ends.
    model.after(UiModel::milliseconds(switches.duplicateCloseDelayMs),
                [instance, how](UiModel& m) { m.close(instance, how); });
  }
  BusyWindow::show(model, switches.duplicateBusyMs, "Duplicating Tracks");
  return AxError::success;
}

// Leaves the session alone: copies that confirm has already made stay when the dialog is then
// cancelled.
void DuplicateTracksDialog::cancel(UiModel& model, const std::string& how) { model.close(instance(), how); }

std::optional<std::string> DuplicateTracksDialog::key(UiModel& model, const KeyPress& press) {
  namespace Key = platform::Key;
  using platform::ModifierFlag::command;
  if (press.isReturn()) {
    (void)confirm(model, press.describe());
    return "confirmed the Duplicate Tracks dialog";
  }
  if (press.isEscape()) {
    cancel(model, "Escape");
    return "cancelled the Duplicate Tracks dialog";
  }
  // Command-A and Delete need exactly these modifiers; typing only rules out Command and Control,
  // so characters made with Shift or Option still count.
  const bool selectAll = press.code == Key::a && press.onlyModifiers(command);
  const bool erase = press.code == Key::deleteKey && press.onlyModifiers(0);
  const bool typing = !press.text.empty() && !press.has(command) && !press.has(platform::ModifierFlag::control);
  if (!selectAll && !erase && !typing) return std::nullopt;
  // The key is still taken without focus, and the text says it had no effect; returning nothing is
  // kept for keys the dialog has no use for.
  if (!count_.focused()) return "ignored: the count field has no focus";
  if (selectAll) {
    count_.selectAll();
    return "selected all in the Duplicate Tracks count field";
  }
  // Tested after select-all, so Command-A still works under this switch while typing and erasing
  // do not.
  if (model.switches().trackEdits.duplicateCount == "keepsValue") return "ignored by the count field (switch)";
  if (erase) {
    count_.eraseBackward();
  } else {
    count_.replaceSelection(press.text);
  }
  return "typed '" + press.text + "' into the Duplicate Tracks count field";
}

AxError DuplicateTracksDialog::closeButtonPressed(UiModel& model) {
  cancel(model, "close button");
  return AxError::success;
}

}  // namespace standin::ui
