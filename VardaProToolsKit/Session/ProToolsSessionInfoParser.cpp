#include "VardaProToolsKit/Session/ProToolsSessionInfoParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/CharacterSet.h"
#include "Platform/Text/Graphemes.h"
#include "Platform/Text/Utf8.h"
#include "VardaProToolsKit/Models/PtslLog.h"

namespace varda::protools {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kOnlineClips = "ONLINECLIPSINSESSION";
constexpr std::string_view kOnlineFiles = "ONLINEFILESINSESSION";
constexpr std::string_view kOfflineFiles = "OFFLINEFILESINSESSION";
// The files section of older exports, which do not tell online from offline files.
constexpr std::string_view kFiles = "FILESINSESSION";
constexpr std::string_view kTrackListing = "TRACKLISTING";
constexpr std::string_view kTrackNamePrefix = "TRACK NAME:";
constexpr std::string_view kClipTableKeyPrefix = "CHANNEL";
constexpr double kLongestPlainSeconds = 86400;

// Clip name to source file name.
using ClipFileMap = std::map<std::string, std::string, std::less<>>;
// File name to its locations, in order of first appearance, without repeats.
using FileLocations = std::unordered_map<std::string, std::vector<std::string>>;
using Row = std::vector<std::string>;

bool isAsciiSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

// The text cut at every line break; CR LF is one break.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  std::size_t index = 0;
  while (index < text.size()) {
    const auto byte = static_cast<unsigned char>(text[index]);
    std::size_t breakLength = 0;
    if (byte == '\n' || byte == '\v' || byte == '\f') {
      breakLength = 1;
    } else if (byte == '\r') {
      breakLength = index + 1 < text.size() && text[index + 1] == '\n' ? 2 : 1;
    } else if (byte == 0xC2 && index + 1 < text.size() && static_cast<unsigned char>(text[index + 1]) == 0x85) {
      breakLength = 2;  // NEXT LINE
    } else if (byte == 0xE2 && index + 2 < text.size() && static_cast<unsigned char>(text[index + 1]) == 0x80 &&
               (static_cast<unsigned char>(text[index + 2]) == 0xA8 ||
                static_cast<unsigned char>(text[index + 2]) == 0xA9)) {
      breakLength = 3;  // LINE SEPARATOR, PARAGRAPH SEPARATOR
    }
    if (breakLength == 0) {
      ++index;
      continue;
    }
    lines.push_back(text.substr(start, index - start));
    index += breakLength;
    start = index;
  }
  lines.push_back(text.substr(start));
  return lines;
}

// The line without any white space, upper-cased: what headers are recognised by.
std::string sectionKey(std::string_view line) {
  if (platform::Utf8::isAscii(line)) {
    std::string key;
    key.reserve(line.size());
    for (const char c : line) {
      if (c == ' ' || (c >= '\t' && c <= '\r')) continue;
      key.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    return key;
  }
  return platform::CaseMapping::uppercased(platform::CharacterSet::whitespacesAndNewlines().removing(line));
}

bool isSectionHeader(std::string_view key) {
  return key == kOnlineClips || key == kOnlineFiles || key == kOfflineFiles || key == kFiles ||
         key == kTrackListing || key == "PLUG-INSLISTING" || key == "MARKERSLISTING";
}

// Without leading and trailing spaces (of every kind) and tabs.
std::string trimmed(std::string_view text) {
  if (platform::Utf8::isAscii(text)) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isAsciiSpaceOrTab(text[first])) ++first;
    while (last > first && isAsciiSpaceOrTab(text[last - 1])) --last;
    return std::string(text.substr(first, last - first));
  }
  return platform::CharacterSet::whitespaces().trim(text);
}

Row columns(std::string_view line) {
  Row row;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = line.find('\t', start);
    row.push_back(trimmed(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start)));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return row;
}

bool endsWithAafIgnoringCase(std::string_view name) {
  // Only ASCII letters lower-case to "a" or "f", so comparing the last four bytes is exact.
  if (name.size() < 4) return false;
  const std::string_view tail = name.substr(name.size() - 4);
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return tail[0] == '.' && lower(tail[1]) == 'a' && lower(tail[2]) == 'a' && lower(tail[3]) == 'f';
}

