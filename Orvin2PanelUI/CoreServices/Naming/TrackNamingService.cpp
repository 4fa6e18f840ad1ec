/*
 * Turns audio file names into track names. trackNames() names each file alone through trackName(),
 * which asks the classifier and falls back to the file name's own words, then styles the result.
 * Names that still collide go to qualifiedByFilename(), which adds the words that tell the files
 * apart, and numbered() settles what is left, so the order of these two passes matters. Lists run
 * parallel throughout: entry i of the names belongs to file i. The only member state used is the
 * classifier, which may be null.
 */
#include "Orvin2PanelUI/CoreServices/Naming/TrackNamingService.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <exception>
#include <map>
#include <set>
#include <utility>

#include "Orvin2Shared/Models/Import/TrackNameDedupe.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/CharacterProperties.h"
#include "Platform/Text/Utf8.h"

namespace orvin2 {
namespace {

// The words of a name between the separators title casing knows (space, ".", "_", "-"), with
// the separators themselves as words of their own.
std::vector<std::string> casingWords(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : text) {
    if (c == ' ' || c == '.' || c == '_' || c == '-') {
      if (!word.empty()) words.push_back(std::move(word));
      // A moved-from string has no specified content, so it is cleared before the next word is
      // built in it.
      word.clear();
      words.emplace_back(1, c);
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// The second test rules out words without case: "12" and "-" equal their own uppercase form, but
// their lowercase form too, so they do not count as capitals.
bool isInCapitals(const std::string& word) {
  return platform::CaseMapping::uppercased(word) == word && platform::CaseMapping::lowercased(word) != word;
}

// The runs of a file-name word that its letter case sets apart: "BassDI" gives "Bass" and "DI",
// "DIBass" gives "DI" and "Bass", "Synth1" stays whole.
std::vector<std::string> caseRuns(std::string_view word) {
  const std::vector<char32_t> points = platform::Utf8::codePoints(word);
  const auto upper = [](char32_t c) { return u_isUUppercase(static_cast<UChar32>(c)) != 0; };
  const auto lower = [](char32_t c) { return u_isULowercase(static_cast<UChar32>(c)) != 0; };
  std::vector<std::string> runs;
  std::string current;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0 && !current.empty()) {
      const bool nextIsLower = i + 1 < points.size() && lower(points[i + 1]);
      // Two boundaries: lower to upper ("BassDI" splits before D), and the last capital of a row
      // when a lowercase letter follows ("DIBass" splits before B, since "a" comes next). Without
      // the look-ahead "DIBass" would stay one run.
      const bool boundary = (lower(points[i - 1]) && upper(points[i])) ||
                            (upper(points[i - 1]) && upper(points[i]) && nextIsLower);
      if (boundary) runs.push_back(std::exchange(current, {}));
    }
    platform::Utf8::append(current, points[i]);
  }
  if (!current.empty()) runs.push_back(std::move(current));
  return runs;
}

// `name` in `style`. The renamer writes its names in capitals; under title casing only the words
// the file name itself wrote in capitals (DI, BGV, OH), alone or run into another word ("BassDI"),
// keep them; the renamer's own are cased. The import names its tracks with these names, so the
// editor and the session agree.
std::string styled(NamingStyle style, const std::string& name, std::string_view fileName) {
  // For "Kick DI.wav" and the name "KICK DI", `written` holds "DI" but not "KICK", so titleCased()
  // receives "kick DI". Styles other than title casing never look at the file name.
  if (style != NamingStyle::titleCased) return applied(style, name);
  std::set<std::string> written;
  for (const std::string& word : casingWords(platform::Utf8::repaired(fileName))) {
    if (isInCapitals(word)) written.insert(word);
    for (const std::string& run : caseRuns(word)) {
      // One-byte runs are left out, so the "L" split off "GtrL" does not count as a word written
      // in capitals; an "A" standing alone between separators does, through the test above.
      if (run.size() > 1 && isInCapitals(run)) written.insert(run);
    }
  }
  std::string recased;
  for (const std::string& word : casingWords(platform::Utf8::repaired(name))) {
    recased += isInCapitals(word) && !written.contains(word) ? platform::CaseMapping::lowercased(word) : word;
  }
  return titleCased(recased);
}

using varda::rename::ProcessingLevel;
using varda::rename::RenameResult;
using varda::rename::VardaClassifier;
using platform::CharacterProperties;

constexpr std::string_view kSegmentSeparator = " - ";

const platform::Logger& namingLog() {
  static const platform::Logger logger("com.varda.Orvin2", "audio");
  return logger;
}

// A classifier that cannot be built is logged and becomes null instead of failing the service;
// trackName() checks for null before each use.
TrackNamingService::Classifier bundledClassifier() {
  try {
    return std::make_shared<const VardaClassifier>();
  } catch (const std::exception& error) {
    namingLog().error("TrackNamingService: VardaClassifier unavailable ({}) — track names fall back to file names",
                      error.what());
  }
  return nullptr;
}

// The extension of a file name, without its dot; empty when baseName() keeps the whole name.
std::string extensionOf(std::string_view fileName) {
  // Must cut at the same dot as baseName(), because trackName() takes a file name apart with both
  // and puts it together again. "a.b.wav" gives "wav", ".wav" gives nothing.
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return std::string(fileName.substr(dot + 1));
}

std::string joined(const std::vector<std::string>& words, std::string_view separator) {
  std::string text;
  for (const std::string& word : words) {
    // Compares addresses so that an empty first word still gets its separator: "" and "A" joined
    // by " | " give " | A".
    if (!text.empty() || &word != &words.front()) text += separator;
    text += word;
  }
  return text;
}

// The list as the log prints it: ["KICK", "SNARE"].
std::string printedList(const std::vector<std::string>& items) {
  std::string text = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += ", ";
    text += "\"" + items[i] + "\"";
  }
  return text + "]";
}

// Works on code points, not bytes, so whitespace outside ASCII is trimmed as well and no
// multi-byte character is cut.
std::string trimmed(std::string_view text) {
  const std::vector<char32_t> points = platform::Utf8::codePoints(text);
  std::size_t first = 0;
  std::size_t last = points.size();
  while (first < last && CharacterProperties::isWhitespace(points[first])) ++first;
  while (last > first && CharacterProperties::isWhitespace(points[last - 1])) --last;
  std::string out;
  for (std::size_t i = first; i < last; ++i) platform::Utf8::append(out, points[i]);
  return out;
}

// True for a count of zero, so callers check for at least one digit themselves. `count` must not
// exceed the number of points.
bool allNumeric(const std::vector<char32_t>& points, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (!CharacterProperties::isNumber(points[i])) return false;
  }
  return true;
}

