// RecognitionManager: the instrument verdict of every dropped audio file, for the panel's screens.
//
// Two judges are asked, cheapest first: the track-name classifier on the file's name (the naming
// service's classifier, in one background pass per call), and, for the files whose names say
// nothing, the helper's sound classifier, three files at a time in the files' order (the helper
// decodes them side by side, so recognition uses several cores); a file whose request fails is asked
// once more after the others (a helper that crashed fails what it had under way, and is started
// again by the next request). Verdicts are published as they
// arrive, in whatever order, with a batch progress count; reset() throws everything away, the
// verdicts of calls still running included. The rules and state live in RecognitionBook; this object runs the calls and tells views
// what changed.
//
// The panel's service container builds one per panel graph, with DaemonAudioAnalysis as its audio
// analysis. The import screen's file loading, the home screen's session loader and the editor call
// recognize() and read classification(); the root view calls reset() when the user leaves the import
// or organize screen.
//
// GUI thread only. recognize() never fails: a helper request that fails twice is logged and leaves
// the file without a verdict (a later call may try it again). A call superseded by reset() stores nothing
// more and ends at its next check; a manager destroyed while a call waits ends that call there.
// Log lines go to the "audio" category.
#pragma once

#include <QObject>
#include <QPointer>
#include <qcoro/qcorotask.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Orvin2PanelUI/CoreManagers/RecognitionBook.h"
#include "Orvin2PanelUI/CoreManagers/RecognitionProgress.h"
#include "Orvin2PanelUI/CoreServices/Naming/TrackNamingService.h"
#include "Orvin2Shared/Models/Classification/AudioClassification.h"
#include "Platform/Paths/FileUrl.h"

namespace orvin2 {

class RecognitionManager : public QObject {
  Q_OBJECT
  Q_PROPERTY(int batchTotal READ batchTotal NOTIFY progressChanged)
  Q_PROPERTY(int batchCompleted READ batchCompleted NOTIFY progressChanged)
  Q_PROPERTY(int inProgressCount READ inProgressCount NOTIFY inProgressChanged)
  Q_PROPERTY(bool isRecognizing READ isRecognizing NOTIFY inProgressChanged)

 public:
  // Classifies the sound of one file through the helper; throws when it cannot answer.
  using AudioAnalysis = std::function<QCoro::Task<AudioClassification>(platform::FileUrl)>;

  RecognitionManager(AudioAnalysis audioAnalysis, std::shared_ptr<const TrackNamingService> naming,
                     std::function<bool()> usesRecognitionModel, QObject* parent = nullptr);

  // Works out a verdict for every listed file that has none and is not in progress, telling
  // `progress` as it goes. Returns when each of them has been dealt with, or when a reset
  // supersedes the call.
  QCoro::Task<void> recognize(std::vector<std::filesystem::path> files, RecognitionProgress progress = {});

  std::optional<AudioClassification> classification(const std::optional<std::filesystem::path>& file) const {
    return book_.classification(file);
  }
  void reset();
  // Stores a verdict worked out elsewhere: a file made from another (a merged pair, a converted
  // copy) takes the verdict of the file it was made from.
  void store(const std::filesystem::path& file, AudioClassification verdict);

  const RecognitionBook& book() const { return book_; }
  int batchTotal() const { return static_cast<int>(book_.batchTotal()); }
  int batchCompleted() const { return static_cast<int>(book_.batchCompleted()); }
  int inProgressCount() const { return static_cast<int>(book_.inProgress().size()); }
  bool isRecognizing() const { return !book_.inProgress().empty(); }

 signals:
  void resultsChanged();
  void inProgressChanged();
  void progressChanged();

 private:
  // The files of one call that go to the helper, shared by its askers.
  struct SoundBatch {
    std::uint64_t generation = 0;
    std::vector<std::filesystem::path> files;
    std::vector<AudioClassification> nameVerdicts;
    std::size_t next = 0;
    bool superseded = false;
    std::vector<std::size_t> failed;  // of `files`, to be asked once more
  };
  static constexpr std::size_t kConcurrentAsks = 3;

  // Asks the helper for the batch's files, one after another, until none is left or a reset
  // supersedes the batch. A file whose request fails is left to the batch's last try (noted in
  // `failed`), unless this is it: then it stays without a verdict.
  QCoro::Task<void> askHelper(std::shared_ptr<SoundBatch> batch, std::function<void()> verdictArrived, bool lastTry);
  void finish(const std::filesystem::path& file);

  RecognitionBook book_;
  AudioAnalysis audioAnalysis_;
  std::shared_ptr<const TrackNamingService> naming_;
  std::function<bool()> usesRecognitionModel_;
};

}  // namespace orvin2
