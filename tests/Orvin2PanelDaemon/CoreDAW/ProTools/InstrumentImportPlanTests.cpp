/*
 * Checks the decisions made before stems are sent to Pro Tools: which files may share one import
 * call, which folder or anchor each group goes to, which audio operation and position to use, and
 * which files to refuse. The batching, grouping and rule tests work on values alone, with paths
 * that need not exist. The stem tests write real files to a temporary folder, and the last one
 * feeds in-memory bytes to the chunk walk. Most tests are tables compared with exact results,
 * including the full wording of warnings, so a change of text breaks them as surely as a change of
 * rule.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/InstrumentImportPlan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsGroupImport.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/StemDataCheck.h"
#include <sndfile.h>

#include "Orvin2Shared/ProTools/ProToolsColorMap.h"
#include "Platform/AudioFile/AudioFileWriter.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

namespace pt = varda::protools;
using testing::ElementsAre;
using testing::ElementsAreArray;

constexpr std::uint32_t kRed = 0xFFFF3B30;
constexpr std::uint32_t kBlue = 0xFF007AFF;
// Opaque black is how an instrument without a colour is marked; colourKey turns it into "none".
constexpr std::uint32_t kNone = 0xFF000000;

// The name defaults to the file's stem, so "Kick.l.wav" gives "Kick.l": only the last extension
// goes.
ImportItem item(const std::string& file, std::uint32_t colour = kNone, const std::string& name = "") {
  Instrument instrument;
  instrument.name = name.empty() ? std::filesystem::path(file).stem().string() : name;
  instrument.filePath = "/stems/" + file;
  instrument.colorArgb = colour;
  return ImportItem{instrument, instrument.filePath};
}

// Takes its item by value, so a table row can wrap a fresh item without changing any other.
ImportItem unreadable(ImportItem item) {
  item.libraryReadable = false;
  return item;
}

// The batches as lists of file names.
std::vector<std::vector<std::string>> fileNames(const std::vector<std::vector<ImportItem>>& runs) {
  std::vector<std::vector<std::string>> names;
  for (const auto& run : runs) {
    names.emplace_back();
    for (const auto& i : run) names.back().push_back(i.file.filename().string());
  }
  return names;
}

// A batch continues only while the colour stays the same, the names rise and no left/right pair
// would meet in it. Names must rise both in plain and in numeric order: "Take 2" before "Take 10"
// fails the first because "1" sorts before "2", and the reverse fails the second because 10 is
// more than 2. Equal stems do not rise, so they split too.
TEST(GroupImportBatches, CutByColourNameOrderChannelPairsAndUnreadableFiles) {
  using Names = std::vector<std::vector<std::string>>;
  struct Case {
    const char* what;
    std::vector<ImportItem> items;
    Names batches;
  };
  // In "two pairs in a row" the cut falls between the halves of a pair, not between the pairs:
  // Bass_L alone, then Bass_R with Gtr_L, then Gtr_R. In "case does not order" a plain byte
  // comparison would put "B" before "a" and split the run.
  const std::vector<Case> cases = {
      {"empty group", {}, {}},
      {"one colour, ascending", {item("A.wav", kRed), item("B.wav", kRed)}, {{"A.wav", "B.wav"}}},
      {"colours A, B, A are three runs", {item("A.wav", kRed), item("B.wav", kBlue), item("C.wav", kRed)},
       {{"A.wav"}, {"B.wav"}, {"C.wav"}}},
      {"no colour is a key of its own", {item("A.wav"), item("B.wav", kRed)}, {{"A.wav"}, {"B.wav"}}},
      {"descending names split", {item("B.wav"), item("A.wav")}, {{"B.wav"}, {"A.wav"}}},
      {"case does not order", {item("a.wav"), item("B.wav"), item("c.wav")}, {{"a.wav", "B.wav", "c.wav"}}},
      {"Take 2 then Take 10 split (plain order)", {item("Take 2.wav"), item("Take 10.wav")},
       {{"Take 2.wav"}, {"Take 10.wav"}}},
      {"Take 10 then Take 2 split (numeric order)", {item("Take 10.wav"), item("Take 2.wav")},
       {{"Take 10.wav"}, {"Take 2.wav"}}},
      {"equal stems split", {item("Kick.wav"), item("Kick.aif")}, {{"Kick.wav"}, {"Kick.aif"}}},
      {"Kick_L / Kick_R", {item("Kick_L.wav"), item("Kick_R.wav")}, {{"Kick_L.wav"}, {"Kick_R.wav"}}},
      {"Kick L / Kick R", {item("Kick L.wav"), item("Kick R.wav")}, {{"Kick L.wav"}, {"Kick R.wav"}}},
      {"Kick.l / Kick.r", {item("Kick.l.wav"), item("Kick.r.wav")}, {{"Kick.l.wav"}, {"Kick.r.wav"}}},
      {"Kick-L / Kick-R", {item("Kick-L.wav"), item("Kick-R.wav")}, {{"Kick-L.wav"}, {"Kick-R.wav"}}},
      {"KickL / KickR stay together", {item("KickL.wav"), item("KickR.wav")}, {{"KickL.wav", "KickR.wav"}}},
      {"Hall / Hat are no pair", {item("Hall.wav"), item("Hat.wav")}, {{"Hall.wav", "Hat.wav"}}},
      {"two pairs in a row", {item("Bass_L.wav"), item("Bass_R.wav"), item("Gtr_L.wav"), item("Gtr_R.wav")},
       {{"Bass_L.wav"}, {"Bass_R.wav", "Gtr_L.wav"}, {"Gtr_R.wav"}}},
      {"a left half alone", {item("Amb_L.wav"), item("Bass.wav")}, {{"Amb_L.wav", "Bass.wav"}}},
      {"a file the helper cannot read goes alone",
       {item("A.wav"), unreadable(item("B.m4a")), item("C.wav"), unreadable(item("D.m4a")), unreadable(item("E.m4a"))},
       {{"A.wav"}, {"B.m4a"}, {"C.wav"}, {"D.m4a"}, {"E.m4a"}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fileNames(ProToolsGroupImport::batches(c.items)), c.batches) << c.what;
  }
}

// The root is the lower-cased stem without its separator and side letter, so "Kick_L" and "KICK_r"
// meet at "kick". Without a separator there is no root, and "_L" has none because nothing is left
// in front of it.
TEST(GroupImportBatches, PairRootsAndColourKeys) {
  struct Case {
    const char* file;
    std::optional<std::string> root;
  };
  for (const auto& c : std::vector<Case>{{"Kick_L.wav", "kick"},
                                         {"KICK_r.wav", "kick"},
                                         {"Kick.l.aif", "kick"},
                                         {"_L.wav", std::nullopt},
                                         {"a_L.wav", "a"},
                                         {"KickL.wav", std::nullopt},
                                         {"Hall.wav", std::nullopt},
                                         {"Kick_C.wav", std::nullopt}}) {
    EXPECT_EQ(ProToolsGroupImport::pairRoot(c.file), c.root) << c.file;
  }
  EXPECT_EQ(ProToolsGroupImport::colourKey(kNone), "none");
  // The default palette's own colours key to their own cells.
  EXPECT_EQ(ProToolsGroupImport::colourKey(ProToolsColorMap::paletteRows()[2][6]), "3_7");
}

// For tests where only the name and path matter; folder, anchor or route are supplied separately.
Instrument routed(const std::string& name) {
  Instrument instrument;
  instrument.name = name;
  instrument.filePath = "/stems/" + name + ".wav";
  return instrument;
}

TEST(InstrumentImportPlanGroups, GroupsByFolderThenAnchorInOrderOfFirstAppearance) {
  // Routing folders by instrument, template anchors by instrument.
  const std::map<std::string, std::string> folders = {{"Kick", "Drums"}, {"Snare", "Drums"}, {"Odd", "∅"}};
  const std::map<std::string, std::string> anchors = {{"Lead", "Lead Vox"}, {"Kick", "Ignored"}};
  const auto lookup = [](const std::map<std::string, std::string>& map) {
    // The returned function keeps a reference to the map, so the map must outlive it. Passing a
    // temporary to lookup would leave it dangling.
    return [&map](const Instrument& i) -> std::optional<std::string> {
      const auto it = map.find(i.name);
      return it == map.end() ? std::nullopt : std::optional(it->second);
    };
  };
  std::vector<ImportItem> items;
  for (const auto* name : {"Kick", "Bass", "Lead", "Snare", "Odd", "Pad"}) {
    items.push_back(ImportItem{routed(name), std::string("/stems/") + name + ".wav"});
  }
  // One position for the whole job; the loop below checks that it reaches each plan unchanged.
  const InstrumentImportPlan::Position spot{pt::PTSLMediaLocation::spot,
                                            pt::TimelineLocation{pt::PTSLTimelineLocationType::samples, "48000"}};
  const auto plans = InstrumentImportPlan::groupPlans(items, lookup(folders), lookup(anchors), spot);

  std::vector<std::pair<std::optional<std::string>, std::vector<std::string>>> shape;
  for (const auto& plan : plans) {
    shape.emplace_back(plan.folder, std::vector<std::string>{});
    for (const auto& i : plan.items) shape.back().second.push_back(i.instrument.name);
    EXPECT_EQ(plan.location, pt::PTSLMediaLocation::spot);
    ASSERT_TRUE(plan.spot.has_value());
    EXPECT_EQ(plan.spot->location, "48000");
  }
  // A folder named "∅" is a folder like any other, apart from the tracks without one.
  const decltype(shape) expected = {{"Drums", {"Kick", "Snare"}},
                                    {std::nullopt, {"Bass", "Pad"}},
                                    {"Lead Vox", {"Lead"}},
                                    {"∅", {"Odd"}}};
  EXPECT_EQ(shape, expected);
  EXPECT_TRUE(InstrumentImportPlan::groupPlans({}, {}, {}, spot).empty());
}

// A job placing its stems "In Routing Folder": a stem sent to a bus or folder that no folder takes
// is named with its route; one in a folder, one sent to an output, one without a route and one the
// import skipped are not.
TEST(InstrumentImportPlanGroups, StemsSentToABusNoFolderTakesAreNamedInOneWarning) {
  const auto to = [](const std::string& name, std::optional<RouteOutput> route) {
    Instrument instrument = routed(name);
    instrument.outputRoute = std::move(route);
    return ImportItem{instrument, instrument.filePath};
  };
  // The route names carry an " Active." ending that the warning leaves out: "FX Bus Active." is
  // printed as "FX Bus".
  const RouteOutput drums{.name = "Drums Bus Active.", .type = RouteOutputType::bus};
  const RouteOutput fx{.name = "FX Bus Active.", .type = RouteOutputType::bus};
  // Of the six stems only Verb and Pad may be named. Pad's route leaves its type at the default
  // and still counts; it is the explicit output type that exempts Click. Broken has the same route
  // as Verb and is left out only through the set of skipped names.
  const std::vector<GroupPlan> plans{
      {.folder = "Drums", .items = {to("Kick", drums)}},
      {.folder = std::nullopt,
       .items = {to("Verb", fx), to("Pad", RouteOutput{.name = "Strings"}),
                 to("Click", RouteOutput{.name = "Out 1-2", .type = RouteOutputType::output}), to("Bare", std::nullopt),
                 to("Broken", fx)}}};
  MultiTrackImportData data;
  data.routing = true;
  data.moveTracks = true;
  data.placeTracks = PlaceTracksType::inRoutingFolder;
  EXPECT_EQ(InstrumentImportPlan::outsideFoldersWarning(plans, data, {"Broken"}),
            "No routing folder in the session takes the route of Verb (FX Bus), Pad (Strings) \u2014 placed below "
            "the session\u2019s other tracks instead.");

  // Placed elsewhere by the user's choice, or not moved at all: nothing to say.
  for (const auto placement :
       {PlaceTracksType::topOfSession, PlaceTracksType::bottomOfSession, PlaceTracksType::belowATrack}) {
    data.placeTracks = placement;
    EXPECT_EQ(InstrumentImportPlan::outsideFoldersWarning(plans, data, {}), std::nullopt);
  }
  data.placeTracks = PlaceTracksType::inRoutingFolder;
  data.moveTracks = false;
  EXPECT_EQ(InstrumentImportPlan::outsideFoldersWarning(plans, data, {}), std::nullopt);
  // Switched back on so that the missing warning can only come from the plans passed here, which
  // hold just the group that has a folder.
  data.moveTracks = true;
  EXPECT_EQ(InstrumentImportPlan::outsideFoldersWarning({plans.front()}, data, {}), std::nullopt);
}

TEST(InstrumentImportPlanRules, OperationPositionAndStripTuning) {
  using Op = pt::PTSLAudioOperation;
  EXPECT_EQ(InstrumentImportPlan::requestedOperation(ImportAudioMode::copyAndConvert), Op::convert);
  EXPECT_EQ(InstrumentImportPlan::requestedOperation(ImportAudioMode::copy), Op::copy);
  EXPECT_EQ(InstrumentImportPlan::requestedOperation(ImportAudioMode::addWithoutCopying), Op::add);

  // Working folders whose files are not meant to last. An add leaves the session pointing at the
  // file where it lies, so a file from here has to be copied instead.
  const InstrumentImportPlan::TransientFolders transient{"/run/me/Orvin2-ImportTemp", "/home/me/.cache/Orvin2-StereoMerge"};
  struct Case {
    Op requested;
    std::vector<std::filesystem::path> files;
    Op used;
  };
  // One transient file turns the whole call into a copy, since a call has a single operation.
  // Being inside is judged on the normalised path and by whole components: the ".." row leads out
  // again, "Orvin2-ImportTempX" merely shares a prefix, and the folder itself is not inside
  // itself. Convert and copy make their own files already and pass through.
  const std::vector<Case> cases = {
      {Op::add, {"/stems/Kick.wav"}, Op::add},
      {Op::add, {"/stems/Kick.wav", "/run/me/Orvin2-ImportTemp/ABC/Kick.wav"}, Op::copy},
      {Op::add, {"/home/me/.cache/Orvin2-StereoMerge/x/Pair.wav"}, Op::copy},
      {Op::add, {"/home/me/.cache/Orvin2-StereoMerge/../Other/Pair.wav"}, Op::add},
      {Op::add, {"/run/me/Orvin2-ImportTempX/Kick.wav"}, Op::add},
      {Op::add, {"/run/me/Orvin2-ImportTemp"}, Op::add},
      {Op::convert, {"/run/me/Orvin2-ImportTemp/ABC/Kick.wav"}, Op::convert},
      {Op::copy, {"/run/me/Orvin2-ImportTemp/ABC/Kick.wav"}, Op::copy},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InstrumentImportPlan::operationKeepingFiles(c.requested, c.files, transient), c.used)
        << c.files.back().string();
  }
  // With no transient folders set, their empty paths must not count as parents of every file.
  EXPECT_EQ(InstrumentImportPlan::operationKeepingFiles(Op::add, {"/stems/Kick.wav"}, {}), Op::add);

  const pt::TimelineLocation tc{pt::PTSLTimelineLocationType::timeCode, "00:01:00:00"};
  using Loc = pt::PTSLMediaLocation;
  // Session start and selection ignore the time code even though one is passed.
  EXPECT_EQ(InstrumentImportPlan::importPosition(ImportationType::sessionStart, tc).location, Loc::sessionStart);
  EXPECT_EQ(InstrumentImportPlan::importPosition(ImportationType::selection, tc).location, Loc::selection);
  for (const auto at : {ImportationType::spot, ImportationType::marker}) {
    const auto parsed = InstrumentImportPlan::importPosition(at, tc);
    EXPECT_EQ(parsed.location, Loc::spot);
    EXPECT_FALSE(parsed.unrecognisedSpot);
    // A spot or marker that could not be parsed falls back to the session start, and the flag is
    // what lets a caller tell this from a start the user chose.
    const auto unparsed = InstrumentImportPlan::importPosition(at, std::nullopt);
    EXPECT_EQ(unparsed.location, Loc::sessionStart);
    EXPECT_FALSE(unparsed.spot.has_value());
    EXPECT_TRUE(unparsed.unrecognisedSpot);
  }

  // Category names are reduced to a common key by trimming, lower-casing and dropping a plural
  // "s". "Drums" and "drums " both end as "drum", with the -40 of the first entry surviving.
  // "Bass" loses one "s", whereas "Bus" keeps its own and does not shrink to "bu".
  CategoryNameMap<StripSilenceParams> params;
  params.emplace("Drums", StripSilenceParams{.thresholdDBFS = -40});
  params.emplace("drums ", StripSilenceParams{.thresholdDBFS = -30});
  params.emplace("Bus", StripSilenceParams{});
  params.emplace("Bass", StripSilenceParams{});
  const auto tuning = InstrumentImportPlan::stripTuning(params);
  std::vector<std::string> keys;
  for (const auto& [key, value] : tuning) keys.push_back(key);
  EXPECT_THAT(keys, ElementsAre("bas", "bus", "drum"));
  EXPECT_EQ(tuning.at("drum").thresholdDBFS, -40.0f);
}

// Stems the workstation cannot import, made on disk by the test.
TEST(InstrumentImportPlanStems, TellsWhyAStemCannotBeImported) {
  ::testsupport::TemporaryFolder folder{"stem-checks"};
  // Writes mono 16-bit audio, two bytes to a frame, so 4800 frames make 9600 bytes of samples. The
  // close comes before the return because the callers go on to measure, cut or inspect the
  // finished file.
  const auto wav = [&](const std::string& name, std::int64_t frames) {
    const auto path = folder.path() / name;
    platform::AudioFileInfo info;
    info.sampleRate = 48000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    platform::AudioFileWriter writer(path, info);
    std::vector<float> samples(static_cast<std::size_t>(frames), 0.25f);
    writer.write(samples.data(), samples.size());
    writer.close();
    return path;
  };
  const auto good = wav("Good.wav", 4800);
  // A complete header with no frames behind it, which must be told apart from the file of zero
  // bytes below.
  const auto silentHeader = wav("NoFrames.wav", 0);
  const auto truncated = wav("Truncated.wav", 4800);
  // Cuts 1000 frames off the end and leaves the header claiming all 4800.
  std::filesystem::resize_file(truncated, std::filesystem::file_size(truncated) - 2000);
  const auto empty = folder.path() / "Empty.wav";
  std::ofstream(empty).close();
  const auto text = folder.path() / "Notes.wav";
  std::ofstream(text) << "these are not samples, just words in a file that claims to be audio";
  // A container the helper's audio library does not read, but the workstation does.
  const auto compressed = folder.path() / "Lead.m4a";
  // The explicit length of 16 is needed because the literal begins with NUL bytes, where a plain
  // conversion would stop at once. It is written in two pieces so that the "f" is not read as a
  // further hex digit of the escape before it.
  std::ofstream(compressed) << std::string("\0\0\0\x20" "ftypM4A \0\0\0\0", 16) << std::string(512, '\x11');

  EXPECT_EQ(InstrumentImportPlan::unusableStem(good), std::nullopt);
  EXPECT_EQ(InstrumentImportPlan::unusableStem(folder.path() / "Missing.wav"), "the file is missing or can't be read");
  // A directory exists but is no stem, so it gets the same reason as a missing file.
  EXPECT_EQ(InstrumentImportPlan::unusableStem(folder.path()), "the file is missing or can't be read");
  EXPECT_EQ(InstrumentImportPlan::unusableStem(empty), "the file is empty");
  EXPECT_EQ(InstrumentImportPlan::unusableStem(silentHeader), "the file holds no audio");
  // Whatever else the workstation may take is its to judge: the helper's audio library only says
  // which files go to it alone.
  for (const auto& file : {text, compressed}) {
    // Being unreadable to the library is no reason to refuse a file. It only makes libraryReadable
    // false, and batches then sends such a file in a call of its own.
    EXPECT_EQ(InstrumentImportPlan::unusableStem(file), std::nullopt) << file;
    EXPECT_FALSE(InstrumentImportPlan::libraryReadable(file)) << file;
  }
  EXPECT_TRUE(InstrumentImportPlan::libraryReadable(good));
  EXPECT_EQ(InstrumentImportPlan::unusableStem(truncated),
            "the file is shorter than its header says — it may be damaged or still being copied");

  // The warning shows the instrument's name and the bare file name, not the folder it lies in.
  Instrument kick;
  kick.name = "Kick";
  kick.filePath = (folder.path() / "Empty.wav").string();
  EXPECT_EQ(InstrumentImportPlan::unusableStemWarning(kick, "the file is empty"),
            "Not imported — Kick (Empty.wav): the file is empty");
}

// The chunk walk on headers made byte by byte: what each says of its sample data.
TEST(InstrumentImportPlanStems, TheChunkWalkJudgesWhatTheHeadersClaim) {
  // RIFF stores sizes with the low byte first, while AIFF, built with be32 below, stores the high
  // byte first. The braces make a string of exactly four characters, so zero bytes are kept.
  const auto le32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v >> 16 & 0xFF),
                       static_cast<char>(v >> 24 & 0xFF)};
  };
  const auto be32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24 & 0xFF), static_cast<char>(v >> 16 & 0xFF),
                       static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v & 0xFF)};
  };
  // The outer size is left at zero: verdicts rest on the chunk sizes and the real length of the
  // stream, not on this field.
  const std::string wave = "RIFF" + le32(0) + "WAVE";
  // The format body is filler. The walk steps over it by its declared size, and one case below
  // leaves the chunk out altogether.
  const std::string fmt = "fmt " + le32(16) + std::string(16, '\x01');
  struct Case {
    const char* what;
    std::string bytes;
    StemDataFault fault;
  };
  // A data chunk claiming 400 bytes with 4 present is truncated, while the all-ones size of a
  // streaming writer is let through. For AIFF the 8 bytes of offset and block size are not
  // samples, so a chunk of 8 is empty. In the JUNK case the odd size plus its pad byte would wrap
  // to 0 in 32 bits and land on the inner "data", whose claim of 1048576 bytes would wrongly read
  // as truncated. Headers that are too short or of another kind yield no fault.
  const Case cases[] = {
      {"samples after a format chunk", wave + fmt + "data" + le32(4) + "abcd", StemDataFault::none},
      {"a data chunk claiming more than the file", wave + fmt + "data" + le32(400) + "abcd", StemDataFault::truncated},
      {"an empty data chunk", wave + fmt + "data" + le32(0), StemDataFault::noSamples},
      {"a streaming writer's unknown length", wave + "data" + le32(0xFFFFFFFFu) + "ab", StemDataFault::none},
      {"an odd chunk padded to an even end", wave + "LIST" + le32(3) + "abc" + "\0" + "data" + le32(2) + "xy",
       StemDataFault::none},
      {"an AIFF sound chunk with its offset and block size only", "FORM" + be32(0) + "AIFF" + "SSND" + be32(8) +
       std::string(8, '\0'), StemDataFault::noSamples},
      {"an AIFF sound chunk claiming more than the file", "FORM" + be32(0) + "AIFC" + "SSND" + be32(4096) +
       std::string(16, '\0'), StemDataFault::truncated},
      // A chunk that claims nearly 4 GiB runs past the end like any other: the walk stops there
      // rather than wrapping onto the bytes inside it, which here spell a data chunk.
      {"a chunk claiming 0xFFFFFFFF bytes", wave + "JUNK" + le32(0xFFFFFFFFu) + "data" + le32(1 << 20) + "ab",
       StemDataFault::none},
      {"a header cut short", wave.substr(0, 10), StemDataFault::none},
      {"another container", "OggS" + std::string(40, '\0'), StemDataFault::none},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.bytes);
    // The total size is passed beside the stream, and it is what a chunk's claim is measured
    // against.
    EXPECT_EQ(stemDataFault(in, c.bytes.size()), c.fault) << c.what;
  }
}

}  // namespace
}  // namespace orvin2