// A number of up to three digits counts as an index only when something follows it: "01 KICK" has
// one, "01" alone and "1176 KICK" do not.
bool isLeadingIndex(const std::vector<std::string>& words) {
  if (words.size() < 2) return false;
  const std::vector<char32_t> points = platform::Utf8::codePoints(words.front());
  return !points.empty() && points.size() <= 3 && allNumeric(points, points.size());
}

// The index is judged on the full word list, before the words in `left` are taken out. With "KICK"
// in `left`, the words 01, KICK, IN give "IN", or "01 IN" when the index is kept; 01, KICK give an
// empty qualifier.
std::string qualifier(const std::vector<std::string>& words, const std::set<std::string>& left,
                      bool keepsLeadingIndex) {
  const bool dropsIndex = !keepsLeadingIndex && isLeadingIndex(words);
  std::vector<std::string> kept;
  for (std::size_t i = dropsIndex ? 1 : 0; i < words.size(); ++i) {
    if (!left.contains(words[i])) kept.push_back(words[i]);
  }
  return joined(kept, " ");
}

// Empty texts count like others, so two files without a qualifier are a collision.
bool anyTwoEqual(const std::vector<std::string>& texts) {
  return std::set<std::string>(texts.begin(), texts.end()).size() != texts.size();
}

struct Classification {
  RenameResult result;
  bool hadSegment = false;
};

