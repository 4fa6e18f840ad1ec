#include "StandIns/ProTools/SessionDocument.h"

#include <algorithm>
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

// Returns a copy, so the result does not depend on the dictionary staying alive.
std::string text(const Dictionary& d, std::string_view key, std::string fallback = {}) {
  const Value* v = d.find(key);
  return v && v->stringIf() ? *v->stringIf() : fallback;
}

std::int64_t integer(const Dictionary& d, std::string_view key, std::int64_t fallback = 0) {
  const Value* v = d.find(key);
  if (!v) return fallback;
  // A value that has no 64-bit integer form counts as missing, so the caller's default stands
  // instead of the load failing.
  const auto n = v->asInt64();
  return n ? *n : fallback;
}

double real(const Dictionary& d, std::string_view key, double fallback) {
  const Value* v = d.find(key);
  if (!v) return fallback;
  const auto n = v->asDouble();
  return n ? *n : fallback;
}

bool flag(const Dictionary& d, std::string_view key, bool fallback = false) {
  const Value* v = d.find(key);
  return v && v->boolIf() ? *v->boolIf() : fallback;
}

// Returns a reference, either into `d` or to one shared empty array, so `d` must outlive its use.
// The shared array lets readList loop without a separate case for a missing key.
const Array& list(const Dictionary& d, std::string_view key) {
  static const Array empty;
  const Value* v = d.find(key);
  return v && v->arrayIf() ? *v->arrayIf() : empty;
}

template <typename T, typename Read>
std::vector<T> readList(const Dictionary& d, std::string_view key, Read read) {
  std::vector<T> result;
  for (const Value& entry : list(d, key)) {
    // Entries that are not dictionaries are dropped and the rest keep their order, so one damaged
    // entry does not cost the whole list.
    if (const Dictionary* e = entry.dictionaryIf()) result.push_back(read(*e));
  }
  return result;
}

// The keys must match those in decodeTrack. A key renamed on one side only raises no error: the
// field just comes back as its default at the next load.
Value encode(const StandInTrack& t) {
  return Dictionary{{"id", t.id},
                    {"name", t.name},
                    {"type", t.type},
                    {"format", t.format},
                    {"colorIndex", t.colorIndex},
                    {"color", t.color},
                    {"parent", t.parent},
                    {"input", t.input},
                    {"output", t.output},
                    {"pan", t.pan},
                    {"panRight", t.panRight},
                    {"heightStep", t.heightStep},
                    {"effectGainDb", t.effectGainDb},
                    {"soloed", t.soloed},
                    {"muted", t.muted},
                    {"open", t.open},
                    {"hidden", t.hidden},
                    {"inactive", t.inactive},
                    {"online", t.online},
                    {"selected", t.selected},
                    {"soloSafe", t.soloSafe}};
}

// Starts from a default StandInTrack and passes its own fields as fallbacks, so the defaults for
// type, format, routing, pan and height are kept in the struct alone.
StandInTrack decodeTrack(const Dictionary& d) {
  StandInTrack t;
  t.id = text(d, "id");
  t.name = text(d, "name");
  t.type = text(d, "type", t.type);
  t.format = text(d, "format", t.format);
  t.colorIndex = integer(d, "colorIndex", -1);
  // Keeps the low 32 bits. A stored colour such as 0xFF2D2FF3 is 4281151475, too large for a
  // signed 32-bit number, which is why it travels as a 64-bit integer.
  t.color = static_cast<std::uint32_t>(integer(d, "color", t.color));
  t.parent = text(d, "parent");
  t.input = text(d, "input", t.input);
  t.output = text(d, "output", t.output);
  // Out-of-range numbers are pulled to the nearest limit rather than refused: a stored pan of 250
  // becomes 100, and -101 becomes -100.
  t.pan = std::clamp<std::int64_t>(integer(d, "pan", t.pan), -100, 100);
  t.panRight = std::clamp<std::int64_t>(integer(d, "panRight", t.panRight), -100, 100);
  t.heightStep = std::clamp<std::int64_t>(integer(d, "heightStep", t.heightStep), 0, 6);
  t.effectGainDb = std::clamp(real(d, "effectGainDb", t.effectGainDb), -144.0, 24.0);
  t.soloed = flag(d, "soloed");
  t.muted = flag(d, "muted");
  // Open and online are the two flags here that fall back to true, so a track entry without them
  // is an open, online one.
  t.open = flag(d, "open", true);
  t.hidden = flag(d, "hidden");
  t.inactive = flag(d, "inactive");
  t.online = flag(d, "online", true);
  t.selected = flag(d, "selected");
  t.soloSafe = flag(d, "soloSafe");
  return t;
}

