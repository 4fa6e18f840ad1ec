// Drag clips: every check a clip passes when it is made, in its order, the stem-format table, the
// drag-time file check, coding, and the flat descriptor the plug-in's drag export receives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/JsonCoding.h"
#include "VardaAAXPanelKit/AAXPanel/PanelDragClip.h"
#include "VardaAAXPanelKit/AAXPanel/PanelDragDescriptor.h"
#include "VardaAAXPanelKit/AAXPanel/PanelDragValidation.h"
#include "VardaAAXPanelKit/AAXPanel/PanelDragValidationError.h"
#include "tests/Support/TemporaryFolder.h"

namespace {

using varda::panelkit::PanelAudioClip;
using varda::panelkit::PanelDragClip;
using varda::panelkit::PanelDragDescriptor;
using varda::panelkit::PanelDragKind;
using varda::panelkit::PanelDragValidationError;
using varda::panelkit::PanelDurationUnit;
using varda::panelkit::PanelStemFormat;
using varda::panelkit::PanelTempoAudioClip;
using varda::panelkit::PanelURL;
using Kind = PanelDragValidationError::Kind;

// Infinity and NaN both have to be refused as durations: infinity passes a plain "greater than 0"
// test, and NaN fails every ordered comparison.
constexpr double kInf = std::numeric_limits<double>::infinity();
// The blank is percent-encoded here and comes back decoded as "/audio/Kick In.wav" in the
// descriptor test. No test creates this file, so making a clip must not depend on the file being
// on disk.
const PanelURL kClipURL("file:///audio/Kick%20In.wav");

// Runs `make` and returns the kind of the validation error it throws, or nothing if it completes.
// Any other exception type passes through and fails the calling test, so an unexpected error is
// never mistaken for a valid clip.
std::optional<Kind> FailureOf(const std::function<void()>& make) {
  try {
    make();
  } catch (const PanelDragValidationError& error) {
    return error.kind();
  }
  return std::nullopt;
}

// One row of the construction table. The clip is made inside a callable so that its exception is
// thrown within FailureOf, not while the table is being built; the label names the row in a
// failure message.
struct ClipCase {
  const char* label;
  std::function<void()> make;
  std::optional<Kind> expected;
};

// Rows with several bad arguments pin the order of the checks. A web URL with an empty name, rate
// 0, duration -1 and no stem format reports the URL, and tempo 0 with duration 0 reports the
// tempo. The fromSamples factories look at the sample rate before the URL, since rate 0 with a web
// URL reports the rate.
TEST(PanelDragClip, ConstructionChecksRunInOrderAndTheFirstFailureIsThrown) {
  const PanelStemFormat stereo = PanelStemFormat::stereo;
  // The name with a NUL is built with an explicit length of 3, because a plain literal would end
  // at the NUL and leave the valid name "a". Durations have no lower limit beyond being positive,
  // so even denorm_min passes. A sample count of 0 is reported as an inexact conversion, not as an
  // invalid duration.
  const std::vector<ClipCase> cases = {
      {"a valid plain clip", [&] { PanelAudioClip(kClipURL, "Kick", 48000, 1.5, stereo); }, std::nullopt},
      {"a name of one blank", [&] { PanelAudioClip(kClipURL, " ", 48000, 1, stereo); }, std::nullopt},
      {"a web URL", [&] { PanelAudioClip(PanelURL("https://host/a.wav"), "Kick", 48000, 1, stereo); },
       Kind::urlNotAFileURL},
      {"a relative file URL", [&] { PanelAudioClip(PanelURL("file:audio/a.wav"), "Kick", 48000, 1, stereo); },
       Kind::pathNotAbsolute},
      {"an escaped NUL in the path", [&] { PanelAudioClip(PanelURL("file:///a%00b.wav"), "Kick", 48000, 1, stereo); },
       Kind::pathNotRepresentableAsUTF8},
      {"an empty name", [&] { PanelAudioClip(kClipURL, "", 48000, 1, stereo); }, Kind::emptyName},
      {"a NUL in the name", [&] { PanelAudioClip(kClipURL, std::string("a\0b", 3), 48000, 1, stereo); },
       Kind::nameNotRepresentableAsUTF8},
      {"a bad URL and an empty name",
       [&] { PanelAudioClip(PanelURL("https://h/a"), "", 0, -1, PanelStemFormat::none); }, Kind::urlNotAFileURL},
      {"sample rate 0", [&] { PanelAudioClip(kClipURL, "Kick", 0, 1, stereo); }, Kind::invalidSampleRate},
      {"duration 0", [&] { PanelAudioClip(kClipURL, "Kick", 48000, 0, stereo); }, Kind::invalidDuration},
      {"a negative duration", [&] { PanelAudioClip(kClipURL, "Kick", 48000, -1, stereo); }, Kind::invalidDuration},
      {"an infinite duration", [&] { PanelAudioClip(kClipURL, "Kick", 48000, kInf, stereo); }, Kind::invalidDuration},
      {"a NaN duration", [&] { PanelAudioClip(kClipURL, "Kick", 48000, std::nan(""), stereo); }, Kind::invalidDuration},
      {"the smallest positive duration",
       [&] { PanelAudioClip(kClipURL, "Kick", 48000, std::numeric_limits<double>::denorm_min(), stereo); },
       std::nullopt},
      {"stem format none", [&] { PanelAudioClip(kClipURL, "Kick", 48000, 1, PanelStemFormat::none); },
       Kind::unsupportedStemFormat},
      {"stem format any", [&] { PanelAudioClip(kClipURL, "Kick", 48000, 1, PanelStemFormat::any); },
       Kind::unsupportedStemFormat},
      {"tempo and duration both 0",
       [&] { PanelTempoAudioClip(kClipURL, "Loop", 48000, 0, 0, PanelDurationUnit::beats, stereo); },
       Kind::invalidTempo},
      {"a tempo clip with a NaN tempo",
       [&] { PanelTempoAudioClip(kClipURL, "Loop", 48000, std::nan(""), 4, PanelDurationUnit::beats, stereo); },
       Kind::invalidTempo},
      {"a tempo clip with duration 0",
       [&] { PanelTempoAudioClip(kClipURL, "Loop", 48000, 120, 0, PanelDurationUnit::beats, stereo); },
       Kind::invalidDuration},
      {"13 samples at 44100 Hz", [&] { PanelAudioClip::fromSamples(kClipURL, "K", 44100, 13, stereo); },
       Kind::inexactSampleConversion},
      {"0 samples", [&] { PanelAudioClip::fromSamples(kClipURL, "K", 44100, 0, stereo); },
       Kind::inexactSampleConversion},
      {"half a sample", [&] { PanelAudioClip::fromSamples(kClipURL, "K", 44100, 0.5, stereo); },
       Kind::inexactSampleConversion},
      {"samples at rate 0 with a bad URL too",
       [&] { PanelAudioClip::fromSamples(PanelURL("https://h"), "K", 0, 48000, stereo); }, Kind::invalidSampleRate},
      {"tempo clip from samples at rate 0",
       [&] { PanelTempoAudioClip::fromSamples(PanelURL("x"), "", 0, 0, 1, stereo); }, Kind::invalidSampleRate},
  };
  for (const ClipCase& row : cases) EXPECT_EQ(FailureOf(row.make), row.expected) << row.label;
}

// The duration is samples divided by rate, so 24000 samples at 48000 Hz give 0.5. The result is
// compared with plain equality because a count that doesn't convert exactly is refused, as 13
// samples at 44100 Hz are in the table above.
TEST(PanelDragClip, SampleCountsConvertExactlyOrNotAtAll) {
  EXPECT_EQ(PanelAudioClip::fromSamples(kClipURL, "K", 48000, 48000, PanelStemFormat::mono).duration(), 1.0);
  EXPECT_EQ(PanelAudioClip::fromSamples(kClipURL, "K", 44100, 44100, PanelStemFormat::mono).duration(), 1.0);
  const PanelTempoAudioClip tempo =
      PanelTempoAudioClip::fromSamples(kClipURL, "L", 48000, 90, 24000, PanelStemFormat::quad);
  EXPECT_EQ(tempo.duration(), 0.5);
  // Clips made from samples are measured in seconds whatever their tempo: at 90 beats per minute
  // the same 0.5 s would be 0.75 beats.
  EXPECT_EQ(tempo.durationUnit(), PanelDurationUnit::seconds);
}

TEST(PanelStemFormat, TheTableOfNamedFormats) {
  // Pins the size of the table, so adding or removing a supported format means changing this
  // number too.
  EXPECT_EQ(PanelStemFormat::supported().size(), 34u);
  EXPECT_TRUE(PanelStemFormat::stereo.isDroppable());
  // A format is one 32-bit number with the signed index in the upper 16 bits and the channel count
  // in the lower 16. Stereo, with index 1 and 2 channels, is 0x00010002.
  EXPECT_EQ(PanelStemFormat::stereo.index(), 1);
  EXPECT_EQ(PanelStemFormat::stereo.channelCount(), 2u);
  EXPECT_EQ(PanelStemFormat::sevenOneTwo.index(), 13);
  EXPECT_EQ(PanelStemFormat::sevenOneTwo.channelCount(), 10u);
  EXPECT_EQ(PanelStemFormat::ambisonics7ACN.channelCount(), 64u);
  EXPECT_EQ(PanelStemFormat::none.index(), -100);
  EXPECT_EQ(PanelStemFormat::any.index(), -1);
  EXPECT_EQ(PanelStemFormat::none.channelCount(), 0u);
  EXPECT_EQ(PanelStemFormat::any.channelCount(), 0u);
  EXPECT_FALSE(PanelStemFormat::none.isDroppable());
  // Index 1 belongs to stereo, which has 2 channels; the same index with 3 channels matches no
  // named format and so can't be dropped.
  EXPECT_FALSE(PanelStemFormat(0x00010003).isDroppable());
  // The upper half 0xFF9C is 65436, which is -100 as a signed 16-bit number, and the lower half
  // gives 0 channels.
  EXPECT_EQ(PanelStemFormat(0xFF9C0000), PanelStemFormat::none);
  // 4288413696 is 0xFF9C0000 in decimal, the number of the format none. It can be constructed
  // directly, as above, but not decoded.
  EXPECT_THROW(platform::decodeValue<PanelStemFormat>(platform::JsonCoding::read("4288413696")),
               PanelDragValidationError);
}

TEST(PanelDragClip, ValidatedForDragChecksTheFileAtDragTime) {
  testsupport::TemporaryFolder folder("panel-drag-clip");
  const std::filesystem::path file = folder.path() / "take 1.wav";
  // The content is deliberately not audio: the drag-time check looks at the file's presence and
  // type, not at what is in it.
  std::ofstream(file) << "not even audio";
  std::filesystem::create_directory(folder.path() / "folder");
  std::filesystem::create_symlink(file, folder.path() / "link.wav");
  // The target gone.wav is never created, so this link exists while what it points to does not.
  std::filesystem::create_symlink(folder.path() / "gone.wav", folder.path() / "dangling.wav");
  // Making a clip succeeds for all of these paths, including the missing ones; only
  // validatedForDrag looks at the disk.
  const auto clipAt = [](const std::filesystem::path& path) {
    return PanelDragClip(PanelAudioClip(PanelURL::fileURL(path.string()), "Take", 48000, 1, PanelStemFormat::mono));
  };
  const PanelDragClip regular = clipAt(file);
  EXPECT_EQ(regular.validatedForDrag(), regular);
  // A link to a regular file is refused as not regular, so the type check looks at the link
  // itself. A dangling link counts as missing, so the existence check follows it.
  const std::vector<std::pair<std::string, Kind>> refused = {
      {"missing.wav", Kind::fileMissing},
      {"folder", Kind::fileNotRegular},
      {"link.wav", Kind::fileNotRegular},
      {"dangling.wav", Kind::fileMissing},
  };
  for (const auto& [name, kind] : refused) {
    EXPECT_EQ(FailureOf([&] { clipAt(folder.path() / name).validatedForDrag(); }), kind) << name;
  }
  // The same clip passed a few lines earlier. Validation has to look at the disk on each call,
  // because a file can vanish between making the clip and dragging it.
  std::filesystem::remove(file);
  EXPECT_EQ(FailureOf([&] { regular.validatedForDrag(); }), Kind::fileMissing);
}

TEST(PanelDragClip, CodingRoundTripsAndDecodingRunsTheSameChecks) {
  const PanelTempoAudioClip tempo(kClipURL, "Loop", 44100, 128, 8, PanelDurationUnit::beats,
                                  PanelStemFormat::fiveOne);
  const platform::Value encoded = tempo.encode();
  // Compares the exact text, which fixes the key order, the escaped slashes and whole numbers
  // written without a fraction. The stem format 393222 is 6 * 65536 + 6: index 6 with 6 channels.
  EXPECT_EQ(platform::JsonCoding::write(encoded),
            R"({"fileURL":"file:\/\/\/audio\/Kick%20In.wav","name":"Loop","sampleRate":44100,"tempo":128,"duration":8,)"
            R"("durationUnit":"beats","stemFormat":393222})");
  EXPECT_EQ(platform::decodeValue<PanelTempoAudioClip>(encoded), tempo);

  const PanelAudioClip plain(kClipURL, "Kick", 48000, 0.25, PanelStemFormat::mono);
  EXPECT_EQ(platform::decodeValue<PanelAudioClip>(plain.encode()), plain);

  // Every field except the name is acceptable, so the error can only come from the name check.
  // Stem format 1 is index 0 with one channel.
  const platform::Value emptyName = platform::JsonCoding::read(
      R"({"fileURL":"file:///a.wav","name":"","sampleRate":1,"duration":1,"stemFormat":1})");
  EXPECT_EQ(FailureOf([&] { platform::decodeValue<PanelAudioClip>(emptyName); }), Kind::emptyName);
  const platform::Value noneFormat = platform::JsonCoding::read(
      R"({"fileURL":"file:///a.wav","name":"a","sampleRate":1,"duration":1,"stemFormat":4288413696})");
  EXPECT_EQ(FailureOf([&] { platform::decodeValue<PanelAudioClip>(noneFormat); }), Kind::unsupportedStemFormat);
  const platform::Value badUnit = platform::JsonCoding::read(
      R"({"fileURL":"file:///a.wav","name":"a","sampleRate":1,"tempo":1,"duration":1,"durationUnit":"bars","stemFormat":1})");
  // An unknown unit name fails while the value is being read, so it surfaces as a DecodingError
  // and not as a drag validation error.
  EXPECT_THROW(platform::decodeValue<PanelTempoAudioClip>(badUnit), platform::DecodingError);
}

TEST(PanelDragClip, EqualityComparesTheCaseAndEveryField) {
  const PanelTempoAudioClip seconds(kClipURL, "L", 48000, 120, 2, PanelDurationUnit::seconds, PanelStemFormat::mono);
  const PanelTempoAudioClip beats(kClipURL, "L", 48000, 120, 2, PanelDurationUnit::beats, PanelStemFormat::mono);
  EXPECT_NE(seconds, beats);
  const PanelAudioClip plain(kClipURL, "L", 48000, 2, PanelStemFormat::mono);
  // Both clips have the same URL, name, rate, duration and stem format. They differ because one is
  // the plain case and the other the tempo case.
  EXPECT_NE(PanelDragClip(plain), PanelDragClip(seconds));
  EXPECT_EQ(PanelDragClip(plain), PanelDragClip(PanelAudioClip(kClipURL, "L", 48000, 2, PanelStemFormat::mono)));
}

TEST(PanelDragDescriptor, CarriesTheClipFlatWithThePluginsNumbers) {
  const PanelDragDescriptor plain(PanelAudioClip(kClipURL, "Kick", 48000, 1.5, PanelStemFormat::stereo), 0);
  EXPECT_EQ(plain.kind, PanelDragKind::audio);
  // A plain clip has no unit or tempo of its own, so the flat descriptor fills in seconds and 0.
  EXPECT_EQ(plain.durationUnit, PanelDurationUnit::seconds);
  EXPECT_EQ(plain.tempo, 0.0);
  EXPECT_EQ(plain.filePath, "/audio/Kick In.wav");
  EXPECT_EQ(plain.instanceID, 0u);

  const PanelDragDescriptor tempo(
      PanelTempoAudioClip(kClipURL, "Loop", 44100, 96, 16, PanelDurationUnit::beats, PanelStemFormat::quad), 7);
  EXPECT_EQ(tempo.kind, PanelDragKind::audioWithTempo);
  EXPECT_EQ(varda::panelkit::durationUnitNumber(tempo.durationUnit), 2u);
  EXPECT_EQ(tempo.tempo, 96.0);
  EXPECT_EQ(tempo.stemFormat, PanelStemFormat::quad);

  // The clip itself is valid, even at rate 1 and duration 1, so the error comes from the
  // descriptor: 0xFFFFFFFF is not accepted as an instance ID, while 0 is.
  EXPECT_EQ(FailureOf([&] { PanelDragDescriptor(PanelAudioClip(kClipURL, "K", 1, 1, PanelStemFormat::mono), 0xFFFFFFFF); }),
            Kind::instanceIDNotRepresentable);
  EXPECT_EQ(varda::panelkit::panelDragKind(2), PanelDragKind::audioWithTempo);
  // A number with no matching kind gives nothing and doesn't throw.
  EXPECT_EQ(varda::panelkit::panelDragKind(3), std::nullopt);
}

}  // namespace
