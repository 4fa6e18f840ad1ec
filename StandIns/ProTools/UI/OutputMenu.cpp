/*
 * Shows a track's output menu and applies the route picked from it. A click, a press or the Return
 * key on a top-level item leads to choose, which routes to no output, schedules the search window
 * or merely names a submenu; an entry inside a submenu closes the menu and calls chooseRoute
 * directly. The track id and the "to selected" flag travel along this whole path, because the menu
 * is closed before the route is applied.
 */
#include "StandIns/ProTools/UI/OutputMenu.h"

#include <algorithm>
#include <memory>

#include "StandIns/ProTools/UI/SearchOutputsWindow.h"
#include "StandIns/ProTools/UI/TrackCommands.h"
#include "StandIns/ProTools/UI/UiModel.h"

namespace standin::ui {
namespace {

using platform::ax::AxError;
using platform::ax::Value;

// Positions in the list that items() returns; they must change together with its order.
constexpr std::size_t kInterface = 2;
constexpr std::size_t kBus = 3;

}  // namespace

// Applies the route and journals the attempt, also when a switch refuses it. With no session it
// returns early and journals nothing.
std::string chooseRoute(UiModel& model, const std::string& trackId, const std::string& route, bool toSelected) {
  auto* session = model.session();
  if (!session) return "no session";
  RouteRecord record;
  record.timeMs = model.nowMs();
  record.route = route;
  record.toSelected = toSelected;
  for (const auto& t : session->tracks) {
    if (t.id == trackId) record.clickedTrack = t.name;
  }
  if (model.switches().routesRefused.contains(route)) {
    record.result = "refused (switch)";
  } else {
    // The switch narrows the routing to the clicked track, while the record's toSelected still
    // tells what was asked for.
    const bool all = toSelected && !model.switches().routeAppliesToClickedOnly;
    record.routed = TrackCommands::routeOutput(*session, trackId, route, all);
    record.result = "routed";
    // Only a routing that reached at least one track counts as a session change; otherwise the
    // result still reads "routed", with 0 tracks.
    if (!record.routed.empty()) model.sessionChanged();
  }
  // Must be put together before the record is moved into the journal.
  std::string effect = record.result == "routed"
                           ? "routed " + std::to_string(record.routed.size()) + " track(s) to '" + route + "'"
                           : "the pop-up refused '" + route + "'";
  model.journal().add(std::move(record));
  return effect;
}

std::string OutputMenu::open(UiModel& model, const std::string& trackId, platform::ax::Point point, bool toSelected) {
  const auto& how = model.switches().outputMenu;
  // Returns before the loop below, so a menu already open stays open.
  if (how == "never") return "the output menu did not open (switch)";
  while (auto* other = model.first<OutputMenu>()) model.close(other->instance(), "another menu opened");
  model.open(std::make_unique<OutputMenu>(trackId, point, toSelected, how == "window"));
  return toSelected ? "opened the output menu (all selected tracks)" : "opened the output menu";
}

OutputMenu::OutputMenu(std::string trackId, platform::ax::Point point, bool toSelected, bool asWindow)
    : trackId_(std::move(trackId)), point_(point), toSelected_(toSelected), asWindow_(asWindow) {}

std::optional<std::string> OutputMenu::subrole() const {
  if (asWindow_) return "AXDialog";
  return std::nullopt;
}

Frame OutputMenu::frame() const {
  // Opens over the click point, its first item under the pointer.
  return Frame{point_.x - 10, point_.y - kItemHeight / 2, kWidth, kItemHeight * static_cast<double>(items().size())};
}

const std::vector<std::string>& OutputMenu::items() {
  static const std::vector<std::string> kItems{std::string(kNoOutput), std::string(kSearchOutputs), "interface",
                                               "bus"};
  return kItems;
}

// Opened as a dialog, the window gets an AXMenu element that holds the items; otherwise the items
// hang directly under the window's own element.
void OutputMenu::buildContent(ElementTree::Builder& builder, const std::string& windowId, UiModel& model) {
  const int instance = this->instance();
  const Frame f = frame();
  std::string menuId = windowId;
  if (asWindow_) {
    UiElement menu;
    menu.role = "AXMenu";
    menu.frame = f;
    menuId = builder.add(windowId, elementKey("menu"), std::move(menu));
  }
  const auto* session = model.session();
  for (std::size_t i = 0; i < items().size(); ++i) {
    const Frame itemFrame = f.offset(0, kItemHeight * static_cast<double>(i), f.width, kItemHeight);
    UiElement item;
    item.role = "AXMenuItem";
    item.title = items()[i];
    item.frame = itemFrame;
    item.with("AXEnabled", Value::fromBool(true)).with("AXSelected", Value::fromBool(i == highlighted_));
    // The handlers keep the instance number and look the menu up when they run, since it may have
    // closed by then. A failed lookup gives a null pointer: a press then answers invalidElement
    // and a click does nothing.
    const ActionHandler press = [instance, i](UiModel& m) {
      auto* menu = dynamic_cast<OutputMenu*>(m.window(instance));
      if (!menu) return AxError::invalidElement;
      menu->choose(m, i);
      return AxError::success;
    };
    item.action("AXPress", press);
    item.click = [instance, i](UiModel& m, const UiClick&) {
      auto* menu = dynamic_cast<OutputMenu*>(m.window(instance));
      return ClickOutcome{menu ? menu->choose(m, i) : "nothing"};
    };
    const auto itemId = builder.add(menuId, elementKey("item" + std::to_string(i)), std::move(item));
    // Only the two submenu items go on from here, and without a session they have no entries to
    // list.
    if ((i != kInterface && i != kBus) || !session) continue;
    UiElement submenu;
    submenu.role = "AXMenu";
    const auto submenuId = builder.add(itemId, elementKey("sub" + std::to_string(i)), std::move(submenu));
    const auto& paths = i == kInterface ? session->outputs : session->buses;
    for (std::size_t p = 0; p < paths.size(); ++p) {
      UiElement entry;
      entry.role = "AXMenuItem";
      entry.title = paths[p].name;
      entry.with("AXEnabled", Value::fromBool(true));
      // Copied as a string so that the handler doesn't depend on the session's path list staying
      // unchanged.
      const std::string route = paths[p].name;
      entry.action("AXPress", [instance, route](UiModel& m) {
        auto* menu = dynamic_cast<OutputMenu*>(m.window(instance));
        if (!menu) return AxError::invalidElement;
        // Both values are read before the close, after which the menu is no longer touched.
        const std::string trackId = menu->trackId_;
        const bool toSelected = menu->toSelected_;
        m.close(instance, "chose '" + route + "'");
        chooseRoute(m, trackId, route, toSelected);
        return AxError::success;
      });
      builder.add(submenuId, elementKey("sub" + std::to_string(i) + "/" + std::to_string(p)), std::move(entry));
    }
  }
}

std::string OutputMenu::choose(UiModel& model, std::size_t index) {
  const int instance = this->instance();
  // A submenu item leaves the menu open and routes nothing; its entries carry their own press
  // handlers.
  if (index == kInterface || index == kBus) return "the submenu '" + items()[index] + "'";
  const std::string trackId = trackId_;
  const bool toSelected = toSelected_;
  model.close(instance, "chose '" + items()[index] + "'");
  // Index 0 is the no-output item, so the one index left for the lines below is 1, the search
  // item.
  if (index == 0) return chooseRoute(model, trackId, std::string(kNoOutput), toSelected);
  if (model.switches().searchOutputsNeverOpens) return "chose 'Search Outputs'; it did not open (switch)";
  // Captures plain copies, not the menu, which is already closed when the delay ends.
  model.after(UiModel::milliseconds(model.switches().searchOutputsOpenDelayMs), [trackId, toSelected](UiModel& m) {
    m.open(std::make_unique<SearchOutputsWindow>(trackId, toSelected));
  });
  return "chose 'Search Outputs'";
}

// Every key gets an answer here, so none is passed over as unhandled while the menu takes the
// keys.
std::optional<std::string> OutputMenu::key(UiModel& model, const KeyPress& press) {
  namespace Key = platform::Key;
  if (press.isEscape()) {
    model.close(instance(), "Escape");
    return "closed the output menu";
  }
  if (press.code == Key::upArrow || press.code == Key::downArrow) {
    // The highlight stops at the ends.
    if (press.code == Key::upArrow && highlighted_ > 0) --highlighted_;
    // With four items the highlight runs from 0 to 3: at 3, 3 + 1 < 4 is false and it stays.
    if (press.code == Key::downArrow && highlighted_ + 1 < items().size()) ++highlighted_;
    return "highlighted '" + items()[highlighted_] + "'";
  }
  // On a highlighted submenu item Return only names the submenu, and the menu stays up.
  if (press.isReturn()) return choose(model, highlighted_);
  // Type-ahead and every other key stay in the menu.
  return "ignored by the output menu";
}

}  // namespace standin::ui
