// StereoContentService: prepares dropped audio files by the user's stereo rules and remembers what
// it did to each file it produced.
//
// resolve() merges left/right mono pairs into one stereo file, analyses every resulting file and
// converts fake-stereo and hard-panned ones to mono copies or splits them, and returns the files to
// load in place of the dropped ones, in the dropped order. For every produced file it records the
// verdict, the action and the file it came from; the import screen reads these when it builds the
// import job and shows them per track. The panel's service container builds one per panel graph.
//
// The rules are read once per resolve() from `rules` (the import settings' stereo rules). Merged
// files go to the merger's own folder "Orvin2-StereoMerge" (one fresh folder per merge), converted
// copies to fresh folders of the import temporary area; the service never deletes them.
//
// GUI thread only. resolve() never fails. The phases run on worker threads, at most
// concurrencyWidth files at a time; reset() may land while a resolve() waits for them: that call
// still returns its files but records nothing (logged). A service destroyed while a call waits ends
// that call with the files it had.
#pragma once

#include <QObject>
#include <QPointer>
#include <qcoro/qcorotask.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "Orvin2PanelUI/CoreServices/StereoContent/StereoReplacement.h"
#include "Orvin2Shared/CoreUtils/ImportTempFiles.h"
#include "Orvin2Shared/Models/Import/ImportTrackVocabulary.h"
#include "Orvin2Shared/Models/Import/StereoContentRules.h"

namespace orvin2 {

class StereoContentService : public QObject {
  Q_OBJECT

 public:
  using Path = std::filesystem::path;

  // `rules` gives the current stereo rules; `mergeRoot` replaces the merger's folder (tests).
  StereoContentService(std::function<StereoContentRules()> rules, ImportTempFiles temporary,
                       std::optional<Path> mergeRoot = std::nullopt, QObject* parent = nullptr);

  QCoro::Task<std::vector<Path>> resolve(std::vector<Path> files);

  // resolve()'s two phases, for a caller that lands the merged files at once and takes the
  // conversions as they come. mergePairs() gives the files to load (the pairs merged by the rules);
  // convert() analyses and converts each of them, records what it made, and answers, for each file
  // it converted, the files that stand in for it.
  QCoro::Task<std::vector<Path>> mergePairs(std::vector<Path> files);
  QCoro::Task<std::vector<StereoReplacement>> convert(std::vector<Path> files);
  // Whether the current rules can turn one file into two (a split), which changes what becomes a
  // track: such a conversion has to be known before the tracks land.
  bool maySplitFiles() const;

  StereoContentAction action(const std::optional<Path>& file) const;
  FakeToMono verdict(const std::optional<Path>& file) const;

  // Forgets everything recorded; every resolve() in progress records nothing.
  void reset();

  const std::map<Path, FakeToMono>& verdicts() const { return verdicts_; }
  const std::map<Path, StereoContentAction>& actions() const { return actions_; }
  const std::map<Path, Path>& originals() const { return originals_; }
  // Merged pairs and what was converted from them; the session intake adds its own merges.
  std::set<Path> interleaved;

 private:
  // The phases of a call that began in `generation`: a reset since then leaves them recording
  // nothing.
  QCoro::Task<std::vector<Path>> mergePairsSince(std::vector<Path> files, std::int64_t generation);
  QCoro::Task<std::vector<StereoReplacement>> convertSince(std::vector<Path> files, std::int64_t generation);

  std::map<Path, FakeToMono> verdicts_;
  std::map<Path, StereoContentAction> actions_;
  std::map<Path, Path> originals_;
  std::function<StereoContentRules()> rules_;
  ImportTempFiles temporary_;
  std::optional<Path> mergeRoot_;
  std::int64_t generation_ = 0;
};

}  // namespace orvin2
