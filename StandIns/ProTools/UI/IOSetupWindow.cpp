/*
 * Simulates the I/O Setup window with its tabs, a scrolling path list and several ways to close,
 * with delays and misbehaviour taken from the model's switches. A tab press updates the selected
 * tab and the tab whose rows are listed separately, so the two can disagree. showRows starts a new
 * generation of rows, and buildContent derives the elements from that state at each rebuild.
 * Delayed work and handlers hold the window's instance number and look the window up again, so
 * they do nothing to a window that has closed.
 */
#include "StandIns/ProTools/UI/IOSetupWindow.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "StandIns/ProTools/UI/UiModel.h"

namespace standin::ui {
namespace {

using platform::ax::AxError;
using platform::ax::Value;

constexpr double kTabWidth = 110;
constexpr double kTableTop = 70;
constexpr double kRowHeight = 20;
// Below the list: the OK and Cancel buttons.
constexpr double kBelowTable = 60;
constexpr double kScrollBarWidth = 15;

// A tab without an entry has the fault "none", which matches none of the cases pressTab tests for.
std::string tabFault(UiModel& model, const std::string& tab) {
  const auto& faults = model.switches().ioSetupTabFaults;
  const auto it = faults.find(tab);
  return it == faults.end() ? std::string("none") : it->second;
}

UiElement menuButton(std::string title, Frame frame) {
  UiElement element;
  element.role = "AXMenuButton";
  element.title = std::move(title);
  element.frame = frame;
  element.with("AXEnabled", Value::fromBool(true));
  // Changing a path's format or mapping is not modelled: the press is taken and changes nothing.
  element.action("AXPress", [](UiModel&) { return AxError::success; });
  return element;
}

}  // namespace

IOSetupWindow::IOSetupWindow(std::string subrole, const UiSwitches& switches)
    : subrole_(std::move(subrole)), switches_(switches) {}

// The height is read from the switches on each call, and the list, its row count and the button
// positions follow from it.
Frame IOSetupWindow::frame() const {
  Frame window = kFrame;
  if (switches_.ioSetupHeight) window.height = static_cast<double>(*switches_.ioSetupHeight);
  return window;
}

// Opens the window after the switched delay, or raises the one already open. It reports success
// even when nothing will appear, so the caller can't tell from the result.
AxError IOSetupWindow::menuPressed(UiModel& model) {
  if (auto* open = model.first<IOSetupWindow>()) {
    model.raise(open->instance());
    return AxError::success;
  }
  auto& switches = model.switches();
  if (switches.ioSetupAppears == "never") return AxError::success;
  if (switches.ioSetupAppears == "secondPress") {
    // The first press shows nothing; the next one works.
    switches.ioSetupAppears = "always";
    return AxError::success;
  }
  model.after(UiModel::milliseconds(switches.ioSetupOpenDelayMs), [](UiModel& m) {
    // Checked again when the delay ends: two presses within it schedule two openings, and the
    // second must not add another window.
    if (!m.first<IOSetupWindow>()) openNow(m);
  });
  return AxError::success;
}

int IOSetupWindow::openNow(UiModel& model) {
  const int instance =
      model.open(std::make_unique<IOSetupWindow>(model.switches().ioSetupSubrole, model.switches()));
  auto* window = dynamic_cast<IOSetupWindow*>(model.window(instance));
  // Runs after the window is in the model, because the row timers find it by its instance number.
  window->showRows(model, window->rowsTab_);
  if (model.switches().ioSetupRowsNeverSettle) window->keepUnsettled(model);
  return instance;
}

// Returns a copy of the tab's paths, which buildContent may then shorten without touching the
// session. emptyOutputs affects only the Output tab, and an unknown tab name gives no rows.
std::vector<StandInIOPath> IOSetupWindow::paths(const SessionDocument& session, const std::string& tab,
                                                bool emptyOutputs) {
  if (tab == "Input") return session.inputs;
  if (tab == "Output") return emptyOutputs ? std::vector<StandInIOPath>{} : session.outputs;
  if (tab == "Bus") return session.buses;
  return {};
}

std::string IOSetupWindow::rowTitle(const StandInIOPath& path) {
  return path.name + (path.active ? " Active." : " Inactive.");
}

// Both attributes refer to buttons by key: idOf reserves the id that buildContent's add then gives
// the button, so the keys here and there must match.
void IOSetupWindow::describe(UiElement& window, ElementTree::Builder& builder) const {
  window.with("AXDefaultButton", Value::fromElement({"", builder.idOf(elementKey("ok"))}));
  window.with("AXCancelButton", Value::fromElement({"", builder.idOf(elementKey("cancel"))}));
}

void IOSetupWindow::buildContent(ElementTree::Builder& builder, const std::string& windowId, UiModel& model) {
  const int instance = this->instance();
  const Frame f = frame();
  const bool stateless = model.switches().ioSetupNoSelectedState;
  for (std::size_t i = 0; i < kTabs.size(); ++i) {
    const std::string tab(kTabs[i]);
    UiElement element;
    element.role = "AXRadioButton";
    element.title = tab;
    element.frame = f.offset(20 + kTabWidth * static_cast<double>(i), 30, kTabWidth - 10, 22);
    // With ioSetupNoSelectedState on, the tabs carry no AXValue at all, rather than 0.
    if (!stateless) element.with("AXValue", Value::fromNumber(tab == selectedTab_ ? 1 : 0));
    element.with("AXEnabled", Value::fromBool(true));
    const ActionHandler press = [instance, tab](UiModel& m) {
      auto* w = dynamic_cast<IOSetupWindow*>(m.window(instance));
      return w ? w->pressTab(m, tab) : AxError::invalidElement;
    };
    element.action("AXPress", press);
    element.click = [press](UiModel& m, const UiClick&) {
      press(m);
      return ClickOutcome{"pressed the tab"};
    };
    builder.add(windowId, elementKey("tab" + std::to_string(i)), std::move(element));
  }

  const auto* session = model.session();
  std::vector<StandInIOPath> rows;
  if (session) rows = paths(*session, rowsTab_, model.switches().ioSetupEmptyOutputTab);
  // An empty arrived_ means every row is in. With 5 paths and 3 arrived, 3 rows show, or 2 while
  // unsettledShort_ is set.
  std::size_t shown = std::min(rows.size(), arrived_.value_or(rows.size()));
  if (unsettledShort_ && shown > 0) --shown;
  rows.resize(shown);

  // The list shows the rows that fit from the first visible one down; the others lie above or
  // below it.
  const Frame list = f.offset(20, kTableTop, f.width - 40, f.height - kTableTop - kBelowTable);
  // Only whole rows count. A window 330 high leaves a list of 330 - 70 - 60 = 200, which fits 10
  // rows; with 25 rows the last possible first row is 15.
  const auto fitting = static_cast<std::size_t>(list.height / kRowHeight);
  const std::size_t lastFirstRow = rows.size() > fitting ? rows.size() - fitting : 0;
  // Pulls the scroll position back when the list has become shorter or the window taller since it
  // was set.
  firstVisibleRow_ = std::min(firstVisibleRow_, lastFirstRow);
  // The generation in the key gives the table and its rows new ids after each showRows, while
  // scrolling, which leaves it alone, keeps them.
  const std::string tableKey = "table/" + rowsTab_ + "/" + std::to_string(rowsGeneration_);
  UiElement area;
  area.role = "AXScrollArea";
  area.frame = list;
  area.with("AXVerticalScrollBar", Value::fromElement({"", builder.idOf(elementKey(tableKey + "/scroller"))}));
  const auto areaId = builder.add(windowId, elementKey(tableKey + "/area"), std::move(area));

  UiElement table;
  table.role = "AXTable";
  table.frame = list;
  const auto tableId = builder.add(areaId, elementKey(tableKey), std::move(table));
  std::vector<platform::ax::Element> rowElements;
  std::vector<platform::ax::Element> visibleRows;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const auto& path = rows[r];
    // Converted to double before subtracting, since rows above the first visible one need a
    // negative offset: row 1 with first visible row 3 lies at -40, where unsigned arithmetic would
    // wrap.
    const double offset = kRowHeight * (static_cast<double>(r) - static_cast<double>(firstVisibleRow_));
    const Frame rowFrame = list.offset(0, offset, list.width, kRowHeight);
    UiElement row;
    row.role = "AXRow";
    row.frame = rowFrame;
    const std::string rowKey = tableKey + "/row" + std::to_string(r);
    const auto rowId = builder.add(tableId, elementKey(rowKey), std::move(row));
    rowElements.emplace_back("", rowId);
    if (r >= firstVisibleRow_ && r < firstVisibleRow_ + fitting) visibleRows.emplace_back("", rowId);
    UiElement name = staticText(rowTitle(path), rowFrame.offset(4, 2, 300, 16));
    name.title = rowTitle(path);
    builder.add(rowId, elementKey(rowKey + "/name"), std::move(name));
    builder.add(rowId, elementKey(rowKey + "/format"), menuButton(path.format, rowFrame.offset(320, 2, 90, 16)));
    const std::string mapping = path.mapping.empty() ? std::string("path n/a") : path.mapping;
    builder.add(rowId, elementKey(rowKey + "/mapping"), menuButton(mapping, rowFrame.offset(420, 2, 120, 16)));
  }
  // Set only now because the row ids exist once the rows are added; the table itself was moved
  // into the tree, so it is looked up there.
  builder.element(tableId)->with("AXRows", Value::fromElements(rowElements));
  builder.element(tableId)->with("AXVisibleRows", Value::fromElements(visibleRows));
  builder.add(areaId, elementKey(tableKey + "/scroller"), scrollBar(list, firstVisibleRow_, lastFirstRow));