// The segment is tried first, so that the later parts of the name cannot sway the result. Only
// when it yields no instrument is the whole base name classified; without a segment there is a
// single pass.
Classification classifyBaseName(const VardaClassifier& classifier, const std::string& base) {
  const std::optional<std::string> segment = TrackNamingService::instrumentSegment(base);
  RenameResult result = classifier.classify(segment.value_or(base), ProcessingLevel::rename);
  if (result.instruments.empty() && segment) result = classifier.classify(base, ProcessingLevel::rename);
  return {std::move(result), segment.has_value()};
}

}  // namespace

TrackNamingService::TrackNamingService() : classifier_(bundledClassifier()) {}

TrackNamingService::TrackNamingService(Classifier classifier) : classifier_(std::move(classifier)) {}

std::vector<std::string> TrackNamingService::trackNames(const std::vector<std::string>& fileNames, RenameMode rename,
                                                        NamingStyle namingStyle) const {
  std::vector<std::string> names;
  names.reserve(fileNames.size());
  for (const std::string& fileName : fileNames) names.push_back(trackName(fileName, rename, namingStyle));
  // Original names leave here unchanged, so equal file names give equal track names in this mode.
  if (rename == RenameMode::keepOriginal) return names;
  return numbered(qualifiedByFilename(names, fileNames, namingStyle));
}

std::string TrackNamingService::trackName(std::string_view fileName, RenameMode rename, NamingStyle namingStyle) const {
  const std::string base = baseName(fileName);
  if (rename == RenameMode::keepOriginal) return base;
  const TrackNameDedupe::Split copy = TrackNameDedupe::split(base);
  // A copy number is taken off before classification and put back after styling: with base "Kick",
  // number 2 and extension "wav", the name comes from "Kick.wav" and then gets " (2)".
  if (!copy.number) return styled(namingStyle, trackName(fileName), fileName);
  const std::string extension = extensionOf(fileName);
  // The extension goes back on because trackName() cuts at the last dot again: a stem "Mix.v2"
  // passed without it would lose its "v2".
  const std::string stemFile = extension.empty() ? copy.base : copy.base + "." + extension;
  return styled(namingStyle, trackName(stemFile), stemFile) + " (" + std::to_string(*copy.number) + ")";
}

// Without a classifier the base name is returned as it stands, not in the capitals of
// readableFilename(). Otherwise the classifier's name is used only when it found an instrument and
// the name is not empty.
std::string TrackNamingService::trackName(std::string_view fileName) const {
  const std::string base = baseName(fileName);
  if (!classifier_) {
    namingLog().debug("TrackNaming: {} → {} [no classifier]", fileName, base);
    return base;
  }
  const Classification classified = classifyBaseName(*classifier_, base);
  const RenameResult& result = classified.result;
  std::string name;
  std::string_view source = "filename";
  if (!result.instruments.empty() && result.name && !result.name->empty()) {
    name = *result.name;
    source = classified.hadSegment ? "kit-canonical/segment" : "kit-canonical";
  } else {
    name = readableFilename(fileName);
  }
  namingLog().debug("TrackNaming: {} → {} [{}; instruments={}; category={}]", fileName, name, source,
                    printedList(result.instruments), result.topCategory().value_or("-"));
  return name;
}

// Drops only what follows the last dot: "a.b.wav" gives "a.b". A name whose only dot is its first
// character is kept whole, so ".wav" does not become empty.
std::string TrackNamingService::baseName(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::string(fileName);
  return std::string(fileName.substr(0, dot));
}

std::optional<std::string> TrackNamingService::instrumentSegment(std::string_view baseName) {
  std::size_t parts = 1;
  for (std::size_t at = baseName.find(kSegmentSeparator); at != std::string_view::npos;
       at = baseName.find(kSegmentSeparator, at + kSegmentSeparator.size())) {
    ++parts;
  }
  // Needs two separators: "Kick - Song - Take" gives "Kick", while "Kick - In" gives none, since
  // its second part may belong to the instrument. A blank first part gives none as well.
  if (parts < 3) return std::nullopt;
  std::string segment = trimmed(baseName.substr(0, baseName.find(kSegmentSeparator)));
  if (segment.empty()) return std::nullopt;
  return segment;
}

