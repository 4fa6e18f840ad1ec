/*
 * Lists the session's outputs and buses, filtered by a search field, and routes a track to the
 * chosen one. The list is computed from session, switches and field text each time it is needed,
 * so drawing and confirming follow the same filter. A click on an entry only highlights it; Return
 * or keypad Enter applies the choice through chooseRoute, which the output menu shares. Handlers
 * find the window again by its instance number, as it may have closed.
 */
#include "StandIns/ProTools/UI/SearchOutputsWindow.h"

#include "Platform/Text/CaseMapping.h"
#include "StandIns/ProTools/UI/OutputMenu.h"
#include "StandIns/ProTools/UI/UiModel.h"

namespace standin::ui {
namespace {

using platform::ax::AxError;
using platform::ax::Value;

constexpr std::string_view kSearchField = "field";

}  // namespace

SearchOutputsWindow::SearchOutputsWindow(std::string trackId, bool toSelected)
    : trackId_(std::move(trackId)), toSelected_(toSelected) {
  field_.focus();
}

std::optional<std::string> SearchOutputsWindow::focusedControl() const {
  if (field_.focused()) return std::string(kSearchField);
  return std::nullopt;
}

// Outputs come before buses, each in session order, which also decides the entry that Return takes
// by default. Without a session the list is empty.
std::vector<SearchOutputsWindow::Entry> SearchOutputsWindow::entries(UiModel& model) const {
  std::vector<Entry> result;
  const auto* session = model.session();
  if (!session) return result;
  const auto& missing = model.switches().routeEntriesMissing;
  const std::string filter = platform::CaseMapping::folded(field_.text());
  const auto addAll = [&](const std::vector<StandInIOPath>& paths, std::string_view kind) {
    for (const auto& path : paths) {
      if (missing.contains(path.name)) continue;
      Entry entry{path.name, path.name + " (" + std::string(kind) + ")"};
      // The filter searches the title, suffix included and ignoring case: "bus" matches "Drums
      // (Bus)" and so finds every bus. An empty filter lets all through.
      if (!filter.empty() && platform::CaseMapping::folded(entry.title).find(filter) == std::string::npos) continue;
      result.push_back(std::move(entry));
    }
  };
  addAll(session->outputs, "Output");
  addAll(session->buses, "Bus");
  return result;
}

void SearchOutputsWindow::buildContent(ElementTree::Builder& builder, const std::string& windowId, UiModel& model) {
  const int instance = this->instance();
  const Frame f = kFrame;

  UiElement field = textField(field_, f.offset(10, 30, f.width - 20, 22));
  field.settable("AXValue", [instance](UiModel& m, const Value& value) {
    auto* w = dynamic_cast<SearchOutputsWindow*>(m.window(instance));
    const auto text = value.asString();
    if (!w) return AxError::invalidElement;
    if (!text) return AxError::illegalArgument;
    w->field_.setText(*text);
    return AxError::success;
  });
  field.click = [instance](UiModel& m, const UiClick&) {
    if (auto* w = dynamic_cast<SearchOutputsWindow*>(m.window(instance))) w->field_.focus();
    return ClickOutcome{"focused the search field"};
  };
  builder.add(windowId, elementKey(kSearchField), std::move(field));

  const Frame listFrame = f.offset(10, 60, f.width - 20, f.height - 70);
  UiElement list;
  list.role = "AXScrollArea";
  list.frame = listFrame;
  const auto listId = builder.add(windowId, elementKey("list"), std::move(list));
  const auto shown = entries(model);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const auto& entry = shown[i];
    UiElement element;
    element.role = "AXStaticText";
    element.title = entry.title;
    element.frame = listFrame.offset(0, kEntryHeight * static_cast<double>(i), listFrame.width, kEntryHeight);
    // With nothing highlighted the comparison is false for each entry, so none is reported as
    // selected.
    element.with("AXValue", Value::fromString(entry.title))
        .with("AXSelected", Value::fromBool(highlighted_ == entry.route));
    const std::string route = entry.route;
    element.click = [instance, route](UiModel& m, const UiClick&) {
      auto* w = dynamic_cast<SearchOutputsWindow*>(m.window(instance));
      if (!w) return ClickOutcome{"nothing"};
      w->highlighted_ = route;
      return ClickOutcome{"highlighted '" + route + "'"};
    };
    // Keyed by title, not route, so an output and a bus of the same name get different keys.
    builder.add(listId, elementKey("entry/" + entry.title), std::move(element));
  }
}

// Takes the highlighted entry if the filter still shows it, otherwise the first one shown. With an
// empty list the window closes and no route is set.
std::string SearchOutputsWindow::apply(UiModel& model, const std::string& how) {
  const auto shown = entries(model);
  std::optional<std::string> route;
  for (const auto& entry : shown) {
    if (highlighted_ == entry.route) route = entry.route;
  }
  if (!route && !shown.empty()) route = shown.front().route;
  // Copied out first, because closing may destroy this window and its members with it.
  const std::string trackId = trackId_;
  const bool toSelected = toSelected_;
  model.close(instance(), how);
  if (!route) return "closed 'Search Outputs' with nothing to apply";
  return chooseRoute(model, trackId, *route, toSelected);
}

std::optional<std::string> SearchOutputsWindow::key(UiModel& model, const KeyPress& press) {
  namespace Key = platform::Key;
  using platform::ModifierFlag::command;
  // Handled before the focus check, so Return and Escape work even when the field is not focused.
  if (press.isReturn()) return apply(model, press.code == Key::returnKey ? "Return" : "keypad Enter");
  if (press.isEscape()) {
    // Only the time and the result are filled in: a cancel has no route to report.
    RouteRecord record;
    record.timeMs = model.nowMs();
    record.result = "cancelled";
    model.journal().add(std::move(record));
    model.close(instance(), "Escape");
    return "closed 'Search Outputs'";
  }
  if (!field_.focused()) return std::nullopt;
  if (press.code == Key::a && press.onlyModifiers(command)) {
    field_.selectAll();
    return "selected all in the search field";
  }
  if (press.code == Key::deleteKey && press.onlyModifiers(0)) {
    field_.eraseBackward();
    return "erased in the search field";
  }
  if (press.text.empty() || press.has(command) || press.has(platform::ModifierFlag::control)) return std::nullopt;
  field_.replaceSelection(press.text);
  // Typing drops the earlier highlight, so Return then applies the first match of the new text
  // unless another entry is clicked.
  highlighted_.reset();
  return "typed '" + press.text + "' into the search field";
}

}  // namespace standin::ui
