/*
 * Publishes the menu bar as accessibility elements and carries out presses on its items. One
 * static table of English titles drives both: build walks it and gives each element a handler
 * holding the item's English path, and press joins that path into a string such as "Track >
 * Delete" and compares it with the constants below. Displayed titles may differ from the table
 * through language or spelling switches, but paths and element ids don't. An item's enabled and
 * ticked state is worked out from the model both when the tree is built and when the item is
 * pressed.
 */
#include "StandIns/ProTools/UI/MenuBar.h"

#include <algorithm>
#include <memory>

#include "StandIns/ProTools/UI/ColorPaletteWindow.h"
#include "StandIns/ProTools/UI/DialogWindow.h"
#include "StandIns/ProTools/UI/DuplicateTracksDialog.h"
#include "StandIns/ProTools/UI/EditWindow.h"
#include "StandIns/ProTools/UI/IOSetupWindow.h"
#include "StandIns/ProTools/UI/ScrollToTrackDialog.h"
#include "StandIns/ProTools/UI/BounceMixDialog.h"
#include "StandIns/ProTools/UI/StripSilenceWindow.h"
#include "StandIns/ProTools/UI/TimelineOperationsDialog.h"
#include "StandIns/ProTools/UI/TrackCommands.h"
#include "StandIns/ProTools/UI/TrackWidthConfirmation.h"
#include "StandIns/ProTools/UI/UiModel.h"