// The path is written as it stands, not made relative to the session folder, and decodeFile takes
// it back unchanged.
Value encode(const StandInAudioFile& f) {
  return Dictionary{{"id", f.id},
                    {"path", f.path.string()},
                    {"frames", f.frames},
                    {"channels", f.channels},
                    {"sampleRate", f.sampleRate}};
}

StandInAudioFile decodeFile(const Dictionary& d) {
  // The values are matched to the struct's fields by position, so reordering the fields of
  // StandInAudioFile means reordering them here too.
  return StandInAudioFile{text(d, "id"), text(d, "path"), integer(d, "frames"),
                          static_cast<std::int32_t>(integer(d, "channels", 1)),
                          static_cast<std::int32_t>(integer(d, "sampleRate", 48000))};
}

Value encode(const StandInClip& c) {
  Dictionary d{{"id", c.id},
               {"name", c.name},
               {"fileId", c.fileId},
               {"track", c.track},
               {"start", c.start},
               {"sourceStart", c.sourceStart},
               {"sourceEnd", c.sourceEnd},
               {"selected", c.selected},
               {"channel", c.channel}};
  // The key is written only when the clip has a colour of its own. decodeClip relies on its
  // absence to leave the optional empty, which keeps "no colour" distinct from every stored
  // number.
  if (c.color) d.set("color", *c.color);
  return d;
}

StandInClip decodeClip(const Dictionary& d) {
  // Filled by position in the field order of StandInClip. Neighbouring integers such as start,
  // sourceStart and sourceEnd would swap without a compiler error if that order changed.
  StandInClip c{text(d, "id"),       text(d, "name"),           text(d, "fileId"),       text(d, "track"),
                integer(d, "start"), integer(d, "sourceStart"), integer(d, "sourceEnd"), flag(d, "selected"),
                static_cast<std::int32_t>(integer(d, "channel"))};
  if (const Value* color = d.find("color")) {
    // A colour that is present but not an integer leaves the clip without one, the same as a
    // missing key.
    if (const auto n = color->asInt64()) c.color = static_cast<std::uint32_t>(*n);
  }
  return c;
}

Value encode(const StandInMemoryLocation& m) {
  return Dictionary{
      {"number", m.number},     {"name", m.name},           {"start", m.start},           {"end", m.end},
      {"isMarker", m.isMarker}, {"trackName", m.trackName}, {"colorIndex", m.colorIndex}, {"comments", m.comments}};
}

StandInMemoryLocation decodeLocation(const Dictionary& d) {
  // Also filled by position. An entry that does not say otherwise is read as a marker.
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
  // Filled by position as well, with five integers in a row, so a changed field order in
  // StandInSelection would go unnoticed by the compiler.
  return StandInSelection{integer(d, "in"),
                          integer(d, "out"),
                          integer(d, "marker"),
                          integer(d, "preRollLength"),
                          integer(d, "postRollLength"),
                          flag(d, "preRollEnabled"),
                          flag(d, "postRollEnabled")};
}

Value encode(const StandInViewState& v) {
  return Dictionary{{"trackNumber", v.trackNumber},
                    {"io", v.io},
                    {"firstVisibleTrack", v.firstVisibleTrack},
                    {"paletteApplyTo", v.paletteApplyTo},
                    {"stripSilence", Dictionary{{"thresholdDb", v.stripSilence.thresholdDb},
                                                {"minDurationMs", v.stripSilence.minDurationMs},
                                                {"startPadMs", v.stripSilence.startPadMs},
                                                {"endPadMs", v.stripSilence.endPadMs}}}};
}

