#include "StandIns/ProTools/SessionDocument.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "Platform/Coding/JsonCoding.h"
#include "Platform/Coding/Value.h"

namespace standin {
namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

std::string text(const Dictionary& d, std::string_view key, std::string fallback = {}) {
  const Value* v = d.find(key);
  return v && v->stringIf() ? *v->stringIf() : fallback;
}

std::int64_t integer(const Dictionary& d, std::string_view key, std::int64_t fallback = 0) {
  const Value* v = d.find(key);
  if (!v) return fallback;
  const auto n = v->asInt64();
  return n ? *n : fallback;
}

bool flag(const Dictionary& d, std::string_view key, bool fallback = false) {
  const Value* v = d.find(key);
  return v && v->boolIf() ? *v->boolIf() : fallback;
}

const Array& list(const Dictionary& d, std::string_view key) {
  static const Array empty;
  const Value* v = d.find(key);
  return v && v->arrayIf() ? *v->arrayIf() : empty;
}

template <typename T, typename Read>
std::vector<T> readList(const Dictionary& d, std::string_view key, Read read) {
  std::vector<T> result;
  for (const Value& entry : list(d, key)) {
    if (const Dictionary* e = entry.dictionaryIf()) result.push_back(read(*e));
  }
  return result;
}

Value encode(const StandInTrack& t) {
  return Dictionary{{"id", t.id},
                    {"name", t.name},
                    {"type", t.type},
                    {"format", t.format},
                    {"colorIndex", t.colorIndex},
                    {"color", t.color},
                    {"parent", t.parent},
                    {"soloed", t.soloed},
                    {"muted", t.muted},
                    {"open", t.open},
                    {"hidden", t.hidden},
                    {"inactive", t.inactive},
                    {"online", t.online},
                    {"selected", t.selected},
                    {"soloSafe", t.soloSafe}};
}

StandInTrack decodeTrack(const Dictionary& d) {
  StandInTrack t;
  t.id = text(d, "id");
  t.name = text(d, "name");
  t.type = text(d, "type", t.type);
  t.format = text(d, "format", t.format);
  t.colorIndex = integer(d, "colorIndex", -1);
  t.color = static_cast<std::uint32_t>(integer(d, "color", t.color));
  t.parent = text(d, "parent");
  t.soloed = flag(d, "soloed");
  t.muted = flag(d, "muted");
  t.open = flag(d, "open", true);
  t.hidden = flag(d, "hidden");
  t.inactive = flag(d, "inactive");
  t.online = flag(d, "online", true);
  t.selected = flag(d, "selected");
  t.soloSafe = flag(d, "soloSafe");
  return t;
}

Value encode(const StandInAudioFile& f) {
  return Dictionary{{"id", f.id},
                    {"path", f.path.string()},
                    {"frames", f.frames},
                    {"channels", f.channels},
                    {"sampleRate", f.sampleRate}};
}

StandInAudioFile decodeFile(const Dictionary& d) {
  return StandInAudioFile{text(d, "id"), text(d, "path"), integer(d, "frames"),
                          static_cast<std::int32_t>(integer(d, "channels", 1)),
                          static_cast<std::int32_t>(integer(d, "sampleRate", 48000))};
}

Value encode(const StandInClip& c) {
  return Dictionary{{"id", c.id},
                    {"name", c.name},
                    {"fileId", c.fileId},
                    {"track", c.track},
                    {"start", c.start},
                    {"sourceStart", c.sourceStart},
                    {"sourceEnd", c.sourceEnd},
                    {"selected", c.selected},
                    {"channel", c.channel}};
}

StandInClip decodeClip(const Dictionary& d) {
  return StandInClip{text(d, "id"),       text(d, "name"),           text(d, "fileId"),       text(d, "track"),
                     integer(d, "start"), integer(d, "sourceStart"), integer(d, "sourceEnd"), flag(d, "selected"),
                     static_cast<std::int32_t>(integer(d, "channel"))};
}

Value encode(const StandInMemoryLocation& m) {
  return Dictionary{
      {"number", m.number},     {"name", m.name},           {"start", m.start},           {"end", m.end},
      {"isMarker", m.isMarker}, {"trackName", m.trackName}, {"colorIndex", m.colorIndex}, {"comments", m.comments}};
}

StandInMemoryLocation decodeLocation(const Dictionary& d) {
  return StandInMemoryLocation{integer(d, "number"),     text(d, "name"),           integer(d, "start"),
                               integer(d, "end"),        flag(d, "isMarker", true), text(d, "trackName"),
                               integer(d, "colorIndex"), text(d, "comments")};
}

Value encode(const StandInIOPath& p) {
  return Dictionary{{"name", p.name}, {"format", p.format}, {"active", p.active}, {"mapping", p.mapping}};
}

StandInIOPath decodeIOPath(const Dictionary& d) {
  return StandInIOPath{text(d, "name"), text(d, "format", "Stereo"), flag(d, "active", true), text(d, "mapping")};
}

Value encode(const StandInSelection& s) {
  return Dictionary{{"in", s.in},
                    {"out", s.out},
                    {"marker", s.marker},
                    {"preRollLength", s.preRollLength},
                    {"postRollLength", s.postRollLength},
                    {"preRollEnabled", s.preRollEnabled},
                    {"postRollEnabled", s.postRollEnabled}};
}

StandInSelection decodeSelection(const Dictionary& d) {
  return StandInSelection{integer(d, "in"),
                          integer(d, "out"),
                          integer(d, "marker"),
                          integer(d, "preRollLength"),
                          integer(d, "postRollLength"),
                          flag(d, "preRollEnabled"),
                          flag(d, "postRollEnabled")};
}

template <typename T>
Value encodeList(const std::vector<T>& items) {
  Array array;
  array.reserve(items.size());
  for (const T& item : items) array.push_back(encode(item));
  return array;
}

}  // namespace

