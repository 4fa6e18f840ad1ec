// Verdicts for dropped files: the file name first, the helper's sound classifier for the files whose
// names say nothing, batch progress, and resets that drop what calls still running find. The helper
// is a scripted stand-in whose answers the test releases one by one; the file-name judge is the real
// classifier over a small knowledge base.
#include "Orvin2PanelUI/CoreManagers/RecognitionManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFuture>
#include <QPromise>
#include <QSemaphore>
#include <QThreadPool>
#include <qcoro/qcorofuture.h>

#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Orvin2PanelUI/CoreAudio/RecognitionVocabulary.h"
#include "Orvin2PanelUI/CoreExtensions/PanelWorkers.h"
#include "Platform/Logging/LogCapture.h"
#include "VardaRenameKit/KnowledgeBase.h"
#include "tests/Support/QtEventLoopDriver.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Each entry serves one case: Kick has a category that settles by name, Pad's category has no
// label, and Misc belongs to the category that never settles. Names such as "take" match no entry.
std::shared_ptr<const TrackNamingService> smallNaming() {
  auto classifier = std::make_shared<const varda::rename::VardaClassifier>(
      varda::rename::KnowledgeBase::fromData(R"({"version":1,"instruments":[
        {"category":"drums","instrument":"Kick","keep":"kick"},
        {"category":"synth","instrument":"Pad","keep":"pad"},
        {"category":"others","instrument":"Misc","keep":"misc"}],"generalInfo":[]})"));
  return std::make_shared<const TrackNamingService>(std::move(classifier));
}

// The helper's sound classifier: every request waits until the test answers or fails it.
class ScriptedHelper {
 public:
  // The promise is shared between the waiting coroutine and the test, so either may let go of it
  // first.
  struct Request {
    fs::path file;
    std::shared_ptr<QPromise<AudioClassification>> answer;
  };

  // The returned function holds a pointer to this helper, so the helper must outlive the manager
  // that calls it.
  RecognitionManager::AudioAnalysis analysis() {
    return [this](platform::FileUrl file) -> QCoro::Task<AudioClassification> {
      auto promise = std::make_shared<QPromise<AudioClassification>>();
      promise->start();
      // The request is listed before the coroutine suspends, so an index into requests follows the
      // order in which files were asked for, whatever order the answers come in.
      requests.push_back({file.path(), promise});
      QFuture<AudioClassification> future = promise->future();
      // Suspends until answer() or fail() finishes the promise; a stored exception is rethrown
      // here and reaches the manager as a failed request.
      co_return co_await future;
    };
  }

  // The verdict carries an instrument list that matches no real name, so a test can tell whether
  // the manager kept the helper's list or the one from the file name.
  void answer(std::size_t index, const std::string& label, double confidence, bool confident = true) {
    AudioClassification verdict{.label = label,
                                .confidence = confidence,
                                .candidates = {Candidate{label, confidence}},
                                .instruments = {"helper's own"},
                                .isConfident = confident};
    requests.at(index).answer->addResult(verdict);
    requests.at(index).answer->finish();
  }
  void fail(std::size_t index) {
    // The manager logs this message text, and the tests look for it word for word.
    requests.at(index).answer->setException(std::make_exception_ptr(std::runtime_error("the helper is not running")));
    requests.at(index).answer->finish();
  }

  std::deque<Request> requests;
};

// The manager is built from helper.analysis(), so helper must stay declared before it. That order
// also destroys the manager first, while the helper it points to still exists.
struct Rig {
  explicit Rig(bool usesModel = true)
      : manager(helper.analysis(), smallNaming(), [usesModel] { return usesModel; }) {}