namespace standin::ui {
namespace {

using platform::ax::AxError;
using platform::ax::Value;

// These paths must equal the joined titles of the menu table byte for byte, including whether a
// title ends in the ellipsis character or in three dots. A path that differs matches no branch,
// and the item then does nothing.
constexpr std::string_view kTrackNumber = "View > Track Number";
constexpr std::string_view kIOView = "View > Edit Window Views > I/O";
constexpr std::string_view kScrollToTrack = "Track > Scroll to Track\u2026";
constexpr std::string_view kDelete = "Track > Delete";
constexpr std::string_view kSelectAll = "Edit > Select All";
constexpr std::string_view kColorPalette = "Window > Color Palette";
constexpr std::string_view kEditWindow = "Window > Edit";
constexpr std::string_view kIOSetup = "Setup > I/O\u2026";
constexpr std::string_view kStripSilence = "Edit > Strip Silence";
constexpr std::string_view kSave = "File > Save";
constexpr std::string_view kBounceMix = "File > Bounce Mix\u2026";
constexpr std::string_view kDuplicate = "Track > Duplicate\u2026";
constexpr std::string_view kWidthMono = "Track > Change Track Width > Mono";
constexpr std::string_view kWidthStereo = "Track > Change Track Width > Stereo";
constexpr std::string_view kChangeMeter = "Event > Time Operations > Change Meter...";
constexpr std::string_view kConstantTempo = "Event > Tempo Operations > Constant...";

// A title's other spelling: "…" for "..." and the reverse.
std::string otherSpelling(const std::string& title) {
  // "New…" becomes "New..." and "Linear..." becomes "Linear…"; a title with neither ending comes
  // back unchanged. The sizes count bytes, so the one-character ellipsis is cut by its full
  // encoded length.
  constexpr std::string_view kEllipsis = "\u2026";
  if (title.ends_with(kEllipsis)) return title.substr(0, title.size() - kEllipsis.size()) + "...";
  if (title.ends_with("...")) return title.substr(0, title.size() - 3) + std::string(kEllipsis);
  return title;
}

// The confirmation Track > Delete asks for when a selected track still holds clips.
constexpr std::string_view kDeleteTitle = "Delete Track";
constexpr std::string_view kDeleteText = "The selected tracks contain clips. Delete them anyway?";

struct ItemState {
  bool enabled = true;
  bool ticked = false;
};

// Paths without a branch here count as enabled and unticked, even with no session open; perform
// then has to deal with a missing session itself, as it does for Select All.
ItemState stateOf(UiModel& model, const std::string& path) {
  ItemState state;
  const auto* session = model.session();
  if (path == kTrackNumber) {
    state.enabled = session != nullptr;
    state.ticked = session && session->view.trackNumber;
  } else if (path == kIOView) {
    state.enabled = session != nullptr;
    state.ticked = session && session->view.io;
  } else if (path == kDelete || path == kDuplicate) {
    state.enabled = session && TrackCommands::anySelected(*session);
  } else if (path == kSave || path == kChangeMeter || path == kConstantTempo) {
    state.enabled = session != nullptr;
  } else if (path == kColorPalette) {
    state.ticked = model.first<ColorPaletteWindow>() != nullptr;
  } else if (path == kStripSilence) {
    state.ticked = model.first<StripSilenceWindow>() != nullptr;
  }
  // The switch is applied last so that it overrides the session's state. It can only disable an
  // item, not enable one.
  if (model.switches().menuItem(path) == MenuItemMode::disabled) state.enabled = false;
  return state;
}

// Fetches the session again rather than taking it as an argument, because the dialog's button
// calls this later, when the session may have been closed.
void deleteSelected(UiModel& model) {
  auto* session = model.session();
  if (!session) return;
  TrackCommands::deleteSelected(*session);
  model.sessionChanged();
}

// When a confirmation is needed, success means only that the dialog was opened. The tracks go when
// its "Delete" button is chosen; any other button leaves them alone.
AxError trackDelete(UiModel& model) {
  auto* session = model.session();
  if (!session || !TrackCommands::anySelected(*session)) return AxError::cannotComplete;
  if (model.switches().deleteConfirmation && TrackCommands::selectedHoldClips(*session)) {
    DialogWindow::Spec spec;
    spec.title = std::string(kDeleteTitle);
    spec.text = std::string(kDeleteText);
    spec.buttons = {"Cancel", "Delete"};
    spec.defaultButton = "Delete";
    spec.cancelButton = "Cancel";
    model.open(std::make_unique<DialogWindow>(std::move(spec), [](UiModel& m, const std::string& button) {
      if (button == "Delete") deleteSelected(m);
    }));
    return AxError::success;
  }
  deleteSelected(model);
  return AxError::success;
}

// The press is answered at once, and the palette opens or closes when the delay has passed.
AxError toggleColorPalette(UiModel& model) {
  if (auto* palette = model.first<ColorPaletteWindow>()) {
    // The delayed call keeps the instance number, not the pointer, since the palette could be gone
    // by the time it runs.
    const int instance = palette->instance();
    model.after(UiModel::milliseconds(model.switches().colorPaletteCloseDelayMs),
                [instance](UiModel& m) { m.close(instance, "Window > Color Palette"); });
    return AxError::success;
  }
  model.after(UiModel::milliseconds(model.switches().colorPaletteOpenDelayMs), [](UiModel& m) {
    // Looks again after the delay: two presses in quick succession both find no palette and both
    // schedule an opening, and this test keeps the second from adding another palette.
    if (!m.first<ColorPaletteWindow>()) m.open(std::make_unique<ColorPaletteWindow>());
  });
  return AxError::success;
}

// Acts on an item already found enabled and not held back by a switch. Items that need a session
// still check for it and answer cannotComplete without one.
AxError perform(UiModel& model, const std::string& path) {
  auto* session = model.session();
  if (path == kTrackNumber || path == kIOView) {
    if (!session) return AxError::cannotComplete;
    // A reference into the session's own view settings, so the flip below changes the document
    // itself; a copy would lose it.
    auto& flag = path == kTrackNumber ? session->view.trackNumber : session->view.io;
    flag = !flag;
    model.sessionChanged();
    return AxError::success;
  }
  if (path == kScrollToTrack) {
    model.after(UiModel::milliseconds(model.switches().scrollToTrackOpenDelayMs),
                [](UiModel& m) { m.open(std::make_unique<ScrollToTrackDialog>()); });
    return AxError::success;
  }
  if (path == kDelete) return trackDelete(model);
  if (path == kSave) {
    if (!session) return AxError::cannotComplete;
    model.saveSession();
    return AxError::success;
  }
  if (path == kSelectAll) {
    if (!session) return AxError::cannotComplete;
    TrackCommands::selectAll(*session);
    model.sessionChanged();
    return AxError::success;
  }
  if (path == kColorPalette) return toggleColorPalette(model);
  if (path == kIOSetup) return IOSetupWindow::menuPressed(model);
  if (path == kStripSilence) return StripSilenceWindow::menuPressed(model);
  if (path == kBounceMix) return BounceMixDialog::menuPressed(model);
  if (path == kDuplicate) return DuplicateTracksDialog::menuPressed(model);
  if (path == kWidthMono || path == kWidthStereo) {
    return TrackWidthConfirmation::menuPressed(model, path == kWidthMono ? "TF_Mono" : "TF_Stereo");
  }
  if (path == kChangeMeter) return TimelineOperationsDialog::menuPressed(model, TimelineOperationsDialog::Kind::changeMeter);
  if (path == kConstantTempo) {
    return TimelineOperationsDialog::menuPressed(model, TimelineOperationsDialog::Kind::constantTempo);
  }
  if (path == kEditWindow) {
    // With no Edit window there is nothing to raise, and the press still succeeds.
    if (auto* edit = model.first<EditWindow>()) model.raise(edit->instance());
    return AxError::success;
  }
  // Items with no behaviour end here, such as "Edit > Undo", as do items that merely hold a
  // submenu, such as "View > Edit Window Views".
  return AxError::success;
}

// Adds one level of a menu and calls itself for submenus. The path vector is shared by the whole
// walk: each item pushes its title and pops it again, so it must leave the loop body exactly as it
// entered. An early continue that skipped the pop would corrupt the paths of all later items.
void buildItems(ElementTree::Builder& builder, const std::string& menuId, const std::vector<MenuBar::Item>& items,
                std::vector<std::string>& path, UiModel& model) {
  for (const auto& item : items) {
    path.push_back(item.title);
    const std::string joined = MenuBar::joined(path);
    // A missing item takes its whole submenu with it, since the recursion happens inside this
    // branch.
    if (model.switches().menuItem(joined) != MenuItemMode::missing) {
      const ItemState state = stateOf(model, joined);
      UiElement element;
      element.role = "AXMenuItem";
      // Only the visible title changes. The joined path keeps the table's spelling, so state,
      // switches and presses still find the item.
      element.title = model.switches().menuItem(joined) == MenuItemMode::otherSpelling ? otherSpelling(item.title)
                                                                                      : item.title;
      element.with("AXEnabled", Value::fromBool(state.enabled));
      element.with("AXMenuItemMarkChar",
                   state.ticked ? std::optional(Value::fromString(std::string(MenuBar::kCheckMark))) : std::nullopt);
      // The handler needs its own copy, because the shared path goes on changing as the walk
      // continues.
      const std::vector<std::string> itemPath = path;
      element.action("AXPress", [itemPath](UiModel& m) { return MenuBar::press(m, itemPath); });
      const auto itemId = builder.add(menuId, "menubar/" + joined, std::move(element));
      if (!item.submenu.empty()) {
        UiElement submenu;
        submenu.role = "AXMenu";
        const auto submenuId = builder.add(itemId, "menubar/" + joined + "/menu", std::move(submenu));
        buildItems(builder, submenuId, item.submenu, path, model);
      }
    }
    path.pop_back();
  }
}

}  // namespace

const std::vector<MenuBar::Item>& MenuBar::menus() {
  // Built once, on first use. The French titles are matched to these menus by position, so adding,
  // removing or moving a top-level menu here needs the same change in that list.
  static const std::vector<Item> kMenus{
      {"Apple", {{"About This Mac", {}}}},
      {"Pro Tools", {{"About Pro Tools", {}}, {"Preferences\u2026", {}}, {"Hide Pro Tools", {}}}},
      {"File", {{"New Session\u2026", {}}, {"Open Session\u2026", {}}, {"Close Session", {}}, {"Save", {}}, {"Bounce Mix\u2026", {}}}},
      {"Edit", {{"Undo", {}}, {"Cut", {}}, {"Copy", {}}, {"Paste", {}}, {"Select All", {}}, {"Strip Silence", {}}}},
      {"View",
       {{"Edit Window Views", {{"Comments", {}}, {"I/O", {}}, {"Inserts A-E", {}}, {"Sends A-E", {}}}},
        {"Track Number", {}}}},
      {"Track",
       {{"New\u2026", {}},
        {"Scroll to Track\u2026", {}},
        {"Duplicate\u2026", {}},
        {"Change Track Width", {{"Mono", {}}, {"Stereo", {}}}},
        {"Delete", {}}}},
      {"Clip", {{"Rename\u2026", {}}}},
      {"Event",
       {{"Event List", {}},
        {"Time Operations",
         {{"Insert Time...", {}}, {"Cut Time...", {}}, {"Move Song Start...", {}}, {"Change Meter...", {}}}},
        {"Tempo Operations", {{"Constant...", {}}, {"Linear...", {}}, {"Parabolic...", {}}}}}},
      {"AudioSuite", {{"Other", {}}}},
      {"Options", {{"Loop Playback", {}}}},
      {"Setup", {{"Playback Engine\u2026", {}}, {"I/O\u2026", {}}}},
      {"Window", {{"Edit", {}}, {"Mix", {}}, {"Color Palette", {}}}},
      {"Help", {{"Pro Tools Help", {}}}},
  };
  return kMenus;
}

// Any language other than "fr" gives the English titles. Only this top level is translated; the
// items inside the menus stay English.
std::vector<std::string> MenuBar::topLevelTitles(const std::string& language) {
  if (language == "fr") {
    return {"Apple",      "Pro Tools", "Fichier", "\u00C9dition",     "Affichage",    "Piste", "Clip",
            "\u00C9v\u00E9nement", "AudioSuite", "Options", "Configuration", "Fen\u00EAtre", "Aide"};
  }
  std::vector<std::string> titles;
  for (const auto& menu : menus()) titles.push_back(menu.title);
  return titles;
}

// The separator goes in only once there is text before it: {"Track", "Delete"} gives "Track >
// Delete", a single title stands alone and an empty path gives an empty string.
std::string MenuBar::joined(const std::vector<std::string>& path) {
  std::string result;
  for (const auto& title : path) {
    if (!result.empty()) result += kPathSeparator;
    result += title;
  }
  return result;
}

std::string MenuBar::build(ElementTree::Builder& builder, const std::string& app, UiModel& model) {
  UiElement bar;
  bar.role = "AXMenuBar";
  bar.frame = Frame{0, 0, 1440, 25};
  const auto barId = builder.add(app, "menubar", std::move(bar));
  const auto titles = topLevelTitles(model.switches().menuLanguage);
  double x = 10;
  std::vector<std::string> path;
  // Negative counts are raised to 0 before the cast, which would otherwise turn them into huge
  // unsigned numbers. With 13 menus in the table, -1 shows none and 99 shows all 13.
  const std::size_t shown =
      std::min(menus().size(), static_cast<std::size_t>(std::max(0, model.switches().menuBarMenus)));
  for (std::size_t i = 0; i < shown; ++i) {
    const auto& menu = menus()[i];
    // An estimate from the title's length in bytes: "Apple" is 12 + 8 * 5 = 52 wide, so the next
    // title starts at x = 62. An accented letter takes two bytes in UTF-8 and counts twice.
    const double width = 12 + 8 * static_cast<double>(titles[i].size());
    UiElement item;
    item.role = "AXMenuBarItem";
    item.title = titles[i];
    item.frame = Frame{x, 0, width, 25};
    item.with("AXEnabled", Value::fromBool(true));
    // Holds the English title even when a French one is shown, because press and the menu switches
    // know only English paths.
    const std::vector<std::string> itemPath{menu.title};
    item.action("AXPress", [itemPath](UiModel& m) { return MenuBar::press(m, itemPath); });
    x += width;
    const auto itemId = builder.add(barId, "menubar/" + menu.title, std::move(item));
    UiElement submenu;
    submenu.role = "AXMenu";
    const auto menuId = builder.add(itemId, "menubar/" + menu.title + "/menu", std::move(submenu));
    path = {menu.title};
    buildItems(builder, menuId, menu.submenu, path, model);
  }
  return barId;
}

AxError MenuBar::press(UiModel& model, const std::vector<std::string>& path) {
  const std::string joinedPath = joined(path);
  // Worked out afresh, since the selection or session may have changed after the element was
  // built.
  const ItemState state = stateOf(model, joinedPath);
  AxError result = AxError::success;
  std::string effect;
  const auto mode = model.switches().menuItem(joinedPath);
  // The order decides which reason is recorded: a disabled item is reported as disabled even if a
  // switch would also refuse it or make it inert.
  if (!state.enabled) {
    result = AxError::cannotComplete;
    effect = "disabled";
  } else if (mode == MenuItemMode::refused) {
    result = AxError::cannotComplete;
    effect = "refused (switch)";
  } else if (mode == MenuItemMode::inert) {
    // The result stays success, so the caller can't tell an inert item from a working one by the
    // answer alone.
    effect = "accepted without effect (switch)";
  } else if (path.size() > 1) {
    result = perform(model, joinedPath);
    effect = result == AxError::success ? "chosen" : "could not be carried out";
  } else {
    // A path of one title is a top-level menu; pressing it is recorded but opens nothing.
    effect = "menu title";
  }
  // Each press leaves one record and one event, whether it was carried out or not.
  model.journal().add(MenuRecord{model.nowMs(), joinedPath, std::string(platform::ax::rawValue(result)), effect});
  model.noteEvent("menuPress", joinedPath);
  return result;
}

}  // namespace standin::ui