StandInViewState decodeView(const Dictionary& d) {
  StandInViewState v;
  v.trackNumber = flag(d, "trackNumber");
  v.io = flag(d, "io");
  // Only the lower bound is enforced here. The number of tracks is not known to this function, so
  // the value can still lie past the last track.
  v.firstVisibleTrack = std::max<std::int64_t>(0, integer(d, "firstVisibleTrack"));
  const std::string applyTo = text(d, "paletteApplyTo", v.paletteApplyTo);
  // One text is accepted besides the default; anything else leaves the default that `v` was built
  // with.
  if (applyTo == StandInViewState::kApplyToClipsInTracks) v.paletteApplyTo = applyTo;
  // Sessions saved before the Strip Silence settings were kept have the window's defaults.
  if (const Value* s = d.find("stripSilence"); s && s->dictionaryIf()) {
    const Dictionary& strip = *s->dictionaryIf();
    // `out` still holds the defaults at this point, so each line below uses the field's own value
    // as its fallback before clamping it.
    auto& out = v.stripSilence;
    out.thresholdDb = std::clamp(real(strip, "thresholdDb", out.thresholdDb), -96.0, 0.0);
    out.minDurationMs = std::clamp(real(strip, "minDurationMs", out.minDurationMs), 0.0, 4000.0);
    out.startPadMs = std::clamp(real(strip, "startPadMs", out.startPadMs), 0.0, 4000.0);
    out.endPadMs = std::clamp(real(strip, "endPadMs", out.endPadMs), 0.0, 4000.0);
  }
  return v;
}

// A title of `domain`, or `fallback` for any other text.
template <std::size_t N>
std::string title(const Dictionary& d, std::string_view key, const std::string_view (&domain)[N],
                  const std::string& fallback) {
  // With the key missing, `value` is already the fallback, so the result is the same whether or
  // not the search finds it. The match is exact, including case.
  const std::string value = text(d, key, fallback);
  return std::find(std::begin(domain), std::end(domain), value) != std::end(domain) ? value : fallback;
}

Value encode(const StandInBounceSettings& b) {
  return Dictionary{{"fileType", b.fileType},     {"fileFormat", b.fileFormat}, {"bitDepth", b.bitDepth},
                    {"sampleRate", b.sampleRate}, {"mixSource", b.mixSource},   {"offline", b.offline},
                    {"addMp3", b.addMp3},         {"bypassEffects", b.bypassEffects},
                    {"lastFileName", b.lastFileName}};
}

// The four settings with a fixed set of titles go through title(), so an unknown title becomes the
// default. mixSource and lastFileName are free text and are taken as stored.
StandInBounceSettings decodeBounceSettings(const Dictionary& d) {
  StandInBounceSettings b;
  b.fileType = title(d, "fileType", StandInBounceSettings::kFileTypes, b.fileType);
  b.fileFormat = title(d, "fileFormat", StandInBounceSettings::kFileFormats, b.fileFormat);
  b.bitDepth = title(d, "bitDepth", StandInBounceSettings::kBitDepths, b.bitDepth);
  b.sampleRate = title(d, "sampleRate", StandInBounceSettings::kSampleRates, b.sampleRate);
  b.mixSource = text(d, "mixSource", b.mixSource);
  b.offline = flag(d, "offline", b.offline);
  b.addMp3 = flag(d, "addMp3", b.addMp3);
  b.bypassEffects = flag(d, "bypassEffects", b.bypassEffects);
  b.lastFileName = text(d, "lastFileName");
  return b;
}

Value encode(const StandInTimeline& t) {
  return Dictionary{{"tempoBpm", t.tempoBpm},
                    {"meterNumerator", t.meterNumerator},
                    {"meterDenominator", t.meterDenominator},
                    {"startTimecode", t.startTimecode},
                    {"timecodeFps", t.timecodeFps}};
}