// The text cut into lines, each with its key, read once and shared by every reader of one call.
struct SessionText {
  std::string storage;
  std::vector<std::string_view> lines;
  std::vector<std::string> keys;

  explicit SessionText(std::string_view text)
      : storage(platform::Utf8::isValid(text) ? std::string(text) : platform::Utf8::repaired(text)) {
    lines = splitLines(storage);
    keys.reserve(lines.size());
    for (const auto line : lines) keys.push_back(sectionKey(line));
  }
};

ClipFileMap clipFileMap(const SessionText& text) {
  ClipFileMap map;
  bool inSection = false;
  for (std::size_t index = 0; index < text.lines.size(); ++index) {
    const std::string& key = text.keys[index];
    if (isSectionHeader(key)) {
      inSection = key == kOnlineClips;
      continue;
    }
    if (!inSection) continue;
    Row row = columns(text.lines[index]);
    if (row.size() < 2 || row[0].empty() || row[0] == "CLIP NAME") continue;
    map.insert_or_assign(std::move(row[0]), std::move(row[1]));
  }
  return map;
}

bool isFilesSection(std::string_view key) { return key == kOnlineFiles || key == kOfflineFiles || key == kFiles; }

FileLocations fileLocations(const SessionText& text) {
  FileLocations locations;
  bool inSection = false;
  for (std::size_t index = 0; index < text.lines.size(); ++index) {
    const std::string& key = text.keys[index];
    if (isSectionHeader(key)) {
      inSection = isFilesSection(key);
      continue;
    }
    if (!inSection) continue;
    Row row = columns(text.lines[index]);
    if (row.size() < 2) continue;
    const std::string& name = row.front();
    const std::string& location = row.back();
    if (name.empty() || location.empty() || name == "Filename" || location == "Location") continue;
    auto& list = locations[name];
    if (std::find(list.begin(), list.end(), location) == list.end()) list.push_back(location);
  }
  return locations;
}

// The source file of a clip: the file of its exact name, else of the longest clip-map name the clip
// name begins with (a whole-file clip's name plus a suffix), counted in whole characters.
const std::string* resolveFile(const std::string& clipName, const ClipFileMap& map) {
  if (const auto exact = map.find(clipName); exact != map.end()) return &exact->second;
  if (map.empty() || clipName.empty()) return nullptr;
  std::vector<std::size_t> boundaries;
  if (platform::Utf8::isAscii(clipName)) {
    boundaries.resize(clipName.size());
    for (std::size_t offset = 0; offset < clipName.size(); ++offset) boundaries[offset] = offset;
  } else {
    boundaries = platform::Graphemes::boundaries(clipName);
    boundaries.pop_back();  // the whole name, already looked up
  }
  for (auto boundary = boundaries.rbegin(); boundary != boundaries.rend(); ++boundary) {
    if (*boundary == 0) break;
    const auto found = map.find(std::string_view(clipName).substr(0, *boundary));
    if (found != map.end()) return &found->second;
  }
  return nullptr;
}

// A piece of a time field: a finite decimal number, with optional sign, digits, optional fraction
// and optional exponent.
std::optional<double> decimalNumber(std::string_view piece) {
  std::size_t index = 0;
  const auto digitsFrom = [&](std::size_t from) {
    std::size_t end = from;
    while (end < piece.size() && piece[end] >= '0' && piece[end] <= '9') ++end;
    return end;
  };
  if (index < piece.size() && (piece[index] == '+' || piece[index] == '-')) ++index;
  const std::size_t mantissaStart = index;
  index = digitsFrom(index);
  std::size_t digitCount = index - mantissaStart;
  if (index < piece.size() && piece[index] == '.') {
    const std::size_t fractionEnd = digitsFrom(index + 1);
    digitCount += fractionEnd - index - 1;
    index = fractionEnd;
  }
  if (digitCount == 0) return std::nullopt;
  if (index < piece.size() && (piece[index] == 'e' || piece[index] == 'E')) {
    std::size_t exponent = index + 1;
    if (exponent < piece.size() && (piece[exponent] == '+' || piece[exponent] == '-')) ++exponent;
    const std::size_t exponentEnd = digitsFrom(exponent);
    if (exponentEnd == exponent) return std::nullopt;
    index = exponentEnd;
  }
  if (index != piece.size()) return std::nullopt;
  // from_chars takes no leading plus.
  const std::string_view number = piece.front() == '+' ? piece.substr(1) : piece;
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return value;
}

