// ProToolsRouteDiscovery: the gate, the catalogue reading around the I/O Setup window, and the
// Edit-window readings. The window procedure itself is in ProToolsIOSetupWindow.cpp.
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRouteDiscovery.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <utility>

#include "Orvin2PanelDaemon/CoreAutomation/AXNames.h"
#include "Orvin2PanelDaemon/CoreAutomation/AXUIAutomator.h"
#include "Orvin2PanelDaemon/CoreDAW/DAWWindowOps.h"
#include "Orvin2PanelDaemon/CoreAutomation/ProToolsWindowOps.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Text/CharacterSet.h"
#include "Platform/Text/Joined.h"
#include "Platform/Text/Utf8.h"

namespace orvin2 {

using platform::joined;
using namespace axname;

namespace {

constexpr int kRouteDiscoveryResponsiveTimeoutMs = ProToolsWindowOps::kResponsiveTimeoutMs;
constexpr int kRouteDiscoveryResponsivePollMs = ProToolsWindowOps::kResponsivePollMs;
constexpr std::size_t kPlausiblePopUpLength = 2;
// How often, and how far apart, a pressed show/hide toggle is read again until it reads as asked.
constexpr int kTrackListChecks = 10;
// Ten checks at this spacing give a pressed toggle up to 500 ms to settle.
constexpr int kTrackListCheckMs = 50;

// A pop-up's text when it is plausible: at least two characters once trimmed of white space and
// line breaks; the untrimmed text is what is kept.
std::optional<std::string> plausiblePopUpText(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const std::string trimmed = platform::CharacterSet::whitespacesAndNewlines().trim(*text);
  // The length is counted in code points, not bytes: a lone "é" takes two bytes in UTF-8 but is
  // still rejected as one character. " A " is rejected as well, while " A1 " passes and is
  // returned with its spaces.
  if (platform::Utf8::codePoints(trimmed).size() < kPlausiblePopUpLength) return std::nullopt;
  return text;
}

std::string frontmostNote(bool proToolsWasFrontmost, std::string_view otherwise) {
  return proToolsWasFrontmost ? "PT was frontmost" : std::string(otherwise);
}

}  // namespace

// One gate for the whole process, built on first use (C++ makes that initialisation thread-safe).
// Instances constructed without a gate of their own share it, so their catalogue reads queue
// behind each other even though the objects are separate.
ProToolsRouteDiscovery::IOSetupGate& ProToolsRouteDiscovery::processIOSetupGate() {
  static IOSetupGate gate;
  return gate;
}

ProToolsRouteDiscovery::ProToolsRouteDiscovery(Dependencies dependencies)
    : automator_(dependencies.automator),
      windowOps_(dependencies.windowOps),
      workstationGate_(dependencies.workstationGate),
      ioSetupGate_(dependencies.ioSetupGate ? *dependencies.ioSetupGate : processIOSetupGate()) {}

void ProToolsRouteDiscovery::pause(int milliseconds, const std::stop_token& stop) const {
  // A token that is already stopped skips the sleeper altogether, so the loops that call this
  // finish their count quickly.
  if (stop.stop_requested()) return;
  try {
    automator_.sleeper().sleepFor(std::chrono::milliseconds(milliseconds), stop);
  } catch (const platform::CancellationError&) {
    // A cancelled pause simply ends; the bounded loop around it runs on without sleeping.
  }
}

// Gives an empty ticket only when no gate was supplied, in which case the operation runs ungated.
// Cancellation while waiting is not an empty ticket but a CancellationError, which the callers
// here catch and turn into their own result. The ticket has to stay in a local variable until the
// operation ends.
std::optional<WorkstationGate::Ticket> ProToolsRouteDiscovery::takeWorkstation(std::stop_token stop) {
  if (!workstationGate_) return std::nullopt;
  return workstationGate_->acquire(stop);
}

// Acts only while Pro Tools is in front, so focus is not pulled away from some third application
// the user has moved to. Calling it twice does no harm: once Pro Tools is no longer in front, it
// does nothing.
void ProToolsRouteDiscovery::handFocusBack() {
  ProToolsAppIdentity& identity = automator_.identity();
  if (identity.isProToolsFrontmost() && identity.isUserFacingSurface()) {
    identity.returnFocusToThisApp(std::chrono::milliseconds(0));
  }
}

// --- The catalogue -----------------------------------------------------------------------------

RouteDiscoveryReading<std::vector<RouteOutput>> ProToolsRouteDiscovery::discoverAllRoutes(std::stop_token stop) {
  // Declared outside the try block so that the gate stays held during the read that follows. This
  // gate is taken before the workstation gate; code that needs both must keep that order, or two
  // requests could each hold the gate the other is waiting for.
  std::optional<IOSetupGate::Ticket> ticket;
  try {
    ticket.emplace(ioSetupGate_.acquire(stop));
  } catch (const platform::CancellationError&) {
    return {.missing = {std::string(kCancelledText)}};
  }
  return readAllRoutesExclusively(stop);
}

// Expects the caller to hold the I/O Setup gate. Opens the window if needed, reads under a time
// budget, closes what it opened, and only then builds the routes.
RouteDiscoveryReading<std::vector<RouteOutput>> ProToolsRouteDiscovery::readAllRoutesExclusively(
    std::stop_token stop) {
  using Reading = RouteDiscoveryReading<std::vector<RouteOutput>>;
  // The token may have been stopped while the I/O Setup gate was being awaited; checking here
  // avoids touching the workstation for a request that nobody wants any more.
  if (stop.stop_requested()) return {.missing = {std::string(kCancelledText)}};
  std::optional<WorkstationGate::Ticket> workstation;
  try {
    workstation = takeWorkstation(stop);
  } catch (const platform::CancellationError&) {
    return {.missing = {std::string(kCancelledText)}};
  }
  ProToolsAppIdentity& identity = automator_.identity();
  const bool frontmostAtStart = identity.isProToolsFrontmost();
  Reading reading;
  const std::optional<AXUIElement> application =
      windowOps_.waitUntilResponsive(kRouteDiscoveryResponsiveTimeoutMs, kRouteDiscoveryResponsivePollMs);
  if (!application) {
    reading.missing = {std::string(kNotRespondingText)};
    handFocusBack();
    return reading;
  }
  // Remembered for the whole read: a window that was open beforehand is neither opened here nor
  // closed afterwards, so the user finds it as they left it.
  const bool wasOpen = isWindowPresent(*application);
  if (!wasOpen) {
    const bool pressed = openIOSetup(*application);
    Log::automation().notice("discoverAllRoutes: I/O Setup open pressed={} (Pro Tools was {} at the start, {} after the press)",
                             pressed ? 1 : 0, frontmostAtStart ? "frontmost" : "in the background",
                             identity.isProToolsFrontmost() ? "frontmost" : "still in the background");
    // Nothing was opened, so there is nothing to close and this exit can skip the closing step
    // below.
    if (!pressed) {
      Log::automation().error("discoverAllRoutes: could not open I/O Setup");
      reading.missing = {std::string(kNotOpenedText)};
      handFocusBack();
      return reading;
    }
  }
  const AXUIElement app = *application;
  const std::optional<Catalogue> catalogue = withTimeBudget<Catalogue>(
      automator_.sleeper(), kBudgetMs, [this, app](std::stop_token token) { return readRouteCatalogue(app, token); },
      stop);
  // An abandoned read must not return here: the window this call opened still has to be closed
  // first.
  if (!catalogue) {
    Log::automation().error("discoverAllRoutes: I/O Setup read exceeded its {}ms budget — abandoning and closing",
                            kBudgetMs);
  }
  if (!wasOpen) {
    // The close takes no stop token: a cancelled or overrun read still closes the window it opened.
    const bool closed = closeIOSetup(app);
    identity.returnFocusToThisApp(kFocusSettle);
    // A window that stays open outweighs the read. Even a complete catalogue is dropped here, and
    // the result carries no routes, only the message that the window did not close.
    if (!closed) {
      reading.missing = {std::string(kNotClosedText)};
      handFocusBack();
      return reading;
    }
  }
  // The catalogue's own gaps and reservations travel with the routes, so a partly successful read
  // still gives a value. An abandoned read is reported as a caveat, whereas the earlier failures
  // fill `missing`.
  if (catalogue) {
    reading.value = buildRoutes(catalogue->outputs, catalogue->buses, catalogue->busMappings);
    reading.missing = catalogue->missing;
    reading.caveats = catalogue->caveats;
  } else {
    reading.caveats = {std::string(kTimedOutText)};
  }
  handFocusBack();
  return reading;
}

// --- The Edit window ---------------------------------------------------------------------------

std::optional<std::string> ProToolsRouteDiscovery::trackName(std::string_view groupTitle) {
  std::optional<TrackStripTitle> parsed = TrackStripTitle::parse(groupTitle);
  if (!parsed) return std::nullopt;
  return std::move(parsed->trackName);
}

// Turns the folder-to-bus pairs round and keeps the buses claimed by two or more folders. With
// Drums and Keys both on "Bus 1" and Vox on "Bus 2", the result is one entry: "Bus 1" with Drums
// and Keys. The map orders the entries by bus and the folder names are sorted, which keeps the log
// lines stable.
std::vector<ProToolsRouteDiscovery::AmbiguousRead> ProToolsRouteDiscovery::ambiguousReads(const FolderInputs& inputs) {
  std::map<std::string, std::vector<std::string>> foldersByBus;
  for (const auto& [folder, bus] : inputs) foldersByBus[bus].push_back(folder);
  std::vector<AmbiguousRead> reads;
  for (auto& [bus, folders] : foldersByBus) {
    if (folders.size() < 2) continue;
    std::sort(folders.begin(), folders.end());
    reads.push_back({bus, std::move(folders)});
  }
  return reads;
}

bool ProToolsRouteDiscovery::isWindowPresent(const AXUIElement& application) {
  return automator_.query().window(application, kIOSetupTitle).has_value();
}

// An application that cannot be reached counts as "not open". That does not let a caller through
// unchecked, because editWindow waits for the application and then tests for the window again.
bool ProToolsRouteDiscovery::ioSetupIsOpen() {
  const std::optional<AXUIElement> application = automator_.ax().application();
  return application && isWindowPresent(*application);
}

// Waits for a responsive application, refuses while I/O Setup is open, and only then adjusts and
// looks up the window. An empty result has already been logged in the two later cases, but not
// when the application did not respond.
std::optional<AXUIElement> ProToolsRouteDiscovery::editWindow(bool withIOView) {
  const std::optional<AXUIElement> application =
      windowOps_.waitUntilResponsive(kRouteDiscoveryResponsiveTimeoutMs, kRouteDiscoveryResponsivePollMs);
  if (!application) return std::nullopt;
  if (isWindowPresent(*application)) {
    Log::automation().error("route discovery: I/O Setup is still open — not driving the Edit window behind a modal");
    return std::nullopt;
  }
  // Done before the lookup, so the window is fetched with its view already set. setShown passes
  // false because it reads no routing pop-ups.
  if (withIOView) windowOps_.setIOView();
  std::optional<AXUIElement> window = automator_.query().window(*application, kEditWindowPrefix);
  if (!window) Log::automation().error("route discovery: Edit window not found");
  return window;
}

// Role and title come from one reading per element. A stop request can cut the walk short, in
// which case the strips found so far are what the caller gets.
std::vector<AXUIElement> ProToolsRouteDiscovery::trackStrips(const AXUIElement& editWindow, std::stop_token stop) const {
  return editWindow.descendants(
      kEditWindowDepth, true,
      [](const AXUIElement& element) {
        const AXUIElement::RoleAndTitle pair = element.roleAndTitle();
        return pair.role == kGroup && pair.title && TrackStripTitle::isStripTitle(*pair.title);
      },
      stop);
}

// Cancellation and an Edit window that cannot be used both give an empty list, just as a session
// without readable outputs does. The readings below say which of these happened; this method does
// not.
std::vector<RouteOutput> ProToolsRouteDiscovery::discoverRoutes(std::stop_token stop) {
  std::optional<WorkstationGate::Ticket> workstation;
  try {
    workstation = takeWorkstation(stop);
  } catch (const platform::CancellationError&) {
    return {};
  }
  std::vector<RouteOutput> routes;
  if (const std::optional<AXUIElement> window = editWindow()) {
    std::set<std::string, std::less<>> seen;
    for (const AXUIElement& strip : trackStrips(*window, stop)) {
      const std::optional<AXUIElement> popUp = automator_.ax().outputPopUp(strip);
      if (!popUp) continue;
      std::optional<std::string> text = popUp->stringValue();
      // Inserting into the set copies the text, so it can still be moved into the route on the
      // next line. Routes keep first-seen order: "A 1-2", "Bus 3", "A 1-2" gives two entries.
      if (!text || text->empty() || !seen.insert(*text).second) continue;
      routes.push_back(RouteOutput{.name = std::move(*text)});
    }
  }
  handFocusBack();
  return routes;
}

RouteDiscoveryReading<FolderInputs> ProToolsRouteDiscovery::routingFolderInputsReading(std::stop_token stop) {
  RouteDiscoveryReading<FolderInputs> reading;
  // Taken before the wait for the gate and used only in the closing log line; it does not
  // influence the reading.
  const bool frontmost = automator_.identity().isProToolsFrontmost();
  // The gate first: a catalogue read of another request holds it while its I/O Setup window is
  // open, so only a window still open once the gate is ours is one the user must close.
  std::optional<WorkstationGate::Ticket> workstation;
  try {
    workstation = takeWorkstation(stop);
  } catch (const platform::CancellationError&) {
    reading.missing = {std::string(kFolderInputsUnreadText)};
    return reading;
  }
  // Focus is not handed back on this exit: the open window is the user's to close, and nothing has
  // been driven yet.
  if (ioSetupIsOpen()) {
    Log::automation().error("routingFolderInputs: I/O Setup is open — refusing to walk the Edit window behind a modal");
    reading.missing = {std::string(kFolderInputsBlockedText)};
    return reading;
  }
  const std::optional<AXUIElement> window = editWindow();
  if (!window) {
    reading.missing = {std::string(kFolderInputsUnreadText)};
    handFocusBack();
    return reading;
  }
  const std::vector<AXUIElement> folders = window->descendants(
      kEditWindowDepth, true,
      [](const AXUIElement& element) {
        const AXUIElement::RoleAndTitle pair = element.roleAndTitle();
        return pair.role == kGroup && pair.title && pair.title->ends_with(kRoutingFolderSuffix);
      },
      stop);
  std::size_t untitled = 0;
  std::vector<std::string> noInput;
  for (const AXUIElement& group : folders) {
    // The title is read again after the walk, so a group that matched a moment ago may no longer
    // have one. It is then counted as untitled instead of being stored under a wrong name.
    const std::optional<std::string> title = group.title();
    const std::optional<std::string> folder = title ? trackName(*title) : std::nullopt;
    if (!folder) {
      ++untitled;
      continue;
    }
    const std::vector<AXUIElement> popUps = automator_.ax().routingPopUps(group);
    // With two or more pop-ups the first is the input. A single pop-up is taken to be the output,
    // as trackIOReading does, so it must not be mistaken for an input bus here.
    const std::optional<std::string> raw = popUps.size() >= 2 ? popUps.front().stringValue() : std::nullopt;
    const std::optional<std::string> text = plausiblePopUpText(raw);
    if (!text) {
      // Only a text that was read but rejected is worth an error line; an absent or empty one just
      // puts the folder on the no-input list.
      if (raw && !raw->empty()) {
        Log::automation().error(
            "routingFolderInputs: '{}' read '{}' — not a plausible bus name, dropped (the folder name is used instead)",
            *folder, *raw);
      }
      noInput.push_back(*folder);
      continue;
    }
    // emplace does not overwrite, so when two groups share a folder name the first reading stays.
    // A repeat with the same bus passes silently.
    const auto [entry, inserted] = reading.value.emplace(*folder, *text);
    if (!inserted && entry->second != *text) {
      Log::automation().error("routingFolderInputs: folder '{}' read twice ('{}' then '{}') — keeping the first", *folder,
                              entry->second, *text);
    }
  }
  // Erasing inside this loop is sound because ambiguousReads returns its own copies of the names
  // and holds nothing inside the map. All folders of such a bus are dropped, including the one
  // that may have been right, since the reading cannot tell which that is.
  for (const AmbiguousRead& read : ambiguousReads(reading.value)) {
    Log::automation().error(
        "routingFolderInputs: '{}' was read as the input of {} different folders [{}] — that is a misread control, "
        "not a bus; dropped",
        read.bus, read.folders.size(), joined(read.folders, " | "));
    for (const std::string& folder : read.folders) {
      reading.value.erase(folder);
      noInput.push_back(folder);
    }
  }
  std::vector<std::string> entries;
  for (const auto& [folder, bus] : reading.value) entries.push_back(folder + "\u2192" + bus);
  // The first number counts groups found, the later one the entries that survived, so they differ
  // by the untitled, unread, repeated and dropped folders.
  Log::automation().notice(
      "routingFolderInputs [{}]: {} folder group(s) in the Edit window ({} untitled), {} with an input bus [{}]; no input "
      "popup read for [{}]",
      frontmostNote(frontmost, "background"), folders.size(), untitled, reading.value.size(), joined(entries, " | "),
      joined(noInput, " | "));
  handFocusBack();
  return reading;
}

RouteDiscoveryReading<TrackIOByName> ProToolsRouteDiscovery::trackIOReading(std::stop_token stop) {
  RouteDiscoveryReading<TrackIOByName> reading;
  const bool frontmost = automator_.identity().isProToolsFrontmost();
  // Started before the gate is requested, so the logged duration includes the time spent waiting
  // for another request to finish.
  const platform::Clock::TimePoint started = automator_.sleeper().now();
  // The gate first, as routingFolderInputsReading explains.
  std::optional<WorkstationGate::Ticket> workstation;
  try {
    workstation = takeWorkstation(stop);
  } catch (const platform::CancellationError&) {
    reading.missing = {std::string(kTrackIOUnreadText)};
    return reading;
  }
  if (ioSetupIsOpen()) {
    Log::automation().error("trackIO: I/O Setup is open — refusing to walk the Edit window behind a modal");
    reading.missing = {std::string(kTrackIOBlockedText)};
    return reading;
  }
  const std::optional<AXUIElement> window = editWindow();
  if (!window) {
    reading.missing = {std::string(kTrackIOUnreadText)};
    handFocusBack();
    return reading;
  }
  const std::vector<AXUIElement> strips = trackStrips(*window, stop);
  std::size_t untitled = 0;
  std::vector<std::string> noOutput;
  for (const AXUIElement& strip : strips) {
    const std::optional<std::string> title = strip.title();
    const std::optional<std::string> track = title ? trackName(*title) : std::nullopt;
    if (!track) {
      ++untitled;
      continue;
    }
    const std::vector<AXUIElement> popUps = automator_.ax().routingPopUps(strip);
    TrackIO io;
    // Two or more pop-ups are read as input first, output second: "In 1", "A 1-2" gives input "In
    // 1" and output "A 1-2". A lone pop-up is the output and the input stays empty.
    if (!popUps.empty()) io.output = plausiblePopUpText((popUps.size() >= 2 ? popUps[1] : popUps[0]).stringValue());
    if (popUps.size() >= 2) io.input = plausiblePopUpText(popUps[0].stringValue());
    if (!io.output) noOutput.push_back(*track);
    // A track with neither text gets no entry, though it is already on the no-output list for the
    // log. A track with only an input appears in both.
    if (!io.output && !io.input) continue;
    const auto [entry, inserted] = reading.value.emplace(*track, io);
    if (!inserted && !(entry->second == io)) {
      Log::automation().error("trackIO: '{}' read twice — keeping the first", *track);
    }
  }
  // Takes a pointer to a member of TrackIO, so the same counter serves the outputs and the inputs
  // in the log line below.
  const auto count = [&reading](auto field) {
    return std::count_if(reading.value.begin(), reading.value.end(),
                         [field](const auto& entry) { return (entry.second.*field).has_value(); });
  };
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::duration<double>>(automator_.sleeper().now() - started).count();
  Log::automation().notice(
      "trackIO [{}]: {} track group(s) in the Edit window ({} untitled), {} with an output, {} with an input, in {} "
      "seconds; no output read for [{}]",
      frontmostNote(frontmost, "background"), strips.size(), untitled, count(&TrackIO::output), count(&TrackIO::input),
      elapsed, joined(noOutput, " | "));
  handFocusBack();
  return reading;
}

// --- The Tracks list ---------------------------------------------------------------------------

namespace {

// One row of the Tracks list: the track's name and its show/hide toggle.
struct TrackListRow {
  std::string name;
  std::optional<AXUIElement> toggle;
};

// Rows missing a name or a toggle are left out, so callers may dereference `toggle` without
// testing it. The price is that such a track later looks as if it were not in the list.
std::vector<TrackListRow> trackListRows(const AXUIElement& list) {
  std::vector<TrackListRow> rows;
  for (const AXUIElement& row : list.children()) {
    if (row.role() != "AXRow") continue;
    TrackListRow entry;
    for (const AXUIElement& cell : row.children()) {
      const AXUIElement::RoleAndTitle pair = cell.roleAndTitle();
      // The first non-empty static text names the row; later texts are ignored, while an empty one
      // lets the next cell try.
      if (pair.role == "AXStaticText" && entry.name.empty()) entry.name = cell.stringValue().value_or("");
      if (pair.role == "AXCheckBox" && pair.title == ProToolsRouteDiscovery::kShowHideTitle) entry.toggle = cell;
    }
    if (!entry.name.empty() && entry.toggle) rows.push_back(std::move(entry));
  }
  return rows;
}

// Keeps "unreadable" apart from "hidden": no value gives nothing, 0 gives false, and any other
// number gives true.
std::optional<bool> isShown(const AXUIElement& toggle) {
  const std::optional<double> value = toggle.doubleValue();
  if (!value) return std::nullopt;
  return *value != 0;
}

}  // namespace

// Puts each requested track in exactly one place: `asAsked`, `notListed`, or the local `refused`
// list. Refused tracks reach the caller only by their absence from the other two, and are named in
// the log. `listRead` stays false on the exits taken before the list was read, so empty lists then
// say nothing about the tracks.
TrackVisibility::Change ProToolsRouteDiscovery::setShown(const std::vector<std::string>& tracks, bool shown,
                                                         std::stop_token stop) {
  Change change;
  if (tracks.empty()) {
    // With no tracks there is nothing to fail at, so this reports success without taking the gate
    // or looking at the window.
    change.listRead = true;
    return change;
  }
  const char* verb = shown ? "show" : "hide";
  std::optional<WorkstationGate::Ticket> workstation;
  try {
    workstation = takeWorkstation(stop);
  } catch (const platform::CancellationError&) {
    return change;
  }
  if (ioSetupIsOpen()) {
    Log::automation().error("track list: I/O Setup is open — not pressing the Edit window behind a modal to {} [{}]",
                            verb, joined(tracks, " | "));
    return change;
  }
  const std::optional<AXUIElement> window = editWindow(false);
  const std::optional<AXUIElement> list =
      window ? window->firstDescendant(
                   kEditWindowDepth,
                   [](const AXUIElement& element) {
                     return element.role() == "AXTable" && element.descriptionText() == kTrackListDescription;
                   },
                   stop)
             : std::nullopt;
  if (!list) {
    Log::automation().error("track list: the Edit window's Tracks list cannot be found, so [{}] could not be {}",
                            joined(tracks, " | "), shown ? "shown" : "hidden");
    handFocusBack();
    return change;
  }
  const std::vector<TrackListRow> rows = trackListRows(*list);
  if (rows.empty()) {
    // A session has tracks: a list without rows is one that could not be read.
    Log::automation().error("track list: no row of the Tracks list could be read, so [{}] could not be {}",
                            joined(tracks, " | "), shown ? "shown" : "hidden");
    handFocusBack();
    return change;
  }
  change.listRead = true;
  std::vector<std::string> pressed;
  std::vector<std::string> refused;
  for (const std::string& track : tracks) {
    // Rows are collected once, but their toggles are live elements whose state is read again
    // below. If two rows carry the same name, the first is used.
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const TrackListRow& r) { return r.name == track; });
    if (row == rows.end()) {
      change.notListed.push_back(track);
      continue;
    }
    const std::optional<bool> now = isShown(*row->toggle);
    // An empty optional equals neither true nor false, so an unreadable toggle does not pass as
    // already done. Skipping the toggles that already stand as asked matters because a press on
    // them would reverse their state.
    if (now == shown) {
      change.asAsked.push_back(track);
      continue;
    }
    // A toggle that does not say where it stands is never pressed blind.
    if (!now || stop.stop_requested()) {
      // After a stop request the loop still runs on: tracks already standing as asked are recorded
      // as such, and the others land here without being pressed.
      refused.push_back(track);
      continue;
    }
    (void)row->toggle->press();
    // The state decides, not the result of the press. One reading is made at once, then up to ten
    // more with a pause before each; after a stop the pauses vanish but the readings go on, so a
    // press already made is still judged.
    bool done = isShown(*row->toggle) == shown;
    for (int check = 0; !done && check < kTrackListChecks; ++check) {
      pause(kTrackListCheckMs, stop);
      done = isShown(*row->toggle) == shown;
    }
    (done ? change.asAsked : refused).push_back(track);
    // Holds only the toggles this call changed, so the log line can name fewer tracks than
    // `asAsked` returns.
    if (done) pressed.push_back(track);
  }
  Log::automation().notice("track list: {} [{}]{}{}", shown ? "shown" : "hidden", joined(pressed, " | "),
                           refused.empty() ? std::string() : fmt::format("; couldn't {} [{}]", verb, joined(refused, " | ")),
                           change.notListed.empty() ? std::string()
                                                    : fmt::format("; not in the list [{}]", joined(change.notListed, " | ")));
  handFocusBack();
  return change;
}

}  // namespace orvin2