// Expects lowercase input. The digits before the ending must number at least two and at most the
// listed count: "120bpm", "48khz", "96k" and "24bit" are tags, "8bit" and "1k" are not.
bool TrackNamingService::isTechnicalTag(std::string_view lowercasedToken) {
  static constexpr std::array<std::pair<std::string_view, std::size_t>, 4> kEndings{
      {{"bpm", 3}, {"khz", 3}, {"k", 3}, {"bit", 2}}};
  for (const auto& [ending, mostDigits] : kEndings) {
    if (!lowercasedToken.ends_with(ending)) continue;
    const std::vector<char32_t> digits =
        platform::Utf8::codePoints(lowercasedToken.substr(0, lowercasedToken.size() - ending.size()));
    if (digits.size() >= 2 && digits.size() <= mostDigits && allNumeric(digits, digits.size())) return true;
  }
  return false;
}

std::vector<std::string> TrackNamingService::filenameTokens(std::string_view fileName) {
  std::vector<std::string> tokens;
  std::string current;
  for (const char32_t point : platform::Utf8::codePoints(baseName(fileName))) {
    if (CharacterProperties::isLetter(point) || CharacterProperties::isNumber(point)) {
      platform::Utf8::append(current, point);
    } else if (!current.empty()) {
      tokens.push_back(std::move(current));
      current.clear();
    }
  }
  if (!current.empty()) tokens.push_back(std::move(current));

  std::vector<std::string> kept;
  for (std::string& token : tokens) {
    const std::string lower = platform::CaseMapping::lowercased(token);
    if (isTechnicalTag(lower)) continue;
    // Catches tags written apart: in "Kick 120 BPM" the token "120" is already kept when "bpm"
    // arrives, and together they form a tag, so both go. In "Kick BPM" nothing numeric precedes,
    // and both words stay.
    if ((lower == "bpm" || lower == "bit") && !kept.empty() &&
        isTechnicalTag(platform::CaseMapping::lowercased(kept.back()) + lower)) {
      kept.pop_back();
      continue;
    }
    kept.push_back(std::move(token));
  }
  return kept;
}

std::vector<std::string> TrackNamingService::filenameWords(std::string_view fileName) {
  std::vector<std::string> words = filenameTokens(fileName);
  for (std::string& word : words) word = platform::CaseMapping::uppercased(word);
  return words;
}

std::string TrackNamingService::readableFilename(std::string_view fileName) {
  const std::vector<std::string> words = filenameWords(fileName);
  // A name made only of tags or punctuation leaves no words, so "120bpm.wav" is shown as "120BPM"
  // rather than as an empty track name.
  if (words.empty()) return platform::CaseMapping::uppercased(baseName(fileName));
  return joined(words, " ");
}

std::vector<std::string> TrackNamingService::qualifierWords(std::string_view token) {
  const std::vector<char32_t> points = platform::Utf8::codePoints(token);
  const auto upper = [](char32_t c) { return u_isUUppercase(static_cast<UChar32>(c)) != 0; };
  const auto lower = [](char32_t c) { return u_isULowercase(static_cast<UChar32>(c)) != 0; };
  std::vector<std::string> words;
  std::string current;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) {
      const char32_t previous = points[i - 1];
      const char32_t c = points[i];
      const bool nextIsLower = i + 1 < points.size() && lower(points[i + 1]);
      // Splits where caseRuns() does and also from a number to a letter, but not from a letter to
      // a number: "Kick2In" gives "KICK2" and "IN". The words come out in capitals, so files that
      // differ only in case compare equal.
      const bool boundary = (lower(previous) && upper(c)) || (upper(previous) && upper(c) && nextIsLower) ||
                            (CharacterProperties::isNumber(previous) && CharacterProperties::isLetter(c));
      if (boundary && !current.empty()) {
        words.push_back(platform::CaseMapping::uppercased(current));
        current.clear();
      }
    }
    platform::Utf8::append(current, points[i]);
  }
  if (!current.empty()) words.push_back(platform::CaseMapping::uppercased(current));
  return words;
}