std::filesystem::path SessionDocument::filePath() const { return folder / (name + std::string(kExtension)); }

StandInTrack* SessionDocument::track(std::string_view trackName) {
  for (auto& t : tracks) {
    if (t.name == trackName) return &t;
  }
  return nullptr;
}

const StandInTrack* SessionDocument::track(std::string_view trackName) const {
  return const_cast<SessionDocument*>(this)->track(trackName);
}

const StandInAudioFile* SessionDocument::file(std::string_view fileId) const {
  for (const auto& f : files) {
    if (f.id == fileId) return &f;
  }
  return nullptr;
}

std::string SessionDocument::uniqueTrackName(const std::string& wanted) const {
  return track(wanted) ? numberedTrackName(wanted) : wanted;
}

std::string SessionDocument::numberedTrackName(const std::string& base) const {
  for (std::size_t n = 1;; ++n) {
    std::string candidate = base + " " + std::to_string(n);
    if (!track(candidate)) return candidate;
  }
}

SessionDocument SessionDocument::create(const std::string& name, const std::filesystem::path& folder,
                                        std::int32_t sampleRate, const std::string& bitDepth) {
  SessionDocument document;
  document.name = name;
  document.folder = folder;
  document.sampleRate = sampleRate;
  document.bitDepth = bitDepth;
  std::error_code error;
  std::filesystem::create_directories(document.audioFolder(), error);
  if (!error) std::filesystem::create_directories(document.bounceFolder(), error);
  if (error) throw std::runtime_error("cannot create the session folder " + folder.string() + ": " + error.message());
  document.save();
  return document;
}

