/*
 * Runs recognition as coroutines over a RecognitionBook and emits signals once the book has
 * changed. recognize() claims files, has their names judged on a worker, then either stores all
 * those verdicts or passes the unsettled files to several askHelper() coroutines sharing one
 * SoundBatch. A wait can see the manager destroyed or the book reset, so the code that resumes
 * checks the QPointer first and the generation second, before it touches the book.
 */
#include "Orvin2PanelUI/CoreManagers/RecognitionManager.h"

#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <utility>

#include "Orvin2PanelUI/CoreExtensions/PanelWorkers.h"
#include "Platform/Logging/Logger.h"

namespace orvin2 {
namespace {

const platform::Logger& recognitionLog() {
  static const platform::Logger logger("com.varda.Orvin2", "audio");
  return logger;
}

std::string lastComponent(const std::filesystem::path& file) { return file.filename().string(); }

}  // namespace

RecognitionManager::RecognitionManager(AudioAnalysis audioAnalysis, std::shared_ptr<const TrackNamingService> naming,
                                       std::function<bool()> usesRecognitionModel, QObject* parent)
    : QObject(parent),
      audioAnalysis_(std::move(audioAnalysis)),
      naming_(std::move(naming)),
      usesRecognitionModel_(std::move(usesRecognitionModel)) {}

void RecognitionManager::reset() {
  book_.reset();
  emit resultsChanged();
  emit inProgressChanged();
  emit progressChanged();
}

void RecognitionManager::store(const std::filesystem::path& file, AudioClassification verdict) {
  book_.store(file, std::move(verdict));
  emit resultsChanged();
}

// Serves files with and without a verdict, so resultsChanged is left to whoever stored one.
void RecognitionManager::finish(const std::filesystem::path& file) {
  book_.complete(file);
  emit inProgressChanged();
  emit progressChanged();
}

namespace {

// Tells `namesSettled` once, at the latest when the call ends.
class NamesSettledOnce {
 public:
  explicit NamesSettledOnce(std::function<void()> told) : told_(std::move(told)) {}
  // Covers the early ends of recognize(): nothing pending, a reset, or a run without the model.
  ~NamesSettledOnce() { tell(); }
  NamesSettledOnce(const NamesSettledOnce&) = delete;
  NamesSettledOnce& operator=(const NamesSettledOnce&) = delete;
  void tell() {
    // Emptied before the call, so the destructor, or a tell() made from inside the callback, finds
    // nothing left to call.
    if (auto told = std::exchange(told_, nullptr)) told();
  }

