#include "StandIns/ProTools/MediaTransfer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

#include "Platform/Uuid/Uuid.h"
#include "StandIns/ProTools/AudioFileIO.h"
#include "StandIns/ProTools/CommandRefusal.h"
#include "StandIns/ProTools/HostVocabulary.h"
#include "StandIns/ProTools/TimelineText.h"

namespace standin {
namespace {

constexpr int kMaxCopyNames = 10000;

[[noreturn]] void refuseCopy(const std::filesystem::path& source, const std::filesystem::path& folder,
                             const std::string& reason) {
  refuse("PT_RecordDrive", fmt::format("Could not copy {} into {}: {}", source.string(), folder.string(), reason));
}

// Copies `source` into `folder` under its own name, or "<stem>-<n><extension>" when that is taken.
// A name is claimed by creating its file exclusively, so two imports of one file at once never
// take the same name.
std::filesystem::path copyInto(const std::filesystem::path& source, const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  for (int n = 0; n < kMaxCopyNames; ++n) {
    const auto target = n == 0 ? folder / source.filename()
                               : folder / (source.stem().string() + "-" + std::to_string(n) +
                                           source.extension().string());
    std::FILE* claim = std::fopen(target.c_str(), "wx");
    if (!claim) {
      if (errno == EEXIST) continue;
      refuseCopy(source, folder, std::strerror(errno));
    }
    std::fclose(claim);
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
      std::error_code ignored;
      std::filesystem::remove(target, ignored);
      refuseCopy(source, folder, error.message());
    }
    return target;
  }
  refuseCopy(source, folder, "every name is taken");
}

// Where the imported audio lands: the session start, the selection, or a spot position.
std::int64_t importPosition(const SessionDocument& session, const RequestBody& audio, const std::string& location) {
  if (location == "ML_Selection") return session.selection.in;
  if (location != "ML_Spot") return 0;
  const RequestBody where = audio.object("location_data").object("location");
  const auto unit = TimelineText::unit(where.string("time_type"));
  if (!unit) refuse("PT_InvalidParameter", "Unsupported spot location type");
  return where.position("location", unit, session.sampleRate);
}

std::filesystem::path importFolder(const SessionDocument& session, const RequestBody& audio) {
  const auto custom = audio.optionalString("destination_path");
  if (!custom || custom->empty()) return session.audioFolder();
  const std::filesystem::path folder(*custom);
  if (!folder.is_absolute()) {
    refuse("PT_InvalidParameter", fmt::format("Destination folder must be an absolute path: '{}'", *custom));
  }
  return folder;
}

StandInTrack newTrack(const SessionDocument& session, const std::string& name, const std::string& format) {
  StandInTrack track;
  track.id = platform::Uuid::random().text();
  // A clashing name takes ".01", ".02", ... as the workstation's audio import names them.
  track.name = session.suffixedTrackName(name, ".", 2);
  track.format = format;
  if (format == "TF_Stereo") track.input = "In 1-2";
  track.colorIndex = session.nextTrackColorIndex();
  track.color = session.paletteColor(track.colorIndex).value_or(SessionDocument::kNoColor);
  return track;
}

// The audible clips summed over [begin, begin + frames), as interleaved stereo: muted, inactive and
// (when anything is soloed) unsoloed tracks stay silent; a mono file plays on both sides, unless it
// is one channel of a stereo track (a split-stereo file), which plays on its own side only.
std::vector<float> mixdown(const SessionDocument& session, std::int64_t begin, std::int64_t frames) {
  std::vector<float> mix(static_cast<std::size_t>(frames) * 2, 0.0f);
  const bool anySolo =
      std::any_of(session.tracks.begin(), session.tracks.end(), [](const auto& t) { return t.soloed; });
  for (const auto& clip : session.clips) {
    const auto* track = session.track(clip.track);
    const auto* file = session.file(clip.fileId);
    if (!track || !file || track->muted || track->inactive || (anySolo && !track->soloed)) continue;
    const std::int64_t from = std::max(begin, clip.start);
    const std::int64_t to = std::min(begin + frames, clip.start + clip.length());
    if (to <= from) continue;
    const auto samples = AudioFileIO::read(file->path, clip.sourceStart + (from - clip.start), to - from);
    const std::int64_t channels = file->channels;
    const std::int64_t got = channels > 0 ? static_cast<std::int64_t>(samples.size()) / channels : 0;
    const bool stereoTrack = track->format == "TF_Stereo";
    const float leftGain = stereoTrack && clip.channel == 2 ? 0.0f : 1.0f;
    const float rightGain = stereoTrack && clip.channel == 1 ? 0.0f : 1.0f;
    for (std::int64_t i = 0; i < got; ++i) {
      const float left = samples[static_cast<std::size_t>(i * channels)];
      const float right = channels > 1 ? samples[static_cast<std::size_t>(i * channels + 1)] : left;
      const auto at = static_cast<std::size_t>((from - begin + i) * 2);
      mix[at] += leftGain * left;
      mix[at + 1] += rightGain * right;
    }
  }
  return mix;
}

// Where the last clip on a track ends, or 0 with none.
std::int64_t lastClipEnd(const SessionDocument& session) {
  std::int64_t end = 0;
  for (const auto& clip : session.clips) {
    if (session.track(clip.track)) end = std::max(end, clip.start + clip.length());
  }
  return end;
}

// The request's start and end; without them the selection; with an empty selection, session start
// to the last clip's end.
std::pair<std::int64_t, std::int64_t> exportRange(const SessionDocument& session, const RequestBody& body) {
  const auto start = body.optionalObject("start_time");
  const auto end = body.optionalObject("end_time");
  if (!start || !end) {
    if (session.selection.out > session.selection.in) return {session.selection.in, session.selection.out};
    return {0, lastClipEnd(session)};
  }
  const auto positionOf = [&](const RequestBody& location) {
    const auto unit = TimelineText::unit(location.string("time_type"));
    if (!unit) refuse("PT_InvalidParameter", "Unsupported export location type");
    return location.position("location", unit, session.sampleRate);
  };
  return {positionOf(*start), positionOf(*end)};
}

std::filesystem::path exportFolder(const SessionDocument& session, const RequestBody& body) {
  const RequestBody location = body.object("location_info");
  const std::string destination = location.token("file_destination", "EM_FD_SessionFolder");
  if (destination == "EM_FD_SessionFolder") return session.bounceFolder();
  if (destination != "EM_FD_Directory")
    refuse("PT_InvalidParameter", fmt::format("Invalid file destination '{}'", destination));
  return RequestBody::existingPath(location.string("directory"), "Export directory", true);
}

// Every mix source must be an output path or a bus of the session, of the type it is given as.
void checkMixSources(const SessionDocument& session, const RequestBody& body) {
  if (!body.has("mix_source_list")) return;
  for (const auto& source : body.objects("mix_source_list")) {
    const std::string type = source.string("source_type");
    const std::string name = source.string("name");
    const std::string kind = HostVocabulary::olderSpelling(type);
    const std::vector<StandInIOPath>* paths = kind == "Output" ? &session.outputs
                                              : kind == "Bus"  ? &session.buses
                                                               : nullptr;
    const bool known = paths && std::any_of(paths->begin(), paths->end(),
                                            [&](const StandInIOPath& path) { return path.name == name; });
    if (!known) refuse("PT_InvalidParameter", fmt::format("Invalid mix source '{}' ({})", name, type));
  }
}

// A bounce's file name, split where the multiple-mono channel suffix goes.
struct BounceName {
  std::string stem;
  std::string extension;  // with its dot