std::vector<std::string> TrackNamingService::distinguishingWords(const std::vector<std::string>& fileNames,
                                                                 std::string_view name) {
  std::vector<std::vector<std::string>> lists;
  for (const std::string& fileName : fileNames) {
    std::vector<std::string> words;
    for (const std::string& token : filenameTokens(fileName)) {
      for (std::string& word : qualifierWords(token)) words.push_back(std::move(word));
    }
    lists.push_back(std::move(words));
  }
  std::set<std::string> left;  // common words and name words
  if (!lists.empty()) {
    // Searching the first list is enough, since a word common to every file must be in it.
    for (const std::string& word : lists.front()) {
      bool everywhere = true;
      for (const auto& list : lists) everywhere = everywhere && std::find(list.begin(), list.end(), word) != list.end();
      if (everywhere) left.insert(word);
    }
  }
  const std::string upperName = platform::CaseMapping::uppercased(name);
  // Splits the name at spaces; min() turns a failed find into the end of the text. For "KICK IN"
  // it takes 0 to 4, then 5 to 7, and stops at start 8.
  for (std::size_t start = 0; start <= upperName.size();) {
    const std::size_t space = std::min(upperName.find(' ', start), upperName.size());
    left.insert(upperName.substr(start, space - start));
    start = space + 1;
  }

  const auto build = [&](bool keepsLeadingIndex) {
    std::vector<std::string> qualifiers;
    for (const auto& list : lists) qualifiers.push_back(qualifier(list, left, keepsLeadingIndex));
    return qualifiers;
  };
  std::vector<std::string> qualifiers = build(false);
  // Track indices are kept only when nothing else tells the files apart: "01 Kick" and "02 Kick",
  // both named "KICK", have empty qualifiers in the first pass and get "01" and "02" in the
  // second. They may still be equal after it, which the caller must check.
  if (anyTwoEqual(qualifiers)) qualifiers = build(true);
  return qualifiers;
}

std::vector<std::string> TrackNamingService::qualifiedByFilename(const std::vector<std::string>& names,
                                                                 const std::vector<std::string>& fileNames,
                                                                 NamingStyle namingStyle) {
  // Grouped by the names as passed in, not by `result`: a qualified name that happens to equal
  // another track's name is not noticed here and is left to numbered().
  std::map<std::string, std::vector<std::size_t>> groups;
  for (std::size_t i = 0; i < names.size(); ++i) groups[names[i]].push_back(i);
  std::vector<std::string> result = names;
  for (const auto& [name, positions] : groups) {
    if (positions.size() < 2) continue;
    std::vector<std::string> groupFiles;
    for (const std::size_t position : positions) groupFiles.push_back(fileNames.at(position));
    const std::vector<std::string> qualifiers = distinguishingWords(groupFiles, name);
    // All or nothing for a group: if even two qualifiers match, every member keeps its plain name
    // and numbered() tells them apart.
    if (anyTwoEqual(qualifiers)) continue;
    std::vector<std::string> renamed;
    for (std::size_t member = 0; member < positions.size(); ++member) {
      std::string& slot = result[positions[member]];
      // The qualifiers differ here, so at most one is empty, and that file keeps the plain name:
      // "Kick.wav" and "Kick Sub.wav", both "KICK", become "KICK" and "KICK SUB" before styling.
      // Styling runs again because the qualifier comes in capitals.
      if (!qualifiers[member].empty()) {
        slot = styled(namingStyle, name + " " + qualifiers[member], fileNames.at(positions[member]));
      }
      renamed.push_back(slot);
    }
    namingLog().debug("TrackNaming: {} file(s) collided on '{}' → {} [by filename words]", positions.size(), name,
                      joined(renamed, " | "));
  }
  return result;
}

// Last in the chain, so it sees collisions inside a group as well as those qualification created.
// The loop only logs and relies on the result having one entry for each name, in the same order.
std::vector<std::string> TrackNamingService::numbered(const std::vector<std::string>& names) {
  std::vector<std::string> unique = TrackNameDedupe::names(names, {});
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (unique[i] != names[i]) {
      namingLog().debug("TrackNaming: '{}' still collided → '{}' [by number]", names[i], unique[i]);
    }
  }
  return unique;
}

}  // namespace orvin2
