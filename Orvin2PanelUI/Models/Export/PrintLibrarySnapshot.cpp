/*
 * Converts the print library to its stored dictionary and back. Writing goes through the keyed and
 * unkeyed encoders; reading goes key by key through one element-wise helper, which drops what
 * fails and adds a line to a shared problem list. Session prints need a second level: each record
 * is read for its file path first, then its prints go through the same helper. The dictionary
 * check at the start of decoding must come before the key reads, since these look into the
 * dictionary directly.
 */
#include "Orvin2PanelUI/Models/Export/PrintLibrarySnapshot.h"

#include <exception>
#include <functional>
#include <iterator>
#include <string_view>

#include "Platform/Coding/CodingError.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"

namespace orvin2 {

namespace {

// Reads the array under `key` element by element; an element that fails is left out and reported.
// A value under `key` that is not an array is reported and reads as empty.
template <class T>
std::vector<T> decodeElements(const platform::Decoder& top, std::string_view key, std::vector<std::string>& problems,
                              const std::function<T(const platform::Decoder&)>& decodeOne) {
  std::vector<T> result;
  // Requires `top` to hold a dictionary, because the result of dictionaryIf() is dereferenced
  // here.
  const platform::Value* member = top.value().dictionaryIf()->find(key);
  // A missing or null key is a normal case and adds no problem line.
  if (member == nullptr || member->isNull()) return result;
  if (member->arrayIf() == nullptr) {
    problems.push_back(std::string(key) + ": not a list (" + std::string(platform::Value::describe(member->kind())) +
                       "), read as empty");
    return result;
  }
  const platform::Decoder list = top.nested(key);
  const std::size_t count = list.size();
  result.reserve(count);
  for (std::size_t index = 0; index < count; ++index) {
    // The try sits inside the loop so that a bad element costs only itself. With three favourites
    // and the second damaged, two are returned and the report names favorites[1], its place in the
    // stored list. Exceptions other than DecodingError pass through.
    try {
      result.push_back(decodeOne(list.element(index)));
    } catch (const platform::DecodingError& error) {
      problems.push_back(std::string(key) + "[" + std::to_string(index) + "] left out: " + error.what());
    }
  }
  return result;
}

constexpr std::string_view kSnapshotSessionPrintsKey = "sessionPrints";
constexpr std::string_view kSnapshotSessionFileKey = "sessionFile";

// Each session's prints; a session record without a readable file is left out whole, a print that
// does not read is left out of its session.
std::map<std::string, std::vector<Print>> decodeSnapshotSessionPrints(const platform::Decoder& top,
                                                              std::vector<std::string>& problems) {
  std::map<std::string, std::vector<Print>> sessions;
  const platform::Value* member = top.value().dictionaryIf()->find(kSnapshotSessionPrintsKey);
  if (member == nullptr || member->isNull()) return sessions;
  if (member->arrayIf() == nullptr) {
    problems.push_back(std::string(kSnapshotSessionPrintsKey) + ": not a list (" +
                       std::string(platform::Value::describe(member->kind())) + "), read as empty");
    return sessions;
  }
  const platform::Decoder list = top.nested(kSnapshotSessionPrintsKey);
  const std::size_t count = list.size();
  for (std::size_t index = 0; index < count; ++index) {
    // The index is the record's place in the stored list, counting records that are left out.
    const std::string where = std::string(kSnapshotSessionPrintsKey) + "[" + std::to_string(index) + "]";
    const platform::Decoder session = list.element(index);
    std::string sessionFile;
    try {
      // Read before the prints, since without the path there is no key to file them under.
      sessionFile = session.decode<std::string>(kSnapshotSessionFileKey);
    } catch (const platform::DecodingError& error) {
      problems.push_back(where + " left out: " + error.what());
      continue;
    }
    // Collected apart so each line can be given the record's path, as in
    // "sessionPrints[2].prints[0] left out: ...".
    std::vector<std::string> printProblems;
    std::vector<Print> prints = decodeElements<Print>(session, "prints", printProblems,
                                                      [](const platform::Decoder& d) { return Print::decode(d); });
    for (const std::string& problem : printProblems) problems.push_back(where + "." + problem);
    // Keeps the rule that a session without prints has no entry, also when all its prints failed
    // to read.
    if (prints.empty()) continue;
    // Two records with the same path are merged: the later one's prints are appended, not put in
    // place of the earlier ones.
    std::vector<Print>& kept = sessions[sessionFile];
    kept.insert(kept.end(), std::make_move_iterator(prints.begin()), std::make_move_iterator(prints.end()));
  }
  return sessions;
}

}  // namespace

bool PrintLibrarySnapshot::isEmpty() const {
  // The archived flag counts as content, so a library with no prints but the flag set is not
  // empty.
  return favorites.empty() && presets.empty() && dismissedCategoryIDs.empty() && archivedFavorites.empty() &&
         !isFavoritesArchived && sessionPrints.empty();
}

platform::Value PrintLibrarySnapshot::encode() const {
  // The set is iterated in sorted order, so equal sets give the same array whatever the order of
  // insertion.
  const std::vector<std::string> dismissed(dismissedCategoryIDs.begin(), dismissedCategoryIDs.end());
  platform::UnkeyedEncoder sessions;
  // Sessions are written in path order, because the map is sorted by its key.
  for (const auto& [sessionFile, prints] : sessionPrints) {
    sessions.encode(platform::KeyedEncoder()
                        .encode(std::string(kSnapshotSessionFileKey), sessionFile)
                        .encode("prints", prints)
                        .value());
  }
  return platform::KeyedEncoder()
      .encode("favorites", favorites)
      .encode("presets", presets)
      .encode("dismissedCategoryIDs", dismissed)
      .encode("archivedFavorites", archivedFavorites)
      .encode("isFavoritesArchived", isFavoritesArchived)
      .encode(std::string(kSnapshotSessionPrintsKey), std::move(sessions).value())
      .value();
}

PrintLibrarySnapshot::Decoded PrintLibrarySnapshot::decodeTolerantly(const platform::Value& value) {
  const platform::Decoder top(value);
  // Called for its check alone: a value that is not a dictionary throws here, before the helpers
  // look up keys in it.
  top.container();
  Decoded decoded;
  // An alias into the result, so problem lines gather in the order the keys are read below.
  std::vector<std::string>& problems = decoded.problems;
  const auto decodePrint = [](const platform::Decoder& d) { return Print::decode(d); };
  decoded.snapshot.favorites = decodeElements<Print>(top, "favorites", problems, decodePrint);
  decoded.snapshot.presets = decodeElements<ExportPreset>(
      top, "presets", problems, [](const platform::Decoder& d) { return ExportPreset::decode(d); });
  for (std::string& id :
       decodeElements<std::string>(top, "dismissedCategoryIDs", problems,
                                   [](const platform::Decoder& d) { return d.decodeSingle<std::string>(); })) {
    decoded.snapshot.dismissedCategoryIDs.insert(std::move(id));
  }
  decoded.snapshot.archivedFavorites = decodeElements<Print>(top, "archivedFavorites", problems, decodePrint);
  try {
    // A missing key gives false without a problem line; a value that cannot be decoded as a
    // Boolean ends in the catch.
    decoded.snapshot.isFavoritesArchived = top.decode("isFavoritesArchived", false);
  } catch (const platform::DecodingError& error) {
    problems.push_back(std::string("isFavoritesArchived read as false: ") + error.what());
  }
  decoded.snapshot.sessionPrints = decodeSnapshotSessionPrints(top, problems);
  return decoded;
}

}  // namespace orvin2
