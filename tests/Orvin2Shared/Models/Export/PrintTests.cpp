/*
 * Checks a print record: its JSON form, the rules applied while it is read, its display name, its
 * identity and its equality. The two prints of goldenPrints are the shared sample for the fixture
 * test and for the field by field equality test, and are built anew on each call. Identity and
 * equality are separate ideas here: identity matches prints by name, or by id when the name is
 * empty, while equality compares the whole record. Reading also normalizes, since the solo flag
 * overrides the stored mode and an unusable id is replaced.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

#include "Orvin2Shared/Models/Export/Print.h"
#include "tests/Support/RecordCodingSupport.h"

namespace orvin2 {
namespace {

using platform::DecodingError;
using platform::Uuid;
using varda::protools::Track;
using varda::protools::TrackFormat;
using varda::protools::TrackType;
using namespace testsupport;

// The two prints of the golden fixture: one with every field set, one bare mute print.
std::vector<Print> goldenPrints() {
  MultipleAudioFormat override48k;
  override48k.sampleRate = 48000;
  override48k.formatSuffixStyle = FormatSuffixStyle::atBits;
  ExportCategory drums;
  drums.id = "cat-1";
  drums.categoryName = "Drums";
  drums.folders = {"DRUMS"};
  drums.selected = true;
  // Designated initializers must follow the order in which the members are declared, so moving a
  // member of Print or Track can stop this from compiling. The second print agrees with what
  // reading enforces for a false isSetSoloExport, mute mode and no individual tracks; otherwise it
  // would not come back equal. Its override list is present but empty, unlike the absent list of a
  // default print.
  return {
      Print{.id = *Uuid::parse("0F8B7C2E-4A51-4D3B-9C6E-1A2B3C4D5E6F"),
            .index = 2,
            .name = "Drums",
            .format = {Channel::stereo, true},
            .tracks = {Track{.id = *Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"),
                             .name = "Kick",
                             .type = TrackType::audio,
                             .format = TrackFormat::mono,
                             .parent = "DRUMS",
                             .color = 0xFFFF0000,
                             .isOnline = true}},
            .routeOutput = RouteOutput{"Bus 1-2", RouteOutputType::bus, std::nullopt},
            .categories = {drums},
            .inheritedSource = RouteOutput{"Out 1-2", RouteOutputType::output, std::nullopt},
            .mode = Mode::solo,
            .favorite = true,
            .startTime = "00:00:10:00",
            .stopTime = "00:01:00:00",
            .markerRange = MarkerRange{MarkerEndpoint::sessionStart(), MarkerEndpoint::marker(3, "Outro")},
            .formatOverrides = std::vector<MultipleAudioFormat>{override48k}},
      Print{.id = *Uuid::parse("3C1D2E4F-5A6B-4C7D-8E9F-0A1B2C3D4E5F"),
            .format = {Channel::mono, false},
            .mode = Mode::mute,
            .fromShortcut = true,
            .isSetSoloExport = false,
            .formatOverrides = std::vector<MultipleAudioFormat>{}},
  };
}

TEST(PrintCodingTest, WritesTheGoldenDocumentAndReadsItBackEqual) {
  const auto prints = goldenPrints();
  // The fixture is compared in both directions, as text when writing and as records when reading,
  // so a mistake made alike in reader and writer still shows up.
  EXPECT_EQ(jsonOf(prints), fixture("Export/Prints.json"));
  EXPECT_EQ(fromJson<std::vector<Print>>(fixture("Export/Prints.json")), prints);
  EXPECT_EQ(throughPropertyList(prints), prints) << "the id is kept, so a round trip gives an equal print";
}

TEST(PrintCodingTest, AbsentOptionalsAreLeftOutAndModeIsAlwaysWritten) {
  // The id is given because a default print draws its own, which could not match a fixed text.
  const Print bare{.id = *Uuid::parse("3C1D2E4F-5A6B-4C7D-8E9F-0A1B2C3D4E5F")};
  // The missing keys are routeOutput, inheritedSource, markerRange and formatOverrides. Empty
  // lists and empty texts are not treated as absent and are written out.
  EXPECT_EQ(jsonOf(bare),
            R"({"id":"3C1D2E4F-5A6B-4C7D-8E9F-0A1B2C3D4E5F","index":0,"name":"",)"
            R"("format":{"channel":"stereo","individualTracks":false},"tracks":[],"categories":[],"mode":"solo",)"
            R"("favorite":false,"fromShortcut":false,"isSetSoloExport":true,"startTime":"","stopTime":""})");
  EXPECT_EQ(throughJson(bare), bare);
}

TEST(PrintCodingTest, AnOlderFormWithOnlyAFormatReadsAsAnUnnamedSoloPrint) {
  // The format is the one key a print cannot do without; the checks below list what the others
  // become when they are missing.
  const char* json = R"({"format":{"channel":"stereo","individualTracks":true}})";
  const Print print = fromJson<Print>(json);
  EXPECT_EQ(print.index, 0);
  EXPECT_EQ(print.name, "");
  EXPECT_EQ(print.format, (Format{Channel::stereo, true}));
  EXPECT_TRUE(print.tracks.empty());
  EXPECT_TRUE(print.categories.empty());
  EXPECT_FALSE(print.routeOutput.has_value());
  EXPECT_FALSE(print.inheritedSource.has_value());
  EXPECT_TRUE(print.isSetSoloExport);
  EXPECT_EQ(print.mode, Mode::solo);
  EXPECT_FALSE(print.favorite);
  EXPECT_FALSE(print.fromShortcut);
  EXPECT_EQ(print.startTime, "");
  EXPECT_EQ(print.stopTime, "");
  EXPECT_FALSE(print.markerRange.has_value());
  EXPECT_FALSE(print.formatOverrides.has_value());
  // An empty name is replaced for display by the index plus one, so index 0 gives "Print 1". The
  // stored name stays empty.
  EXPECT_EQ(print.effectiveName(), "Print 1");

  // Without a stored id every read draws its own, so the two reads are different unnamed prints.
  const Print again = fromJson<Print>(json);
  // With no name to go by, the identity rests on the id, so two reads of the same text do not
  // match each other.
  EXPECT_NE(print.id, again.id);
  EXPECT_NE(print, again);
  EXPECT_NE(print.identity(), again.identity());
  // Once written, the id it drew is kept.
  EXPECT_EQ(throughJson(print).identity(), print.identity());
}

TEST(PrintCodingTest, TheSoloFlagDecidesModeAndIndividualTracks) {
  // An absent or null flag counts as true and gives solo, even against a stored "mute". A false
  // flag gives mute and also clears individualTracks: the first case stores true and reads back
  // false. With a true flag individualTracks is kept as stored.
  const struct {
    const char* json;
    Mode mode;
    bool individualTracks;
  } cases[] = {
      {R"({"isSetSoloExport":false,"format":{"channel":"stereo","individualTracks":true}})", Mode::mute, false},
      {R"({"isSetSoloExport":true,"mode":"mute","format":{"channel":"mono","individualTracks":true}})", Mode::solo, true},
      {R"({"isSetSoloExport":null,"mode":"mute","format":{"channel":"mono","individualTracks":true}})", Mode::solo, true},
      {R"({"isSetSoloExport":false,"mode":"solo","format":{"channel":"mono","individualTracks":false}})", Mode::mute, false},
      // "mode" is not read at all, so even a text that is no mode passes.
      {R"({"mode":"sideways","format":{"channel":"mono","individualTracks":false}})", Mode::solo, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const Print print = fromJson<Print>(c.json);
    EXPECT_EQ(print.mode, c.mode);
    EXPECT_EQ(print.format.individualTracks, c.individualTracks);
  }
  // Only individualTracks is reset for a mute print; the channel of the format is kept.
  EXPECT_EQ(fromJson<Print>(R"({"isSetSoloExport":false,"format":{"channel":"mono","individualTracks":true}})").format.channel,
            Channel::mono);
}

TEST(PrintCodingTest, AnUnreadableStoredIdGivesAFreshOne) {
  // These are JSON values, quotes included, so the list covers an empty text, a text that is no
  // id, a number and an array. For other keys a wrong type fails the read, but here it only costs
  // the stored id.
  for (const char* id : {R"("")", R"("print-1")", "7", "[]"}) {
    SCOPED_TRACE(id);
    const Print print =
        fromJson<Print>(std::string(R"({"id":)") + id + R"(,"name":"A","format":{"channel":"mono","individualTracks":false}})");
    // The replacement must be a real id, because nil ids would give all such prints the same id.
    EXPECT_FALSE(print.id.isNil());
    // The rest of the record is still read after the id has been replaced.
    EXPECT_EQ(print.name, "A");
  }
}

TEST(PrintCodingTest, ReadingFailsAtTheFirstBadKeyInReadingOrder) {
  using Kind = DecodingError::Kind;
  // With several problems the first key in reading order is reported, which is not the order in
  // the text. {"startTime":1} fails for the missing format, and only with a sound format does the
  // wrong startTime come up. A missing key is reported at the object that should hold it, so a
  // format without its channel gives the path "format".
  const struct {
    const char* json;
    Kind kind;
    const char* path;
  } cases[] = {
      {R"({})", Kind::keyNotFound, ""},
      {R"({"format":null})", Kind::valueNotFound, "format"},
      {R"({"format":{"channel":"stereo"}})", Kind::keyNotFound, "format"},
      {R"({"format":{"individualTracks":true}})", Kind::keyNotFound, "format"},
      {R"({"format":{"channel":"Stereo","individualTracks":true}})", Kind::dataCorrupted, "format.channel"},
      {R"({"format":"stereo"})", Kind::typeMismatch, "format"},
      // Keys read before "format" report first; keys read after it only when "format" is sound.
      {R"({"index":"2"})", Kind::typeMismatch, "index"},
      {R"({"name":false})", Kind::typeMismatch, "name"},
      {R"({"tracks":[{"format":7}]})", Kind::dataCorrupted, "tracks[0].format"},
      {R"({"routeOutput":"Bus 1"})", Kind::typeMismatch, "routeOutput"},
      {R"({"inheritedSource":{"name":3}})", Kind::typeMismatch, "inheritedSource.name"},
      {R"({"categories":[{"mode":"loud"}]})", Kind::dataCorrupted, "categories[0].mode"},
      {R"({"isSetSoloExport":"yes"})", Kind::typeMismatch, "isSetSoloExport"},
      {R"({"startTime":1})", Kind::keyNotFound, ""},
      {R"({"startTime":1,"format":{"channel":"mono","individualTracks":true}})", Kind::typeMismatch, "startTime"},
      {R"({"markerRange":{"start":{"number":1}},"format":{"channel":"mono","individualTracks":true}})",
       Kind::keyNotFound, "markerRange.start"},
      {R"({"formatOverrides":[{"audioFormat":"wav"}],"format":{"channel":"mono","individualTracks":true}})",
       Kind::keyNotFound, "formatOverrides[0]"},
      {R"({"formatOverrides":{},"format":{"channel":"mono","individualTracks":true}})", Kind::typeMismatch,
       "formatOverrides"},
      {R"([])", Kind::typeMismatch, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const DecodingError error = failureOf<Print>(c.json);
    EXPECT_EQ(error.kind(), c.kind);
    EXPECT_EQ(pathOf(error), c.path);
  }
}

TEST(PrintTest, EffectiveNames) {
  // The number shown is the index plus one, so 9 gives "Print 10" and -1 gives "Print 0". For the
  // largest 64-bit index the result is 9223372036854775808, which no longer fits a signed 64-bit
  // integer, so a plain signed addition would overflow. A name of one space is not empty and is
  // used as it is.
  const struct {
    std::int64_t index;
    const char* name;
    const char* expected;
  } cases[] = {
      {0, "", "Print 1"},
      {4, "", "Print 5"},
      {9, "", "Print 10"},
      {9, " ", " "},
      {9, "Stems", "Stems"},
      {-1, "", "Print 0"},
      {std::numeric_limits<std::int64_t>::max(), "", "Print 9223372036854775808"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    // The parentheses around the braces are needed: the macro would otherwise take the comma
    // between the initializers as the end of its first argument.
    EXPECT_EQ((Print{.index = c.index, .name = c.name}).effectiveName(), c.expected);
  }
}

TEST(PrintTest, IdentitiesMatchNamedPrintsByNameAndUnnamedPrintsById) {
  const Print stems{.index = 0, .name = "Stems", .favorite = true};
  const Print otherStems{.index = 5, .name = "Stems", .format = {Channel::mono, true}};
  // Each default print draws its own id, so these two differ although nothing was set on them. The
  // copy below keeps the id of its source.
  const Print unnamed{};
  const Print otherUnnamed{};
  Print unnamedCopy = unnamed;
  unnamedCopy.index = 3;

  // Index, format and favorite differ, but for a named print only the name decides. The full
  // comparison in the next line still tells the two apart.
  EXPECT_EQ(stems.identity(), otherStems.identity());
  EXPECT_NE(stems, otherStems);
  // Names are matched exactly apart from canonical spelling: neither case nor a trailing space is
  // forgiven.
  EXPECT_NE(stems.identity(), (Print{.name = "stems"}).identity());
  EXPECT_NE(stems.identity(), (Print{.name = "Stems "}).identity());
  EXPECT_EQ((Print{.name = "Caf\u00e9"}).identity(), (Print{.name = "Cafe\u0301"}).identity());
  EXPECT_NE(unnamed.identity(), otherUnnamed.identity());
  // The changed index does not matter to an unnamed print, since its id was copied.
  EXPECT_EQ(unnamed.identity(), unnamedCopy.identity());
  // A print whose name happens to be the text of another print's id must not match it, so the
  // identity also records which of the two forms it has.
  EXPECT_NE(Print::Identity::unnamed(unnamed.id), Print::Identity::named(unnamed.id.text()));

  // The set finds prints through hash and equality together, so the lookups below show that the
  // hash follows the same rules: a namesake is found, a copy of the unnamed print is found, and
  // another unnamed print is not.
  const std::unordered_set<Print::Identity> favourites{stems.identity(), unnamed.identity(),
                                                       (Print{.name = "Caf\u00e9"}).identity()};
  EXPECT_EQ(favourites.count(otherStems.identity()), 1u);
  EXPECT_EQ(favourites.count(unnamedCopy.identity()), 1u);
  EXPECT_EQ(favourites.count(otherUnnamed.identity()), 0u);
  // The name was inserted with the other spelling of the accented letter, so the hash must not
  // depend on the code points used.
  EXPECT_EQ(favourites.count((Print{.name = "Cafe\u0301"}).identity()), 1u);
}

TEST(PrintTest, EqualityTakesEveryFieldIdIncluded) {
  const Print base = goldenPrints()[0];
  // There is one variant for each field of Print, and each changes just that field. A new field
  // needs a larger count and its own line here, or equality could leave it out unnoticed.
  std::vector<Print> variants(16, base);
  variants[0].id = Uuid::random();
  variants[1].index = 3;
  variants[2].name = "drums";
  variants[3].format.individualTracks = false;
  variants[4].tracks.clear();
  variants[5].routeOutput.reset();
  // The first golden print is used as the base because it has a category and the optional fields
  // filled in, so there is something to change or reset in each of them.
  variants[6].categories[0].selected = false;
  variants[7].inheritedSource.reset();
  variants[8].mode = Mode::mute;
  variants[9].favorite = false;
  variants[10].fromShortcut = true;
  variants[11].isSetSoloExport = false;
  variants[12].startTime = "00:00:11:00";
  variants[13].stopTime = "";
  variants[14].markerRange.reset();
  // The list stays present but loses its one entry, so the contents are compared and not merely
  // whether an override list exists.
  variants[15].formatOverrides = std::vector<MultipleAudioFormat>{};
  for (std::size_t i = 0; i < variants.size(); ++i) {
    // The traced index tells which variant, and so which field, was wrongly treated as equal.
    SCOPED_TRACE(i);
    EXPECT_NE(variants[i], base);
  }
  // Both prints are copied from base and so share its id; with two fresh ids they could not be
  // equal, whatever their names.
  Print decomposed = base;
  decomposed.name = "Caf\u00e9";
  Print composed = base;
  composed.name = "Cafe\u0301";
  EXPECT_EQ(composed, decomposed);
}

}  // namespace
}  // namespace orvin2
