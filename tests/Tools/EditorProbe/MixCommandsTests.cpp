// The probe's playback commands: their arguments, an offline render against the reference mix, and
// a short play with its statistics line.
#include <gmock/gmock.h>

#include <cstdio>
#include <string>

#include "OrvinEditorEngine/Core/FaderLevel.h"
#include "tests/OrvinEditorEngine/Core/MixTestAudio.h"
#include "tests/Support/TemporaryFolder.h"
#include "tools/EditorProbe/MixCommands.h"

namespace orvin::editor::probe {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// What a command wrote to a stream.
class Captured {
 public:
  Captured() : file_(std::tmpfile()) {}
  ~Captured() { std::fclose(file_); }
  std::FILE* get() const { return file_; }
  std::string text() const {
    std::fflush(file_);
    std::rewind(file_);
    std::string text;
    for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_)) text.push_back(static_cast<char>(c));
    return text;
  }

 private:
  std::FILE* file_;
};

TEST(MixCommandsTest, ReadsItsArguments) {
  std::string error;
  const auto request = parseMixArguments({"a.wav", "--gain", "2=-6,5 dB", "b.wav", "--seek", "1.5", "--device",
                                          "usb", "--stats", "--out", "mix.wav", "--rate", "44100"},
                                         error);
  ASSERT_TRUE(request) << error;
  EXPECT_EQ(request->files, (std::vector<std::filesystem::path>{"a.wav", "b.wav"}));
  EXPECT_EQ(request->gainsDB, (std::map<int, float>{{2, -6.5F}}));
  EXPECT_EQ(request->seek, 1.5);
  EXPECT_EQ(request->device, "usb");
  EXPECT_TRUE(request->stats);
  EXPECT_EQ(request->out, std::filesystem::path("mix.wav"));
  EXPECT_EQ(request->rate, 44'100);

  const struct {
    std::vector<std::string_view> arguments;
    const char* error;
  } refused[] = {
      {{}, "no audio files given"},
      {{"a.wav", "--gain", "loud"}, "--gain takes N=dB"},
      {{"a.wav", "--gain", "0=-6"}, "--gain takes N=dB"},
      {{"a.wav", "--gain", "1=loud"}, "--gain takes N=dB"},
      {{"a.wav", "--seek", "-1"}, "--seek takes a number not below 0"},
      {{"a.wav", "--device"}, "--device takes a value"},
      {{"a.wav", "--loop"}, "unknown option --loop"},
  };
  for (const auto& r : refused) {
    error.clear();
    EXPECT_FALSE(parseMixArguments(r.arguments, error));
    EXPECT_THAT(error, HasSubstr(r.error));
  }
}

TEST(MixCommandsTest, RendersTheMixOfTheFilesThroughTheNullOutput) {
  testsupport::TemporaryFolder folder{"orvin-probe-render"};
  const auto a = folder.path() / "a.wav";
  const auto b = folder.path() / "b.wav";
  const auto mix = folder.path() / "mix.wav";
  mixtest::writeWav(a, 48'000, 2, 48'000, [](int c, std::int64_t k) { return mixtest::toneSample(1, c, k); });
  mixtest::writeWav(b, 44'100, 1, 66'150, [](int c, std::int64_t k) { return mixtest::toneSample(2, c, k); });
  std::string error;
  const auto request = parseMixArguments({a.c_str(), b.c_str(), "--gain", "1=-6", "--out", mix.c_str()}, error);
  ASSERT_TRUE(request) << error;

  Captured out, err;
  ASSERT_EQ(runRender(*request, out.get(), err.get()), 0) << err.text();
  EXPECT_THAT(out.text(), HasSubstr("1.500 s at 48000 Hz"));
  int rate = 0;
  const auto rendered = mixtest::readChannels(mix, &rate);
  EXPECT_EQ(rate, 48'000);
  ASSERT_EQ(rendered.size(), 2U);
  ASSERT_EQ(rendered[0].size(), 72'000U);
  const auto aChannels = mixtest::readChannels(a);
  const auto bAt48k = mixtest::resample(mixtest::readChannels(b)[0], 44'100, 48'000);
  const float gainA = FaderLevel::linearGain(-6);
  float worst = 0;
  for (std::size_t k = 1024; k < 72'000; ++k) {  // after the first cycle, which fades in
    for (int c = 0; c < 2; ++c) {
      const float expected = (k < 48'000 ? aChannels[c][k] * gainA : 0.0F) + (k < bAt48k.size() ? bAt48k[k] : 0.0F);
      worst = std::max(worst, std::abs(rendered[c][k] - expected));
    }
  }
  EXPECT_LT(worst, 1e-5F);
}

TEST(MixCommandsTest, AFileThatCannotBeReadIsNamed) {
  testsupport::TemporaryFolder folder{"orvin-probe-missing"};
  std::string error;
  const auto missing = folder.path() / "missing.wav";
  const auto request = parseMixArguments({missing.c_str(), "--out", (folder.path() / "mix.wav").c_str()}, error);
  Captured out, err;
  EXPECT_EQ(runRender(*request, out.get(), err.get()), 1);
  EXPECT_THAT(err.text(), HasSubstr(missing.string() + ": "));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "mix.wav"));
}

TEST(MixCommandsTest, PlaysAShortFileAndReportsItsStatistics) {
  testsupport::TemporaryFolder folder{"orvin-probe-play"};
  const auto a = folder.path() / "short.wav";
  mixtest::writeWav(a, 48'000, 2, 2400, [](int c, std::int64_t k) { return mixtest::toneSample(1, c, k); });
  std::string error;
  const auto request = parseMixArguments({a.c_str(), "--stats"}, error);
  Captured out, err;
  ASSERT_EQ(runPlay(*request, out.get(), err.get()), 0) << err.text();
  EXPECT_THAT(out.text(), MatchesRegex("latency=[0-9]+\\.[0-9] ms quantum=[0-9]+ xruns=[0-9]+\n"));
}

}  // namespace
}  // namespace orvin::editor::probe
