// session-info-dump: prints, as pretty JSON, what the scripting kit reads from a session-info text
// file (Pro Tools' "export session info as text"): every track with its clips (name, file, start and
// end in seconds, length), the distinct files the clips play, whether the session's media comes
// from an AAF file, and the parser's counts of what it read and skipped. A developer's look at a
// text the parser gets wrong; it reads the file system only to find the clips' files.
//
//   session-info-dump FILE [--audio-folder DIR]
//   session-info-dump --port P
//
// The audio folder (where files of unknown location are taken to be) defaults to "Audio Files"
// beside FILE, where Pro Tools keeps a session's own audio.
//
// With --port, the arrangement is read instead from the workstation (or its stand-in) listening on
// 127.0.0.1:P, through the real scripting client and session-info repository, exactly as the
// helper reads it (clip-list refinement included), and printed the same way without the parser's
// counts. A workstation that cannot be reached within a few seconds reads as an empty arrangement.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#include "Platform/Coding/JsonCoding.h"
#include "Platform/Coding/Value.h"
#include "Platform/Logging/Logging.h"
#include "VardaProToolsKit/Client/GRPCChannelPTSLTransport.h"
#include "VardaProToolsKit/Client/GRPCPTSLClient.h"
#include "VardaProToolsKit/Errors/PTSLError.h"
#include "VardaProToolsKit/Errors/SessionContentError.h"
#include "VardaProToolsKit/Session/PTSLSessionInfoRepository.h"
#include "VardaProToolsKit/Session/ProToolsSessionInfoParser.h"
#include "tools/CommandLine/ToolCommandLine.h"