  // Makes the press handler for a button. It answers success even when closeBy refuses the means,
  // so a switched-off button looks pressed but leaves the window open.
  const auto closer = [instance](std::string means) {
    return [instance, means](UiModel& m) -> AxError {
      auto* w = dynamic_cast<IOSetupWindow*>(m.window(instance));
      if (!w) return AxError::invalidElement;
      w->closeBy(m, means);
      return AxError::success;
    };
  };
  builder.add(windowId, elementKey("cancel"), button("Cancel", f.offset(f.width - 200, f.height - 40, 80, 24), closer("cancel")));
  builder.add(windowId, elementKey("ok"), button("OK", f.offset(f.width - 100, f.height - 40, 80, 24), closer("ok")));
}

UiElement IOSetupWindow::scrollBar(Frame list, std::size_t firstRow, std::size_t lastFirstRow) const {
  UiElement bar;
  bar.role = "AXScrollBar";
  bar.frame = list.offset(list.width - kScrollBarWidth, 0, kScrollBarWidth, list.height);
  // A list that fits entirely has no range to divide by and reports 0. First row 6 of a last first
  // row 15 gives 0.4.
  const double position = lastFirstRow == 0 ? 0 : static_cast<double>(firstRow) / static_cast<double>(lastFirstRow);
  bar.with("AXOrientation", Value::fromString("AXVerticalOrientation"))
      .with("AXValue", Value::fromNumber(position))
      .with("AXMinValue", Value::fromNumber(0))
      .with("AXMaxValue", Value::fromNumber(1))
      .with("AXEnabled", Value::fromBool(true));
  const int instance = this->instance();
  // The scroller lands on the whole row nearest to the fraction written, and stops at either end.
  bar.settable("AXValue", [instance, lastFirstRow](UiModel& m, const Value& value) {
    auto* w = dynamic_cast<IOSetupWindow*>(m.window(instance));
    if (!w) return AxError::invalidElement;
    const auto fraction = value.asNumber();
    // A value that isn't a finite number is refused before the rounding, which has no meaningful
    // result for it.
    if (!fraction || !std::isfinite(*fraction)) return AxError::illegalArgument;
    // Writing 0.5 with a last first row of 15 gives 7.5, which rounds to row 8; values outside 0
    // to 1 are clamped to the ends.
    w->firstVisibleRow_ =
        static_cast<std::size_t>(std::lround(std::clamp(*fraction, 0.0, 1.0) * static_cast<double>(lastFirstRow)));
    m.touch();
    return AxError::success;
  });
  return bar;
}

