/*
 * Lists preset files as menu entries and applies a chosen one to tracks of the session. entries
 * turns one folder into sorted entries that carry full paths; recall reads such a file, applies
 * the members it understands through applyPreset, journals the outcome, and then brings up the
 * busy window and any notice. Unreadable files and members of the wrong type are passed over
 * rather than thrown, so a recall leaves a journal record in those cases too.
 */
#include "StandIns/ProTools/UI/TrackPresets.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "Platform/Paths/Paths.h"
#include "Platform/Text/LocalizedOrder.h"
#include "StandIns/ProTools/UI/BusyWindow.h"
#include "StandIns/ProTools/UI/DialogWindow.h"
#include "StandIns/ProTools/UI/UiModel.h"

namespace standin::ui {
namespace {

using nlohmann::json;
using Kind = TrackMenuEntry::Kind;

bool isPresetFile(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".ptxp";
}

// The preset's content, or nothing when the file cannot be read as a JSON object.
std::optional<json> readPreset(const std::filesystem::path& file) {
  // The overload with an error code reports a missing file as a value instead of an exception.
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  // The size is checked before anything is loaded. A file of exactly kMaxFileBytes (1,048,576
  // bytes) is still read.
  if (error || size > TrackPresets::kMaxFileBytes) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  // The false turns off parse exceptions; malformed text then comes back as a discarded value,
  // which the next line catches.
  json content = json::parse(text.str(), nullptr, false);
  if (content.is_discarded() || !content.is_object()) return std::nullopt;
  return content;
}

// Takes an unsigned number up to 0xFFFFFFFF or a text of exactly eight hex digits with an optional
// "#". "#FF3366CC" loses its "#" and becomes 0xFF3366CC; "#3366CC" has only six digits and gives
// nothing, so the colour stays unchanged.
std::optional<std::uint32_t> colorOf(const json& value) {
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    if (n <= 0xFFFFFFFFu) return static_cast<std::uint32_t>(n);
    return std::nullopt;
  }
  if (!value.is_string()) return std::nullopt;
  std::string text = value.get<std::string>();
  if (text.starts_with("#")) text.erase(0, 1);
  // This check also keeps std::stoul from throwing: eight hex digits always parse and fit 32 bits.
  if (text.size() != 8 || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); })) {
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(std::stoul(text, nullptr, 16));
}

// Applies `preset` to the tracks named; the names of what it changed.
std::vector<std::string> applyPreset(SessionDocument& session, const json& preset, const std::vector<std::string>& tracks) {
  std::vector<std::string> applied;
  // Runs one change over all the named tracks and records its name once if at least one track
  // really changed. Names without a track are skipped.
  const auto each = [&](const std::string& what, const auto& change) {
    bool any = false;
    for (const auto& name : tracks) {
      // change must stay left of the ||. The other way round, the first track that changed would
      // keep the rest from being changed at all.
      if (StandInTrack* t = session.track(name)) any = change(*t) || any;
    }
    if (any) applied.push_back(what);
  };
  if (const auto it = preset.find("output"); it != preset.end() && it->is_string()) {
    const std::string output = it->get<std::string>();
    // std::exchange stores the new output and returns the old one, so a track that already had
    // this output does not count as changed.
    each("output", [&](StandInTrack& t) { return std::exchange(t.output, output) != output; });
  }
  if (const auto it = preset.find("color"); it != preset.end()) {
    if (const auto color = colorOf(*it)) {
      each("color", [&](StandInTrack& t) { return std::exchange(t.color, *color) != *color; });
    }
  }
  if (const auto it = preset.find("heightStep"); it != preset.end() && it->is_number_integer()) {
    // Out-of-range steps are pulled in rather than refused: 9 becomes 6 and -2 becomes 0.
    const auto step = std::clamp<std::int64_t>(it->get<std::int64_t>(), 0, 6);
    each("heightStep", [&](StandInTrack& t) { return std::exchange(t.heightStep, step) != step; });
  }
  if (const auto it = preset.find("effectGainDb"); it != preset.end() && it->is_number()) {
    const double gain = it->get<double>();
    each("effectGainDb", [&](StandInTrack& t) { return std::exchange(t.effectGainDb, gain) != gain; });
  }
  return applied;
}

}  // namespace