  // Starts a batch without waiting for it. The task runs at once up to its first suspension, and
  // the shared flag turns true when recognize() has returned, so the test can poll it.
  std::shared_ptr<bool> start(std::vector<fs::path> files) {
    auto done = std::make_shared<bool>(false);
    // The coroutine gets its data as parameters, which are kept in its frame. Captures would live
    // in the temporary lambda, which is gone after this statement while the coroutine is still
    // suspended.
    [](RecognitionManager& m, std::vector<fs::path> f, std::shared_ptr<bool> d) -> QCoro::Task<void> {
      co_await m.recognize(std::move(f));
      *d = true;
    }(manager, std::move(files), done);
    return done;
  }
  void drive(const std::function<bool()>& until) { testsupport::driveQtEventLoop(clock, until); }
  // Waits for at least this many requests in total, counting from the start of the test and
  // including answered ones.
  void waitForRequests(std::size_t count) { drive([&] { return helper.requests.size() >= count; }); }

  platform::VirtualClock clock;
  ScriptedHelper helper;
  RecognitionManager manager;
  // Captures just the "audio" category of this subsystem, so the checks for an empty log are not
  // disturbed by other messages.
  platform::LogCapture log{{.subsystem = "com.varda.Orvin2", .category = "audio"}};
};

TEST(RecognitionManagerTests, TellingNamesSettleAtOnceAndTheRestGoToTheHelperThreeAtATime) {
  Rig rig;
  const auto done = rig.start({"/d/Kick.wav", "/d/Pad.wav", "/d/misc.wav", "/d/take.wav", "/d/loop.wav"});
  rig.waitForRequests(3);
  EXPECT_EQ(rig.manager.batchTotal(), 5);
  // Five files are in the batch, and one is complete before the helper has answered anything.
  EXPECT_EQ(rig.manager.batchCompleted(), 1) << "the kick is settled by its name";
  ASSERT_TRUE(rig.manager.classification(fs::path("/d/Kick.wav")));
  EXPECT_EQ(*rig.manager.classification(fs::path("/d/Kick.wav")),
            (AudioClassification{.label = "drums",
                                 .confidence = 1.0,
                                 .candidates = {Candidate{"drums", 1.0}},
                                 .namingCategory = "DRUMS",
                                 .instruments = {"Kick"},
                                 .fileName = "Kick",
                                 .isConfident = true}));
  // SYNTH has no label, OTHERS never settles, no instrument says nothing: all four ask the helper,
  // three side by side; the fourth goes when one of them answers, whichever it is.
  for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
  // The event loop was turned twenty times beforehand, so a fourth request sent too early would
  // have had time to appear.
  EXPECT_EQ(rig.helper.requests.size(), 3u) << "three requests at a time";
  // The second request is answered first, to show that a free place goes to the next file without
  // waiting for the first one. The verdict is also marked as not confident.
  rig.helper.answer(1, "vocal", 0.42, false);
  rig.waitForRequests(4);
  EXPECT_TRUE(rig.manager.classification(fs::path("/d/misc.wav"))) << "a verdict is published as it arrives";
  EXPECT_FALSE(rig.manager.classification(fs::path("/d/Pad.wav")));
  EXPECT_EQ(rig.manager.batchCompleted(), 2);
  rig.helper.answer(0, "synth", 0.876);
  rig.helper.answer(3, "keys", 0.8);
  rig.helper.answer(2, "sfx", 0.9);
  rig.drive([&] { return *done; });

  std::vector<fs::path> asked;
  for (const auto& request : rig.helper.requests) asked.push_back(request.file);
  // Files are asked for in the order they were listed, although the answers came back in the order
  // 1, 0, 3, 2.
  EXPECT_THAT(asked, ElementsAre("/d/Pad.wav", "/d/misc.wav", "/d/take.wav", "/d/loop.wav"));
  const AudioClassification pad = *rig.manager.classification(fs::path("/d/Pad.wav"));
  EXPECT_EQ(pad.label, "synth");
  EXPECT_EQ(pad.instruments, std::vector<std::string>{"Pad"}) << "the name's instruments, not the helper's";
  EXPECT_EQ(pad.fileName, "Pad");
  EXPECT_EQ(rig.manager.batchCompleted(), 5);
  EXPECT_FALSE(rig.manager.isRecognizing());
  EXPECT_THAT(rig.log.messages(), Contains("Recognition: classifying 5 file(s)"));
  EXPECT_THAT(rig.log.messages(), Contains("Recognition: Kick.wav → drums 100% [filename]"));
  // The confidence of 0.876 is logged as 87%, so the percentage is cut off rather than rounded.
  EXPECT_THAT(rig.log.messages(), Contains("Recognition: Pad.wav → synth 87% [model (filename unmatched)]"));
  // A verdict that is not confident is still stored and logged with its label, but the log marks
  // the model's result as unclassified.
  EXPECT_THAT(rig.log.messages(), Contains("Recognition: misc.wav → vocal 42% [model unclassified (filename unmatched)]"));

  // Known files are skipped: nothing is logged, nothing changes.
  rig.log.clear();
  // Both files already have verdicts, so the call returns without suspending and the flag is set
  // before any event is processed.
  const auto again = rig.start({"/d/Kick.wav", "/d/Pad.wav"});
  EXPECT_TRUE(*again);
  EXPECT_THAT(rig.log.messages(), IsEmpty());
  // A call with nothing new to do leaves the counters of the last batch alone.
  EXPECT_EQ(rig.manager.batchTotal(), 5);
}

