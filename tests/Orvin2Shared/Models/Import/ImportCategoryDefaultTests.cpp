/*
 * Checks how an import category and its instrument words are read, written, compared, matched and
 * used to sort tracks. The coding tests pass values through JSON and property lists with the
 * shared support helpers, and compare the written text as well as the values, because instrument
 * equality looks at the id alone. The text tests then pin the normalisation that instrument claims
 * and category lookup rely on, so a changed rule there also shows up in the later lookup and
 * ordering tests. The ordering tests come last and build on that: a track's category text is first
 * matched to a category, and its words then give its place inside that category.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "Orvin2Shared/Models/Import/ImportCategoryDefault.h"
#include "Orvin2Shared/Models/Import/InstrumentType.h"
#include "Platform/Uuid/Uuid.h"
#include "tests/Support/RecordCodingSupport.h"

namespace orvin2 {
namespace {

using platform::DecodingError;
using namespace testsupport;

// Uses the id as the display name too, so a match on such a word cannot tell which of the two was
// compared. Tests that need to see the name at work build an InstrumentType with two different
// texts instead.
InstrumentType word(std::string id, bool isCustom = false) { return InstrumentType{id, id, isCustom}; }

// Sets the id explicitly so that tests can tell categories apart by it, or give two categories the
// same one on purpose. Fields not passed in keep the defaults of ImportCategoryDefault.
ImportCategoryDefault categoryWithId(std::string id, std::string name, std::vector<InstrumentType> instruments = {}) {
  ImportCategoryDefault category;
  category.id = std::move(id);
  category.name = std::move(name);
  category.instruments = std::move(instruments);
  return category;
}

// ---- Instrument words ----

TEST(InstrumentTypeTest, ReadsWithDefaultsAndAlwaysWritesAllThreeKeys) {
  // With only an id present, the name falls back to the id and isCustom to false. The null case
  // further down shows that an explicit null is treated like a missing key for these two, and that
  // an unknown key is ignored.
  const InstrumentType onlyId = fromJson<InstrumentType>(R"({"id":"808"})");
  EXPECT_EQ(onlyId.id, "808");
  EXPECT_EQ(onlyId.name, "808");
  EXPECT_FALSE(onlyId.isCustom);
  // Compared as text, so the key order and the writing of default values are part of the
  // expectation.
  EXPECT_EQ(jsonOf(onlyId), R"({"id":"808","name":"808","isCustom":false})");
  EXPECT_EQ(fromJson<InstrumentType>(R"({"id":"808","name":null,"isCustom":null,"extra":1})").name, "808");

  const InstrumentType typed{"Kick In", "Kick In (typed)", true};
  // The raw string needs its own delimiter: the name ends in a parenthesis followed by a quote,
  // which would close a plain raw literal early.
  EXPECT_EQ(jsonOf(typed), R"json({"id":"Kick In","name":"Kick In (typed)","isCustom":true})json");
  const InstrumentType back = throughPropertyList(typed);
  // The name and the flag are checked one by one because comparing the two values would pass on
  // the id alone.
  EXPECT_EQ(back.name, typed.name);
  EXPECT_TRUE(back.isCustom);
}

TEST(InstrumentTypeTest, IdIsRequiredAndKindsAreChecked) {
  // A missing id is reported at the enclosing object, hence the empty path, while a null id is
  // reported at the key itself. Null is an error only for the id; the optional keys accept it.
  const struct {
    const char* json;
    DecodingError::Kind kind;
    const char* path;
  } cases[] = {
      {R"({"name":"Kick"})", DecodingError::Kind::keyNotFound, ""},
      {R"({"id":null})", DecodingError::Kind::valueNotFound, "id"},
      {R"({"id":808})", DecodingError::Kind::typeMismatch, "id"},
      {R"({"id":"kick","name":1})", DecodingError::Kind::typeMismatch, "name"},
      {R"({"id":"kick","isCustom":"yes"})", DecodingError::Kind::typeMismatch, "isCustom"},
      {R"("kick")", DecodingError::Kind::typeMismatch, ""},
  };
  for (const auto& c : cases) {
    const DecodingError error = failureOf<InstrumentType>(c.json);
    EXPECT_EQ(error.kind(), c.kind) << c.json;
    EXPECT_EQ(pathOf(error), c.path) << c.json;
  }
}

TEST(InstrumentTypeTest, IdentityIsTheIdAlone) {
  // Equal values must hash alike, or an unordered set could keep both of them. The name and the
  // flag therefore must not feed the hash.
  const std::hash<InstrumentType> hash;
  const InstrumentType kick{"kick", "Kick", false};
  const InstrumentType renamed{"kick", "Bass Drum", true};
  EXPECT_EQ(kick, renamed);
  EXPECT_EQ(hash(kick), hash(renamed));
  // Identity is case-sensitive, unlike claimsInstrument, which matches "BD" to the id "bd".
  EXPECT_NE(kick, (InstrumentType{"Kick", "Kick", false}));

  // The same word typed in composed and decomposed form is one word.
  const InstrumentType composed{"caf\u00e9", "", true};
  // Here the accent is a separate combining character, so the bytes differ from the composed id.
  // Equality and hash both have to treat the two forms as the same text.
  const InstrumentType decomposed{"cafe\u0301", "", true};
  EXPECT_EQ(composed, decomposed);
  EXPECT_EQ(hash(composed), hash(decomposed));
  // Four values go in and two stay: one for "kick" and one for the accented word.
  EXPECT_EQ((std::unordered_set<InstrumentType>{kick, renamed, composed, decomposed}).size(), 2u);
}

// ---- Stored form ----

ImportCategoryDefault goldenCategory() {
  // Gives each field a distinct value, so that a dropped or swapped field changes the written
  // text. The fractions -42.5, 0.25 and 12.5 are exact in binary, which keeps rounding out of the
  // text comparison.
  ImportCategoryDefault category;
  category.id = "5B1E3C2A-0F4D-4E8B-9A7C-6D2E1F0A3B4C";
  category.name = "Drums";
  category.colorArgb = 0xFFFF0000;
  category.instruments = {InstrumentType{"kick", "Kick", false}, InstrumentType{"Kick In", "Kick In", true}};
  category.templateTrack = "Kick";
  category.trackPreset = "Drum Kit";
  category.stripSilence = true;
  category.route = "Bus 1/2";
  category.stripParams = StripSilenceParams{-42.5f, 0.25, 5, 12.5};
  return category;
}

TEST(ImportCategoryDefaultTest, GoldenDocumentAndRoundTrips) {
  const ImportCategoryDefault category = goldenCategory();
  const std::string golden = fixture("Import/ImportCategoryDefault.json");
  // Must match the fixture byte for byte, so reordering keys or changing number formatting fails
  // here even if the document still reads back correctly.
  EXPECT_EQ(jsonOf(category), golden);
  EXPECT_EQ(fromJson<ImportCategoryDefault>(golden), category);
  // Instrument equality ignores names, so the round trips are checked on the written bytes too.
  EXPECT_EQ(jsonOf(throughJson(category)), golden);
  EXPECT_EQ(jsonOf(throughPropertyList(category)), golden);
  EXPECT_EQ(throughPropertyList(category), category);
}

TEST(ImportCategoryDefaultTest, MissingOrNullKeysTakeDefaultsWithAFreshId) {
  for (const char* json : {R"({})",
                           R"({"id":null,"name":null,"colorArgb":null,"instruments":null,"templateTrack":null,)"
                           R"("trackPreset":null,"stripSilence":null,"route":null,"stripParams":null})"}) {
    SCOPED_TRACE(json);
    // The same text is read twice to show that the id is generated on each read and not a fixed
    // default.
    const ImportCategoryDefault first = fromJson<ImportCategoryDefault>(json);
    const ImportCategoryDefault second = fromJson<ImportCategoryDefault>(json);
    const auto parsed = platform::Uuid::parse(first.id);
    ASSERT_TRUE(parsed.has_value()) << first.id;
    // Parsing alone would not prove the letter case; writing the parsed value back and comparing
    // it with the id does.
    EXPECT_EQ(parsed->text(), first.id) << "upper-case canonical text";
    EXPECT_NE(first.id, second.id);

    ImportCategoryDefault expected;
    // The id is copied over because it differs from read to read; the remaining fields must equal
    // those of a default-constructed category.
    expected.id = first.id;
    EXPECT_EQ(first, expected);
    EXPECT_EQ(first.colorArgb, 0xFF000000u);
    EXPECT_EQ(first.stripParams, StripSilenceParams{});
  }
}

TEST(ImportCategoryDefaultTest, TrackPresetFallsBackToTheTemplateTrackOnlyWhenMissing) {
  // Missing and null both take the template track, but an empty string counts as a value and is
  // kept. With "Kick" as template track, null gives "Kick" and "" stays "".
  const struct {
    const char* json;
    const char* trackPreset;
  } cases[] = {
      {R"({"templateTrack":"Kick"})", "Kick"},
      {R"({"templateTrack":"Kick","trackPreset":null})", "Kick"},
      {R"({"templateTrack":"Kick","trackPreset":""})", ""},
      {R"({"templateTrack":"Kick","trackPreset":"Snare"})", "Snare"},
      {R"({"trackPreset":"Snare"})", "Snare"},
      {R"({})", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(fromJson<ImportCategoryDefault>(c.json).trackPreset, c.trackPreset) << c.json;
}

TEST(ImportCategoryDefaultTest, WrongTypesAndFailingElementsFailTheCategory) {
  // A value of the wrong JSON type is a typeMismatch, while a number that does not fit an unsigned
  // 32-bit integer is dataCorrupted: negative, fractional, or 4294967296, one past the maximum. A
  // bad instrument fails the whole category instead of being skipped, and the path carries its
  // zero-based index.
  const struct {
    const char* json;
    DecodingError::Kind kind;
    const char* path;
  } cases[] = {
      {R"({"colorArgb":"red"})", DecodingError::Kind::typeMismatch, "colorArgb"},
      {R"({"colorArgb":-1})", DecodingError::Kind::dataCorrupted, "colorArgb"},
      {R"({"colorArgb":4294967296})", DecodingError::Kind::dataCorrupted, "colorArgb"},
      {R"({"colorArgb":1.5})", DecodingError::Kind::dataCorrupted, "colorArgb"},
      {R"({"stripSilence":1})", DecodingError::Kind::typeMismatch, "stripSilence"},
      {R"({"id":7})", DecodingError::Kind::typeMismatch, "id"},
      {R"({"name":["Drums"]})", DecodingError::Kind::typeMismatch, "name"},
      {R"({"instruments":{"id":"kick"}})", DecodingError::Kind::typeMismatch, "instruments"},
      {R"({"instruments":[{"id":"kick"},{"name":"Snare"}]})", DecodingError::Kind::keyNotFound, "instruments[1]"},
      {R"({"instruments":[{"id":"kick","isCustom":0}]})", DecodingError::Kind::typeMismatch, "instruments[0].isCustom"},
      {R"({"stripParams":{"thresholdDBFS":"-40"}})", DecodingError::Kind::typeMismatch, "stripParams.thresholdDBFS"},
      {R"({"route":false})", DecodingError::Kind::typeMismatch, "route"},
      {R"([])", DecodingError::Kind::typeMismatch, ""},
  };
  for (const auto& c : cases) {
    const DecodingError error = failureOf<ImportCategoryDefault>(c.json);
    EXPECT_EQ(error.kind(), c.kind) << c.json;
    EXPECT_EQ(pathOf(error), c.path) << c.json;
  }
  // The largest 32-bit value is still accepted, which fixes the upper bound from the inside.
  EXPECT_EQ(fromJson<ImportCategoryDefault>(R"({"colorArgb":4294967295})").colorArgb, 0xFFFFFFFFu);
}

TEST(ImportCategoryDefaultTest, EqualityComparesEveryField) {
  const ImportCategoryDefault base = goldenCategory();
  // One copy per field, each altered in exactly one place. A field added to the category needs a
  // larger count here and its own altered copy, otherwise equality could ignore it unnoticed.
  std::vector<ImportCategoryDefault> changed(9, base);
  changed[0].id = "other";
  // Only the letter case changes: equality compares names exactly, although normalizedLabel gives
  // "drum" for both.
  changed[1].name = "drums";
  changed[2].colorArgb = 0xFF000000;
  // The same two instruments in swapped order make a different category, since their order decides
  // how tracks are sorted.
  changed[3].instruments = {base.instruments[1], base.instruments[0]};
  changed[4].templateTrack = "";
  changed[5].trackPreset = "Kick";
  changed[6].stripSilence = false;
  changed[7].route = "";
  changed[8].stripParams.endPadMs = 0;
  for (std::size_t i = 0; i < changed.size(); ++i) EXPECT_NE(changed[i], base) << "field " << i;

  // Instruments compare by identity, so a renamed display name alone does not make a difference.
  ImportCategoryDefault renamed = base;
  renamed.instruments[0].name = "Bass Drum";
  EXPECT_EQ(renamed, base);
}

// ---- Text rules ----

TEST(ImportCategoryTextTest, NormalizedLabel) {
  // The text is trimmed, lower-cased and composed, and then loses one final "s" if it has at least
  // four characters. So "Bass" becomes "bas" while "Bus" stays "bus". Length counts user-visible
  // characters, not bytes: a byte count would wrongly shorten the three-character text that takes
  // five bytes.
  const struct {
    const char* text;
    const char* normal;
  } cases[] = {
      {"Drums", "drum"},
      {"drums", "drum"},
      {" drums ", "drum"},
      {"\tVocals\u00a0\u2003", "vocal"},  // tabs and every space separator are trimmed
      {"Vocals\n", "vocals\n"},           // line breaks are not, so the "s" is not final
      {"Keys", "key"},
      {"FX", "fx"},
      {"Bass", "bas"},
      {"bass", "bas"},
      {"gas", "gas"},  // three characters keep their "s"
      {"Bus", "bus"},
      {"ss", "ss"},
      {"ssss", "sss"},  // one "s" only
      {"", ""},
      {"   ", ""},
      {"\u00c9TUDES", "\u00e9tude"},                  // full lower-casing
      {"\u00e9\u00e9\u00e9s", "\u00e9\u00e9\u00e9"},  // four characters, seven bytes
      {"\u00e9\u00e9s", "\u00e9\u00e9s"},             // three characters, five bytes
      {"e\u0301e\u0301s", "\u00e9\u00e9s"},           // composed, and counted by characters
      {"\r\nas", "\r\nas"},                           // CR LF is one character
      {"abcs\u0301", "abc\u015b"},                    // ends in an accented s, composed
      {"abc\u0600s", "abc\u0600s"},                   // the s belongs to a character opened by a prepended mark
      {"STRASSE", "strasse"},
  };
  for (const auto& c : cases) EXPECT_EQ(ImportCategoryDefault::normalizedLabel(c.text), c.normal) << c.text;
}

TEST(ImportCategoryTextTest, NameWordsCutAtSeparatorsAndBetweenNumbersAndLetters) {
  using Words = std::vector<std::string>;
  // Each word is normalised after the cut, so "Bass808" gives "bas" and "808". Numbers stay text
  // and keep leading zeros, and both order and repeats survive, which matching runs of words
  // depends on.
  const struct {
    const char* text;
    Words words;
  } cases[] = {
      {"Kick_In02.wav", {"kick", "in", "02", "wav"}},
      {"Kick_In_03.wav", {"kick", "in", "03", "wav"}},
      {"Bass808", {"bas", "808"}},
      {"Kick2_Top", {"kick", "2", "top"}},
      {"808Snares", {"808", "snare"}},
      {"Drums drums", {"drum", "drum"}},
      {"a1b2", {"a", "1", "b", "2"}},
      {"\u00dcberlaut-Pads", {"\u00fcberlaut", "pad"}},
      {"Vox\u0663", {"vox", "\u0663"}},  // an Arabic-Indic digit is a number
      {"__--  ", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ImportCategoryDefault::nameWords(c.text), c.words) << c.text;
}

TEST(ImportCategoryTextTest, SignificantTokensKeepRunsOfThreeOrMoreCharacters) {
  using Tokens = std::set<std::string>;
  // Unlike nameWords, this does not cut between letters and digits, so the "s" in "Bass808" is not
  // final and stays. "Keys" still counts after losing its "s", because "key" has three characters.
  // The set merges repeats.
  const struct {
    const char* text;
    Tokens tokens;
  } cases[] = {
      {"Lead Vox 2 (DBL)", {"lead", "vox", "dbl"}},
      {"Backing Vocals", {"backing", "vocal"}},
      {"Bass808", {"bass808"}},  // letters and digits stay together
      {"fx gt", {}},
      {"Keys", {"key"}},
      {"Bus", {"bus"}},
      {"Drums, drums", {"drum"}},
      {"\u00e9t\u00e9", {"\u00e9t\u00e9"}},  // three characters, five bytes
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ImportCategoryDefault::significantTokens(c.text), c.tokens) << c.text;
}

TEST(ImportCategoryTextTest, ClaimingAnInstrumentWord) {
  // Both sides are normalised, and the word may match either the id or the name. Only the final
  // "s" of the whole text goes, so "Bass Drums" becomes "bass drum" and equals the word tried
  // below.
  const ImportCategoryDefault drums =
      categoryWithId("d", "Drums", {InstrumentType{"kick", "Kick", false}, InstrumentType{"bd", "Bass Drums", true}});
  EXPECT_TRUE(drums.claimsInstrument("Kicks"));
  EXPECT_TRUE(drums.claimsInstrument(" KICK "));
  EXPECT_TRUE(drums.claimsInstrument("bass drum"));  // through the name
  EXPECT_TRUE(drums.claimsInstrument("BD"));
  EXPECT_FALSE(drums.claimsInstrument("snare"));
  EXPECT_FALSE(drums.claimsInstrument("Drums"));  // the category's own name is not an instrument
  EXPECT_FALSE(categoryWithId("e", "Empty").claimsInstrument("kicks"));
}

TEST(ImportCategoryTextTest, CategoryNamedPrefersTheNameThenAsksTheResolver) {
  // The first category claims "vocal" as an instrument, and the second has a name that normalises
  // to it. Asking the resolver before comparing names would return the first one for "vocals".
  const std::vector<ImportCategoryDefault> categories = {
      categoryWithId("1", "Leads", {word("vocal")}),
      categoryWithId("2", "Vocals"),
      categoryWithId("3", "Drums", {word("kick")}),
  };
  const struct {
    const char* name;
    const char* id;  // null for none
  } cases[] = {
      {"vocals", "2"},  // the name wins although an earlier category claims "vocal"
      {" VOCAL ", "2"},
      {"Kicks", "3"},  // no such name: the resolver finds the category claiming the word
      {"Lead", "1"},
      {"Strings", nullptr},
  };
  for (const auto& c : cases) {
    const auto found = ImportCategoryDefault::categoryNamed(c.name, categories);
    // The null case has to branch off first, because comparing a string with a null character
    // pointer is undefined.
    if (c.id == nullptr) {
      EXPECT_FALSE(found.has_value()) << c.name;
    } else {
      ASSERT_TRUE(found.has_value()) << c.name;
      EXPECT_EQ(found->id, c.id) << c.name;
    }
  }
  EXPECT_FALSE(ImportCategoryDefault::categoryNamed("Drums", {}).has_value());
}

// ---- Ordering ----

struct OrderedTrack {
  // Identifies the track in the result only; the accessors passed to the sort hand over the
  // category and the words.
  std::string name;
  std::string category;
  std::vector<std::string> words;
};

// Reduces the sorted tracks to their names so that a whole order can be compared in one
// expectation.
std::vector<std::string> namesInOrder(const std::vector<OrderedTrack>& tracks,
                                      const std::vector<ImportCategoryDefault>& order) {
  const auto sorted = ImportCategoryDefault::ordered(
      tracks, [](const OrderedTrack& t) { return t.category; }, [](const OrderedTrack& t) { return t.words; }, order);
  std::vector<std::string> names;
  for (const OrderedTrack& track : sorted) names.push_back(track.name);
  return names;
}

TEST(ImportCategoryOrderTest, ByCategoryThenInstrumentThenInputPosition) {
  const std::vector<ImportCategoryDefault> order = {
      categoryWithId("d", "Drums", {word("kick"), word("snare"), InstrumentType{"hh", "Hi Hat", false}}),
      categoryWithId("b", "Bass", {word("bass")}),
      categoryWithId("v", "Vocals"),
  };
  const std::vector<OrderedTrack> tracks = {
      {"vox", "Vocals", {"vocal"}},            // a category without instruments
      {"hat", "drums", {"hi hat"}},            // 3rd instrument, through its name
      {"unknown", "Strings", {}},              // no category, not even through the resolver
      {"kick", "Drums", {"Kicks", "hi hat"}},  // the first matching instrument counts
      {"shaker", "Drums", {"shaker"}},         // no instrument matches
      {"bass", "Bass", {"bass"}},
      {"perc", "Drums", {}},                   // no words
      {"snare", "Snares", {"snare"}},          // category found by the resolver (Drums claims "snare")
      {"other", "", {}},
  };
  // Drums comes first, with its tracks at instrument positions 0, 1 and 2, followed by "shaker"
  // and "perc", which match no instrument and keep their input order. Bass and Vocals follow, and
  // tracks without a category go last, again in input order.
  EXPECT_EQ(namesInOrder(tracks, order),
            (std::vector<std::string>{"kick", "snare", "hat", "shaker", "perc", "bass", "vox", "unknown", "other"}));
  EXPECT_TRUE(namesInOrder({}, order).empty());
  // Without categories no track outranks another, so the sort has to be stable and return the
  // input order.
  EXPECT_EQ(namesInOrder(tracks, {}),
            (std::vector<std::string>{"vox", "hat", "unknown", "kick", "shaker", "bass", "perc", "snare", "other"}));
}

// "Percussion" is matched by name to the third entry, but its position is looked up by id, and the
// first entry with the id "same" is at 0. That puts "shaker" before "bass" at position 1, although
// the input has them the other way round.
TEST(ImportCategoryOrderTest, ACategoryTakesThePositionOfTheFirstCategoryWithItsId) {
  const std::vector<ImportCategoryDefault> order = {
      categoryWithId("same", "Drums"),
      categoryWithId("b", "Bass"),
      categoryWithId("same", "Percussion"),
  };
  const std::vector<OrderedTrack> tracks = {{"bass", "Bass", {}}, {"shaker", "Percussion", {}}};
  EXPECT_EQ(namesInOrder(tracks, order), (std::vector<std::string>{"shaker", "bass"}));
}

}  // namespace
}  // namespace orvin2
