/*
 * Checks the text that formatSuffix() makes from a sample rate and bit depth in three styles, and
 * the raw values, labels and order of export enums. The suffix table is run once as the process
 * starts and once under a German locale, to show that the decimal point does not depend on it.
 */
#include "Orvin2Shared/Models/Export/BounceFormat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "tests/Support/ScopedLocale.h"

namespace orvin2 {
namespace {

struct SuffixCase {
  std::int64_t rate;
  std::int64_t bits;
  const char* underscoreBit;
  const char* kiloHertzBits;
  const char* atBits;
};

// The underscore style cuts the rate to whole kilohertz; the others round to one decimal and drop
// it for whole rates. So 47952 Hz gives 47k but 48.0kHz, 22050 gives 22k but 22.1kHz, and 48000
// gives plain 48 in all three.
void expectSuffixes() {
  const SuffixCase cases[] = {
      {44100, 16, "44k_16bit", "44.1kHz16b", "44.1k@16b"},
      {44100, 24, "44k_24bit", "44.1kHz24b", "44.1k@24b"},
      {48000, 24, "48k_24bit", "48kHz24b", "48k@24b"},
      {96000, 32, "96k_32bit", "96kHz32b", "96k@32b"},
      {88200, 24, "88k_24bit", "88.2kHz24b", "88.2k@24b"},
      {11025, 16, "11k_16bit", "11.0kHz16b", "11.0k@16b"},  // a fractional rate always shows its decimal
      {47952, 24, "47k_24bit", "48.0kHz24b", "48.0k@24b"},
      {22050, 16, "22k_16bit", "22.1kHz16b", "22.1k@16b"},
      {500, 16, "0k_16bit", "0.5kHz16b", "0.5k@16b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    EXPECT_EQ(formatSuffix(FormatSuffixStyle::underscoreBit, c.rate, c.bits), c.underscoreBit);
    EXPECT_EQ(formatSuffix(FormatSuffixStyle::kiloHertzBits, c.rate, c.bits), c.kiloHertzBits);
    EXPECT_EQ(formatSuffix(FormatSuffixStyle::atBits, c.rate, c.bits), c.atBits);
  }
}

TEST(BounceFormatTest, FormatSuffixes) { expectSuffixes(); }

// The panel runs under the user's locale (Qt sets it at start), the helper names the files: both
// must spell the suffix the same, with a point, whatever the locale.
TEST(BounceFormatTest, FormatSuffixesIgnoreTheProcessLocale) {
  testsupport::ScopedLocale german(testsupport::ScopedLocale::kGerman);
  if (!german.active()) GTEST_SKIP() << german.skipReason();
  char printed[16];
  // Uses the C library to prove that the German locale is active; without this check the test
  // could pass under a point locale and show nothing.
  std::snprintf(printed, sizeof printed, "%.1f", 44.1);
  ASSERT_EQ(std::string(printed), "44,1");  // the locale is really in force

  expectSuffixes();
  EXPECT_EQ(kiloHertzText(44100), "44.1");
}

TEST(BounceFormatTest, RawValuesAndDeclarationOrder) {
  EXPECT_EQ(platform::rawValue(PrintImportPosition::sessionStart), "session_start");
  EXPECT_EQ(platform::rawValue(Method::automatic), "auto");
  EXPECT_EQ(platform::allCases<Method>(), (std::vector<Method>{Method::online, Method::offline, Method::automatic}));
  EXPECT_EQ(platform::allCases<Normalize>(), (std::vector<Normalize>{Normalize::on, Normalize::overload, Normalize::off}));
  EXPECT_EQ(platform::label(NormalizeMode::rms), "RMS");
  // Raw values match by exact spelling: a different case or the C++ enumerator name is not
  // accepted.
  for (const char* notRaw : {"AIFF", "Wav"}) EXPECT_EQ(platform::fromRawValue<AudioFormat>(notRaw), std::nullopt);
  EXPECT_EQ(platform::fromRawValue<FileFormat>("MultipleMono"), std::nullopt);
  EXPECT_EQ(platform::fromRawValue<PrintImportPosition>("sessionStart"), std::nullopt);
}

}  // namespace
}  // namespace orvin2