TEST(RecognitionManagerTests, AFileWhoseRequestFailsIsAskedOnceMoreAfterTheOthers) {
  // A helper killed mid-batch fails the requests it had under way; the next request starts it again.
  Rig rig;
  const auto done = rig.start({"/d/a.wav", "/d/b.wav", "/d/c.wav", "/d/d.wav"});
  rig.waitForRequests(3);
  // The failure frees one of the three places, which goes to d and not to a second try for b.
  rig.helper.fail(1);  // b
  rig.waitForRequests(4);
  EXPECT_EQ(rig.helper.requests[3].file, "/d/d.wav") << "the others first";
  rig.helper.answer(0, "bass", 0.8);
  rig.helper.answer(2, "keys", 0.7);
  rig.helper.answer(3, "drums", 0.9);
  // The fifth request is the second try, sent once a, c and d have been answered.
  rig.waitForRequests(5);
  EXPECT_EQ(rig.helper.requests[4].file, "/d/b.wav");
  EXPECT_FALSE(*done);
  // The count covers a, c and d. Counting b at its first failure would show a finished batch while
  // a request is still open.
  EXPECT_EQ(rig.manager.batchCompleted(), 3) << "b is not done until its last try";
  rig.helper.answer(4, "synth", 0.6);
  rig.drive([&] { return *done; });
  EXPECT_EQ(rig.manager.classification(fs::path("/d/b.wav"))->label, "synth");
  EXPECT_EQ(rig.manager.batchCompleted(), rig.manager.batchTotal());
}

TEST(RecognitionManagerTests, AFileWhoseRequestFailsTwiceIsLeftUnknownAndTheBatchGoesOn) {
  Rig rig;
  const auto done = rig.start({"/d/a.wav", "/d/b.wav"});
  // Requests are sent in list order, so index 0 is a.wav even if b.wav has been asked for as well.
  rig.waitForRequests(1);
  rig.helper.fail(0);
  rig.waitForRequests(2);
  rig.helper.answer(1, "bass", 0.8);
  rig.waitForRequests(3);
  EXPECT_EQ(rig.helper.requests[2].file, "/d/a.wav");
  rig.helper.fail(2);
  rig.drive([&] { return *done; });
  EXPECT_FALSE(rig.manager.classification(fs::path("/d/a.wav")));
  EXPECT_EQ(rig.helper.requests.size(), 3u) << "asked twice, no more";
  // A file given up after its second failure still counts as completed, otherwise the progress
  // would stop at 1 of 2.
  EXPECT_EQ(rig.manager.batchCompleted(), rig.manager.batchTotal());
  // The matcher compares whole messages, so this one for the first failure and the shorter one for
  // the last failure are two separate log entries.
  EXPECT_THAT(rig.log.messages(),
              Contains("Recognition failed for a.wav: the helper is not running (it is asked again after the others)"));
  EXPECT_THAT(rig.log.messages(), Contains("Recognition failed for a.wav: the helper is not running"));

  // A later call that lists it tries it again, in a new batch.
  const auto retry = rig.start({"/d/a.wav", "/d/b.wav"});
  rig.waitForRequests(4);
  EXPECT_EQ(rig.helper.requests.back().file, "/d/a.wav");
  // The first batch has ended and b.wav already has a verdict, so the new batch counts a.wav
  // alone.
  EXPECT_EQ(rig.manager.batchTotal(), 1);
  rig.helper.answer(3, "keys", 0.7);
  rig.drive([&] { return *retry; });
  EXPECT_EQ(rig.manager.classification(fs::path("/d/a.wav"))->label, "keys");
}

