// The single-file waveform engine: a decode off the main thread whose result lands on a later
// main-loop turn, failures published as they are, and the playing state read back from the player.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "OrvinEditorEngine/Core/AudioFileLoading.h"
#include "OrvinEditorEngine/Core/AudioFileLoadingError.h"
#include "OrvinEditorEngine/Core/AudioPlaying.h"
#include "OrvinEditorEngine/Core/MainLoop.h"
#include "OrvinEditorEngine/Core/WaveformEngine.h"
#include "OrvinEditorEngine/Models/TrackModel.h"

namespace orvin::editor {
namespace {

// Decodes the files it knows into models of that many frames; any other file cannot be opened.
class TableLoader final : public AudioFileLoading {
 public:
  explicit TableLoader(std::map<std::filesystem::path, std::int64_t> frames) : frames_(std::move(frames)) {}
  std::shared_ptr<const TrackModel> loadTrack(const std::filesystem::path& file, std::int64_t binSize,
                                              std::stop_token = {}) const override {
    // The fixture and the lifetime test build their engines with 256 as the last argument, so this
    // checks that the engine passes its own bin size on to the loader.
    EXPECT_EQ(binSize, 256);
    const auto found = frames_.find(file);
    if (found == frames_.end()) {
      // A failed decode leaves only as this exception; the engine has to catch it and hand it on
      // through loadError().
      throw AudioFileLoadingError(AudioFileLoadingError::Kind::couldNotOpen, 2, file, "No such file");
    }
    return std::make_shared<const TrackModel>(48000, found->second, 1, std::vector<std::shared_ptr<const PeakPyramid>>{});
  }

 private:
  std::map<std::filesystem::path, std::int64_t> frames_;
};

// A player without audio. It keeps the state the engine reads back and logs the load calls; the
// two flags are public so that a test can switch a failure on between steps.
class ScriptedPlayer final : public AudioPlaying {
 public:
  bool refusesToStart = false;
  bool refusesFiles = false;
  std::vector<std::string> calls;

  bool isPlaying() const override { return playing_; }
  std::int64_t currentFrame() const override { return frame_; }
  void load(const std::filesystem::path& file) override {
    // Logged before the refusal below, so a file the player rejects still counts as an attempt.
    calls.push_back("load " + file.string());
    if (refusesFiles) throw std::runtime_error("cannot play " + file.string());
  }
  // A refused start throws nothing; isPlaying() staying false is the only sign of it.
  void play() override { playing_ = !refusesToStart; }
  void pause() override { playing_ = false; }
  void stop() override {
    playing_ = false;
    frame_ = 0;
  }
  // Negative frames land on 0, and the playing state is left as it was.
  void seek(std::int64_t frame) override { frame_ = std::max<std::int64_t>(frame, 0); }
  void setOutputDevice(std::optional<std::string>) override {}

 private:
  bool playing_ = false;
  std::int64_t frame_ = 0;
};

class WaveformEngineTest : public ::testing::Test {
 protected:
  // Loads `file` and takes main-loop turns until its result has landed.
  void loadAndWait(const std::filesystem::path& file) {
    bool finished = false;
    engine.load(file, [&] { finished = true; });
    // Checked before any loop turn has run, so load() itself must switch loading on and clear the
    // error of an earlier load. The load of b.wav after missing.wav depends on the second part.
    EXPECT_TRUE(engine.isLoading());
    EXPECT_EQ(engine.loadError(), nullptr);
    while (!finished) {
      // Zero tasks run means the decode has not posted its result yet, so this thread gives way to
      // it. The loop ends only through the completion, which must therefore run for failed loads
      // too.
      if (loop.runPending() == 0) std::this_thread::yield();
    }
  }

  // The loop and the player stand before the engine because its initializer uses them, and because
  // members are destroyed in reverse order, which takes the engine down first.
  ManualMainLoop loop;
  std::shared_ptr<ScriptedPlayer> player = std::make_shared<ScriptedPlayer>();
  WaveformEngine engine{std::make_shared<TableLoader>(std::map<std::filesystem::path, std::int64_t>{
                            {"a.wav", 4800}, {"b.wav", 9600}}),
                        player, loop, 256};
};

// Tells whether the pointer holds an Error or a class derived from it. The type of an
// exception_ptr can only be tested by rethrowing; null and other types give false.
template <class Error>
bool holds(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const Error&) {
    return true;
  } catch (...) {
  }
  return false;
}

TEST_F(WaveformEngineTest, PublishesTheDecodedFileAndOpensItInThePlayer) {
  int announcements = 0;
  engine.setWillChange([&] { ++announcements; });
  loadAndWait("a.wav");
  ASSERT_NE(engine.track(), nullptr);
  EXPECT_EQ(engine.track()->frameCount(), 4800);
  EXPECT_FALSE(engine.isLoading());
  EXPECT_EQ(engine.loadError(), nullptr);
  EXPECT_THAT(player->calls, ::testing::ElementsAre("load a.wav"));
  // A lower bound, so further announcements do not fail the test.
  EXPECT_GE(announcements, 3);  // loading on, the model, loading off
}

TEST_F(WaveformEngineTest, AFailedDecodeKeepsTheModelAndAPlayerFailureKeepsTheNewOne) {
  loadAndWait("a.wav");
  loadAndWait("missing.wav");
  EXPECT_EQ(engine.track()->frameCount(), 4800) << "the previous model survives";
  EXPECT_TRUE(holds<AudioFileLoadingError>(engine.loadError()));
  EXPECT_FALSE(engine.isLoading());
  EXPECT_EQ(player->calls.size(), 1u) << "the player is not asked to open a file that did not decode";

  player->refusesFiles = true;
  loadAndWait("b.wav");
  // The model is replaced although the player refuses the file: 4800 frames become 9600, and the
  // error published is the player's own runtime_error.
  EXPECT_EQ(engine.track()->frameCount(), 9600);
  EXPECT_TRUE(holds<std::runtime_error>(engine.loadError()));
  EXPECT_FALSE(engine.isLoading());
}

TEST_F(WaveformEngineTest, ReadsThePlayingStateBackFromThePlayer) {
  player->refusesToStart = true;
  engine.play();
  // An engine that noted "playing" for itself on play() would answer true here.
  EXPECT_FALSE(engine.isPlaying());
  player->refusesToStart = false;
  engine.play();
  EXPECT_TRUE(engine.isPlaying());
  engine.seek(1200);
  EXPECT_TRUE(engine.isPlaying());
  EXPECT_EQ(engine.currentFrame(), 1200);
  engine.pause();
  EXPECT_FALSE(engine.isPlaying());
  EXPECT_EQ(engine.currentFrame(), 1200);
  engine.stop();
  EXPECT_EQ(engine.currentFrame(), 0);
}

// The loop and player are declared outside the inner block, so they outlive the engine and can
// show what its late result does.
TEST(WaveformEngineLifetimeTest, AResultArrivingAfterTheEngineIsGoneIsDropped) {
  ManualMainLoop loop;
  auto player = std::make_shared<ScriptedPlayer>();
  {
    WaveformEngine engine(std::make_shared<TableLoader>(std::map<std::filesystem::path, std::int64_t>{{"a.wav", 10}}),
                          player, loop, 256);
    engine.load("a.wav");
  }  // waits for the decode, whose result is already posted
  // The posted task is still queued and does run, but it must not reach the player: a.wav decoded,
  // yet no load call follows.
  EXPECT_EQ(loop.runPending(), 1u);
  EXPECT_TRUE(player->calls.empty());
}

}  // namespace
}  // namespace orvin::editor
