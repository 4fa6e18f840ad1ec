// ProToolsRouteDiscovery: the I/O Setup window procedure: opening it, reading its "Output" and
// "Bus" tabs, reconciling the two reads into routes, and closing it again.
#include <algorithm>
#include <chrono>
#include <set>
#include <thread>
#include <utility>

#include "Orvin2PanelDaemon/CoreAutomation/AXNames.h"
#include "Orvin2PanelDaemon/CoreAutomation/AXUIAutomator.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRouteDiscovery.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Events/EventFlags.h"
#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/CharacterSet.h"
#include "Platform/Text/Joined.h"

namespace orvin2 {

using platform::joined;
using namespace axname;

namespace {

// 25 pauses of 200 ms make 5 s, after which the menu is clicked again; the wait runs for twice
// that, 10 s in all.
constexpr int kIOSetupAppearPauseMs = 200;
constexpr int kIOSetupAppearPauses = 25;
// Ten pauses of 150 ms give a tab 1.5 s to become selected, with a second press after four of
// them, at 600 ms.
constexpr int kIOSetupTabPauseMs = 150;
constexpr int kIOSetupTabPauses = 10;
constexpr int kIOSetupTabRepressAfter = 4;
constexpr int kIOSetupTableSearches = 3;
constexpr int kIOSetupTablePauseMs = 200;
// Bounds the wait for a stable row count to 20 pauses of 100 ms, 2 s.
constexpr int kIOSetupSettlePauseMs = 100;
constexpr int kIOSetupSettlePauses = 20;
constexpr int kIOSetupCloseLookPauseMs = 200;
constexpr int kIOSetupCloseLooks = 10;
// Each closing attempt is watched for up to 10 looks at 150 ms, so 1.5 s pass before the next way
// is tried.
constexpr int kIOSetupWatchPauseMs = 150;
constexpr int kIOSetupWatchLooks = 10;
constexpr int kIOSetupGridDepth = 20;

// An unread tab and an empty one both give an empty list here, so a caller that must tell them
// apart has to test `rows` itself.
std::vector<std::string> rowNames(const std::optional<std::vector<ProToolsAX::IORouteRow>>& rows) {
  std::vector<std::string> names;
  if (rows) {
    for (const ProToolsAX::IORouteRow& row : *rows) names.push_back(row.name);
  }
  return names;
}

// Keeps the two cases apart in the log: an unread side prints "(unread)", an empty one "(0)=[]".
std::string catalogueSide(const std::optional<std::vector<std::string>>& names) {
  if (!names) return "(unread)";
  return "(" + std::to_string(names->size()) + ")=[" + joined(*names, " | ") + "]";
}

}  // namespace

// Tries both spellings of the menu path. An item that is found but refuses the press counts as a
// miss, and the next spelling is tried. True means the press was accepted, not that the window is
// open.
bool ProToolsRouteDiscovery::openIOSetup(const AXUIElement& application) {
  for (const std::vector<std::string>* path : {&ProToolsAX::ioSetupMenuPath(), &ProToolsAX::ioSetupMenuPathAscii()}) {
    if (const std::optional<AXUIElement> item = automator_.query().menuItem(*path, application); item && item->press()) {
      return true;
    }
  }
  return false;
}

ProToolsRouteDiscovery::Catalogue ProToolsRouteDiscovery::readRouteCatalogue(const AXUIElement& application,
                                                                             std::stop_token stop) {
  Log::automation().notice("discoverAllRoutes: reading the catalogue off the main thread={}", 1);
  std::optional<AXUIElement> window = automator_.query().window(application, kIOSetupTitle);
  // The window may appear some time after the menu press, so it is looked up again after each
  // pause. The menu is clicked a second time just once, at pause 25.
  for (int pauses = 0; !window && pauses < 2 * kIOSetupAppearPauses; ++pauses) {
    if (pauses == kIOSetupAppearPauses) {
      Log::automation().notice("discoverAllRoutes: I/O Setup window late — re-clicking the menu");
      (void)openIOSetup(application);
    }
    pause(kIOSetupAppearPauseMs, stop);
    window = automator_.query().window(application, kIOSetupTitle);
  }
  if (!window) {
    Log::automation().error("discoverAllRoutes: I/O Setup window not found");
    (void)automator_.ax().dismissUnexpectedModal(application, {std::string(kIOSetupTitle)});
    // Both lists stay empty and only `missing` is filled, so a window that never came is not
    // mistaken for a session without routes.
    return {.missing = {std::string(kNeverAppearedText)}};
  }
  // The tabs are read strictly one after the other, because a read switches the window to its tab
  // and then takes whatever table the window shows.
  const std::optional<std::vector<ProToolsAX::IORouteRow>> outputRows = readRouteTab(*window, "Output", 1, stop);
  const std::optional<std::vector<ProToolsAX::IORouteRow>> busRows = readRouteTab(*window, "Bus", 2, stop);
  std::optional<std::vector<std::string>> outputs;
  std::optional<std::vector<std::string>> buses;
  // The optionals are set only for tabs that were read, since reconciledCatalogue treats an absent
  // list differently from an empty one.
  if (outputRows) outputs = rowNames(outputRows);
  if (busRows) buses = rowNames(busRows);
  std::map<std::string, std::string> mappings;
  if (busRows) {
    for (const ProToolsAX::IORouteRow& row : *busRows) {
      // emplace keeps the first mapping when two bus rows carry the same name; rows without a
      // mapping add nothing.
      if (row.mapping) mappings.emplace(row.name, *row.mapping);
    }
  }
  if (!mappings.empty()) {
    std::vector<std::string> entries;
    for (const auto& [bus, mapping] : mappings) entries.push_back(RouteOutput::scrubbedName(bus) + "\u2192" + mapping);
    std::sort(entries.begin(), entries.end());
    Log::automation().notice("discoverAllRoutes: mapped buses [{}]", joined(entries, " | "));
  }
  Log::automation().notice("discoverAllRoutes: catalogue outputs{} buses{}", catalogueSide(outputs), catalogueSide(buses));
  Catalogue catalogue = reconciledCatalogue(outputs, buses);
  // Reconciling can discard the bus list, when both tabs gave the same rows; the mappings came
  // from that same read and are dropped with it.
  if (!catalogue.buses.empty()) catalogue.busMappings = std::move(mappings);
  return catalogue;
}

std::optional<std::vector<ProToolsAX::IORouteRow>> ProToolsRouteDiscovery::readRouteTab(const AXUIElement& window,
                                                                                       std::string_view tabTitle,
                                                                                       int fallbackIndex,
                                                                                       std::stop_token stop) {
  const std::optional<AXUIElement> tab = automator_.ax().ioSetupTab(window, tabTitle, fallbackIndex);
  if (!tab) {
    Log::automation().error("discoverAllRoutes: I/O Setup tab '{}' not found", tabTitle);
    automator_.ax().logChildInventory(window, kIOSetupTitle, 2, 40);
    return std::nullopt;
  }
  if (!tab->press()) {
    Log::automation().error("discoverAllRoutes: I/O Setup tab '{}' refused the press", tabTitle);
    return std::nullopt;
  }
  // Three outcomes: true goes on, false gives up, and no value means the tab reports no state at
  // all, in which case the accepted press is all there is to go by.
  const std::optional<bool> selected = waitUntilSelected(*tab, stop);
  if (!selected) {
    Log::automation().notice("discoverAllRoutes: tab '{}' exposes no selected state on this build — reading on trust",
                             tabTitle);
  } else if (!*selected) {
    Log::automation().error(
        "discoverAllRoutes: I/O Setup tab '{}' accepted the press but never became selected — not reading another tab's "
        "table",
        tabTitle);
    return std::nullopt;
  }
  // Looked up only after the tab check, so that the table found belongs to the tab asked for as
  // far as the window can tell.
  const std::optional<AXUIElement> table = settledRouteTable(window, stop);
  if (!table) {
    Log::automation().error("discoverAllRoutes: I/O Setup grid not found for '{}' — no AXTable/AXOutline/AXList within 20 levels",
                            tabTitle);
    automator_.ax().logChildInventory(window, "I/O Setup '" + std::string(tabTitle) + "' tab", 5, 80);
    return std::nullopt;
  }
  return automator_.ax().routeRows(*table, stop);
}

std::optional<bool> ProToolsRouteDiscovery::waitUntilSelected(const AXUIElement& tab, std::stop_token stop) {
  const auto isSelected = [&tab]() -> std::optional<bool> {
    // The value attribute wins when present, and "selected" is asked only without it. The 0.5
    // threshold reads a numeric 0 or 1 without an exact floating-point compare.
    if (const std::optional<double> value = tab.numberAttribute(kValue)) return *value >= 0.5;
    if (const std::optional<double> selected = tab.numberAttribute(kSelected)) return *selected != 0;
    return std::nullopt;
  };
  // Without this early exit, a tab that exposes neither attribute would use up the whole wait and
  // come back as false, which the caller takes as a failed switch.
  if (!isSelected()) return std::nullopt;
  for (int pauses = 0;; ++pauses) {
    if (isSelected() == true) return true;
    if (stop.stop_requested()) return false;
    // Equality rather than >= makes this a single repeat, for a first press that was accepted but
    // had no effect.
    if (pauses == kIOSetupTabRepressAfter) (void)tab.press();
    pause(kIOSetupTabPauseMs, stop);
    // After the tenth pause the last word goes to the shared tab check; anything but a clear true
    // counts as not selected.
    if (pauses + 1 == kIOSetupTabPauses) return ProToolsAX::isSelectedTab(tab) == true;
  }
}

std::optional<AXUIElement> ProToolsRouteDiscovery::routeTable(const AXUIElement& window, std::stop_token stop) {
  // The grid can be built a little after its tab is selected, so up to three searches are made
  // with two 200 ms pauses between them. A stop request ends the attempts after the current
  // search.
  for (int search = 1;; ++search) {
    if (std::optional<AXUIElement> table = window.firstDescendant(
            kIOSetupGridDepth,
            [](const AXUIElement& element) {
              const std::optional<std::string> role = element.role();
              const std::vector<std::string>& roles = ProToolsAX::gridRoles();
              return role && std::find(roles.begin(), roles.end(), *role) != roles.end();
            },
            stop)) {
      return table;
    }
    if (stop.stop_requested() || search == kIOSetupTableSearches) return std::nullopt;
    pause(kIOSetupTablePauseMs, stop);
  }
}

// A table counts as settled when two reads 100 ms apart give the same number of rows, since a grid
// still filling would yield a partial route list. Row counts of 12, 30, 30 return after the second
// pause. The table is returned even if the count never settles, so the caller gets a best effort
// and not a failure.
std::optional<AXUIElement> ProToolsRouteDiscovery::settledRouteTable(const AXUIElement& window, std::stop_token stop) {
  std::optional<AXUIElement> table = routeTable(window, stop);
  if (!table) return std::nullopt;
  std::optional<std::vector<AXUIElement>> rows = table->rows();
  // With no row list there is nothing to compare, so one pause stands in for the settling.
  if (!rows) {
    pause(kIOSetupSettlePauseMs, stop);
    return table;
  }
  std::size_t count = rows->size();
  for (int pauses = 1;; ++pauses) {
    if (stop.stop_requested()) return table;
    pause(kIOSetupSettlePauseMs, stop);
    // Tested after the pause and before the next read: the twentieth pause ends the wait without
    // another count.
    if (pauses == kIOSetupSettlePauses) return table;
    rows = table->rows();
    if (!rows) {
      pause(kIOSetupSettlePauseMs, stop);
      return table;
    }
    // An empty table settles as well: 0 and then 0 returns after one pause.
    if (rows->size() == count || stop.stop_requested()) return table;
    count = rows->size();
  }
}

ProToolsRouteDiscovery::Catalogue ProToolsRouteDiscovery::reconciledCatalogue(
    const std::optional<std::vector<std::string>>& outputs, const std::optional<std::vector<std::string>>& buses) {
  Catalogue catalogue;
  // One failed tab does not cost the other: the side that was read is kept, and each unread side
  // is named in `missing`.
  if (!outputs || !buses) {
    if (outputs) catalogue.outputs = *outputs;
    if (buses) catalogue.buses = *buses;
    if (!outputs) catalogue.missing.emplace_back(kOutputsUnreadText);
    if (!buses) catalogue.missing.emplace_back(kBusesUnreadText);
    return catalogue;
  }
  // Identical non-empty lists mean the same table was read twice, and nothing tells which tab it
  // belonged to, so neither list is kept. Two empty lists are no such evidence and pass as an
  // empty catalogue.
  if (!outputs->empty() && *outputs == *buses) {
    catalogue.missing.push_back("the route catalogue (both I/O Setup tabs returned the same " +
                                std::to_string(outputs->size()) + " row(s) \u2014 the tab switch never happened)");
    return catalogue;
  }
  catalogue.outputs = *outputs;
  catalogue.buses = *buses;
  // Only a caveat: the buses are still usable, and the empty output list is reported as doubtful,
  // not as missing.
  if (outputs->empty() && !buses->empty()) {
    catalogue.caveats.push_back("the session\u2019s outputs (the Output tab read empty while the Bus tab holds " +
                                std::to_string(buses->size()) + " path(s))");
  }
  return catalogue;
}

// Merges both lists into one without repeats. Outputs are appended first, so a name found in both
// tabs keeps its place and type as an output.
std::vector<RouteOutput> ProToolsRouteDiscovery::buildRoutes(const std::vector<std::string>& outputNames,
                                                             const std::vector<std::string>& busNames,
                                                             const std::map<std::string, std::string>& busMappings) {
  std::vector<RouteOutput> routes;
  std::set<std::string> seen;
  const auto append = [&](const std::vector<std::string>& names, std::optional<RouteOutputType> type) {
    for (const std::string& raw : names) {
      std::string name = platform::CharacterSet::whitespacesAndNewlines().trim(raw);
      // Duplicates are judged by the scrubbed, lower-cased name, while the route keeps the trimmed
      // spelling of its first occurrence: "Main " followed by "main" leaves one route, "Main".
      // Names that scrub to nothing are dropped.
      const std::string key = platform::CaseMapping::lowercased(RouteOutput::scrubbedName(name));
      if (key.empty() || !seen.insert(key).second) continue;
      std::optional<std::string> mapped;
      if (const auto found = busMappings.find(name); found != busMappings.end()) mapped = found->second;
      routes.push_back(RouteOutput{.name = std::move(name), .type = type, .mappedOutput = std::move(mapped)});
    }
  };
  append(outputNames, RouteOutputType::output);
  // With no output names to set them against, bus entries get no type, so a route is not labelled
  // a bus on the strength of one list alone.
  append(busNames, outputNames.empty() ? std::nullopt : std::optional(RouteOutputType::bus));
  return routes;
}

// Takes no stop token and pauses with an empty one, so a cancelled discovery can still close the
// window it opened.
bool ProToolsRouteDiscovery::closeIOSetup(const AXUIElement& application) {
  AXQuery& query = automator_.query();
  std::optional<AXUIElement> window = query.window(application, kIOSetupTitle);
  // A window may still be on its way after a late menu click, so its absence is believed only
  // after ten looks, nine pauses or 1.8 s; that counts as closed.
  for (int looks = 1; !window; ++looks) {
    if (looks == kIOSetupCloseLooks) return true;
    pause(kIOSetupCloseLookPauseMs, {});
    window = query.window(application, kIOSetupTitle);
  }
  // Success is judged by the window disappearing, not by an accepted press. Each look comes after
  // a pause, which gives the window time to go.
  const auto gone = [&] {
    for (int look = 0; look < kIOSetupWatchLooks; ++look) {
      pause(kIOSetupWatchPauseMs, {});
      if (!query.window(application, kIOSetupTitle)) return true;
    }
    return false;
  };
  const auto pressAttribute = [&](std::string_view attribute) {
    const std::optional<AXUIElement> button = window->elementAttribute(attribute);
    return button && button->press();
  };
  // From here each way is tried only if the one before left the window open. A missing button or a
  // refused press skips the 1.5 s watch and moves straight on.
  if (pressAttribute(kDefaultButton) && gone()) return true;
  if (pressAttribute(kCancelButton) && gone()) return true;
  if (const std::optional<AXUIElement> button = automator_.ax().dismissButton(*window, {"OK", "Cancel"});
      button && button->press() && gone()) {
    return true;
  }
  if (pressAttribute(kCloseButton) && gone()) return true;
  // The process id of the first running instance, passed along with the key presses; it stays
  // empty when none is listed.
  std::optional<pid_t> pid;
  const std::vector<platform::RunningApplication> running =
      query.workspace().runningApplications(automator_.identity().bundleIdentifier());
  if (!running.empty()) pid = running.front().pid;
  struct ClosingKey {
    platform::KeyCode code;
    platform::EventFlags flags;
    std::string_view name;
  };
  const std::vector<ClosingKey> keys = {{platform::Key::escape, platform::ModifierFlag::none, "Escape"},
                                        {platform::Key::period, platform::ModifierFlag::command, "Cmd+."},
                                        {platform::Key::w, platform::ModifierFlag::command, "Cmd+W"}};
  // The keys are the last resort, and the watch after each one matters: once the window is gone
  // the loop returns, so a later key such as Cmd+W is not sent to whatever window lies behind it.
  for (const auto& [code, flags, name] : keys) {
    automator_.keyboard().press(code, flags, pid);
    if (gone()) {
      Log::automation().notice("closeIOSetup: closed via {}", name);
      return true;
    }
  }
  Log::automation().error("closeIOSetup: I/O Setup window did not close");
  return false;
}

}  // namespace orvin2