// With the model switched off the helper is never asked. Kick settles by its name, while take gets
// a stored "unclassified" verdict, so it counts as done and is not left without an entry.
TEST(RecognitionManagerTests, WithoutTheSoundModelOpenVerdictsAreStoredAsUnclassified) {
  Rig rig(/*usesModel=*/false);
  const auto done = rig.start({"/d/Kick.wav", "/d/take.wav"});
  rig.drive([&] { return *done; });
  EXPECT_THAT(rig.helper.requests, IsEmpty());
  const AudioClassification take = *rig.manager.classification(fs::path("/d/take.wav"));
  // Fields not listed keep their defaults, so the comparison also proves that there is no
  // confidence, no candidate and no instrument.
  EXPECT_EQ(take, (AudioClassification{.label = "unclassified", .fileName = "take"}));
  EXPECT_EQ(rig.manager.batchCompleted(), 2);
  EXPECT_THAT(rig.log.messages(), Contains("Recognition (naming): 2 file(s) classified, 1 confident"));
  // Asking without a path gives no verdict instead of failing.
  EXPECT_FALSE(rig.manager.classification(std::nullopt));
}

TEST(RecognitionManagerTests, ASecondCallJoinsTheRunningBatch) {
  Rig rig;
  const auto first = rig.start({"/d/a.wav", "/d/b.wav"});
  rig.waitForRequests(2);
  rig.helper.answer(0, "bass", 0.9);
  // One file is finished and b is still open, so the batch is running when the second call
  // arrives.
  rig.drive([&] { return rig.manager.batchCompleted() == 1; });
  const auto second = rig.start({"/d/b.wav", "/d/c.wav"});  // b is in progress: only c joins
  rig.waitForRequests(3);
  // The two files of the first call plus c make 3; b is not counted twice.
  EXPECT_EQ(rig.manager.batchTotal(), 3);
  // Joining keeps the progress already made, where a new batch would have started again from zero.
  EXPECT_EQ(rig.manager.batchCompleted(), 1);
  rig.helper.answer(1, "bass", 0.9);
  rig.helper.answer(2, "keys", 0.9);
  // Both calls have to return, the one that started the batch and the one that joined it.
  rig.drive([&] { return *first && *second; });
  EXPECT_EQ(rig.manager.batchCompleted(), 3);
}

// A reset while the helper works on the second, third and fourth of five files: nothing of them or
// of the last one is stored, and the set and counters stay as the reset left them.
TEST(RecognitionManagerTests, AResetMidBatchStoresNothingMore) {
  Rig rig;
  const auto done = rig.start({"/d/a.wav", "/d/b.wav", "/d/c.wav", "/d/d.wav", "/d/e.wav"});
  rig.waitForRequests(3);
  rig.helper.answer(0, "bass", 0.9);
  // The answer for a freed a place for d, so b, c and d are with the helper and e is still waiting
  // when the reset comes.
  rig.waitForRequests(4);
  rig.manager.reset();
  // These answers arrive after the reset. The calls are not cancelled; they finish normally and
  // their verdicts are discarded.
  rig.helper.answer(1, "keys", 0.9);
  rig.helper.answer(2, "keys", 0.9);
  rig.helper.answer(3, "keys", 0.9);
  rig.drive([&] { return *done; });
  EXPECT_EQ(rig.helper.requests.size(), 4u) << "the last one is not looked at";
  // The verdict for a was stored before the reset and is cleared by it, so the book ends up with
  // nothing at all.
  EXPECT_THAT(rig.manager.book().results(), IsEmpty());
  EXPECT_THAT(rig.manager.book().inProgress(), IsEmpty());
  EXPECT_EQ(rig.manager.batchTotal(), 0);
  EXPECT_EQ(rig.manager.batchCompleted(), 0);
  // The message names b because its answer is the first to come back after the reset.
  EXPECT_THAT(rig.log.messages(), Contains("Recognition: batch superseded by reset at b.wav — remaining verdicts dropped"));
  EXPECT_THAT(rig.log.messages(), Not(Contains(HasSubstr("Recognition: b.wav →"))));
  EXPECT_THAT(rig.log.messages(), Not(Contains(HasSubstr("Recognition: d.wav →"))));
}

