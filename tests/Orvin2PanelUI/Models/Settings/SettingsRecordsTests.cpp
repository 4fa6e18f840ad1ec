// The normalising, naming and Pro Tools import records of the import settings: what each reads from
// stored JSON, what it refuses, and what it writes.
#include <gtest/gtest.h>

#include <string>

#include "Orvin2PanelUI/Models/Settings/AudioNormalize.h"
#include "Orvin2PanelUI/Models/Settings/NamingAndColour.h"
#include "Orvin2PanelUI/Models/Settings/ProToolsImportOptions.h"
#include "tests/Support/RecordCodingSupport.h"

namespace orvin2 {
namespace {

using namespace testsupport;

TEST(AudioNormalizeTest, DecodingNeverFailsAndClampsOrFallsBackPerField) {
  // Out-of-range targets are clamped, -80 to -60 and 30 to 24, while a fraction such as -14.5 is
  // kept although the settings field shows only whole numbers. 1e300 does not fit a float, so it
  // counts as unusable and gives way to the level instead of clamping to 24. A missing or null
  // level gives 0, but an unknown name or a level of the wrong type gives -6.
  const struct {
    const char* json;
    // The values are, in order, whether normalising is on, the target, the mode and whether the
    // waveform is scaled. An empty object and JSON that is no object at all both give the
    // defaults: off, 0, peak, scaled.
    AudioNormalize expected;
  } cases[] = {
      {"{}", {false, 0, NormalizeMode::peak, true}},
      {"[]", {false, 0, NormalizeMode::peak, true}},
      {"12", {false, 0, NormalizeMode::peak, true}},
      {"null", {false, 0, NormalizeMode::peak, true}},
      {R"({"targetDBFS":-80})", {false, -60, NormalizeMode::peak, true}},
      {R"({"targetDBFS":30})", {false, 24, NormalizeMode::peak, true}},
      {R"({"targetDBFS":-14.5})", {false, -14.5f, NormalizeMode::peak, true}},
      {R"({"targetDBFS":-60})", {false, -60, NormalizeMode::peak, true}},
      {R"({"targetDBFS":24})", {false, 24, NormalizeMode::peak, true}},
      // A usable number wins over the older level; anything else falls back to the level.
      {R"({"targetDBFS":-10,"targetLevel":"minus3"})", {false, -10, NormalizeMode::peak, true}},
      {R"({"targetDBFS":"-10","targetLevel":"minus3"})", {false, -3, NormalizeMode::peak, true}},
      {R"({"targetDBFS":1e300,"targetLevel":"minus3"})", {false, -3, NormalizeMode::peak, true}},
      {R"({"targetDBFS":null,"targetLevel":"minus40"})", {false, -40, NormalizeMode::peak, true}},
      {R"({"targetLevel":"minus23"})", {false, -23, NormalizeMode::peak, true}},
      {R"({"targetLevel":"minus1"})", {false, 0, NormalizeMode::peak, true}},
      {R"({"targetLevel":"minusHalf"})", {false, 0, NormalizeMode::peak, true}},
      {R"({"targetLevel":"minus2"})", {false, -6, NormalizeMode::peak, true}},
      {R"({"targetLevel":""})", {false, -6, NormalizeMode::peak, true}},
      {R"({"targetLevel":-3})", {false, -6, NormalizeMode::peak, true}},
      {R"({"targetLevel":null})", {false, 0, NormalizeMode::peak, true}},
      {R"({"mode":"rms"})", {false, 0, NormalizeMode::rms, true}},
      {R"({"mode":"RMS"})", {false, 0, NormalizeMode::peak, true}},
      {R"({"mode":1})", {false, 0, NormalizeMode::peak, true}},
      {R"({"isEnabled":"true","scalesWaveform":"false"})", {false, 0, NormalizeMode::peak, true}},
      {R"({"isEnabled":true,"scalesWaveform":false})", {true, 0, NormalizeMode::peak, false}},
  };
  // One unusable field must not disturb the others. Text such as "true" is not converted to a
  // boolean and a mode has to match its case exactly; each falls back alone.
  for (const auto& c : cases) EXPECT_EQ(fromJson<AudioNormalize>(c.json), c.expected) << c.json;
}

TEST(AudioNormalizeTest, WritesTheTargetAsDBFSAndNeverTheOlderLevel) {
  // The whole text is compared, so the key order is fixed too, and a whole target is written as 0
  // without a decimal point.
  EXPECT_EQ(jsonOf(AudioNormalize{}), R"({"isEnabled":false,"targetDBFS":0,"mode":"peak","scalesWaveform":true})");
  // An older record is converted by being read and written once: "minus14" comes back as the
  // number -14 and the older key is gone.
  EXPECT_EQ(jsonOf(fromJson<AudioNormalize>(R"({"isEnabled":true,"targetLevel":"minus14","mode":"rms"})")),
            R"({"isEnabled":true,"targetDBFS":-14,"mode":"rms","scalesWaveform":true})");
}

TEST(NamingAndColourTest, ReadsStrictlyAndWritesAllThreeKeys) {
  // No value here is a default, so a field that was silently left at its default would show up in
  // the comparison.
  const auto naming =
      fromJson<NamingAndColour>(R"({"rename":"keepOriginal","namingStyle":"uppercased","colourStyle":"none"})");
  EXPECT_EQ(naming, (NamingAndColour{RenameMode::keepOriginal, NamingStyle::uppercased, ColourStyle::none}));
  EXPECT_EQ(jsonOf(naming), R"({"rename":"keepOriginal","namingStyle":"uppercased","colourStyle":"none"})");
  // These defaults belong to a newly made record only. Unlike AudioNormalize, decoding does not
  // use them to fill in a missing key.
  EXPECT_EQ(jsonOf(NamingAndColour{}), R"({"rename":"vardaRename","namingStyle":"titleCased","colourStyle":"colorPalette"})");

  // Each way of failing has its own kind: a missing key, an unknown word, a null and a wrong JSON
  // type are told apart. "VardaRename" differs from the valid word only in its first letter, so
  // words are matched by case. An array fails as a wrong type, where AudioNormalize would accept
  // it and use its defaults.
  const struct {
    const char* json;
    platform::DecodingError::Kind kind;
  } failures[] = {
      {R"({"rename":"vardaRename","namingStyle":"titleCased"})", platform::DecodingError::Kind::keyNotFound},
      {R"({"rename":"VardaRename","namingStyle":"titleCased","colourStyle":"none"})",
       platform::DecodingError::Kind::dataCorrupted},
      {R"({"rename":null,"namingStyle":"titleCased","colourStyle":"none"})", platform::DecodingError::Kind::valueNotFound},
      {R"({"rename":"vardaRename","namingStyle":2,"colourStyle":"none"})", platform::DecodingError::Kind::typeMismatch},
      {"[]", platform::DecodingError::Kind::typeMismatch},
  };
  for (const auto& f : failures) EXPECT_EQ(failureOf<NamingAndColour>(f.json).kind(), f.kind) << f.json;
}

TEST(ProToolsImportOptionsTest, ReadsStrictlyAndWritesAllThreeKeys) {
  const auto options =
      fromJson<ProToolsImportOptions>(R"({"importAudio":"addWithoutCopying","clipRenaming":"fromFileName","trackHeight":"jumbo"})");
  // All three values differ from the defaults checked below, so each key must really have been
  // read.
  EXPECT_EQ(options, (ProToolsImportOptions{ImportAudioMode::addWithoutCopying, ClipRenaming::fromFileName, TrackHeight::jumbo}));
  // Writing the record gives back the text it was read from, so a stored file does not change by
  // being loaded and saved.
  EXPECT_EQ(jsonOf(options), R"({"importAudio":"addWithoutCopying","clipRenaming":"fromFileName","trackHeight":"jumbo"})");
  EXPECT_EQ(jsonOf(ProToolsImportOptions{}), R"({"importAudio":"copyAndConvert","clipRenaming":"none","trackHeight":"small"})");

  for (const char* json : {R"({"importAudio":"copy","clipRenaming":"none"})",
                           R"({"importAudio":"copy","clipRenaming":"none","trackHeight":"huge"})",
                           R"({"importAudio":"copy","clipRenaming":"none","trackHeight":null})",
                           R"({"importAudio":"copy","clipRenaming":true,"trackHeight":"small"})"}) {
    failureOf<ProToolsImportOptions>(json);
  }
}

}  // namespace
}  // namespace orvin2