// `name` inside `folder`, always below it: a name with leading slashes does not restart the path.
fs::path appending(const fs::path& folder, std::string_view name) {
  while (!name.empty() && name.front() == '/') name.remove_prefix(1);
  if (name.empty()) return folder;
  return folder / fs::path(std::string(name));
}

// Dot and dot-dot segments removed, no trailing separator; symbolic links are not followed.
fs::path standardized(const fs::path& path) {
  fs::path normal = path.lexically_normal();
  if (!normal.has_filename() && normal != normal.root_path()) normal = normal.parent_path();
  return normal;
}

// Turns source file names into file locations for one parse, remembering what it found.
class SourceResolver {
 public:
  SourceResolver(fs::path audioFolder, const FileLocations& locations,
                 const ProToolsSessionInfoParser::ItemExists& itemExists)
      : audioFolder_(std::move(audioFolder)),
        standardAudioFolder_(standardized(audioFolder_)),
        locations_(locations),
        itemExists_(itemExists) {}

  fs::path url(const std::string& name) {
    if (const auto known = byFile_.find(name); known != byFile_.end()) return known->second;
    fs::path result = resolve(name);
    if (standardized(result).parent_path() != standardAudioFolder_) ++resolvedOutsideTheSessionFolder_;
    byFile_.emplace(name, result);
    return result;
  }

  std::size_t resolvedOutsideTheSessionFolder() const { return resolvedOutsideTheSessionFolder_; }

 private:
  struct Candidate {
    fs::path folder;
    const std::string* location;  // null for the audio folder
  };

  fs::path resolve(const std::string& name) {
    const auto listed = locations_.find(name);
    if (listed == locations_.end() || listed->second.empty()) return appending(audioFolder_, name);
    const std::vector<std::string>& locations = listed->second;

    for (const std::string& location : locations) {
      const auto cached = byHFSDirectory_.find(location);
      if (cached == byHFSDirectory_.end()) continue;
      fs::path candidate = appending(cached->second, name);
      if (itemExists_(candidate)) return candidate;
    }

    std::vector<Candidate> candidates;
    for (const std::string& location : locations) {
      for (auto& folder : ProToolsSessionInfoParser::posixDirectories(location)) {
        candidates.push_back({std::move(folder), &location});
      }
    }
    candidates.push_back({audioFolder_, nullptr});

    for (const Candidate& candidate : candidates) {
      fs::path file = appending(candidate.folder, name);
      if (!itemExists_(file)) continue;
      if (candidate.location != nullptr) byHFSDirectory_.insert_or_assign(*candidate.location, candidate.folder);
      return file;
    }
    for (const Candidate& candidate : candidates) {
      if (itemExists_(candidate.folder)) return appending(candidate.folder, name);
    }
    return appending(audioFolder_, name);
  }

  const fs::path audioFolder_;
  const fs::path standardAudioFolder_;
  const FileLocations& locations_;
  const ProToolsSessionInfoParser::ItemExists& itemExists_;
  std::size_t resolvedOutsideTheSessionFolder_ = 0;
  std::unordered_map<std::string, fs::path> byFile_;
  std::unordered_map<std::string, fs::path> byHFSDirectory_;
};