TEST(RecognitionManagerTests, AResetDuringTheFileNamePassDropsItsVerdicts) {
  // The pass waits behind a task holding the pool's one thread, so the reset surely comes while
  // the pass is under way (a pass that finished before it was awaited would go on at once).
  QThreadPool& pool = orvin2::panelWorkers();
  // The pool is shared by the whole process, so its thread count is noted here and put back at the
  // end for the tests that follow.
  const int threads = pool.maxThreadCount();
  pool.setMaxThreadCount(1);
  QSemaphore held;
  // Occupies the single thread until the semaphore is released, so the file-name pass stays queued
  // behind it.
  pool.start([&held] { held.acquire(); });
  Rig rig;
  const auto done = rig.start({"/d/Kick.wav", "/d/take.wav"});
  rig.manager.reset();
  // The pass now runs to its end, but the reset has already happened, so its two verdicts are
  // dropped before take.wav could be sent to the helper.
  held.release();
  rig.drive([&] { return *done; });
  // The blocking task refers to the local semaphore, so the pool has to be idle before this test
  // returns.
  pool.waitForDone();
  pool.setMaxThreadCount(threads);
  EXPECT_THAT(rig.helper.requests, IsEmpty());
  EXPECT_THAT(rig.manager.book().results(), IsEmpty());
  EXPECT_EQ(rig.manager.batchTotal(), 0);
  EXPECT_THAT(rig.log.messages(), Contains("Recognition (naming): batch superseded by reset — dropping 2 verdict(s)"));
}

// Categories are matched regardless of letter case, and several may share a label, as percussion
// and DRUMS both give "drums". A category without a label cannot settle a file by its name, which
// is why Pad.wav goes to the helper in the first test.
TEST(RecognitionManagerTests, LabelsOfNamingCategoriesAndTheirDisplayNames) {
  struct Case {
    const char* category;
    std::optional<std::string> label;
  };
  for (const Case& c : std::vector<Case>{{"BASS", "bass"},
                                         {"brass", "brass"},
                                         {"percussion", "drums"},
                                         {"DRUMS", "drums"},
                                         {"GUITARS", "guitar"},
                                         {"KEYBOARDS", "keys"},
                                         {"SFX", "sfx"},
                                         {"STRINGS", "strings"},
                                         {"Backing Vocals", "vocal"},
                                         {"VOCALS", "vocal"},
                                         {"WOODWIND", "woodwinds"},
                                         {"WINDS", "woodwinds"},
                                         {"SYNTH", std::nullopt},
                                         {"OTHERS", std::nullopt},
                                         {"", std::nullopt}}) {
    // The expected label is optional, so SYNTH, OTHERS and the empty category must give no label
    // at all, not an empty string.
    EXPECT_EQ(RecognitionVocabulary::label(c.category), c.label) << c.category;
  }
  // Display names ignore the letter case of the label as well. The usual result is a capitalised
  // word, but "sfx" becomes all capitals and "vocal" becomes a plural.
  EXPECT_EQ(RecognitionVocabulary::displayName("VOCAL"), "Vocals");
  EXPECT_EQ(RecognitionVocabulary::displayName("dialogue"), "Dialogue");
  EXPECT_EQ(RecognitionVocabulary::displayName("sfx"), "SFX");
}

}  // namespace
}  // namespace orvin2
