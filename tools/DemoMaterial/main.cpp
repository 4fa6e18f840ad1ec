// demo-material: builds the walkthrough's demo material into OUT.
//
//   demo-material OUT
//
// OUT/Audio: the ten demo stems (WAV, 48 kHz, 24-bit, mono, 4 s each; every stem a tone of its own
// frequency, so a test can tell them apart). OUT/storage/material/onboarding/orvin: the three demo
// packs as the file storage serves them (`webapp-standin --storage OUT/storage`), each a ZIP
// archive of one workstation stand-in session folder: "Orvin Import" (an empty session to import
// into), "Orvin Organize" (the stems on tracks with the names a recording leaves, "Audio 1" ...)
// and "Orvin Export" (the same stems, named). Prints each file it wrote.
#include <archive.h>
#include <archive_entry.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/AudioFile/AudioFileWriter.h"
#include "StandIns/ProTools/SessionDocument.h"
#include "tools/CommandLine/ToolCommandLine.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 48000;
constexpr int kSeconds = 4;
// The stems, in the walkthrough's order, each with its tone.
struct Stem {
  const char* name;
  double hertz;
};
constexpr Stem kStems[] = {{"01_Kick", 55},       {"17_BassDI", 110},          {"30_Piano", 262},
                           {"31_Synth1", 330},    {"39_Cellos_MicPair1", 196}, {"53_LeadVox_Singer1", 440},
                           {"56_BackingVox01_Singer1", 523}, {"77_Overheads", 3000}, {"98_ElecGtr1", 659},
                           {"99_Tom1", 98}};

void writeStem(const fs::path& file, double hertz) {
  platform::AudioFileWriter writer(file, {.frames = 0, .sampleRate = kRate, .channels = 1,
                                          .format = SF_FORMAT_WAV | SF_FORMAT_PCM_24});
  std::vector<float> samples(static_cast<std::size_t>(kRate) * kSeconds);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * hertz * static_cast<double>(i) / kRate));
  }
  writer.write(samples.data(), samples.size());
  writer.close();
}

// A stand-in session named `name` in `folder`; with `trackName` each stem on a track of its own,
// its audio in the session's Audio Files.
void writeSession(const fs::path& folder, const std::string& name, const fs::path& stems,
                  std::string (*trackName)(std::size_t, const Stem&)) {
  standin::SessionDocument session = standin::SessionDocument::create(name, folder, kRate, "Bit24");
  if (trackName != nullptr) {
    for (std::size_t i = 0; i < std::size(kStems); ++i) {
      const Stem& stem = kStems[i];
      const fs::path audio = folder / standin::SessionDocument::kAudioFolder / (std::string(stem.name) + ".wav");
      fs::copy_file(stems / audio.filename(), audio, fs::copy_options::overwrite_existing);
      const std::string id = "demo-" + std::to_string(i + 1);
      // Relative to the session's folder, so the session plays wherever its pack is unpacked.
      session.files.push_back({.id = id + "-file",
                               .path = fs::path(standin::SessionDocument::kAudioFolder) / audio.filename(),
                               .frames = kRate * kSeconds,
                               .channels = 1,
                               .sampleRate = kRate});
      session.tracks.push_back({.id = id, .name = trackName(i, stem)});
      session.clips.push_back({.id = id + "-clip",
                               .name = stem.name,
                               .fileId = id + "-file",
                               .track = session.tracks.back().name,
                               .start = 0,
                               .sourceStart = 0,
                               .sourceEnd = kRate * kSeconds});
    }
  }
  session.save();
}

// `folder`'s files in a ZIP archive at `zip`, their paths starting with the folder's own name.
void writeZip(const fs::path& folder, const fs::path& zip) {
  fs::create_directories(zip.parent_path());
  archive* out = archive_write_new();
  archive_write_set_format_zip(out);
  if (archive_write_open_filename(out, zip.c_str()) != ARCHIVE_OK) throw std::runtime_error("cannot write " + zip.string());
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const std::string name = (folder.filename() / fs::relative(file, folder)).generic_string();
    archive_entry* entry = archive_entry_new();
    const bool isFolder = fs::is_directory(file);
    archive_entry_set_pathname(entry, isFolder ? (name + "/").c_str() : name.c_str());
    archive_entry_set_filetype(entry, isFolder ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(entry, isFolder ? 0755 : 0644);
    std::string bytes;
    if (!isFolder) {
      std::ifstream in(file, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
      archive_entry_set_size(entry, static_cast<la_int64_t>(bytes.size()));
    }
    archive_write_header(out, entry);
    if (!bytes.empty()) archive_write_data(out, bytes.data(), bytes.size());
    archive_entry_free(entry);
  }
  if (archive_write_close(out) != ARCHIVE_OK) throw std::runtime_error("cannot finish " + zip.string());
  archive_write_free(out);
}

std::string recordedName(std::size_t index, const Stem&) { return "Audio " + std::to_string(index + 1); }
std::string stemName(std::size_t, const Stem& stem) {
  const std::string name = stem.name;
  return name.substr(name.find('_') + 1);
}

constexpr std::string_view kUsage = "usage: demo-material OUT\n";

}  // namespace

int main(int argc, char** argv) {
  const orvintools::ToolCommandLine line = orvintools::ToolCommandLine::read(argc, argv, {});
  if (const std::optional<int> status = orvintools::endBeforeWork(line, "demo-material", kUsage)) return *status;
  if (line.operands().size() != 1) return orvintools::refuseUsage("demo-material", "one folder OUT is needed", kUsage);
  try {
    const fs::path out = fs::absolute(line.operands().front());
    const fs::path audio = out / "Audio";
    fs::create_directories(audio);
    for (const Stem& stem : kStems) {
      const fs::path file = audio / (std::string(stem.name) + ".wav");
      writeStem(file, stem.hertz);
      std::cout << file.string() << '\n';
    }
    const fs::path work = out / "sessions";
    const fs::path packs = out / "storage" / "material" / "onboarding" / "orvin";
    struct Pack {
      const char* session;
      const char* archive;
      std::string (*trackName)(std::size_t, const Stem&);
    };
    for (const Pack& pack : {Pack{"Orvin Import", "Orvin_Import.zip", nullptr},
                             Pack{"Orvin Organize", "Orvin_Organize.zip", &recordedName},
                             Pack{"Orvin Export", "Orvin_Export.zip", &stemName}}) {
      const fs::path folder = work / pack.session;
      fs::remove_all(folder);
      writeSession(folder, pack.session, audio, pack.trackName);
      writeZip(folder, packs / pack.archive);
      std::cout << (packs / pack.archive).string() << '\n';
    }
    fs::remove_all(work);
  } catch (const std::exception& error) {
    std::cerr << "demo-material: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
