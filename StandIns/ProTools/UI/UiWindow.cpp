/*
 * Turns one open window into accessibility elements and wires their actions back to the model. The
 * build runs top down: common attributes first, then the subclass's additions, then the window
 * element itself, its content and last its close button. Attribute values are read once during a
 * build, while the handlers act later, on the model they are handed. The helpers at the end give
 * subclasses ready-made controls, to which they can add attributes and handlers of their own.
 */
#include "StandIns/ProTools/UI/UiWindow.h"

#include "StandIns/ProTools/UI/UiModel.h"

namespace standin::ui {

using platform::ax::AxError;
using platform::ax::Value;

// Until the model numbers the window, instance_ is 0 and every key would start with "w0", so keys
// are meaningful only once it is open.
std::string UiWindow::elementKey(std::string_view local) const {
  std::string result = "w" + std::to_string(instance_);
  if (!local.empty()) {
    result += '/';
    result += local;
  }
  return result;
}

std::string UiWindow::build(ElementTree::Builder& builder, const std::string& app, UiModel& model) {
  // The handlers below capture this number rather than `this`, so one that runs after the window
  // has gone holds no dangling pointer.
  const int instance = instance_;
  UiElement window;
  window.role = role();
  window.subrole = subrole();
  window.title = title(model);
  window.frame = frame();
  window.window = builder.idOf(elementKey());
  // The window names its close button by id before that button is added, so both places must use
  // this same key.
  const std::string closeKey = elementKey("close");
  // Returns early, so such an element gets no close button even where hasCloseButton() keeps its
  // default of true.
  if (role() != "AXWindow" && role() != "AXSheet") {
    // An open menu published as an application child: none of a window's attributes.
    window.click = [](UiModel&, const UiClick&) { return ClickOutcome{"nothing there"}; };
    const std::string menuId = builder.add(app, elementKey(), std::move(window));
    buildContent(builder, menuId, model);
    return menuId;
  }
  window.with("AXCloseButton", hasCloseButton() ? std::optional(Value::fromElement({"", builder.idOf(closeKey)}))
                                                : std::nullopt);
  window.with("AXMinimized", Value::fromBool(minimised_));
  window.with("AXMain", Value::fromBool(isMain()));
  window.with("AXFocused", Value::fromBool(model.keyWindow() == this));
  // Must come before the element is moved into the builder, and after the common attributes.
  describe(window, builder);
  window.action("AXRaise", [instance](UiModel& m) {
    m.raise(instance);
    return AxError::success;
  });
  if (!isModal()) {
    window.settable("AXMinimized", [instance](UiModel& m, const Value& value) {
      const auto minimise = value.asBool();
      if (!minimise) return AxError::illegalArgument;
      m.setMinimised(instance, *minimise);
      return AxError::success;
    });
  }
  if (subrole() == std::optional<std::string>("AXStandardWindow")) {
    window.settable("AXMain", [instance](UiModel& m, const Value& value) {
      const auto main = value.asBool();
      if (!main) return AxError::illegalArgument;
      // Writing false is accepted and changes nothing; a value that is not a boolean is refused.
      if (*main) m.raise(instance);
      return AxError::success;
    });
  }
  // A click on a window's background does nothing.
  window.click = [](UiModel&, const UiClick&) { return ClickOutcome{"nothing there"}; };
  const std::string windowId = builder.add(app, elementKey(), std::move(window));
  buildContent(builder, windowId, model);
  if (hasCloseButton()) {
    const Frame f = frame();
    UiElement close = button("", f.offset(8, 6, 14, 14), [instance](UiModel& m) {
      // Looked up at press time: a number that no longer finds a window answers invalidElement.
      // The virtual call lets a subclass decide what closing means.
      UiWindow* w = m.window(instance);
      return w ? w->closeButtonPressed(m) : AxError::invalidElement;
    });
    close.subrole = "AXCloseButton";
    builder.add(windowId, closeKey, std::move(close));
  }
  return windowId;
}

std::optional<std::string> UiWindow::key(UiModel&, const KeyPress&) { return std::nullopt; }

AxError UiWindow::closeButtonPressed(UiModel& model) {
  model.close(instance_, "close button");
  return AxError::success;
}

void UiWindow::describe(UiElement&, ElementTree::Builder&) const {}

UiElement UiWindow::button(std::string title, Frame frame, ActionHandler press) {
  UiElement element;
  element.role = "AXButton";
  element.title = std::move(title);
  element.frame = frame;
  element.with("AXEnabled", Value::fromBool(true));
  element.action("AXPress", press);
  // The click holds its own copy of the handler, so a mouse click and AXPress have the same
  // effect. Any error reads as "press refused".
  element.click = [press](UiModel& model, const UiClick&) {
    const AxError result = press(model);
    return ClickOutcome{result == AxError::success ? "pressed" : "press refused"};
  };
  return element;
}

UiElement UiWindow::staticText(std::string value, std::optional<Frame> frame) {
  UiElement element;
  element.role = "AXStaticText";
  element.frame = frame;
  element.with("AXValue", Value::fromString(std::move(value)));
  return element;
}

UiElement UiWindow::textField(const TextFieldState& field, Frame frame) {
  UiElement element;
  element.role = "AXTextField";
  element.frame = frame;
  element.with("AXValue", Value::fromString(field.text()))
      .with("AXFocused", Value::fromBool(field.focused()))
      .with("AXSelectedText", Value::fromString(field.selectedText()))
      .with("AXNumberOfCharacters", Value::fromNumber(static_cast<double>(field.length())))
      .with("AXEnabled", Value::fromBool(true));
  return element;
}

UiElement UiWindow::progressIndicator(Frame frame) {
  UiElement indicator;
  indicator.role = "AXProgressIndicator";
  indicator.frame = frame;
  indicator.with("AXValue", Value::fromNumber(0.5));
  return indicator;
}

platform::ax::AxError UiWindow::setFocused(TextFieldState& field, const Value& value) {
  // A value that is not a boolean leaves the field as it was.
  const auto focused = value.asBool();
  if (!focused) return platform::ax::AxError::illegalArgument;
  if (*focused) {
    field.focus();
  } else {
    field.blur();
  }
  return platform::ax::AxError::success;
}

}  // namespace standin::ui