namespace {

using namespace varda::protools;
namespace fs = std::filesystem;

// Session-info texts run to a few megabytes for the largest sessions; anything far above is not one.
constexpr std::uintmax_t kMaxTextSize = std::uintmax_t{256} << 20;

// How long the --port mode waits for the workstation to accept the connection.
constexpr std::chrono::seconds kConnectionWaitLimit{5};

struct Options {
  fs::path file;
  std::optional<fs::path> audioFolder;
  std::optional<std::uint16_t> port;
};

std::optional<std::uint16_t> parsePort(std::string_view text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value == 0 || value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

constexpr std::string_view kUsage =
    "usage: session-info-dump FILE [--audio-folder DIR]\n       session-info-dump --port P\n";
constexpr orvintools::ToolOption kOptions[] = {{.name = "--audio-folder", .takesValue = true},
                                               {.name = "--port", .takesValue = true}};

// The options of `line`, or why they do not make one of the two uses.
std::optional<Options> optionsOf(const orvintools::ToolCommandLine& line, std::string& why) {
  Options options;
  if (const std::optional<std::string> folder = line.value("--audio-folder")) options.audioFolder = fs::path(*folder);
  if (const std::optional<std::string> port = line.value("--port")) {
    options.port = parsePort(*port);
    if (!options.port) {
      why = "invalid port " + *port;
      return std::nullopt;
    }
  }
  if (line.operands().size() > 1) {
    why = "unexpected argument " + line.operands()[1];
    return std::nullopt;
  }
  if (!line.operands().empty()) options.file = fs::path(line.operands().front());
  // Either a text file or a port, never both; the audio folder belongs to a text file.
  if (options.port && (!options.file.empty() || options.audioFolder)) {
    why = "--port reads the workstation, not a file";
    return std::nullopt;
  }
  if (!options.port && options.file.empty()) {
    why = "a session-info FILE or --port is needed";
    return std::nullopt;
  }
  return options;
}

std::optional<std::string> readText(const fs::path& file, std::string& problem) {
  std::error_code error;
  const auto size = fs::file_size(file, error);
  if (error) {
    problem = error.message();
    return std::nullopt;
  }
  if (size > kMaxTextSize) {
    problem = "larger than 256 MiB; not a session-info text";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    problem = "cannot be opened";
    return std::nullopt;
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Seconds as a JSON number; null for the non-finite values a hostile text can add up to.
platform::Value seconds(double value) { return std::isfinite(value) ? platform::Value(value) : platform::Value(); }

platform::Value clipValue(const SessionClipImport& clip) {
  platform::Dictionary object{{"name", clip.clipName},
                              {"file", clip.fileURL.string()},
                              {"start", seconds(clip.startTime)}};
  if (clip.duration) {
    object.set("end", seconds(clip.startTime + *clip.duration));
    object.set("duration", seconds(*clip.duration));
  }
  object.set("sourceStart", seconds(clip.sourceStart));
  return object;
}

platform::Value report(const fs::path& file, const fs::path& audioFolder, const ProToolsSessionInfoParser::Result& result,
                       bool aaf) {
  platform::Array tracks;
  platform::Array files;
  std::set<std::string> seen;
  for (const auto& track : result.tracks) {
    platform::Array clips;
    for (const auto& clip : track.clips) {
      clips.push_back(clipValue(clip));
      if (seen.insert(clip.fileURL.string()).second) files.emplace_back(clip.fileURL.string());
    }
    tracks.push_back(platform::Dictionary{{"name", track.name}, {"clips", std::move(clips)}});
  }
  const auto& counts = result.counts;
  return platform::Dictionary{
      {"text", file.string()},
      {"audioFolder", audioFolder.string()},
      {"referencesAAFMedia", aaf},
      {"tracks", std::move(tracks)},
      {"files", std::move(files)},
      {"counts",
       platform::Dictionary{{"tracks", counts.tracks},
                            {"clips", counts.clips},
                            {"clipMap", counts.clipMap},
                            {"rows", counts.rows},
                            {"joinMisses", counts.joinMisses},
                            {"timeFails", counts.timeFails},
                            {"elsewhere", counts.elsewhere}}},
  };
}

// The arrangement of the session open in the workstation at `port`, read as the helper reads it.
int dumpFromWorkstation(std::uint16_t port) {
  platform::Logging::setConsoleOutput(false);
  try {
    auto transport = std::make_shared<GRPCChannelPTSLTransport>(
        "127.0.0.1", port, GRPCChannelPTSLTransport::Options{.connectionWaitLimit = kConnectionWaitLimit});
    auto client =
        std::make_shared<GRPCPTSLClient>("127.0.0.1", port, transport, "session-info-dump", PTSLHeaderVersion::current);
    PTSLSessionInfoRepository repository(client);
    const auto tracks = repository.sessionArrangement();
    platform::Array trackValues;
    platform::Array files;
    std::set<std::string> seen;
    for (const auto& track : tracks) {
      platform::Array clips;
      for (const auto& clip : track.clips) {
        clips.push_back(clipValue(clip));
        if (seen.insert(clip.fileURL.string()).second) files.emplace_back(clip.fileURL.string());
      }
      trackValues.push_back(platform::Dictionary{{"name", track.name}, {"clips", std::move(clips)}});
    }
    const platform::Value report = platform::Dictionary{{"workstation", "127.0.0.1:" + std::to_string(port)},
                                                        {"tracks", std::move(trackValues)},
                                                        {"files", std::move(files)}};
    std::cout << platform::JsonCoding::write(report, {.escapeSlashes = false, .prettyPrinted = true}) << "\n";
  } catch (const PTSLError& error) {
    std::cerr << "session-info-dump: " << error.description() << "\n";
    return 1;
  } catch (const SessionContentError& error) {
    std::cerr << "session-info-dump: the session's media comes from an AAF file (" << error.what() << ")\n";
    return 1;
  } catch (const std::exception& error) {
    std::cerr << "session-info-dump: " << error.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const orvintools::ToolCommandLine line = orvintools::ToolCommandLine::read(argc, argv, kOptions);
  if (const std::optional<int> status = orvintools::endBeforeWork(line, "session-info-dump", kUsage)) return *status;
  std::string why;
  const std::optional<Options> options = optionsOf(line, why);
  if (!options) return orvintools::refuseUsage("session-info-dump", why, kUsage);
  if (options->port) return dumpFromWorkstation(*options->port);
  std::string problem;
  const auto text = readText(options->file, problem);
  if (!text) {
    std::cerr << "session-info-dump: " << options->file.string() << ": " << problem << "\n";
    return 1;
  }
  // The counts are in the output; the parser's log line would only repeat them.
  platform::Logging::setConsoleOutput(false);
  const fs::path audioFolder = options->audioFolder.value_or(options->file.parent_path() / "Audio Files");
  try {
    const auto result = ProToolsSessionInfoParser::parseCounting(*text, audioFolder);
    const bool aaf = ProToolsSessionInfoParser::referencesAAFMedia(*text);
    std::cout << platform::JsonCoding::write(report(options->file, audioFolder, result, aaf),
                                             {.escapeSlashes = false, .prettyPrinted = true})
              << "\n";
  } catch (const std::exception& error) {
    std::cerr << "session-info-dump: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