// The clip of one row of a clip table, or nothing (counted) when its file or start does not read.
std::optional<SessionClipImport> clipOfRow(const Row& row, const ClipFileMap& clipMap, SourceResolver& resolver,
                                           ProToolsSessionInfoParser::Counts& counts) {
  ++counts.rows;
  const std::string* fileName = resolveFile(row[2], clipMap);
  if (fileName == nullptr) {
    ++counts.joinMisses;
    return std::nullopt;
  }
  const auto start = ProToolsSessionInfoParser::parseTime(row[3]);
  if (!start) {
    ++counts.timeFails;
    return std::nullopt;
  }
  std::optional<double> duration;
  if (row.size() >= 5) {
    if (row.size() >= 6) duration = ProToolsSessionInfoParser::parseTime(row[5]);
    if (!duration) {
      if (const auto end = ProToolsSessionInfoParser::parseTime(row[4])) duration = *end - *start;
    }
    if (duration && *duration < 0) duration = 0.0;
  }
  return SessionClipImport{.fileURL = resolver.url(*fileName),
                           .startTime = *start,
                           .duration = duration,
                           .sourceStart = 0,
                           .clipName = row[2]};
}

// The track listing's blocks, walked line by line; see the type comment for the text's shape.
class TrackListingReader {
 public:
  TrackListingReader(const ClipFileMap& clipMap, SourceResolver& resolver, ProToolsSessionInfoParser::Counts& counts)
      : clipMap_(clipMap), resolver_(resolver), counts_(counts) {}

  void read(std::string_view line, const std::string& key) {
    if (key == kTrackListing) {
      close();
      inTrackListing_ = true;
      return;
    }
    if (isSectionHeader(key)) {
      close();
      inTrackListing_ = false;
      return;
    }
    if (!inTrackListing_) return;
    const std::string trimmedLine = trimmed(line);
    if (trimmedLine.starts_with(kTrackNamePrefix)) {
      close();
      openTrack_ = trackName(trimmedLine);
      return;
    }
    if (key.starts_with(kClipTableKeyPrefix)) {
      inClipRows_ = true;
      return;
    }
    if (trimmedLine.empty()) {
      // Once the clip table has begun, blank lines only separate the rows of a multichannel
      // track's channels; before it, a blank line ends a block that has no table.
      if (openTrack_ && !inClipRows_) close();
      return;
    }
    if (!inClipRows_) return;
    const Row row = columns(line);
    if (row.size() < 4) return;
    auto clip = clipOfRow(row, clipMap_, resolver_, counts_);
    if (!clip) return;
    // Another channel's row of a clip already read (an interleaved file plays on every channel of
    // its track) is that same clip; a split-stereo file is another file and stays.
    const auto [first, isNew] = channelOfClip_.try_emplace({clip->fileURL.native(), clip->startTime}, row[0]);
    if (!isNew && first->second != row[0]) return;
    gathered_.push_back(std::move(*clip));
  }

  std::vector<SessionTrackImport> finish() {
    if (openTrack_) close();
    return std::move(tracks_);
  }

 private:
  static std::string trackName(std::string_view trimmedLine) {
    std::string name(trimmedLine);
    for (std::size_t at = name.find(kTrackNamePrefix); at != std::string::npos; at = name.find(kTrackNamePrefix, at)) {
      name.erase(at, kTrackNamePrefix.size());
    }
    return trimmed(name);
  }

  // Ends the open block (if any) and forgets clip rows gathered outside a block.
  void close() {
    if (openTrack_) tracks_.push_back(SessionTrackImport{.name = std::move(*openTrack_), .clips = std::move(gathered_)});
    openTrack_.reset();
    inClipRows_ = false;
    gathered_.clear();
    channelOfClip_.clear();
  }

  const ClipFileMap& clipMap_;
  SourceResolver& resolver_;
  ProToolsSessionInfoParser::Counts& counts_;
  bool inTrackListing_ = false;
  bool inClipRows_ = false;
  std::optional<std::string> openTrack_;
  std::vector<SessionClipImport> gathered_;
  // The channel column of the first row of every gathered clip, by the clip's file and start.
  std::map<std::pair<fs::path::string_type, double>, std::string> channelOfClip_;
  std::vector<SessionTrackImport> tracks_;
};

}  // namespace

bool ProToolsSessionInfoParser::itemExistsOnDisk(const std::filesystem::path& path) {
  std::error_code error;
  return fs::exists(path, error);
}

