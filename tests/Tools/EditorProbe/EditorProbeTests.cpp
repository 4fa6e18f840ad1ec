// orvin-editor-probe: the command table, and `analyse` on a file the test writes (clicks, a
// silence, clicks again).
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "Platform/AudioFile/AudioFileWriter.h"
#include "tests/Support/TemporaryFolder.h"
#include "tools/EditorProbe/EditorProbeCommand.h"

namespace editorprobe {
namespace {

// Runs the probe's commands through runEditorProbe with string streams, and once as the built
// program through a shell. The analyse test writes a synthetic click file whose length, peak,
// tempo and gap are known in advance, then looks for those figures in the printed text. The other
// tests check the status: 0 for success or help, 1 for a file that fails, 2 for misuse.
struct ProbeRun {
  int status;
  std::string out;
  std::string err;
};

ProbeRun probe(std::vector<std::string> arguments) {
  std::ostringstream out, err;
  const int status = runEditorProbe(arguments, out, err);
  return {status, out.str(), err.str()};
}

// 10 s of stereo at 48 kHz: clicks at 120 BPM from 0 to 4 s and from 6 to 10 s, silence between.
std::filesystem::path writeClickFile(const std::filesystem::path& file) {
  constexpr int rate = 48000;
  std::vector<float> samples(10 * rate * 2, 0.0f);
  for (int beat = 0; beat < 20; ++beat) {
    const double at = beat * 0.5;
    // Beats 8 to 11 (4.0 to 5.5 s) are left out, which leaves 16 clicks on one unbroken grid with
    // a gap in the middle.
    if (at >= 4 && at < 6) continue;
    // A click lasts 9600 frames; the last starts at 9.5 s and ends at 9.7 s, inside the buffer.
    for (int i = 0; i < rate / 5; ++i) {
      const double t = static_cast<double>(i) / rate;
      // Rises from e^-12 to 1 over 80 ms, then falls away at 60 per second, to about 0.0007 when
      // the click stops.
      const double envelope = t < 0.08 ? std::exp((t - 0.08) / (0.08 / 12)) : std::exp(-(t - 0.08) * 60);
      const auto value = static_cast<float>(0.8 * envelope * std::sin(2 * M_PI * 1000 * t));
      const auto frame = static_cast<std::size_t>(at * rate) + static_cast<std::size_t>(i);
      samples[2 * frame] = value;
      samples[2 * frame + 1] = value / 2;
    }
  }
  platform::AudioFileWriter writer(file, {0, rate, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT});
  // The writer counts frames, not samples: 960000 interleaved values make 480000 frames.
  writer.write(samples.data(), samples.size() / 2);
  writer.close();
  return file;
}

TEST(EditorProbeTest, AnalysePrintsWhatTheEditorLearnsOfAFile) {
  testsupport::TemporaryFolder folder("orvin-probe");
  const auto file = writeClickFile(folder.path() / "clicks.wav");
  const ProbeRun run = probe({"analyse", file.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  {
    const std::string& text = run.out;
    EXPECT_NE(text.find("channels=2 rate=48000 Hz\n"), std::string::npos) << text;
    EXPECT_NE(text.find("duration=10.000 s\n"), std::string::npos) << text;
    // The 1 kHz sine crosses zero where the envelope is highest. The next crest, 0.25 ms later,
    // reaches 0.8 * e^-0.015, about 0.788.
    EXPECT_NE(text.find("peak=0.7"), std::string::npos) << text;
    EXPECT_NE(text.find("bpm=120.0 confidence="), std::string::npos) << text;
    EXPECT_NE(text.find("segments=2\n"), std::string::npos) << text;
  }
}

TEST(EditorProbeTest, FailuresNameTheFileAndMisuseShowsTheCommands) {
  const ProbeRun missing = probe({"analyse", "/nonexistent/take 3.wav"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("take 3.wav"), std::string::npos) << missing.err;

  const ProbeRun unknown = probe({"dance"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("unknown command \"dance\""), std::string::npos);
  EXPECT_NE(unknown.err.find("  analyse FILE..."), std::string::npos) << unknown.err;
  EXPECT_EQ(probe({}).status, 2);
  EXPECT_EQ(probe({"analyse"}).status, 2);
  EXPECT_EQ(probe({"--help"}).status, 0);
}

TEST(EditorProbeTest, TheProgramAnswersWithTheCommandsStatus) {
  // The result is a wait status, not an exit code, so it has to be unpacked with WIFEXITED and
  // WEXITSTATUS.
  const int status = std::system(EDITOR_PROBE_PROGRAM " analyse /nonexistent.wav 2>/dev/null");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
}  // namespace editorprobe
