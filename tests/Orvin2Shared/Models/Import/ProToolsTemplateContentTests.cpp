/*
 * Pins how a Pro Tools template's stored content is read and written. A sample value is compared
 * with a golden JSON file and sent through a property list, then tables of small documents show
 * which gaps a folder or track tolerates and which fail the read. Failing reads are caught as a
 * DecodingError, whose kind, path or description is compared. The last tests cover the route a
 * folder stores, the filter for routing folders, and the content as a whole, where a missing key
 * is an error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Orvin2Shared/Models/Import/ProToolsTemplateContent.h"
#include "tests/Support/RecordCodingSupport.h"

namespace orvin2 {
namespace {

using platform::DecodingError;
using namespace testsupport;
using Content = ProToolsTemplateContent;
using Folder = ProToolsTemplateContent::Folder;
using TemplateTrack = ProToolsTemplateContent::TemplateTrack;

// Must stay equal to Import/ProToolsTemplateContent.json, because the golden test compares the two
// both ways. It holds both folder kinds, all three track kinds, and optionals both set and empty,
// so a change to the stored form of one of them shows up there.
Content sampleContent() {
  return Content{platform::FileUrl(std::filesystem::path("/Templates/Band Mix.ptxt")),
                 platform::FileUrl(std::filesystem::path("/Sessions/Song/Song.ptx")),
                 {Folder{"DRUMS", Folder::Kind::routing, "Drum Bus", 0xFF3366CCu},
                  Folder{"Notes", Folder::Kind::basic, std::nullopt, 0xFF000000u}},
                 {TemplateTrack{"Kick", 0xFFCC0000u, "DRUMS", TemplateTrackKind::audio},
                  TemplateTrack{"Verb", 0xFF00AA00u, std::nullopt, TemplateTrackKind::aux},
                  TemplateTrack{"Drums VCA", 0xFF000000u, std::nullopt, TemplateTrackKind::vca}},
                 {RouteOutput{"Out 1-2", RouteOutputType::output, std::nullopt},
                  RouteOutput{"Drum Bus", RouteOutputType::bus, "Out 1-2"}}};
}

// Comparing the written text as well as the value pins key order and spelling, which a round trip
// alone would not notice.
TEST(ProToolsTemplateContentTest, GoldenDocumentAndRoundTrips) {
  const Content content = sampleContent();
  const std::string golden = fixture("Import/ProToolsTemplateContent.json");
  EXPECT_EQ(jsonOf(content), golden);
  EXPECT_EQ(fromJson<Content>(golden), content);
  EXPECT_EQ(throughPropertyList(content), content);
}

// Only the name is required here. A missing or null colour becomes opaque black, 0xFF000000, and
// an unknown kind text becomes routing; matching is case sensitive, so "Basic" counts as unknown.
// A stored colour is taken bit for bit: 16711680 is 0x00FF0000 and keeps its zero alpha byte.
TEST(ProToolsTemplateContentTest, FoldersReadTolerantly) {
  const struct {
    const char* json;
    Folder expected;
  } cases[] = {
      {R"({"name":"Gtrs"})", {"Gtrs", Folder::Kind::routing, std::nullopt, 0xFF000000u}},
      {R"({"name":"Gtrs","kind":"basic","colorArgb":null,"inputBus":null})", {"Gtrs", Folder::Kind::basic, std::nullopt, 0xFF000000u}},
      {R"({"name":"Gtrs","kind":"Basic"})", {"Gtrs", Folder::Kind::routing, std::nullopt, 0xFF000000u}},
      {R"({"name":"Gtrs","kind":"routing","inputBus":"Bus 3","colorArgb":16711680})", {"Gtrs", Folder::Kind::routing, "Bus 3", 0x00FF0000u}},
  };
  for (const auto& c : cases) EXPECT_EQ(fromJson<Folder>(c.json), c.expected) << c.json;

  // Tolerance ends at the wrong type: an unknown kind text falls back, but a number for the kind
  // is a mismatch. Colours must fit 32 unsigned bits, so -1 and 4294967296, which is one past the
  // largest value, are both rejected. A missing name has an empty path because the error points at
  // the object that lacks the key, not at the key.
  const struct {
    const char* json;
    DecodingError::Kind kind;
    const char* path;
  } failures[] = {
      {R"({"kind":"basic"})", DecodingError::Kind::keyNotFound, ""},
      {R"({"name":"Gtrs","kind":1})", DecodingError::Kind::typeMismatch, "kind"},
      {R"({"name":"Gtrs","colorArgb":-1})", DecodingError::Kind::dataCorrupted, "colorArgb"},
      {R"({"name":"Gtrs","colorArgb":4294967296})", DecodingError::Kind::dataCorrupted, "colorArgb"},
      {R"({"name":"Gtrs","inputBus":false})", DecodingError::Kind::typeMismatch, "inputBus"},
  };
  for (const auto& c : failures) {
    const DecodingError error = failureOf<Folder>(c.json);
    EXPECT_EQ(error.kind(), c.kind) << c.json;
    EXPECT_EQ(pathOf(error), c.path) << c.json;
  }
}

TEST(ProToolsTemplateContentTest, TrackKindsAndTheOlderAuxFlag) {
  // The kind decides whenever it is present and not null, and isAux is consulted only without it.
  // The "junk" row proves this, since reading that flag would fail. An unknown kind such as "midi"
  // still counts as present and gives audio.
  const struct {
    const char* json;
    TemplateTrackKind kind;
  } cases[] = {
      {R"({"name":"T"})", TemplateTrackKind::audio},
      {R"({"name":"T","isAux":true})", TemplateTrackKind::aux},
      {R"({"name":"T","isAux":false})", TemplateTrackKind::audio},
      {R"({"name":"T","kind":null,"isAux":true})", TemplateTrackKind::aux},
      {R"({"name":"T","kind":"vca","isAux":true})", TemplateTrackKind::vca},  // the older flag is not read
      {R"({"name":"T","kind":"audio","isAux":"junk"})", TemplateTrackKind::audio},
      {R"({"name":"T","kind":"aux"})", TemplateTrackKind::aux},
      {R"({"name":"T","kind":"midi"})", TemplateTrackKind::audio},
      {R"({"name":"T","kind":"AUX"})", TemplateTrackKind::audio},
  };
  for (const auto& c : cases) EXPECT_EQ(fromJson<TemplateTrack>(c.json).kind, c.kind) << c.json;

  // Reading the old flag and writing the track again moves it to the new form: the kind is written
  // out, the empty folder is left out, and 4278190080 is 0xFF000000 in decimal.
  const TemplateTrack minimal = fromJson<TemplateTrack>(R"({"name":"T","isAux":true})");
  EXPECT_EQ(minimal, (TemplateTrack{"T", 0xFF000000u, std::nullopt, TemplateTrackKind::aux}));
  EXPECT_EQ(jsonOf(minimal), R"({"name":"T","colorArgb":4278190080,"kind":"aux"})") << "isAux is never written";

  // Once isAux is consulted it has to be a real boolean, so the text "yes" fails here although
  // "junk" passed above beside a kind.
  EXPECT_EQ(pathOf(failureOf<TemplateTrack>(R"({"name":"T","isAux":"yes"})")), "isAux");
  EXPECT_EQ(failureOf<TemplateTrack>(R"({"name":"T","kind":3})").kind(), DecodingError::Kind::typeMismatch);
  EXPECT_EQ(failureOf<TemplateTrack>(R"({"folder":"F"})").kind(), DecodingError::Kind::keyNotFound);
}

// The fallbacks belong to the record that holds the kind, not to the kind itself. The same "midi"
// and "Basic" that a track and a folder accept are corrupt data when decoded alone. The order of
// the cases is pinned too.
TEST(ProToolsTemplateContentTest, KindsOnTheirOwnAreStrict) {
  EXPECT_EQ(platform::allCases<TemplateTrackKind>(),
            (std::vector<TemplateTrackKind>{TemplateTrackKind::audio, TemplateTrackKind::aux, TemplateTrackKind::vca}));
  EXPECT_EQ(platform::allCases<Folder::Kind>(), (std::vector<Folder::Kind>{Folder::Kind::routing, Folder::Kind::basic}));
  EXPECT_EQ(jsonOf(TemplateTrackKind::vca), R"("vca")");
  EXPECT_EQ(fromJson<Folder::Kind>(R"("basic")"), Folder::Kind::basic);
  EXPECT_EQ(failureOf<TemplateTrackKind>(R"("midi")").kind(), DecodingError::Kind::dataCorrupted);
  EXPECT_EQ(failureOf<Folder::Kind>(R"("Basic")").kind(), DecodingError::Kind::dataCorrupted);
}

// Blank means empty or made of spaces and tabs only. Such an input bus gives way to the folder
// name, while other text is returned exactly as stored.
TEST(ProToolsTemplateContentTest, StoredRouteFallsBackToTheNameForABlankInputBus) {
  const struct {
    std::optional<std::string> inputBus;
    const char* route;
  } cases[] = {
      {std::nullopt, "DRUMS"},
      {"", "DRUMS"},
      {"   ", "DRUMS"},
      {" \t ", "DRUMS"},
      {" Drum Bus ", " Drum Bus "},  // kept as stored, not trimmed
      {"\n", "\n"},                  // a line break is not horizontal white space
  };
  for (const auto& c : cases) {
    // The outer parentheses keep the commas inside the braces from being taken as macro argument
    // separators.
    EXPECT_EQ((Folder{"DRUMS", Folder::Kind::routing, c.inputBus, 0}.storedRoute()), c.route) << c.inputBus.value_or("<none>");
  }
}

TEST(ProToolsTemplateContentTest, RoutingFoldersKeepTheirOrder) {
  Content content = sampleContent();
  content.folders = {Folder{"A", Folder::Kind::routing, std::nullopt, 0}, Folder{"B", Folder::Kind::basic, std::nullopt, 0},
                     Folder{"C", Folder::Kind::routing, std::nullopt, 0}};
  const std::vector<Folder> routing = content.routingFolders();
  // An assertion rather than an expectation, so that a wrong size ends the test before the
  // elements are indexed.
  ASSERT_EQ(routing.size(), 2u);
  EXPECT_EQ(routing[0].name, "A");
  EXPECT_EQ(routing[1].name, "C");
}

TEST(ProToolsTemplateContentTest, EveryKeyOfTheContentIsRequiredAndNestedFailuresFailIt) {
  const platform::Value whole = platform::JsonCoding::read(fixture("Import/ProToolsTemplateContent.json"));
  for (const char* key : {"sourcePath", "sessionPath", "folders", "tracks", "routes"}) {
    // Starting from the full document on each pass leaves exactly one key missing, so the error
    // can only be about that key.
    platform::Value missing = whole;
    missing.dictionaryIf()->erase(key);
    try {
      platform::decodeValue<Content>(missing);
      // Without this, a decode that throws nothing would pass unnoticed.
      ADD_FAILURE() << "decoded without " << key;
    } catch (const DecodingError& error) {
      EXPECT_EQ(error.kind(), DecodingError::Kind::keyNotFound) << key;
      EXPECT_EQ(error.debugDescription(), std::string("No value associated with key \"") + key + "\".");
    }
  }
  // The second track is replaced by an object that has a colour but no name. The failure is not
  // swallowed by the list: it surfaces with the zero-based path tracks[1], which names the element
  // rather than the missing key.
  platform::Value badTrack = whole;
  (*badTrack.dictionaryIf()->find("tracks")->arrayIf())[1] = platform::Value(platform::Dictionary{{"colorArgb", 1}});
  try {
    platform::decodeValue<Content>(badTrack);
    ADD_FAILURE();
  } catch (const DecodingError& error) {
    EXPECT_EQ(pathOf(error), "tracks[1]");
  }
}

}  // namespace
}  // namespace orvin2