std::vector<SessionTrackImport> ProToolsSessionInfoParser::parse(std::string_view text,
                                                                 const std::filesystem::path& audioFolder,
                                                                 const ItemExists& itemExists) {
  return parseCounting(text, audioFolder, itemExists).tracks;
}

ProToolsSessionInfoParser::Result ProToolsSessionInfoParser::parseCounting(std::string_view text,
                                                                           const std::filesystem::path& audioFolder,
                                                                           const ItemExists& itemExists) {
  const SessionText session(text);
  const ClipFileMap clipMap = clipFileMap(session);
  const FileLocations locations = fileLocations(session);
  SourceResolver resolver(audioFolder, locations, itemExists);

  Result result;
  TrackListingReader reader(clipMap, resolver, result.counts);
  for (std::size_t index = 0; index < session.lines.size(); ++index) reader.read(session.lines[index], session.keys[index]);
  result.tracks = reader.finish();

  Counts& counts = result.counts;
  counts.tracks = result.tracks.size();
  for (const auto& track : result.tracks) counts.clips += track.clips.size();
  counts.clipMap = clipMap.size();
  counts.elsewhere = resolver.resolvedOutsideTheSessionFolder();
  ptslLog().info("ProToolsSessionInfoParser: {} tracks, {} clips | clipMap={} rows={} joinMisses={} timeFails={} elsewhere={}",
                 counts.tracks, counts.clips, counts.clipMap, counts.rows, counts.joinMisses, counts.timeFails,
                 counts.elsewhere);
  return result;
}

bool ProToolsSessionInfoParser::referencesAAFMedia(std::string_view text) {
  const SessionText session(text);
  for (const auto& [clip, file] : clipFileMap(session)) {
    if (endsWithAafIgnoringCase(file)) return true;
  }
  bool inFiles = false;
  for (std::size_t index = 0; index < session.lines.size(); ++index) {
    const std::string& key = session.keys[index];
    if (isSectionHeader(key)) {
      inFiles = isFilesSection(key);
      continue;
    }
    if (inFiles && endsWithAafIgnoringCase(columns(session.lines[index]).front())) return true;
  }
  return false;
}

std::optional<double> ProToolsSessionInfoParser::parseTime(std::string_view field) {
  std::vector<double> pieces;
  std::size_t start = 0;
  while (start <= field.size()) {
    const std::size_t colon = std::min(field.find(':', start), field.size());
    const std::string_view piece = field.substr(start, colon - start);
    if (!piece.empty()) {
      if (pieces.size() == 4) return std::nullopt;
      const auto number = decimalNumber(piece);
      if (!number) return std::nullopt;
      pieces.push_back(*number);
    }
    start = colon + 1;
  }
  double seconds = 0;
  switch (pieces.size()) {
    case 1:
      if (pieces[0] > kLongestPlainSeconds) return std::nullopt;
      seconds = pieces[0];
      break;
    case 2: seconds = pieces[0] * 60 + pieces[1]; break;
    case 3:
    case 4: seconds = pieces[0] * 3600 + pieces[1] * 60 + pieces[2]; break;
    default: return std::nullopt;
  }
  // A sum of finite pieces can still overflow.
  if (!std::isfinite(seconds)) return std::nullopt;
  return seconds;
}

std::vector<std::filesystem::path> ProToolsSessionInfoParser::posixDirectories(std::string_view hfsPath) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (start <= hfsPath.size()) {
    const std::size_t colon = std::min(hfsPath.find(':', start), hfsPath.size());
    if (colon > start) pieces.push_back(hfsPath.substr(start, colon - start));
    start = colon + 1;
  }
  if (pieces.empty()) return {};
  // Joined as text: a piece holding a slash must not restart the path as fs::path's operator/ would.
  std::string volumeForm = "/Volumes";
  std::string rootForm;
  for (std::size_t index = 0; index < pieces.size(); ++index) {
    volumeForm += '/';
    volumeForm += pieces[index];
    if (index == 0) continue;
    rootForm += '/';
    rootForm += pieces[index];
  }
  if (rootForm.empty()) rootForm.push_back('/');
  return {fs::path(std::move(volumeForm)), fs::path(std::move(rootForm))};
}

}  // namespace varda::protools