StandInTimeline decodeTimeline(const Dictionary& d) {
  StandInTimeline t;
  // The tempo is held between the limits of StandInTimeline, so a stored 0 becomes the minimum
  // tempo.
  t.tempoBpm = std::clamp(real(d, "tempoBpm", t.tempoBpm), StandInTimeline::kMinTempoBpm, StandInTimeline::kMaxTempoBpm);
  t.meterNumerator = std::clamp<std::int64_t>(integer(d, "meterNumerator", t.meterNumerator), 1,
                                               StandInTimeline::kMaxMeterNumerator);
  const std::int64_t denominator = integer(d, "meterDenominator", t.meterDenominator);
  // A meter's note value is a power of two.
  for (const std::int64_t allowed : StandInTimeline::kMeterDenominators) {
    // Assigned only on a match, so a denominator outside the allowed list, such as 5, leaves the
    // default rather than being rounded to a neighbour.
    if (denominator == allowed) t.meterDenominator = denominator;
  }
  t.startTimecode = text(d, "startTimecode", t.startTimecode);
  // The lower limit of 1 keeps a stored zero or negative rate out of later timecode arithmetic.
  t.timecodeFps = std::clamp<std::int64_t>(integer(d, "timecodeFps", t.timecodeFps), 1, 120);
  return t;
}

// Picks the encode overload by element type. Those overloads sit in the unnamed namespace, where
// argument-dependent lookup does not find them, so an overload for a new type must be declared
// above this template.
template <typename T>
Value encodeList(const std::vector<T>& items) {
  Array array;
  array.reserve(items.size());
  for (const T& item : items) array.push_back(encode(item));
  return array;
}

}  // namespace

std::filesystem::path SessionDocument::filePath() const { return folder / (name + std::string(kExtension)); }

// Names are compared exactly and the first match wins. The pointer leads into the `tracks` vector,
// so adding or removing tracks can invalidate it.
StandInTrack* SessionDocument::track(std::string_view trackName) {
  for (auto& t : tracks) {
    if (t.name == trackName) return &t;
  }
  return nullptr;
}

const StandInTrack* SessionDocument::track(std::string_view trackName) const {
  // The other overload only searches, so casting const away changes nothing, and the result is
  // const again on return.
  return const_cast<SessionDocument*>(this)->track(trackName);
}

const StandInAudioFile* SessionDocument::file(std::string_view fileId) const {
  for (const auto& f : files) {
    if (f.id == fileId) return &f;
  }
  return nullptr;
}

// A free name is returned untouched; a taken "Audio" becomes "Audio 1", or the next number that is
// free.
std::string SessionDocument::uniqueTrackName(const std::string& wanted) const {
  return track(wanted) ? numberedTrackName(wanted) : wanted;
}

// Adds a number even when `base` itself is free. It counts from 1 and takes the first gap: with
// "Audio 1" and "Audio 3" present, "Audio" gives "Audio 2".
std::string SessionDocument::numberedTrackName(const std::string& base) const {
  for (std::size_t n = 1;; ++n) {
    std::string candidate = base + " " + std::to_string(n);
    if (!track(candidate)) return candidate;
  }
}

// Like uniqueTrackName, but with the caller's separator and zero padding: a taken "Kick" with
// separator "." and 2 digits gives "Kick.01". `digits` is a minimum width and must not be
// negative; 0 means no padding.
std::string SessionDocument::suffixedTrackName(const std::string& wanted, std::string_view separator,
                                               int digits) const {
  if (!track(wanted)) return wanted;
  for (std::size_t n = 1;; ++n) {
    std::string number = std::to_string(n);
    // The size test comes first because the subtraction is unsigned and would wrap around for a
    // longer number. Such a number is kept whole, so 100 with 2 digits stays "100".
    if (number.size() < static_cast<std::size_t>(digits)) number.insert(0, static_cast<std::size_t>(digits) - number.size(), '0');
    std::string candidate = wanted + std::string(separator) + number;
    if (!track(candidate)) return candidate;
  }
}