std::filesystem::path TrackPresets::defaultFolder() {
  try {
    // Without a home folder the handler below returns an empty path, for which entries gives an
    // empty list.
    return platform::Paths::home() / "Documents" / "Pro Tools" / "Track Presets";
  } catch (const std::exception&) {
    return {};
  }
}

std::vector<TrackMenuEntry> TrackPresets::entries(const std::filesystem::path& folder) {
  std::vector<TrackMenuEntry> folders;
  std::vector<TrackMenuEntry> files;
  if (folder.empty()) return {};
  std::error_code error;
  std::filesystem::directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied, error);
  std::size_t scanned = 0;
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    // Hidden and unrelated files count towards kMaxScanned as well. The cut comes before sorting,
    // so a listing that hits a limit holds what the directory yielded first, not the first names
    // in order.
    if (++scanned > kMaxScanned || folders.size() + files.size() >= kMaxEntries) break;
    const auto& path = it->path();
    const std::string name = path.filename().string();
    if (name.empty() || name.starts_with(".")) continue;
    std::error_code kindError;
    if (it->is_directory(kindError)) {
      folders.push_back({name, true, Kind::presetFolder, path.string()});
    } else if (it->is_regular_file(kindError) && isPresetFile(path)) {
      // A preset shows without its extension ("Lead.ptxp" becomes "Lead"), while a folder keeps
      // its full name. The path keeps both exact for the later recall.
      files.push_back({path.stem().string(), true, Kind::preset, path.string()});
    }
  }
  const auto& order = platform::LocalizedOrder::shared();
  const auto byTitle = [&](const TrackMenuEntry& a, const TrackMenuEntry& b) { return order.less(a.title, b.title); };
  std::stable_sort(folders.begin(), folders.end(), byTitle);
  std::stable_sort(files.begin(), files.end(), byTitle);
  folders.insert(folders.end(), files.begin(), files.end());
  return folders;
}

// Returns a line such as "recalled 'Lead' onto 2 track(s): output, color". The count is of the
// names passed in, whether or not each has a track. "unreadable" means the file gave no JSON
// object; "nothing" means it did but no track changed.
std::string TrackPresets::recall(UiModel& model, const std::filesystem::path& file, const std::vector<std::string>& tracks) {
  PresetRecallRecord record{model.nowMs(), file.string(), tracks, {}};
  const auto preset = readPreset(file);
  std::optional<std::string> notice;
  if (!preset) {
    record.applied = "unreadable";
  } else {
    std::vector<std::string> applied;
    if (auto* session = model.session()) {
      applied = applyPreset(*session, *preset, tracks);
      if (!applied.empty()) model.sessionChanged();
    }
    record.applied = applied.empty() ? "nothing" : fmt::format("{}", fmt::join(applied, ", "));
    if (const auto it = preset->find("notice"); it != preset->end() && it->is_string() && !it->get<std::string>().empty()) {
      notice = it->get<std::string>();
    }
  }
  // Must be built before the record is moved into the journal, since it reads record.applied.
  const std::string effect = "recalled '" + file.stem().string() + "' onto " + std::to_string(tracks.size()) +
                             " track(s): " + record.applied;
  model.journal().add(std::move(record));
  BusyWindow::afterPresetRecall(model);
  if (notice) {
    DialogSwitch dialog;
    dialog.title = *notice;
    // A notice containing "Session Notes" asks with "No" and "OK"; others offer just "OK". The
    // default button is "OK" in both cases.
    dialog.buttons = notice->find("Session Notes") != std::string::npos ? std::vector<std::string>{"No", "OK"}
                                                                        : std::vector<std::string>{"OK"};
    dialog.defaultButton = "OK";
    DialogWindow::show(model, dialog);
  }
  model.noteEvent("presetRecalled", "");
  return effect;
}

}  // namespace standin::ui
