/*
 * Pins the raw values, labels and order of the small enumerations used for importing tracks, and
 * the rules by which naming styles rewrite a track name. Raw values are what gets stored and
 * labels are what gets shown, so the tests check both the match between them and the refusal of a
 * label where a raw value is due. One template runs the checks on every enumeration tabled here,
 * and the naming tests compare text before and after.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "Orvin2Shared/Models/Import/ImportTrackVocabulary.h"
#include "tests/Support/RecordCodingSupport.h"

namespace orvin2 {
namespace {

using platform::DecodingError;
using namespace testsupport;

// Raw values, labels and declaration order of one enumeration, row by row.
template <class E>
struct EnumRow {
  // The type is given explicitly at each call of expectCases, because E cannot be deduced from a
  // nested braced list.
  E value;
  std::string_view rawValue;
  std::string_view label;
};

// Checks each row in both directions, value to text and text to value, and collects the values on
// the way. The collected list is compared with allCases at the end, so a missing, extra or
// misplaced row fails even when each row is right by itself.
template <class E>
void expectCases(const std::vector<EnumRow<E>>& rows) {
  std::vector<E> order;
  for (const auto& row : rows) {
    order.push_back(row.value);
    EXPECT_EQ(platform::rawValue(row.value), row.rawValue);
    EXPECT_EQ(platform::label(row.value), row.label) << row.rawValue;
    // The quotes are added by hand because the JSON form is a bare string, with no object around
    // it.
    EXPECT_EQ(jsonOf(row.value), "\"" + std::string(row.rawValue) + "\"") << "written as the raw value alone";
    EXPECT_EQ(fromJson<E>(jsonOf(row.value)), row.value);
  }
  EXPECT_EQ(platform::allCases<E>(), order);
}

TEST(ImportTrackVocabularyTest, RawValuesLabelsAndDeclarationOrder) {
  expectCases<ImportAudioMode>({{ImportAudioMode::copyAndConvert, "copyAndConvert", "Copy & Convert"},
                                {ImportAudioMode::copy, "copy", "Copy"},
                                {ImportAudioMode::addWithoutCopying, "addWithoutCopying", "Add without copying"}});
  expectCases<ImportMode>({{ImportMode::routing, "routing", "Routing"},
                           {ImportMode::trackPreset, "trackPreset", "Track preset"},
                           {ImportMode::matchTemplate, "matchTemplate", "Match template"}});
  // Here the stored text differs from both the enumerator and the label: sessionStart is written
  // "Session" and shown as "Session Start". Renaming the enumerator must leave the stored text
  // alone, or saved records stop being readable.
  expectCases<ImportationType>({{ImportationType::sessionStart, "Session", "Session Start"},
                                {ImportationType::selection, "Selection", "Selection"},
                                {ImportationType::marker, "Marker", "Marker"},
                                {ImportationType::spot, "Spot", "Spot"}});
  expectCases<PlaceTracksType>({{PlaceTracksType::topOfSession, "Top Session", "Top of Session"},
                                {PlaceTracksType::bottomOfSession, "Bottom Session", "Bottom of Session"},
                                {PlaceTracksType::inRoutingFolder, "Routing Folder", "In Routing Folder"},
                                {PlaceTracksType::belowATrack, "Below Track", "Below a Track"}});
  expectCases<TrackHeight>({{TrackHeight::small, "small", "Small"},
                            {TrackHeight::medium, "medium", "Medium"},
                            {TrackHeight::large, "large", "Large"},
                            {TrackHeight::jumbo, "jumbo", "Jumbo"}});
  // An empty label is the expected result for these values, not a row left to be filled in.
  expectCases<TrackPan>({{TrackPan::hardLeft, "hardLeft", ""}, {TrackPan::hardRight, "hardRight", ""}});
  expectCases<ColourStyle>({{ColourStyle::colorPalette, "colorPalette", "Color palette"},
                            {ColourStyle::monochrome, "monochrome", "Default"},
                            {ColourStyle::none, "none", "None"}});
  expectCases<NamingStyle>({{NamingStyle::none, "none", "As typed"},
                            {NamingStyle::titleCased, "titleCased", "Title Casing"},
                            {NamingStyle::uppercased, "uppercased", "UPPERCASE"},
                            {NamingStyle::capitalizedFirst, "capitalizedFirst", "Capitalize"},
                            {NamingStyle::lowercased, "lowercased", "lowercase"}});
  expectCases<FakeToMono>({{FakeToMono::none, "none", ""},
                           {FakeToMono::fakeStereo, "fakeStereo", ""},
                           {FakeToMono::hardPannedLeft, "hardPannedLeft", ""},
                           {FakeToMono::hardPannedRight, "hardPannedRight", ""}});
  // Steps count from zero in order of size, so the four heights run from 0 to 3.
  EXPECT_EQ(trackHeightStep(TrackHeight::small), 0);
  EXPECT_EQ(trackHeightStep(TrackHeight::jumbo), 3);
}

TEST(ImportTrackVocabularyTest, LabelsAndOtherSpellingsAreNotRawValues) {
  // The decoder is passed in as a function, so one lambda serves several enumerations. Reaching
  // the line after the call means that nothing was thrown, which is itself a failure.
  const auto expectRefused = [](auto decode, const char* json) {
    try {
      decode(json);
      ADD_FAILURE() << "decoded " << json;
    } catch (const DecodingError& error) {
      EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted) << json;
    }
  };
  expectRefused(fromJson<PlaceTracksType>, R"("Top of Session")");
  expectRefused(fromJson<PlaceTracksType>, R"("topOfSession")");
  expectRefused(fromJson<ImportationType>, R"("Session Start")");
  expectRefused(fromJson<ImportationType>, R"("sessionStart")");
  expectRefused(fromJson<ImportAudioMode>, R"("Copy")");
  expectRefused(fromJson<ColourStyle>, R"("Default")");
  // The stored spellings of the same two enumerations do decode, which shows that the refusals
  // above come from the spelling.
  EXPECT_EQ(fromJson<PlaceTracksType>(R"("Top Session")"), PlaceTracksType::topOfSession);
  EXPECT_EQ(fromJson<ImportationType>(R"("Session")"), ImportationType::sessionStart);
  // A number is the wrong type altogether, while an unknown string has the right type but a bad
  // value, hence the different kind.
  EXPECT_EQ(failureOf<NamingStyle>("1").kind(), DecodingError::Kind::typeMismatch);
}

TEST(ImportTrackVocabularyTest, TitleCasing) {
  // Space, hyphen, underscore and full stop start a new word. Its first character is raised and
  // the rest lowered, unless the word is all capitals: in "hello WORLD-mix_2.wav" WORLD stays,
  // while hello, mix and wav gain a capital. An apostrophe starts no word, so "rock'n'ROLL" is a
  // single mixed-case word and its end is lowered.
  const struct {
    const char* text;
    const char* titled;
  } cases[] = {
      {"hello WORLD-mix_2.wav", "Hello WORLD-Mix_2.Wav"},  // a word in capitals keeps them
      {"bass DI", "Bass DI"},
      {"TV mix", "TV Mix"},
      {"OH l_BGV", "OH L_BGV"},
      {"bass Di", "Bass Di"},
      {"48kHz mIX", "48khz Mix"},  // mixed case is cased
      {"(live) take", "(live) Take"},  // the bracket takes the capital
      {"2nd VERSE", "2nd VERSE"},
      {"rock'n'ROLL", "Rock'n'roll"},
      {"  two spaces", "  Two Spaces"},
      {"a--b__c..d", "A--B__C..D"},      // runs of separators keep the flag set
      {"x/y\tz", "X/y\tz"},              // slash and tab are no separators
      {"stra\u00DFe \u00DFtudio", "Stra\u00DFe SStudio"},  // full mapping: sharp s raised to SS
      {"\u00C9COLE e\u0301cole", "\u00C9COLE E\u0301cole"},  // a letter with its accent is one character
      {"\u00C9cOLE", "\u00C9cole"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(titleCased(c.text), c.titled) << '"' << c.text << '"';
}

TEST(ImportTrackVocabularyTest, NamingStylesApplied) {
  // The styles differ in what they do with the rest of the name: capitalizedFirst raises the first
  // character only, so "mIX" becomes "MIX", where title casing would give "Mix". The style none
  // returns the text untouched, leading spaces included. Results may be longer than the input, as
  // sharp s becomes SS.
  const struct {
    NamingStyle style;
    const char* name;
    const char* result;
  } cases[] = {
      {NamingStyle::none, "  kick_IN (2)!", "  kick_IN (2)!"},
      {NamingStyle::titleCased, "kick_IN (2)", "Kick_IN (2)"},
      {NamingStyle::titleCased, "bass DI", "Bass DI"},
      {NamingStyle::uppercased, "stra\u00DFe mix", "STRASSE MIX"},
      {NamingStyle::lowercased, "Bass DI", "bass di"},
      {NamingStyle::lowercased, "\u0130stanbul", "i\u0307stanbul"},  // not the Turkish dotless form
      {NamingStyle::capitalizedFirst, "mIX", "MIX"},
      {NamingStyle::capitalizedFirst, "e\u0301lan VITAL", "E\u0301lan VITAL"},
      {NamingStyle::capitalizedFirst, "", ""},
      {NamingStyle::uppercased, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(applied(c.style, c.name), c.result) << platform::rawValue(c.style) << " \"" << c.name << '"';
  }
}

}  // namespace
}  // namespace orvin2