SessionDocument SessionDocument::load(const std::filesystem::path& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error) throw std::runtime_error("cannot read the session file " + file.string() + ": " + error.message());
  if (size > kMaxFileSize) throw std::runtime_error("the session file " + file.string() + " is too large");
  std::ifstream stream(file, std::ios::binary);
  std::stringstream contents;
  contents << stream.rdbuf();
  if (!stream) throw std::runtime_error("cannot read the session file " + file.string());
  Value root;
  try {
    root = platform::JsonCoding::read(contents.str());
  } catch (const std::exception& e) {
    throw std::runtime_error("the session file " + file.string() + " is not a session: " + e.what());
  }
  const Dictionary* d = root.dictionaryIf();
  if (!d) throw std::runtime_error("the session file " + file.string() + " is not a session");

  SessionDocument document;
  document.folder = file.parent_path();
  document.name = file.stem().string();
  document.sampleRate = static_cast<std::int32_t>(integer(*d, "sampleRate", 48000));
  document.bitDepth = text(*d, "bitDepth", "Bit24");
  document.fileType = text(*d, "fileType", "FT_WAVE");
  document.tracks = readList<StandInTrack>(*d, "tracks", decodeTrack);
  document.files = readList<StandInAudioFile>(*d, "files", decodeFile);
  document.clips = readList<StandInClip>(*d, "clips", decodeClip);
  document.memoryLocations = readList<StandInMemoryLocation>(*d, "memoryLocations", decodeLocation);
  // Sessions saved before the I/O configuration was kept have the default one.
  if (d->find("outputs")) document.outputs = readList<StandInIOPath>(*d, "outputs", decodeIOPath);
  if (d->find("buses")) document.buses = readList<StandInIOPath>(*d, "buses", decodeIOPath);
  if (const Value* s = d->find("selection"); s && s->dictionaryIf()) {
    document.selection = decodeSelection(*s->dictionaryIf());
  }
  document.playing = flag(*d, "playing");
  if (const Value* p = d->find("palette"); p && p->arrayIf()) {
    document.palette.clear();
    for (const Value& c : *p->arrayIf()) {
      if (const auto n = c.asInt64()) document.palette.push_back(static_cast<std::uint32_t>(*n));
    }
  }
  return document;
}

std::optional<std::filesystem::path> SessionDocument::findSessionFile(const std::filesystem::path& folder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.is_regular_file(error) && entry.path().extension() == kExtension) return entry.path();
  }
  return std::nullopt;
}

void SessionDocument::save() const {
  Array paletteValues;
  for (const auto c : palette) paletteValues.push_back(c);
  const Value root = Dictionary{{"format", "standin-session-1"},  {"sampleRate", sampleRate},
                                {"bitDepth", bitDepth},           {"fileType", fileType},
                                {"tracks", encodeList(tracks)},   {"files", encodeList(files)},
                                {"clips", encodeList(clips)},     {"memoryLocations", encodeList(memoryLocations)},
                                {"outputs", encodeList(outputs)}, {"buses", encodeList(buses)},
                                {"selection", encode(selection)}, {"playing", playing},
                                {"palette", paletteValues}};
  const std::string json = platform::JsonCoding::write(root, {.escapeSlashes = false, .prettyPrinted = true});
  const auto target = filePath();
  auto temporary = target;
  temporary += ".tmp";
  {
    std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
    stream << json << '\n';
    stream.flush();
    if (!stream) throw std::runtime_error("cannot write the session file " + temporary.string());
  }
  std::error_code error;
  std::filesystem::rename(temporary, target, error);
  if (error) throw std::runtime_error("cannot replace the session file " + target.string() + ": " + error.message());
}

std::vector<std::uint32_t> SessionDocument::defaultPalette() {
  std::vector<std::uint32_t> colors;
  // Hues around the wheel in two brightness rows, like a workstation's track colour grid.
  constexpr std::uint32_t rows[2][12] = {{0xD83A3A, 0xD8753A, 0xD8B03A, 0xB8D83A, 0x6FD83A, 0x3AD86F, 0x3AD8B8,
                                          0x3AB0D8, 0x3A75D8, 0x5A3AD8, 0x9F3AD8, 0xD83AB0},
                                         {0x8C2424, 0x8C4C24, 0x8C7224, 0x778C24, 0x488C24, 0x248C48, 0x248C77,
                                          0x24728C, 0x244C8C, 0x3A248C, 0x67248C, 0x8C2472}};
  for (const auto& row : rows) {
    for (const auto rgb : row) colors.push_back(0xFF000000u | rgb);
  }
  return colors;
}

std::vector<StandInIOPath> SessionDocument::defaultOutputs() {
  return {StandInIOPath{"Out 1-2", "Stereo", true, "A 1-2"}, StandInIOPath{"Out 3-4", "Stereo", true, "A 3-4"}};
}

std::vector<StandInIOPath> SessionDocument::defaultBuses() {
  return {StandInIOPath{"Bus 1-2", "Stereo", true, "Out 1-2"}};
}

}  // namespace standin
