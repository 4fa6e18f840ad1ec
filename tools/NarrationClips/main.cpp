// narration-clips: renders the walkthrough's narration scripts into clips.
//
//   narration-clips ESPEAK SCRIPTS OUT
//
// Every SCRIPTS/NAME.txt becomes OUT/NAME.flac (mono, 16-bit, at the speech synthesiser's rate).
// A script holds one phrase per line, "SECONDS PHRASE": the phrase is spoken by ESPEAK (espeak-ng)
// and placed SECONDS into the clip, so the tour cursor's narration marks fall on the words they
// wait for. An "end SECONDS" line sets the clip's least length (silence after the last phrase);
// empty lines and lines starting with "#" are skipped. A phrase that would start before the one
// before it has ended, or marks out of order, fail the build: the marks would no longer meet the
// words. Prints each clip it wrote with its length.
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/AudioFile/AudioFileReader.h"
#include "Platform/AudioFile/AudioFileWriter.h"
#include "tools/CommandLine/ToolCommandLine.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The synthesiser's voice and speed (words per minute).
constexpr const char* kVoice = "en-us";
constexpr const char* kSpeed = "165";
// The least silence between two phrases, in seconds.
constexpr double kGap = 0.1;
// Below this a trailing sample counts as silence.
constexpr float kSilence = 1e-3F;

struct Phrase {
  double at = 0;
  std::string text;
};

struct Script {
  std::vector<Phrase> phrases;
  double end = 0;
};

Script parse(const fs::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  Script script;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line.front() == '#') continue;
    std::istringstream fields(line);
    std::string first;
    fields >> first;
    std::string rest;
    std::getline(fields >> std::ws, rest);
    const auto where = file.filename().string() + ":" + std::to_string(number);
    char* parsedEnd = nullptr;
    if (first == "end") {
      script.end = std::strtod(rest.c_str(), &parsedEnd);
      if (parsedEnd == rest.c_str() || !(script.end > 0)) throw std::runtime_error(where + ": bad end");
      continue;
    }
    const double at = std::strtod(first.c_str(), &parsedEnd);
    if (parsedEnd != first.c_str() + first.size() || !(at >= 0) || rest.empty()) {
      throw std::runtime_error(where + ": expected \"SECONDS PHRASE\"");
    }
    if (!script.phrases.empty() && at <= script.phrases.back().at) {
      throw std::runtime_error(where + ": marks out of order");
    }
    script.phrases.push_back({at, rest});
  }
  if (script.phrases.empty()) throw std::runtime_error(file.string() + ": no phrase");
  return script;
}

// Speaks `text` into `wav` with the synthesiser; the text is one argument, never read by a shell.
void speak(const std::string& espeak, const std::string& text, const fs::path& wav) {
  std::vector<std::string> args{espeak, "-v", kVoice, "-s", kSpeed, "-w", wav.string(), "--", text};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (const int failure = posix_spawn(&pid, espeak.c_str(), nullptr, nullptr, argv.data(), environ); failure != 0) {
    throw std::runtime_error("cannot start " + espeak);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("lost " + espeak);
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(espeak + " failed on: " + text);
}

void render(const std::string& espeak, const fs::path& scriptFile, const fs::path& out, const fs::path& scratch) {
  const Script script = parse(scriptFile);
  std::vector<float> clip;
  int rate = 0;
  double spokenEnd = 0;
  for (const Phrase& phrase : script.phrases) {
    const fs::path wav = scratch / "phrase.wav";
    speak(espeak, phrase.text, wav);
    platform::AudioFileReader reader(wav);
    const auto& info = reader.info();
    if (info.channels != 1 || (rate != 0 && info.sampleRate != rate)) {
      throw std::runtime_error("unexpected speech format for " + scriptFile.string());
    }
    rate = info.sampleRate;
    std::vector<float> samples(static_cast<std::size_t>(info.frames));
    samples.resize(reader.read(samples.data(), samples.size()));
    // The synthesiser ends every phrase with a pause of its own; the script's marks place the next.
    while (!samples.empty() && std::abs(samples.back()) < kSilence) samples.pop_back();
    if (phrase.at < spokenEnd + kGap && spokenEnd > 0) {
      std::ostringstream message;
      message << scriptFile.filename().string() << ": \"" << phrase.text << "\" at " << phrase.at
              << " s overlaps the phrase before, which ends at " << spokenEnd << " s";
      throw std::runtime_error(message.str());
    }
    const auto start = static_cast<std::size_t>(std::llround(phrase.at * rate));
    if (clip.size() < start + samples.size()) clip.resize(start + samples.size(), 0.0F);
    std::copy(samples.begin(), samples.end(), clip.begin() + static_cast<std::ptrdiff_t>(start));
    spokenEnd = static_cast<double>(start + samples.size()) / rate;
  }
  const auto least = static_cast<std::size_t>(std::llround(script.end * rate));
  if (clip.size() < least) clip.resize(least, 0.0F);
  // Full scale would clip in the encoder's rounding; the synthesiser stays well below it anyway.
  for (float& sample : clip) sample = std::clamp(sample, -0.999F, 0.999F);
  platform::AudioFileWriter writer(out, {.frames = 0, .sampleRate = rate, .channels = 1,
                                         .format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16});
  writer.write(clip.data(), clip.size());
  writer.close();
  std::cout << out.string() << " " << static_cast<double>(clip.size()) / rate << " s\n";
}

}  // namespace

int main(int argc, char** argv) {
  constexpr std::string_view kUsage = "usage: narration-clips ESPEAK SCRIPTS OUT\n";
  const orvintools::ToolCommandLine line = orvintools::ToolCommandLine::read(argc, argv, {});
  if (const std::optional<int> status = orvintools::endBeforeWork(line, "narration-clips", kUsage)) return *status;
  const std::vector<std::string>& words = line.operands();
  if (words.size() != 3) return orvintools::refuseUsage("narration-clips", "ESPEAK, SCRIPTS and OUT are needed", kUsage);
  try {
    const fs::path scripts = words[1];
    const fs::path out = words[2];
    fs::create_directories(out);
    const fs::path scratch = out / ".scratch";
    fs::create_directories(scratch);
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(scripts)) {
      if (entry.path().extension() == ".txt") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) render(words[0], file, out / (file.stem().string() + ".flac"), scratch);
    fs::remove_all(scratch);
  } catch (const std::exception& error) {
    std::cerr << "narration-clips: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