// Indexes count from 1: index 1 is palette[0], and with 69 colours index 70 gives nullopt. The
// index for "no colour" is tested before the range, so it yields kNoColor and is not mistaken for
// an invalid index.
std::optional<std::uint32_t> SessionDocument::paletteColor(std::int64_t index) const {
  if (index == kNoColorIndex) return kNoColor;
  if (index < 1 || index > static_cast<std::int64_t>(palette.size())) return std::nullopt;
  return palette[static_cast<std::size_t>(index - 1)];
}

std::int64_t SessionDocument::nextTrackColorIndex() const {
  // Also guards the modulo below against dividing by zero.
  if (palette.empty()) return kNoColorIndex;
  // Cycles through the palette by track count: with 69 colours, the first track gets index 1, the
  // 69th gets 69 and the 70th gets 1 again. The added 1 matches the counting of paletteColor.
  return static_cast<std::int64_t>(tracks.size() % palette.size()) + 1;
}

// Builds the folders before the first save, because save() does not create any. Fields not set
// here keep the defaults of SessionDocument, and folders that already exist are accepted.
SessionDocument SessionDocument::create(const std::string& name, const std::filesystem::path& folder,
                                        std::int32_t sampleRate, const std::string& bitDepth) {
  SessionDocument document;
  document.name = name;
  document.folder = folder;
  document.sampleRate = sampleRate;
  document.bitDepth = bitDepth;
  std::error_code error;
  std::filesystem::create_directories(document.audioFolder(), error);
  // Skipped after a failure, so that `error` still describes the first folder that could not be
  // made when it is reported below.
  if (!error) std::filesystem::create_directories(document.bounceFolder(), error);
  if (error) throw std::runtime_error("cannot create the session folder " + folder.string() + ": " + error.message());
  document.save();
  return document;
}

SessionDocument SessionDocument::load(const std::filesystem::path& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error) throw std::runtime_error("cannot read the session file " + file.string() + ": " + error.message());
  // Checked before reading, so an oversized file is turned away without being brought into memory.
  if (size > kMaxFileSize) throw std::runtime_error("the session file " + file.string() + " is too large");
  std::ifstream stream(file, std::ios::binary);
  std::stringstream contents;
  contents << stream.rdbuf();
  if (!stream) throw std::runtime_error("cannot read the session file " + file.string());
  Value root;
  try {
    root = platform::JsonCoding::read(contents.str());
  } catch (const std::exception& e) {
    // Rethrown with the path, since the parser sees only the text and cannot say which file was at
    // fault.
    throw std::runtime_error("the session file " + file.string() + " is not a session: " + e.what());
  }
  const Dictionary* d = root.dictionaryIf();
  // Text can be valid JSON and still be, say, an array or a number; only an object can hold the
  // keys read below.
  if (!d) throw std::runtime_error("the session file " + file.string() + " is not a session");

  SessionDocument document;
  document.folder = file.parent_path();
  // Since the file name decides, a session file renamed on disk opens under its new name and is
  // saved under it from then on.
  document.name = file.stem().string();
  document.sampleRate = static_cast<std::int32_t>(integer(*d, "sampleRate", 48000));
  document.bitDepth = text(*d, "bitDepth", "Bit24");
  document.fileType = text(*d, "fileType", "FT_WAVE");
  document.tracks = readList<StandInTrack>(*d, "tracks", decodeTrack);
  document.files = readList<StandInAudioFile>(*d, "files", decodeFile);
  document.clips = readList<StandInClip>(*d, "clips", decodeClip);
  document.memoryLocations = readList<StandInMemoryLocation>(*d, "memoryLocations", decodeLocation);
  // Sessions saved before the I/O configuration was kept have the default one.
  if (d->find("inputs")) document.inputs = readList<StandInIOPath>(*d, "inputs", decodeIOPath);
  // The test for the key matters: readList returns an empty list for a missing one, which would
  // wipe out the default paths. A stored empty list is respected and leaves no paths.
  if (d->find("outputs")) document.outputs = readList<StandInIOPath>(*d, "outputs", decodeIOPath);
  if (d->find("buses")) document.buses = readList<StandInIOPath>(*d, "buses", decodeIOPath);
  if (const Value* s = d->find("selection"); s && s->dictionaryIf()) {
    document.selection = decodeSelection(*s->dictionaryIf());
  }
  // A session opens stopped, whatever its transport did when it was saved.
  document.playing = false;
  if (const Value* v = d->find("view"); v && v->dictionaryIf()) document.view = decodeView(*v->dictionaryIf());
  // Sessions saved before these were kept have the defaults.
  if (const Value* b = d->find("bounceSettings"); b && b->dictionaryIf()) {
    document.bounceSettings = decodeBounceSettings(*b->dictionaryIf());
  }
  if (const Value* t = d->find("timeline"); t && t->dictionaryIf()) {
    document.timeline = decodeTimeline(*t->dictionaryIf());
  }
  if (const Value* p = d->find("palette"); p && p->arrayIf()) {
    // Cleared so that the stored colours replace the ones the new document starts with instead of
    // following them. A stored empty array therefore gives an empty palette, which
    // nextTrackColorIndex allows for.
    document.palette.clear();
    for (const Value& c : *p->arrayIf()) {
      // A skipped entry moves the later colours down by one, and with them the index by which
      // paletteColor finds them.
      if (const auto n = c.asInt64()) document.palette.push_back(static_cast<std::uint32_t>(*n));
    }
  }
  return document;
}

