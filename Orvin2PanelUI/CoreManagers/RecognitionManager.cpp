#include "Orvin2PanelUI/CoreManagers/RecognitionManager.h"

#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <cstddef>
#include <exception>
#include <utility>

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

void RecognitionManager::finish(const std::filesystem::path& file) {
  book_.complete(file);
  emit inProgressChanged();
  emit progressChanged();
}

QCoro::Task<void> RecognitionManager::recognize(std::vector<std::filesystem::path> files) {
  const std::optional<RecognitionBook::Call> call = book_.begin(files);
  if (!call) co_return;
  const std::uint64_t generation = call->generation;
  const std::vector<std::filesystem::path> pending = call->pending;
  recognitionLog().info("Recognition: classifying {} file(s)", pending.size());
  emit inProgressChanged();
  emit progressChanged();
  const bool usesModel = usesRecognitionModel_();

  // The file-name pass runs off the GUI thread; the classifier is kept alive by the pass itself.
  TrackNamingService::Classifier classifier = naming_ ? naming_->classifier() : nullptr;
  QPointer<RecognitionManager> self(this);
  // (Named, not temporaries of the co_await expression: g++ 12 destroys such temporaries twice.)
  const auto pass = [classifier, pending] { return RecognitionBook::fileNameVerdicts(classifier.get(), pending); };
  QFuture<std::vector<AudioClassification>> passing = QtConcurrent::run(pass);
  const std::vector<AudioClassification> verdicts = co_await passing;
  if (!self) co_return;
  if (!book_.isCurrent(generation)) {
    recognitionLog().info("Recognition (naming): batch superseded by reset — dropping {} verdict(s)", verdicts.size());
    co_return;
  }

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

  for (std::size_t i = 0; i < pending.size(); ++i) {
    const std::filesystem::path& file = pending[i];
    if (verdicts[i].isConfident) {
      book_.store(file, verdicts[i]);
      recognitionLog().info("Recognition: {} → {} 100% [filename]", lastComponent(file), verdicts[i].label);
      emit resultsChanged();
      finish(file);
      continue;
    }
    std::optional<AudioClassification> answer;
    try {
      QCoro::Task<AudioClassification> asking = audioAnalysis_(platform::FileUrl(file));
      answer = co_await std::move(asking);
    } catch (const std::exception& error) {
      recognitionLog().error("Recognition failed for {}: {}", lastComponent(file), error.what());
    }
    if (!self) co_return;
    if (!book_.isCurrent(generation)) {
      recognitionLog().info("Recognition: batch superseded by reset at {} — remaining verdicts dropped",
                            lastComponent(file));
      co_return;
    }
    if (answer) {
      book_.store(file, RecognitionBook::soundVerdict(*answer, verdicts[i]));
      recognitionLog().info("Recognition: {} → {} {}% [{}]", lastComponent(file), answer->label,
                            RecognitionBook::percent(answer->confidence),
                            answer->isConfident ? "model (filename unmatched)" : "model unclassified (filename unmatched)");
      emit resultsChanged();
    }
    finish(file);
  }
}

}  // namespace orvin2
