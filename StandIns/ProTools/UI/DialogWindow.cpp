/*
 * Shows a text with a row of buttons and reports which one closed it. show turns a switch into a
 * Spec and gives the new window to the model; button presses and keys both end in press, which
 * closes the dialog and only then calls onButton. Closing destroys the object, so handlers hold
 * the instance number instead of a pointer, and whatever is needed after the close is copied
 * first.
 */
#include "StandIns/ProTools/UI/DialogWindow.h"

#include <algorithm>
#include <memory>

#include "StandIns/ProTools/UI/UiModel.h"

namespace standin::ui {

using platform::ax::AxError;
using platform::ax::Value;

DialogWindow::DialogWindow(Spec spec, OnButton onButton) : spec_(std::move(spec)), onButton_(std::move(onButton)) {}

DialogWindow::Spec DialogWindow::specFor(const DialogSwitch& dialog) {
  Spec spec;
  spec.title = dialog.title;
  spec.text = dialog.text;
  spec.buttons = dialog.buttons;
  spec.defaultButton = dialog.defaultButton;
  spec.cancelButton = dialog.cancelButton;
  spec.subrole = dialog.subrole;
  spec.sheet = dialog.sheet;
  spec.closeButton = dialog.closeButton;
  // The titles are matched as substrings, so extra words around them still make the dialog a
  // notice; if both occur, Session Notes decides the Escape button.
  const bool sessionNotes = dialog.title.find("Session Notes") != std::string::npos;
  const bool missingPlugins = dialog.title.find("Missing AAX Plugins") != std::string::npos;
  if (sessionNotes || missingPlugins) {
    spec.spacePressesDefault = true;
    const std::string escape = sessionNotes ? "No" : "OK";
    // Escape gets a button only if the dialog really has one of that title; otherwise escapeButton
    // stays empty.
    if (std::find(spec.buttons.begin(), spec.buttons.end(), escape) != spec.buttons.end()) spec.escapeButton = escape;
  }
  return spec;
}

int DialogWindow::show(UiModel& model, const DialogSwitch& dialog) {
  Spec spec = specFor(dialog);
  if (spec.spacePressesDefault) {
    // The instances are gathered first, so that the loop over model.windows() has ended before a
    // close can change that list.
    std::vector<int> menus;
    for (const auto& w : model.windows()) {
      if (w->isPopUpMenu()) menus.push_back(w->instance());
    }
    for (const int menu : menus) model.close(menu, "a notice took the menu");
  }
  const int instance = model.open(std::make_unique<DialogWindow>(std::move(spec)));
  // A time of 0 still schedules a close; only an absent value leaves the dialog up until something
  // else closes it.
  if (dialog.dismissAfterMs) {
    model.after(UiModel::milliseconds(*dialog.dismissAfterMs),
                [instance](UiModel& m) { m.close(instance, "dismissed itself"); });
  }
  return instance;
}

std::optional<std::string> DialogWindow::subrole() const {
  if (spec_.sheet) return std::nullopt;
  return spec_.subrole;
}

std::string DialogWindow::buttonKey(std::size_t index) const { return elementKey("button" + std::to_string(index)); }

// Gives nothing for an absent title and for one that no button carries, in which case describe
// leaves the attribute out. With duplicate titles the first button wins.
std::optional<std::size_t> DialogWindow::buttonIndex(const std::optional<std::string>& title) const {
  if (!title) return std::nullopt;
  const auto it = std::find(spec_.buttons.begin(), spec_.buttons.end(), *title);
  if (it == spec_.buttons.end()) return std::nullopt;
  return static_cast<std::size_t>(it - spec_.buttons.begin());
}

void DialogWindow::describe(UiElement& window, ElementTree::Builder& builder) const {
  if (const auto index = buttonIndex(spec_.defaultButton)) {
    // The id is derived from the same buttonKey that buildContent adds the button under, so the
    // two must keep using one key.
    window.with("AXDefaultButton", Value::fromElement({"", builder.idOf(buttonKey(*index))}));
  }
  if (const auto index = buttonIndex(spec_.cancelButton)) {
    window.with("AXCancelButton", Value::fromElement({"", builder.idOf(buttonKey(*index))}));
  }
}

void DialogWindow::buildContent(ElementTree::Builder& builder, const std::string& windowId, UiModel&) {
  const Frame f = kFrame;
  if (!spec_.text.empty()) builder.add(windowId, elementKey("text"), staticText(spec_.text, f.offset(20, 30, 320, 48)));
  const int instance = this->instance();
  // Buttons right-aligned in their order, 84 points wide with 6 between them.
  const double width = 84;
  // Two buttons give 360 - 20 - 168 - 6 = 166: they span 166 to 250 and 256 to 340, which leaves
  // the 20 point margin. The check for an empty list keeps the unsigned size() - 1 from wrapping
  // round.
  double x = f.width - 20 - width * static_cast<double>(spec_.buttons.size()) -
             6 * static_cast<double>(spec_.buttons.empty() ? 0 : spec_.buttons.size() - 1);
  for (std::size_t i = 0; i < spec_.buttons.size(); ++i) {
    const std::string title = spec_.buttons[i];
    builder.add(windowId, buttonKey(i), button(title, f.offset(x, 100, width, 24), [instance, title](UiModel& m) {
                  // Looks the dialog up again at press time, since the element's handler may be
                  // called after the dialog has closed.
                  auto* dialog = dynamic_cast<DialogWindow*>(m.window(instance));
                  if (!dialog) return AxError::invalidElement;
                  dialog->press(m, title, "'" + title + "' pressed");
                  return AxError::success;
                }));
    x += width + 6;
  }
}

std::optional<std::string> DialogWindow::key(UiModel& model, const KeyPress& press) {
  std::optional<std::string> chosen;
  if (press.isReturn()) {
    chosen = spec_.defaultButton;
  } else if (press.isEscape()) {
    chosen = spec_.cancelButton ? spec_.cancelButton : spec_.escapeButton;
  } else if (press.code == platform::Key::space && spec_.spacePressesDefault) {
    chosen = spec_.defaultButton;
  }
  // No button for this key means the key is not taken, for example Return in a dialog without a
  // default button.
  if (!chosen) return std::nullopt;
  // Both strings are copied because press destroys this dialog, and the returned text is put
  // together afterwards.
  const std::string button = *chosen;
  const std::string title = spec_.title;
  this->press(model, button, press.describe());
  return "pressed '" + button + "' in '" + title + "'";
}

AxError DialogWindow::closeButtonPressed(UiModel& model) {
  const int instance = this->instance();
  OnButton onButton = onButton_;
  model.close(instance, "close button");
  // The empty title tells the opener that no button was chosen.
  if (onButton) onButton(model, "");
  return AxError::success;
}

void DialogWindow::press(UiModel& model, const std::string& button, const std::string& how) {
  // Closing destroys this dialog: keep what is needed first.
  OnButton onButton = onButton_;
  // The dialog is gone before onButton runs, so the callback meets a model without it. For the
  // same reason the button argument must not refer to a string inside spec_.
  model.close(instance(), how + " (" + button + ")");
  if (onButton) onButton(model, button);
}

}  // namespace standin::ui