// Looks only at the folder itself, not below it. A folder that cannot be opened gives nullopt, not
// an exception. Directory order is unspecified, so with several session files in one folder, any
// of them may be returned.
std::optional<std::filesystem::path> SessionDocument::findSessionFile(const std::filesystem::path& folder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.is_regular_file(error) && entry.path().extension() == kExtension) return entry.path();
  }
  return std::nullopt;
}

// Writes the complete text beside the target and then renames it over the old file, so a failed
// write leaves the previous session file as it was. Throws on failure.
void SessionDocument::save() const {
  Array paletteValues;
  // Colours are plain numbers with no encode overload, so encodeList cannot serve here.
  for (const auto c : palette) paletteValues.push_back(c);
  const Value root = Dictionary{{"format", "standin-session-1"},  {"sampleRate", sampleRate},
                                {"bitDepth", bitDepth},           {"fileType", fileType},
                                {"tracks", encodeList(tracks)},   {"files", encodeList(files)},
                                {"clips", encodeList(clips)},     {"memoryLocations", encodeList(memoryLocations)},
                                {"inputs", encodeList(inputs)},   {"outputs", encodeList(outputs)},
                                {"buses", encodeList(buses)},
                                {"selection", encode(selection)}, {"playing", playing},
                                {"palette", paletteValues},       {"view", encode(view)},
                                {"bounceSettings", encode(bounceSettings)},
                                {"timeline", encode(timeline)}};
  const std::string json = platform::JsonCoding::write(root, {.escapeSlashes = false, .prettyPrinted = true});
  const auto target = filePath();
  auto temporary = target;
  // The suffix goes after the full file name, so the temporary file shares the target's folder,
  // where a rename needs no copy between volumes. Its extension is then ".tmp", which
  // findSessionFile does not match.
  temporary += ".tmp";
  {
    // The enclosing block closes the stream before the rename; Windows generally refuses to rename
    // a file that is still open.
    std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
    stream << json << '\n';
    // Buffered text may reach the disk only now, so the check below would miss errors such as a
    // full disk without this flush.
    stream.flush();
    if (!stream) throw std::runtime_error("cannot write the session file " + temporary.string());
  }
  std::error_code error;
  std::filesystem::rename(temporary, target, error);
  if (error) throw std::runtime_error("cannot replace the session file " + target.string() + ": " + error.message());
}