  std::filesystem::path in(const std::filesystem::path& folder, std::string_view channel = {}) const {
    return folder / (stem + std::string(channel) + extension);
  }
};

bool endsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  const auto tail = text.substr(text.size() - suffix.size());
  return std::equal(tail.begin(), tail.end(), suffix.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

// The requested name as it stands when it already ends in an extension of the bounce's type;
// otherwise the name with the type's own extension added in lower case.
BounceName bounceName(const std::string& requested, BounceFileType type) {
  static constexpr std::string_view wav[] = {".wav", ".wave"};
  static constexpr std::string_view aiff[] = {".aiff", ".aif"};
  for (const std::string_view extension : type == BounceFileType::wav ? wav : aiff) {
    if (requested.size() > extension.size() && endsWithIgnoringCase(requested, extension)) {
      const std::size_t dot = requested.size() - extension.size();
      return {requested.substr(0, dot), requested.substr(dot)};
    }
  }
  return {requested, type == BounceFileType::wav ? ".wav" : ".aiff"};
}

// The session-rate stereo mix at `rate`, by picking the nearest earlier frame: a stand-in's bounce,
// not a resampler.
std::pair<std::vector<float>, std::vector<float>> atRate(const std::vector<float>& mix, std::int64_t sessionRate,
                                                         std::int64_t rate) {
  const auto frames = static_cast<std::int64_t>(mix.size() / 2);
  const std::int64_t outFrames = frames * rate / sessionRate;
  std::vector<float> left(static_cast<std::size_t>(outFrames)), right(static_cast<std::size_t>(outFrames));
  for (std::int64_t i = 0; i < outFrames; ++i) {
    const auto source = static_cast<std::size_t>(std::min(i * sessionRate / rate, frames - 1) * 2);
    left[static_cast<std::size_t>(i)] = mix[source];
    right[static_cast<std::size_t>(i)] = mix[source + 1];
  }
  return {std::move(left), std::move(right)};
}

}  // namespace

MediaTransfer::ImportedAudio MediaTransfer::prepareAudioImport(const SessionDocument& session,
                                                               const RequestBody& audio,
                                                               std::vector<std::string>& notes,
                                                               const std::function<void()>& beforeCopying) {
  const auto files = audio.strings("file_list");
  const std::string operation = audio.token("audio_operations", "Default");
  const std::string destination = audio.token("destination", "MD_NewTrack");
  const std::string location = audio.token("location", "ML_SessionStart");
  if (operation != "AddAudio" && operation != "CopyAudio" && operation != "ConvertAudio" && operation != "Default") {
    refuse("PT_InvalidParameter", fmt::format("Invalid audio operation '{}'", operation));
  }
  if (destination != "MD_NewTrack" && destination != "MD_ClipList") {
    refuse("PT_InvalidParameter", fmt::format("Unsupported destination '{}'", destination));
  }
  const auto data = audio.optionalObject("location_data");
  const std::string anchor = data ? data->token("location_type", "Start") : "Start";
  const std::int64_t at = importPosition(session, audio, location);
  const auto folder = importFolder(session, audio);

  // Check every file before copying anything, so a refused import leaves nothing behind.
  std::vector<std::pair<std::filesystem::path, AudioFileInfo>> sources;
  for (const auto& text : files) {
    const auto path = RequestBody::existingPath(text, "Audio file", false);
    const auto info = AudioFileIO::probe(path);
    if (!info) refuse("PT_FileNotFound", fmt::format("Could not read the audio file {}", text));
    sources.emplace_back(path, *info);
  }
  if (beforeCopying) beforeCopying();

  ImportedAudio imported;
  try {
    for (const auto& [source, info] : sources) {
      auto path = source;
      if (operation != "AddAudio") {
        path = copyInto(source, folder);
        imported.copies.push_back(path);
      }
      if (info.sampleRate != session.sampleRate && operation != "ConvertAudio") {
        notes.push_back(fmt::format("{} has a sample rate of {} Hz; the session runs at {} Hz",
                                    path.filename().string(), info.sampleRate, session.sampleRate));
      }
      ImportedAudio::Item item;
      item.file = StandInAudioFile{platform::Uuid::random().text(), path, info.frames, info.channels, info.sampleRate};
      item.clip = StandInClip{platform::Uuid::random().text(), path.stem().string(), item.file.id, "", 0, 0,
                              info.frames, false};
      item.clip.start = anchor == "End" ? std::max<std::int64_t>(0, at - info.frames) : at;
      if (destination == "MD_NewTrack") item.trackFormat = info.channels == 1 ? "TF_Mono" : "TF_Stereo";
      imported.items.push_back(std::move(item));
    }
  } catch (...) {
    discard(imported);
    throw;
  }
  return imported;
}

void MediaTransfer::commitAudioImport(SessionDocument& session, ImportedAudio imported) {
  // The tracks an import creates become the selection, so that what the user does next (a colour
  // from the palette, say) lands on them.
  const bool createsTracks = std::any_of(imported.items.begin(), imported.items.end(),
                                         [](const ImportedAudio::Item& item) { return item.trackFormat.has_value(); });
  if (createsTracks) {
    for (auto& t : session.tracks) t.selected = false;
  }
  for (auto& item : imported.items) {
    if (item.trackFormat) {
      auto track = newTrack(session, item.clip.name, *item.trackFormat);
      item.clip.track = track.name;
      track.selected = true;
      session.tracks.push_back(std::move(track));
    }
    session.files.push_back(std::move(item.file));
    session.clips.push_back(std::move(item.clip));
  }
}

void MediaTransfer::discard(const ImportedAudio& imported) {
  for (const auto& copy : imported.copies) {
    std::error_code ignored;
    std::filesystem::remove(copy, ignored);
  }
}

void MediaTransfer::importSessionData(SessionDocument& session, const RequestBody& body) {
  const auto path = RequestBody::existingPath(body.string("session_path"), "Session file", false);
  body.object("session_data");
  SessionDocument source;
  try {
    source = SessionDocument::load(path);
  } catch (const std::exception& e) {
    refuse("PT_InvalidParameter", fmt::format("Could not read the session: {}", e.what()));
  }
  // Clashing rows take ".1", ".2", ...; a renamed folder keeps its members, so every row's folder
  // is looked up among the new names given so far (folders come before their members).
  std::map<std::string, std::string> renamed;
  for (auto track : source.tracks) {
    track.id = platform::Uuid::random().text();
    const std::string original = track.name;
    track.name = session.suffixedTrackName(track.name, ".", 1);
    renamed[original] = track.name;
    if (const auto folder = renamed.find(track.parent); !track.parent.empty() && folder != renamed.end()) {
      track.parent = folder->second;
    }
    track.selected = false;
    session.tracks.push_back(std::move(track));
  }
}

void MediaTransfer::exportMix(const SessionDocument& session, const RequestBody& body,
                              const std::function<void()>& beforeRendering) {
  const std::string fileType = body.token("file_type");
  if (fileType != "EM_WAV" && fileType != "EM_AIFF") {
    refuse("PT_InvalidParameter", fmt::format("File type '{}' is not supported here", fileType));
  }
  const auto type = fileType == "EM_WAV" ? BounceFileType::wav : BounceFileType::aiff;
  const BounceName name = bounceName(body.fileName("file_name"), type);
  const RequestBody audioInfo = body.object("audio_info");
  const std::string layout = audioInfo.token("export_format", "EF_Interleaved");
  if (layout != "EF_Mono" && layout != "EF_MultipleMono" && layout != "EF_Interleaved") {
    refuse("PT_InvalidParameter", fmt::format("Invalid export format '{}'", layout));
  }
  const std::int32_t bits = RequestBody::bits(audioInfo.bitDepth("bit_depth"));
  const std::int32_t rate = audioInfo.sampleRate("sample_rate", session.sampleRate);
  const auto folder = exportFolder(session, body);
  checkMixSources(session, body);
  const auto [begin, end] = exportRange(session, body);
  if (end <= begin) refuse("PT_NoSelection", "The range to bounce is empty");
  if (beforeRendering) beforeRendering();

  const auto [left, right] = atRate(mixdown(session, begin, end - begin), session.sampleRate, rate);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  try {
    if (layout == "EF_Mono") {
      std::vector<float> mono(left.size());
      for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * (left[i] + right[i]);
      AudioFileIO::write(name.in(folder), type, bits, rate, 1, mono);
    } else if (layout == "EF_MultipleMono") {
      AudioFileIO::write(name.in(folder, ".L"), type, bits, rate, 1, left);
      AudioFileIO::write(name.in(folder, ".R"), type, bits, rate, 1, right);
    } else {
      std::vector<float> stereo(left.size() * 2);
      for (std::size_t i = 0; i < left.size(); ++i) {
        stereo[2 * i] = left[i];
        stereo[2 * i + 1] = right[i];
      }
      AudioFileIO::write(name.in(folder), type, bits, rate, 2, stereo);
    }
  } catch (const std::runtime_error& e) {
    refuse("PT_RecordDrive", fmt::format("Could not write the bounce into {}: {}", folder.string(), e.what()));
  }
}

}  // namespace standin
