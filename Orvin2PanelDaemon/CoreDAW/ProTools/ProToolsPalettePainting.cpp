/*
 * Turns requested colours into clicks in the Color Palette window and returns the names whose
 * read-back colour does not match. A paint request maps each colour to a cell, groups the names by
 * cell and runs select, click and read-back cell by cell. Clearing colours follows the same path
 * with a single press and no grouping. Selection, pause and click run inside one hold of the
 * workstation gate, because the click acts on whatever is selected at that moment; the track list
 * is read after the gate is released. The object keeps no results between calls: what a painting
 * achieved is known only from that read-back.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsPalettePainting.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <optional>
#include <utility>

#include "Orvin2PanelDaemon/CoreAutomation/PaletteApplyTarget.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2Shared/ProTools/ProToolsColorMap.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Defaults/Defaults.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLTimelineLocationType.h"
#include "VardaProToolsKit/Messaging/Track/Enums/PTSLSelectionMode.h"

namespace orvin2 {

namespace pt = varda::protools;

namespace {

std::string paintingJoined(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) {
    if (!joined.empty()) joined += " | ";
    joined += name;
  }
  return joined;
}

// Runs one window operation as a gesture sequence of its own, under the workstation gate when the
// job has one. False, with nothing clicked, when the job stopped while waiting for the gate.
template <class Gesture>
bool paintingGesture(WorkstationGate* gate, std::stop_token stop, Gesture gesture) {
  // Declared outside the if so that the ticket lives until the function returns: the gate stays
  // held for the whole gesture and is released after it. With a null gate the ticket stays empty
  // and the gesture runs at once.
  std::optional<WorkstationGate::Ticket> ticket;
  if (gate) {
    try {
      ticket = gate->acquire(stop);
    } catch (const platform::CancellationError&) {
      return false;
    }
  }
  return gesture();
}

}  // namespace

ProToolsPalettePainting::ProToolsPalettePainting(const ProToolsJobContext& context) : context_(context) {}

std::vector<ProToolsPalettePainting::CellGroup> ProToolsPalettePainting::groupNamesByPaletteCell(
    const std::vector<NamedCell>& items) {
  std::vector<CellGroup> groups;
  for (const NamedCell& item : items) {
    // The whole cell is compared, colour included, so two entries with the same row and column but
    // different colours form two groups and get a click each.
    auto group = std::find_if(groups.begin(), groups.end(), [&](const CellGroup& g) { return g.cell == item.cell; });
    if (group == groups.end()) {
      groups.push_back(CellGroup{item.cell, {item.name}});
    } else {
      group->names.push_back(item.name);
    }
  }
  // Stable, so groups that share a row and column keep the order in which they were first seen.
  // For example, A at (1,2), B at (0,5) and C at (1,2) give B's group first, then one group with A
  // and C.
  std::stable_sort(groups.begin(), groups.end(), [](const CellGroup& a, const CellGroup& b) {
    return std::pair(a.cell.row, a.cell.column) < std::pair(b.cell.row, b.cell.column);
  });
  return groups;
}

PaletteCell ProToolsPalettePainting::cellFor(std::uint32_t argb, const ProToolsPalette::Palette& modelCells) {
  // The returned cell carries its own colour, and confirms() later compares against that one. A
  // request far from every palette colour can therefore still be confirmed.
  if (auto cell = ProToolsPalette::nearestCell(argb, modelCells)) return *cell;
  return ProToolsColorMap::nearestCell(ProToolsPalette::proToolsARGB(argb, modelCells));
}

bool ProToolsPalettePainting::confirms(std::uint32_t colour, const PaletteCell& cell) {
  // The limit applies to a squared distance and is inclusive: one channel off by 70 gives 4900 and
  // passes, off by 71 gives 5041 and fails.
  return ProToolsColorMap::squaredRgbDistance(colour, cell.argb) <= kConfirmDistance;
}

bool ProToolsPalettePainting::readsAsCleared(std::uint32_t colour, const ProToolsPalette::Palette& modelCells) {
  const std::int64_t toNone = ProToolsColorMap::squaredRgbDistance(colour, ProToolsPalette::kNoneGreyArgb);
  if (toNone > kConfirmDistance) return false;
  return std::all_of(modelCells.begin(), modelCells.end(), [&](std::uint32_t cell) {
    // Strictly nearer: a colour exactly as far from a palette cell as from the grey does not count
    // as cleared, since it could just as well be that cell's colour.
    return toNone < ProToolsColorMap::squaredRgbDistance(colour, cell);
  });
}

std::map<std::string, std::uint32_t> ProToolsPalettePainting::coloursByName(const std::vector<pt::Track>& tracks) {
  std::map<std::string, std::uint32_t> colours;
  for (const pt::Track& track : tracks) colours.emplace(track.name, track.color);
  return colours;
}

void ProToolsPalettePainting::selectOnly(const std::vector<std::string>& names, std::stop_token stop) const {
  try {
    context_.ptsl->selectTracksByName(names, pt::PTSLSelectionMode::replace, stop);
  } catch (const std::exception& failure) {
    Log::automation().info("paintViaPalette: selecting [{}] failed — {}", paintingJoined(names), failure.what());
  }
}

void ProToolsPalettePainting::pause(int milliseconds, std::stop_token stop) const {
  try {
    context_.automator.sleeper().sleepFor(std::chrono::milliseconds(milliseconds), stop);
  } catch (const platform::CancellationError&) {
  }
}

std::vector<pt::Track> ProToolsPalettePainting::trackListOrEmpty(std::stop_token stop) const {
  try {
    return context_.ptsl->getTrackList(stop);
  } catch (const std::exception&) {
    return {};
  }
}

std::vector<std::string> ProToolsPalettePainting::paintViaPalette(const std::vector<PaintItem>& items,
                                                                  std::stop_token stop) const {
  if (items.empty()) return {};
  // Read once per request, so every item is matched against the same set of cells.
  const ProToolsPalette::Palette modelCells = ProToolsPalette::cells(context_.defaults);
  std::vector<NamedCell> cells;
  cells.reserve(items.size());
  for (const PaintItem& item : items) cells.push_back(NamedCell{item.name, cellFor(item.argb, modelCells)});
  const std::vector<CellGroup> groups = groupNamesByPaletteCell(cells);

  // Waited for once, before the first cell; the clicks that follow are spaced by the short pauses
  // alone.
  context_.windowOps.awaitQuiescence(kQuiescenceMs, stop);
  std::vector<std::string> unconfirmed;
  for (const CellGroup& group : groups) {
    const std::set<std::string> confirmed = paintViaPalette(group.names, group.cell, stop);
    // Walks the group's names, not the confirmed set, so the result keeps input order within a
    // cell, and a name given twice and not confirmed is listed twice.
    for (const std::string& name : group.names) {
      if (!confirmed.contains(name)) unconfirmed.push_back(name);
    }
  }
  Log::automation().notice("paintViaPalette: {} track(s) in {} cell click(s), {} unverified", items.size(),
                           groups.size(), unconfirmed.size());
  return unconfirmed;
}

std::set<std::string> ProToolsPalettePainting::paintViaPalette(const std::vector<std::string>& names,
                                                               const PaletteCell& cell, std::stop_token stop) const {
  std::set<std::string> confirmed;
  std::vector<std::string> attempt = names;
  // Each round works only on what the previous one left over. With five names of which the first
  // click confirms three, the second round selects just the other two; names still unconfirmed
  // after that are simply absent from the result.
  for (int attemptNumber = 1; attemptNumber <= kCellAttempts && !attempt.empty(); ++attemptNumber) {
    // The click colours "the selection": nothing else may select between the two.
    paintingGesture(context_.workstationGate, stop, [&] {
      selectOnly(attempt, stop);
      pause(kClickPauseMs, stop);
      return context_.windowOps.colorSelection(cell.row, cell.column, PaletteApplyTarget::tracks, stop);
    });
    pause(kClickPauseMs, stop);

    // The gesture's own result is not consulted; this fresh read decides. A track that already
    // shows a colour close enough to the cell's counts as confirmed even when the click did not
    // happen.
    const auto colours = coloursByName(trackListOrEmpty(stop));
    std::vector<std::string> unconfirmed;
    for (const std::string& name : attempt) {
      const auto colour = colours.find(name);
      // A name absent from the track list, as when the list could not be read, stays unconfirmed
      // and goes into the next round.
      if (colour != colours.end() && confirms(colour->second, cell)) {
        confirmed.insert(name);
      } else {
        unconfirmed.push_back(name);
      }
    }
    if (unconfirmed.empty()) break;
    Log::automation().notice("paintViaPalette: cell {}_{} — {} of {} unconfirmed after attempt {} [{}]", cell.row,
                             cell.column, unconfirmed.size(), attempt.size(), attemptNumber,
                             paintingJoined(unconfirmed));
    attempt = std::move(unconfirmed);
  }
  return confirmed;
}

std::vector<std::string> ProToolsPalettePainting::paintNoneViaPalette(const std::vector<std::string>& names,
                                                                      std::stop_token stop) const {
  if (names.empty()) return {};
  context_.windowOps.awaitQuiescence(kQuiescenceMs, stop);
  // False covers both a stop while waiting for the gate and a "None" control that could not be
  // pressed; the two are handled alike below.
  const bool pressed = paintingGesture(context_.workstationGate, stop, [&] {
    try {
      // Moves the session's timeline selection to sample zero, and this function does not put the
      // earlier one back. A failure is only logged, and the press still goes ahead.
      context_.ptsl->setTimelineSelection("0", "0", "0", pt::PTSLTimelineLocationType::samples, stop);
    } catch (const std::exception& failure) {
      Log::automation().info("paintNoneViaPalette: collapsing the timeline selection failed — {}", failure.what());
    }
    selectOnly(names, stop);
    pause(kClickPauseMs, stop);
    return context_.windowOps.colorSelectionNone(PaletteApplyTarget::tracks, stop);
  });
  if (!pressed) {
    Log::automation().error(
        "paintNoneViaPalette: no safe 'None' press in the Color Palette window — {} track(s) keep the colour Pro "
        "Tools gave them",
        names.size());
    return names;
  }
  pause(kClickPauseMs, stop);

  // Needed only to judge the read-back, so it is fetched after the press has succeeded.
  const ProToolsPalette::Palette modelCells = ProToolsPalette::cells(context_.defaults);
  const auto colours = coloursByName(trackListOrEmpty(stop));
  std::vector<std::string> unconfirmed;
  for (const std::string& name : names) {
    const auto colour = colours.find(name);
    if (colour == colours.end() || !readsAsCleared(colour->second, modelCells)) unconfirmed.push_back(name);
  }
  Log::automation().notice("paintNoneViaPalette: {} track(s) in one click, {} unverified", names.size(),
                           unconfirmed.size());
  return unconfirmed;
}

}  // namespace orvin2