// Takes the press at once and applies it after the tab delay. The fault is read at the press, so
// changing the switch during the delay doesn't alter a press already made.
AxError IOSetupWindow::pressTab(UiModel& model, const std::string& tab) {
  const std::string fault = tabFault(model, tab);
  if (fault == "ignoresPress" || closing_) return AxError::success;
  const int instance = this->instance();
  model.after(UiModel::milliseconds(model.switches().ioSetupTabDelayMs), [instance, tab, fault](UiModel& m) {
    auto* w = dynamic_cast<IOSetupWindow*>(m.window(instance));
    if (!w) return;
    // "neverSelected" still lists the new tab's rows under the old selection; "neverSwitches"
    // marks the new tab but keeps the old rows.
    if (fault != "neverSelected") w->selectedTab_ = tab;
    if (fault != "neverSwitches") w->showRows(m, tab);
  });
  return AxError::success;
}

// Starts the list afresh from the top for a tab, even the one already listed. Raising the
// generation also disarms row timers left from the previous call.
void IOSetupWindow::showRows(UiModel& model, const std::string& tab) {
  rowsTab_ = tab;
  ++rowsGeneration_;
  firstVisibleRow_ = 0;
  arrived_.reset();
  const auto interval = model.switches().ioSetupRowIntervalMs;
  const auto* session = model.session();
  // With no interval or no session, arrived_ stays empty and the rows show all at once.
  if (interval <= 0 || !session) return;
  // The rows come in one at a time, the first after one interval.
  const std::size_t total = paths(*session, tab, model.switches().ioSetupEmptyOutputTab).size();
  arrived_ = 0;
  const int instance = this->instance();
  const std::uint64_t generation = rowsGeneration_;
  for (std::size_t k = 1; k <= total; ++k) {
    // With an interval of 200 ms, three rows arrive at 200, 400 and 600 ms. All timers are set up
    // front, each carrying the count it brings.
    model.after(UiModel::milliseconds(interval * static_cast<std::int64_t>(k)), [instance, generation, k](UiModel& m) {
      auto* w = dynamic_cast<IOSetupWindow*>(m.window(instance));
      // Taking the larger count keeps the list from shrinking if timers run out of order.
      if (w && w->rowsGeneration_ == generation && w->arrived_) w->arrived_ = std::max(*w->arrived_, k);
    });
  }
}

