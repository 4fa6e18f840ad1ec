/*
 * Turns Import and ExportMix request bodies into files on disk and changes to a SessionDocument.
 * An audio import takes two steps: prepareAudioImport checks the request and puts the files in
 * place, and commitAudioImport moves the result into the session, which may have changed in
 * between; a caller that gives up between the two calls discard. A session import takes one step:
 * it loads the other document and appends its tracks under free names. An export is read into a
 * BounceJob and handed to the renderer. The helpers in the unnamed namespace each read one part of
 * a request or claim a file name, and report what they cannot accept through refuse, which does
 * not return.
 */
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
#include <tuple>
#include <utility>

#include "Platform/Uuid/Uuid.h"
#include "StandIns/ProTools/AudioFileIO.h"
#include "StandIns/ProTools/CommandRefusal.h"
#include "StandIns/ProTools/HostVocabulary.h"
#include "StandIns/ProTools/TimelineText.h"

namespace standin {
namespace {

// Bounds the search in claimName: the plain stem is tried first, then "-1" up to "-9999", and
// after that the import is refused.
constexpr int kMaxCopyNames = 10000;

// Must not return: claimName has no return statement after its last call to this, and its loop
// relies on the call ending the search.
[[noreturn]] void refuseCopy(const std::filesystem::path& source, const std::filesystem::path& folder,
                             const std::string& reason) {
  refuse("PT_RecordDrive", fmt::format("Could not copy {} into {}: {}", source.string(), folder.string(), reason));
}

// Claims a free name in `folder` for a copy of `source` that ends in `extension`: its own stem, or
// "<stem>-<n><extension>" when that is taken. A name is claimed by creating its file exclusively,
// so two imports of one file at once never take the same name.
std::filesystem::path claimName(const std::filesystem::path& source, const std::filesystem::path& folder,
                                const std::string& extension) {
  // The error is not looked at here. If the folder could not be made, the fopen below fails as
  // well and its errno becomes the reason given to the caller.
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  for (int n = 0; n < kMaxCopyNames; ++n) {
    // With "Kick.wav" and "Kick-1.wav" already in the folder, n runs 0, 1, 2 and the copy becomes
    // "Kick-2.wav".
    const auto target = folder / (source.stem().string() + (n == 0 ? "" : "-" + std::to_string(n)) + extension);
    // The "x" makes fopen fail when the file exists, so the test and the claim are one step.
    // Checking for the file first and creating it afterwards would leave a gap for a second
    // import.
    std::FILE* claim = std::fopen(target.c_str(), "wx");
    if (!claim) {
      // Only a taken name is worth another try. A missing folder, a full disk or a lack of
      // permission would fail for every other name too, so those end the search at once.
      if (errno == EEXIST) continue;
      refuseCopy(source, folder, std::strerror(errno));
    }
    // The empty file stays behind as the claim; the caller fills it or removes it.
    std::fclose(claim);
    return target;
  }
  refuseCopy(source, folder, "every name is taken");
}

// Copies `source` into `folder` under its own name, or another free one.
std::filesystem::path copyInto(const std::filesystem::path& source, const std::filesystem::path& folder) {
  const auto target = claimName(source, folder, source.extension().string());
  std::error_code error;
  // The target already exists as the empty claim, so without overwrite_existing this copy would
  // fail every time.
  std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, error);
  if (error) {
    // The claim or a half-written copy is removed, so the name becomes free again. The removal has
    // its own error code to keep the copy's error intact for the message.
    std::error_code ignored;
    std::filesystem::remove(target, ignored);
    refuseCopy(source, folder, error.message());
  }
  return target;
}

// Writes `source` into `folder` as a WAV file in the session's sample rate and bit depth, as Copy &
// Convert does, under its own stem or another free one. Answers the copy and what it holds.
std::pair<std::filesystem::path, AudioFileInfo> convertInto(const std::filesystem::path& source,
                                                            const std::filesystem::path& folder,
                                                            const SessionDocument& session) {
  const std::int32_t bits = RequestBody::bits(session.bitDepth);
  // The extension is ".wav" whatever the source had, so "Kick.aif" becomes "Kick.wav", or
  // "Kick-1.wav" beside an existing one. The call stands outside the try, so a refusal from
  // claimName goes out as it is.
  const auto target = claimName(source, folder, ".wav");
  try {
    return {target, AudioFileIO::convert(source, target, session.sampleRate, bits)};
  } catch (const std::runtime_error& e) {
    refuseCopy(source, folder, e.what());
  }
}

// Where the imported audio lands: the session start, the selection, or a spot position.
std::int64_t importPosition(const SessionDocument& session, const RequestBody& audio, const std::string& location) {
  if (location == "ML_Selection") return session.selection.in;
  // Any location other than the selection or a spot lands at sample 0; a token not known here is
  // not refused.
  if (location != "ML_Spot") return 0;
  const RequestBody where = audio.object("location_data").object("location");
  const auto unit = TimelineText::unit(where.string("time_type"));
  if (!unit) refuse("PT_InvalidParameter", "Unsupported spot location type");
  return where.position("location", unit, TimelineScale::of(session));
}

std::filesystem::path importFolder(const SessionDocument& session, const RequestBody& audio) {
  const auto custom = audio.optionalString("destination_path");
  // An empty path counts as no path and means the session's own folder.
  if (!custom || custom->empty()) return session.audioFolder();
  const std::filesystem::path folder(*custom);
  // A relative path would depend on the working directory of this process, which the client does
  // not know.
  if (!folder.is_absolute()) {
    refuse("PT_InvalidParameter", fmt::format("Destination folder must be an absolute path: '{}'", *custom));
  }
  return folder;
}

// Builds the track without adding it. The free name and the next colour are worked out from the
// tracks the session holds now, so a caller that makes several must insert each one before asking
// for the next, or two could get the same name.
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

// The request's start and end, in the units each names; none without both.
std::optional<BounceRange> exportRange(const SessionDocument& session, const RequestBody& body,
                                       bool acceptsMixedTimeTypes) {
  const auto start = body.optionalObject("start_time");
  const auto end = body.optionalObject("end_time");
  // A request that gives just one of the two times is treated like one that gives neither: the
  // lone time is dropped without a refusal.
  if (!start || !end) return std::nullopt;
  const auto unitOf = [](const RequestBody& location) {
    const auto unit = TimelineText::unit(location.token("time_type"));
    if (!unit) refuse("PT_InvalidParameter", "Unsupported export location type");
    return *unit;
  };
  const TimelineUnit startUnit = unitOf(*start);
  const TimelineUnit endUnit = unitOf(*end);
  // Each end is converted with its own unit below, so mixed units are no trouble for the
  // conversion; this test only reproduces the hosts that do not accept them.
  if (startUnit != endUnit && !acceptsMixedTimeTypes) {
    refuse("PT_InvalidParameter", "The start and end times must be of the same type");
  }
  const TimelineScale scale = TimelineScale::of(session);
  return BounceRange{start->position("location", startUnit, scale), end->position("location", endUnit, scale)};
}

std::filesystem::path exportFolder(const SessionDocument& session, const RequestBody& body) {
  const RequestBody location = body.object("location_info");
  // A request that names no destination goes to the session's bounce folder; the "directory" field
  // is read only for EM_FD_Directory.
  const std::string destination = location.token("file_destination", "EM_FD_SessionFolder");
  if (destination == "EM_FD_SessionFolder") return session.bounceFolder();
  if (destination != "EM_FD_Directory")
    refuse("PT_InvalidParameter", fmt::format("Invalid file destination '{}'", destination));
  return RequestBody::existingPath(location.string("directory"), "Export directory", true);
}

// The mix sources as named; without a list, the session's first output path, as the dialog
// starts with it. A type other than an output path or a bus is refused.
std::vector<BounceMixSource> mixSources(const SessionDocument& session, const RequestBody& body) {
  std::vector<BounceMixSource> sources;
  if (!body.has("mix_source_list")) {
    // A session without outputs gives an empty list here, not a refusal.
    if (!session.outputs.empty()) sources.push_back({MixSourceKind::output, session.outputs.front().name});
    return sources;
  }
  for (const auto& source : body.objects("mix_source_list")) {
    const std::string type = source.string("source_type");
    const std::string name = source.string("name");
    // Both spellings of the type are brought down to the older one, so a single comparison serves
    // every host version. The refusal still quotes the type as the client sent it.
    const std::string kind = HostVocabulary::olderSpelling(type);
    if (kind != "Output" && kind != "Bus") {
      refuse("PT_InvalidParameter", fmt::format("Invalid mix source '{}' ({})", name, type));
    }
    sources.push_back({kind == "Output" ? MixSourceKind::output : MixSourceKind::bus, name});
  }
  return sources;
}

// MP3's constant bit rate from "MP3EOCBRate_<n>kbps"; 320 when the request names none.
std::int32_t mp3BitRate(const RequestBody& body) {
  const auto options = body.optionalObject("audio_encoding_options");
  const auto mp3 = options ? options->optionalObject("encoding_options_mp3") : std::nullopt;
  // The default applies at three levels: no encoding options, no MP3 options among them, or MP3
  // options without a bit rate.
  if (!mp3 || !mp3->has("bit_rate")) return 320;
  const std::string token = mp3->token("bit_rate");
  static constexpr std::int32_t kRates[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  for (const std::int32_t rate : kRates) {
    // The whole token is compared, so only the listed rates pass: "MP3EOCBRate_192kbps" gives 192,
    // while "MP3EOCBRate_100kbps" or a token with trailing text is refused.
    if (token == fmt::format("MP3EOCBRate_{}kbps", rate)) return rate;
  }
  refuse("PT_InvalidParameter", fmt::format("Invalid MP3 bit rate '{}'", token));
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
  // Position and folder are worked out before any file is touched, because both can refuse the
  // request.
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
  // From here on the disk changes. The callback may be empty, hence the test.
  if (beforeCopying) beforeCopying();

  ImportedAudio imported;
  try {
    // Path and info are copies, not references, because a conversion replaces them; `source` keeps
    // the file the user named.
    for (auto [source, info] : sources) {
      auto path = source;
      if (operation == "ConvertAudio") {
        // After a conversion `info` describes the new WAV file, so the rate check, the clip length
        // and the track format below all follow the copy and not the original.
        std::tie(path, info) = convertInto(source, folder, session);
        imported.copies.push_back(path);
      } else if (operation != "AddAudio") {
        // Reached for "CopyAudio" and for "Default", so a request that names no operation copies
        // its files.
        path = copyInto(source, folder);
        imported.copies.push_back(path);
      }
      if (info.sampleRate != session.sampleRate) {
        notes.push_back(fmt::format("{} has a sample rate of {} Hz; the session runs at {} Hz",
                                    path.filename().string(), info.sampleRate, session.sampleRate));
      }
      ImportedAudio::Item item;
      item.source = source;
      item.file = StandInAudioFile{platform::Uuid::random().text(), path, info.frames, info.channels, info.sampleRate};
      // The clip is named after the copy, which may be "Kick-1", while commitAudioImport names the
      // track after the source, "Kick". Its track name stays empty until the commit, and a clip
      // that gets no track keeps it empty.
      item.clip = StandInClip{platform::Uuid::random().text(), path.stem().string(), item.file.id, "", 0, 0,
                              info.frames, false};
      // With the "End" anchor the clip finishes at `at`: for at = 48000 a clip of 30000 frames
      // starts at 18000. One of 72000 frames would start at -24000 and is moved to 0.
      item.clip.start = anchor == "End" ? std::max<std::int64_t>(0, at - info.frames) : at;
      // Any channel count other than one gives a stereo track. For the clip list the format stays
      // unset, which is how the commit knows to make no track.
      if (destination == "MD_NewTrack") item.trackFormat = info.channels == 1 ? "TF_Mono" : "TF_Stereo";
      imported.items.push_back(std::move(item));
    }
  } catch (...) {
    // Each copy is listed as soon as it is complete, so a failure at the third file removes the
    // first two. Files added in place are not in the list and are left alone.
    discard(imported);
    throw;
  }
  return imported;
}

void MediaTransfer::commitAudioImport(SessionDocument& session, ImportedAudio imported, const ImportVariant& variant,
                                      std::vector<std::string>& notes) {
  for (auto& item : imported.items) {
    // The variant's function may be empty, and calling an empty std::function throws, so it is
    // tested first.
    if (item.trackFormat && variant.duplicateIdentifier && variant.duplicateIdentifier(item.source.filename().string())) {
      notes.push_back(fmt::format("{} {}", item.source.string(), kDuplicateIdentifierSentence));
      // Without a format the item makes no track below, but its file and clip are still added.
      item.trackFormat.reset();
    }
  }
  // The tracks an import creates become the selection, so that what the user does next (a colour
  // from the palette, say) lands on them.
  const bool createsTracks = std::any_of(imported.items.begin(), imported.items.end(),
                                         [](const ImportedAudio::Item& item) { return item.trackFormat.has_value(); });
  // They go below the last selected track, in its folder; below a selected folder's last member,
  // inside it; with nothing selected, at the end of the session.
  std::size_t insertAt = session.tracks.size();
  // Stays empty, meaning no folder, when nothing is selected.
  std::string parent;
  if (createsTracks) {
    // Searching backwards finds the lowest selected track in the session's order.
    const auto last = std::find_if(session.tracks.rbegin(), session.tracks.rend(),
                                   [](const StandInTrack& t) { return t.selected; });
    if (last != session.tracks.rend()) {
      const std::string anchor = last->name;
      const bool folder = last->type == "TT_BasicFolder" || last->type == "TT_RoutingFolder";
      parent = folder ? anchor : last->parent;
      const auto inside = [&](const StandInTrack& t) {
        // Climbs from folder to folder by name, so a member of a nested folder counts as inside
        // too. A parent name that no track carries ends the climb with false.
        for (std::string up = t.parent; !up.empty();) {
          if (up == anchor) return true;
          const auto* holder = session.track(up);
          up = holder ? holder->parent : std::string();
        }
        return false;
      };
      // The base() of a reverse iterator points one past the track it refers to: with A, B, C and
      // B selected it gives index 2, between B and C. The loop after it steps over the members of
      // a selected folder; for a track that is no parent it does not move.
      insertAt = static_cast<std::size_t>(std::distance(session.tracks.begin(), last.base()));
      while (insertAt < session.tracks.size() && inside(session.tracks[insertAt])) ++insertAt;
    }
    // Comes after the search above, which needs the old selection.
    for (auto& t : session.tracks) t.selected = false;
  }
  for (auto& item : imported.items) {
    if (item.trackFormat) {
      // Named after the file the user imported, even when its copy took another name beside an
      // earlier copy.
      std::string name = item.source.stem().string();
      if (variant.formatWord) name += *item.trackFormat == "TF_Mono" ? " (Mono)" : " (Stereo)";
      // The session already holds the tracks of earlier rounds, so two files named "Kick" give
      // "Kick" and "Kick.01".
      auto track = newTrack(session, name, *item.trackFormat);
      // The clip finds its track by name, so it takes the name newTrack settled on, and takes it
      // before the track is moved away.
      item.clip.track = track.name;
      track.selected = true;
      track.parent = parent;
      track.heightStep = variant.heightStep;
      session.tracks.insert(session.tracks.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(track));
      // Moves past the new track, so the tracks keep the order of the files; without it they would
      // come out reversed.
      ++insertAt;
    }
    session.files.push_back(std::move(item.file));
    session.clips.push_back(std::move(item.clip));
  }
}

void MediaTransfer::discard(const ImportedAudio& imported) {
  for (const auto& copy : imported.copies) {
    // A copy that is already gone or cannot be removed does not stop the others from being
    // removed.
    std::error_code ignored;
    std::filesystem::remove(copy, ignored);
  }
}

void MediaTransfer::importSessionData(SessionDocument& session, const RequestBody& body) {
  const auto path = RequestBody::existingPath(body.string("session_path"), "Session file", false);
  body.object("session_data");
  SessionDocument source;
  try {
    // Loaded into a local document, so a file that cannot be read is refused before the session
    // has changed.
    source = SessionDocument::load(path);
  } catch (const std::exception& e) {
    refuse("PT_InvalidParameter", fmt::format("Could not read the session: {}", e.what()));
  }
  // Clashing rows take ".1", ".2", ...; a renamed folder keeps its members, so every row's folder
  // is looked up among the new names given so far (folders come before their members).
  std::map<std::string, std::string> renamed;
  // Works on a copy of each row, so source.tracks stays whole for the bus search further down.
  for (auto track : source.tracks) {
    track.id = platform::Uuid::random().text();
    const std::string original = track.name;
    track.name = session.suffixedTrackName(track.name, ".", 1);
    // If the session already has "Drums" and the file brings a folder "Drums" holding "Kick", the
    // folder becomes "Drums.1" and this entry lets Kick's parent become "Drums.1" as well, not the
    // folder that was there before.
    renamed[original] = track.name;
    if (const auto folder = renamed.find(track.parent); !track.parent.empty() && folder != renamed.end()) {
      track.parent = folder->second;
    }
    // Imported rows come in unselected, so the user's selection stays as it was.
    track.selected = false;
    session.tracks.push_back(std::move(track));
  }
  for (const StandInIOPath& bus : source.buses) {
    const bool used = std::any_of(source.tracks.begin(), source.tracks.end(), [&](const StandInTrack& track) {
      return track.input == bus.name || track.output == bus.name;
    });
    const bool known = std::any_of(session.buses.begin(), session.buses.end(),
                                   [&](const StandInIOPath& path) { return path.name == bus.name; });
    // Buses are matched by name alone: one the session already has keeps its own settings, and one
    // that no imported track uses is left out.
    if (used && !known) session.buses.push_back(bus);
  }
}

BounceJob MediaTransfer::exportJob(const SessionDocument& session, const RequestBody& body,
                                   bool acceptsMixedTimeTypes) {
  // Changes neither the session nor the disk. The fields are read in a fixed order and the first
  // bad one refuses the request, so that order decides which message a client sees when several
  // are wrong.
  BounceJob job;
  const std::string fileType = body.token("file_type");
  if (fileType == "EM_WAV") {
    job.fileType = BounceFileType::wav;
  } else if (fileType == "EM_AIFF") {
    job.fileType = BounceFileType::aiff;
  } else if (fileType == "EM_MP3") {
    job.fileType = BounceFileType::mp3;
  } else {
    refuse("PT_InvalidParameter", fmt::format("File type '{}' is not supported here", fileType));
  }
  job.fileName = body.fileName("file_name");
  const RequestBody audioInfo = body.object("audio_info");
  const std::string layout = audioInfo.token("export_format", "EF_Interleaved");
  if (layout == "EF_Mono") {
    job.layout = BounceLayout::mono;
  } else if (layout == "EF_MultipleMono") {
    job.layout = BounceLayout::multipleMono;
  } else if (layout == "EF_Interleaved") {
    job.layout = BounceLayout::interleaved;
  } else {
    refuse("PT_InvalidParameter", fmt::format("Invalid export format '{}'", layout));
  }
  job.bitDepth = RequestBody::bits(audioInfo.bitDepth("bit_depth"));
  job.sampleRate = audioInfo.sampleRate("sample_rate", session.sampleRate);
  // Read for every file type, so a malformed MP3 bit rate refuses a WAV or AIFF bounce as well.
  job.mp3BitRateKbps = mp3BitRate(body);
  job.folder = exportFolder(session, body);
  job.sources = mixSources(session, body);
  job.range = exportRange(session, body, acceptsMixedTimeTypes);
  job.offline = body.tripleBool("offline_bounce");
  // Effects are bypassed only from the Bounce Mix dialog; the scripting interface has no such choice.
  job.bypassEffects = false;
  return job;
}

void MediaTransfer::exportMix(const SessionDocument& session, const RequestBody& body, BounceRenderer& renderer,
                              bool acceptsMixedTimeTypes, const std::function<void()>& beforeRendering,
                              std::stop_token stop) {
  const BounceJob job = exportJob(session, body, acceptsMixedTimeTypes);
  const BounceOutcome outcome = renderer.render(session, job, std::move(stop), {}, beforeRendering);
  // The renderer reports a stop as an outcome, not as an exception, so it is turned into a refusal
  // here; otherwise the client would be told that the mix was complete.
  if (outcome.stopped) refuse("PT_UnknownError", "The bounce was stopped");
}

}  // namespace standin