std::vector<std::uint32_t> SessionDocument::defaultPalette() {
  // Column by column, each hue in its three shades (rows 1, 2 and 3).
  static constexpr std::uint32_t kColumns[23][3] = {
      {0xFF2D2FF3, 0xFF201D94, 0xFF171052}, {0xFF5230F3, 0xFF331D94, 0xFF201052}, {0xFF8331F3, 0xFF501E94, 0xFF2E1152},
      {0xFFC034F4, 0xFF6E1F95, 0xFF3C1152}, {0xFFBE28B3, 0xFF761B7A, 0xFF45104B}, {0xFFBD1F7A, 0xFF751559, 0xFF410C38},
      {0xFFBD1949, 0xFF74113C, 0xFF41082A}, {0xFFBC1516, 0xFF740C11, 0xFF41040F}, {0xFFBD1916, 0xFF741111, 0xFF410E0F},
      {0xFFBB471B, 0xFF732A14, 0xFF401A10}, {0xFFB97C25, 0xFF724718, 0xFF402712}, {0xFFB5BC31, 0xFF7D7421, 0xFF4E4317},
      {0xFF74BC2F, 0xFF57741F, 0xFF394015}, {0xFF33BE2E, 0xFF36741F, 0xFF284115}, {0xFF00BE2D, 0xFF11741E, 0xFF194115},
      {0xFF00BE3D, 0xFF00741E, 0xFF034214}, {0xFF00BE53, 0xFF007432, 0xFF00411E}, {0xFF00BB80, 0xFF007449, 0xFF004129},
      {0xFF00BBB8, 0xFF008072, 0xFF004F43}, {0xFF00B9F8, 0xFF008297, 0xFF004F53}, {0xFF077AF5, 0xFF005E96, 0xFF0A3E53},
      {0xFF1F43F4, 0xFF133E94, 0xFF102E52}, {0xFF202FF3, 0xFF182194, 0xFF122052}};
  std::vector<std::uint32_t> colors;
  colors.reserve(69);
  // The table is written by hue but flattened by shade: indexes 1 to 23 are the first shades, 24
  // to 46 the second and 47 to 69 the third. Index 24 is thus 0xFF201D94, right below index 1 in a
  // grid of 23 columns.
  for (std::size_t row = 0; row < 3; ++row) {
    for (const auto& column : kColumns) colors.push_back(column[row]);
  }
  return colors;
}

std::vector<StandInIOPath> SessionDocument::defaultInputs() {
  std::vector<StandInIOPath> inputs;
  for (int channel = 1; channel <= 8; ++channel) {
    const std::string n = std::to_string(channel);
    inputs.push_back(StandInIOPath{"In " + n, "Mono", true, "A " + n});
  }
  // Added after the eight mono inputs, as a stereo path whose mapping spans the first two of them.
  inputs.push_back(StandInIOPath{"In 1-2", "Stereo", true, "A 1-2"});
  return inputs;
}

std::vector<StandInIOPath> SessionDocument::defaultOutputs() {
  return {StandInIOPath{"Out 1-2", "Stereo", true, "A 1-2"}, StandInIOPath{"Out 3-4", "Stereo", true, "A 3-4"}};
}

std::vector<StandInIOPath> SessionDocument::defaultBuses() {
  // Both mappings repeat the name of the first path in defaultOutputs, so a change to that name
  // belongs here too.
  return {StandInIOPath{"Out 1-2", "Stereo", true, "Out 1-2"}, StandInIOPath{"Bus 1-2", "Stereo", true, "Out 1-2"}};
}

std::size_t SessionDocument::paletteColumns(std::size_t paletteSize) {
  // Divides by the three rows and rounds up: 69 colours need 23 columns, 70 need 24. An empty
  // palette counts as one column, so the result can be used as a divisor.
  return paletteSize == 0 ? 1 : (paletteSize + 2) / 3;
}

}  // namespace standin