// Hides and restores the last row in turn by scheduling itself again after each change. The chain
// ends when the window is gone or the switch goes off, which also brings the hidden row back.
void IOSetupWindow::keepUnsettled(UiModel& model) {
  const int instance = this->instance();
  model.after(UiModel::milliseconds(kUnsettledIntervalMs), [instance](UiModel& m) {
    auto* w = dynamic_cast<IOSetupWindow*>(m.window(instance));
    if (!w) return;
    if (!m.switches().ioSetupRowsNeverSettle) {
      w->unsettledShort_ = false;
      return;
    }
    w->unsettledShort_ = !w->unsettledShort_;
    w->keepUnsettled(m);
  });
}

// Starts closing by the named means and returns whether it did. closing_ is set at once, though
// the window stays until the delay ends; meanwhile tab presses change nothing and further closing
// attempts are refused. A means that isn't enabled leaves closing_ unset, so another can still
// work.
bool IOSetupWindow::closeBy(UiModel& model, const std::string& means) {
  if (closing_ || !model.switches().ioSetupCloseMeans.contains(means)) return false;
  closing_ = true;
  const int instance = this->instance();
  model.after(UiModel::milliseconds(model.switches().ioSetupCloseDelayMs),
              [instance, means](UiModel& m) { m.close(instance, means); });
  return true;
}

std::optional<std::string> IOSetupWindow::key(UiModel& model, const KeyPress& press) {
  namespace Key = platform::Key;
  using platform::ModifierFlag::command;
  std::string means;
  if (press.isEscape() && press.onlyModifiers(0)) means = "escape";
  if (press.isReturn() && press.onlyModifiers(0)) means = "ok";
  if (press.code == Key::period && press.onlyModifiers(command)) means = "commandPeriod";
  if (press.code == Key::w && press.onlyModifiers(command)) means = "commandW";
  // Other keys return nothing, unlike a closing key that is switched off, which still returns a
  // text saying it was ignored.
  if (means.empty()) return std::nullopt;
  return closeBy(model, means) ? "closing I/O Setup (" + means + ")" : "ignored by I/O Setup (" + means + " is off)";
}

// Success means the press was taken, not that the window will close: closeBy's answer is dropped.
AxError IOSetupWindow::closeButtonPressed(UiModel& model) {
  closeBy(model, "closeButton");
  return AxError::success;
}

}  // namespace standin::ui
