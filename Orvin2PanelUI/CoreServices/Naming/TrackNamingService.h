// TrackNamingService: turns the file names of one batch of dropped audio files into track names.
//
// Each file is named by the track-name classifier, which finds the instrument in the file name and
// proposes a canonical track name; where it finds none, the file name's own words are used, cleaned
// of tempo, sample-rate and bit-depth tags ("take_two_120bpm_24bit.wav" becomes "TAKE TWO"). Names
// that clash within a batch are told apart by the words in which their file names differ ("Kick IN",
// "Kick OUT"), and only where that fails by numbers. The rename mode can switch all of this off and
// keep the file names; the naming style sets the letter case of the result.
//
// The panel's service container builds one per panel graph; the screens that load dropped files, the
// home screen's session loader and the editor ask it for names and rely on exactly one name per file,
// in file order. The recognition manager's file-name pass borrows its classifier (classifier()), so
// the knowledge base is loaded once for both.
//
// Construction never fails: when the classifier cannot be built the error is logged once and every
// file's unstyled name is its base name as written; styles, copy numbers, qualifiers and numbering
// still apply. Naming is synchronous and pure apart from debug log lines (category "audio"). The
// classifier is immutable, so the service may be used from any thread, and its classifier may be
// used by other threads while the service names.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelUI/Models/Settings/Enums/RenameMode.h"
#include "Orvin2Shared/Models/Import/ImportTrackVocabulary.h"
#include "VardaRenameKit/VardaClassifier.h"

namespace orvin2 {

class TrackNamingService {
 public:
  using Classifier = std::shared_ptr<const varda::rename::VardaClassifier>;

  // Builds the classifier from the bundled knowledge base, or goes without one (logged).
  TrackNamingService();
  // Names with `classifier`; none names every file by its base name.
  explicit TrackNamingService(Classifier classifier);

  TrackNamingService(const TrackNamingService&) = delete;
  TrackNamingService& operator=(const TrackNamingService&) = delete;

  // The classifier, or none when it could not be built. Never changes.
  const Classifier& classifier() const { return classifier_; }

  // One name per file name (each the last path component, extension included), in order. With
  // keepOriginal each is the base name unchanged, clashes included; otherwise clashes are qualified
  // by file-name words, then numbered, so no two names are equal ignoring case.
  std::vector<std::string> trackNames(const std::vector<std::string>& fileNames, RenameMode rename,
                                      NamingStyle namingStyle) const;

  // The name of one file under `rename` and `namingStyle`, without clash handling. A base name ending
  // in a copy number ("Kick (2).wav") is named by its stem, and " (2)" follows the styled name.
  std::string trackName(std::string_view fileName, RenameMode rename, NamingStyle namingStyle) const;

  // The unstyled name of one file: the classifier's proposed name when it finds an instrument, else
  // the readable file name; the base name when there is no classifier.
  std::string trackName(std::string_view fileName) const;

  // --- The naming rules, each a pure function of its arguments. ---

  // The file name without its extension (the last "." and what follows, unless the name starts there).
  static std::string baseName(std::string_view fileName);
  // The first part of a base name made of three or more parts joined by " - ", trimmed; none when
  // there are fewer parts or the first part is blank.
  static std::optional<std::string> instrumentSegment(std::string_view baseName);
  // Whether a lower-cased token is a technical tag: digits (2 to 3, at most 2 before "bit") followed
  // by "bpm", "khz", "k" or "bit".
  static bool isTechnicalTag(std::string_view lowercasedToken);
  // The tokens of the base name (cut at every character that is no letter or number) that are no
  // technical tag, as written; a lone "bpm" or "bit" takes the token before it along when the two
  // form a tag ("120 bpm").
  static std::vector<std::string> filenameTokens(std::string_view fileName);
  // filenameTokens upper-cased.
  static std::vector<std::string> filenameWords(std::string_view fileName);
  // The words joined by single spaces; the base name upper-cased when no word is left.
  static std::string readableFilename(std::string_view fileName);
  // A token cut into upper-cased words at case and digit boundaries: "KickIn" gives KICK, IN;
  // "OHMic" gives OH, MIC; "2Take" gives 2, TAKE; "Take2" stays TAKE2.
  static std::vector<std::string> qualifierWords(std::string_view token);
  // One qualifier per file of a clash on `name`: the file's words that not every file shares and that
  // are not in the name, joined by spaces; a leading index ("01") is left out unless leaving it out
  // makes two qualifiers equal.
  static std::vector<std::string> distinguishingWords(const std::vector<std::string>& fileNames,
                                                      std::string_view name);
  // `names` with every group of equal names told apart by its files' distinguishing words, each new
  // name styled whole; a group whose qualifiers are not all different is left as it is.
  static std::vector<std::string> qualifiedByFilename(const std::vector<std::string>& names,
                                                      const std::vector<std::string>& fileNames,
                                                      NamingStyle namingStyle);
  // `names` made unique ignoring case by numbered forms (TrackNameDedupe::names).
  static std::vector<std::string> numbered(const std::vector<std::string>& names);

 private:
  Classifier classifier_;
};

}  // namespace orvin2