 private:
  std::function<void()> told_;
};

}  // namespace

// The arguments are taken by value so that the coroutine frame owns them across its waits.
QCoro::Task<void> RecognitionManager::recognize(std::vector<std::filesystem::path> files, RecognitionProgress progress) {
  NamesSettledOnce namesSettled(std::move(progress.namesSettled));
  const std::optional<RecognitionBook::Call> call = book_.begin(files);
  // Files that another call has in progress are not waited for: if only such files were listed,
  // this call ends at once.
  if (!call) co_return;
  const std::uint64_t generation = call->generation;
  const std::vector<std::filesystem::path> pending = call->pending;
  recognitionLog().info("Recognition: classifying {} file(s)", pending.size());
  emit inProgressChanged();
  emit progressChanged();
  // Read once before the wait, so a change of the setting during the name pass does not affect
  // this call.
  const bool usesModel = usesRecognitionModel_();

  // The file-name pass runs off the GUI thread; the classifier is kept alive by the pass itself.
  TrackNamingService::Classifier classifier = naming_ ? naming_->classifier() : nullptr;
  QPointer<RecognitionManager> self(this);
  // (Named, not temporaries of the co_await expression: g++ 12 destroys such temporaries twice.)
  const auto pass = [classifier, pending] { return RecognitionBook::fileNameVerdicts(classifier.get(), pending); };
  QFuture<std::vector<AudioClassification>> passing = QtConcurrent::run(&panelWorkers(), pass);
  const std::vector<AudioClassification> verdicts = co_await passing;
  if (!self) co_return;
  // The claimed files are not completed here: reset() already cleared them, and counting them
  // would add to the progress of a batch begun since.
  if (!book_.isCurrent(generation)) {
    recognitionLog().info("Recognition (naming): batch superseded by reset — dropping {} verdict(s)", verdicts.size());
    co_return;
  }

  // Without the model, open verdicts are stored too, so these files are not pending again until a
  // reset. The signals go out once for the whole batch, not per file.
  if (!usesModel) {
    std::size_t confident = 0;
    for (std::size_t i = 0; i < pending.size(); ++i) {
      if (verdicts[i].isConfident) ++confident;
      book_.store(pending[i], verdicts[i]);
      book_.complete(pending[i]);
    }
    recognitionLog().info("Recognition (naming): {} file(s) classified, {} confident", verdicts.size(), confident);
    emit resultsChanged();
    emit inProgressChanged();
    emit progressChanged();
    co_return;
  }

  // Telling names settle at once; the rest go to the helper, a few side by side, so that its
  // decoding uses several cores.
  auto batch = std::make_shared<SoundBatch>();
  batch->generation = generation;
  // Splits the files, keeping `files` and `nameVerdicts` parallel by index. With 2 telling names
  // among 5 files, progress stands at 2 of 5 before the helper is asked for the other 3.
  for (std::size_t i = 0; i < pending.size(); ++i) {
    if (verdicts[i].isConfident) {
      book_.store(pending[i], verdicts[i]);
      recognitionLog().info("Recognition: {} → {} 100% [filename]", lastComponent(pending[i]), verdicts[i].label);
      emit resultsChanged();
      finish(pending[i]);
    } else {
      batch->files.push_back(pending[i]);
      batch->nameVerdicts.push_back(verdicts[i]);
    }
  }
  namesSettled.tell();
  // Each file is asked once more, after the batch's others, when its request failed: a helper that
  // crashed or was killed fails the requests it had under way, and the next request starts it again.
  for (const bool lastTry : {false, true}) {
    std::vector<QCoro::Task<void>> askers;
    for (std::size_t n = 0; n < std::min(kConcurrentAsks, batch->files.size()); ++n) {
      // A QCoro task starts running when it is created, so the requests are under way side by side
      // before the first is awaited below. With no files left, no asker starts and the call ends
      // after the loop.
      askers.push_back(askHelper(batch, progress.verdictArrived, lastTry));
    }
    // All askers must have ended before the batch's lists are replaced below, since they index
    // into them.
    for (auto& asker : askers) co_await std::move(asker);
    if (!self || batch->superseded || batch->failed.empty()) co_return;
    // The indices refer to the current `files`, so the new lists are built before the old ones go.
    // For [a, b, c, d] with failures noted as 3, 1, sorting gives 1, 3 and the next round asks [b,
    // d] from index 0.
    std::vector<std::size_t> failed = std::exchange(batch->failed, {});
    std::sort(failed.begin(), failed.end());  // in the files' order again
    std::vector<std::filesystem::path> files;
    std::vector<AudioClassification> nameVerdicts;
    for (const std::size_t i : failed) {
      files.push_back(batch->files[i]);
      nameVerdicts.push_back(batch->nameVerdicts[i]);
    }
    batch->files = std::move(files);
    batch->nameVerdicts = std::move(nameVerdicts);
    batch->next = 0;
  }
}

QCoro::Task<void> RecognitionManager::askHelper(std::shared_ptr<SoundBatch> batch, std::function<void()> verdictArrived,
                                                bool lastTry) {
  QPointer<RecognitionManager> self(this);
  while (!batch->superseded && batch->next < batch->files.size()) {
    // No wait lies between the test and this step, and all askers run on one thread, so no two
    // take the same file. Three askers start with 0, 1 and 2; whichever finishes first takes 3.
    const std::size_t i = batch->next++;
    const std::filesystem::path file = batch->files[i];
    std::optional<AudioClassification> answer;
    try {
      // Made inside the try, so an exception thrown while the request is being set up also counts
      // as a failed request.
      QCoro::Task<AudioClassification> asking = audioAnalysis_(platform::FileUrl(file));
      answer = co_await std::move(asking);
    } catch (const std::exception& error) {
      recognitionLog().error("Recognition failed for {}: {}{}", lastComponent(file), error.what(),
                             lastTry ? "" : " (it is asked again after the others)");
    }
    if (!self || batch->superseded) co_return;
    if (!book_.isCurrent(batch->generation)) {
      // Shared with the other askers, which stop at their own checks without logging the reset
      // again.
      batch->superseded = true;
      recognitionLog().info("Recognition: batch superseded by reset at {} — remaining verdicts dropped",
                            lastComponent(file));
      co_return;
    }
    // finish() is skipped here, so the file stays in progress between the tries: it is not counted
    // as completed, and another recognize() cannot claim it.
    if (!answer && !lastTry) {
      batch->failed.push_back(i);
      continue;
    }
    if (answer) {
      book_.store(file, RecognitionBook::soundVerdict(*answer, batch->nameVerdicts[i]));
      recognitionLog().info("Recognition: {} → {} {}% [{}]", lastComponent(file), answer->label,
                            RecognitionBook::percent(answer->confidence),
                            answer->isConfident ? "model (filename unmatched)" : "model unclassified (filename unmatched)");
      emit resultsChanged();
    }
    // Also reached when the last try failed. The file then leaves the files in progress without a
    // verdict, which lets a later begin() claim it again.
    finish(file);
    // Called after the verdict is stored and counted, so the callback sees both. It may destroy
    // the manager, hence the check before the loop uses audioAnalysis_ again.
    if (answer && verdictArrived) verdictArrived();
    if (!self) co_return;
  }
}

}  // namespace orvin2
