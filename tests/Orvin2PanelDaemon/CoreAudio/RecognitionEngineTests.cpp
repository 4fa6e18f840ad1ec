/*
 * Exercises the engine that loads a sound model, checks it and runs it on audio files, together
 * with the model and logit checks it relies on. Small generated ONNX models go through the real
 * loader, while two hand-made SoundModel classes stand in where a test needs exact answers, a
 * failing prediction or callers held inside the model. Most engines here take a loader function,
 * so a test can count loads. The engine loads on first demand and self-checks the model with a
 * sine and white noise. The tests pin down which failures are recorded and repeated, and which
 * leave room for another load.
 */
#include "Orvin2PanelDaemon/CoreAudio/RecognitionEngine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "Orvin2PanelDaemon/CoreAudio/CoreMLAudioAnalysis.h"
#include "Orvin2PanelDaemon/CoreAudio/RecognitionLabels.h"
#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Platform/SoundModel/SoundModelError.h"
#include "tests/Orvin2PanelDaemon/CoreAudio/AudioTestFiles.h"
#include "tests/Support/OnnxTestModels.h"

namespace orvin2 {
namespace {

using Kind = SoundClassificationModel::Kind;
using platform::MultiArrayDataType;
using testsupport::rampOutput;
using testsupport::TestModelOutput;
using testsupport::TestModelSpec;
using testsupport::writeTestModel;
using ::testing::HasSubstr;

// Ends at the open parenthesis because the measured delta follows it. Tests that know the delta
// append the rest of the message; those with another delta match only this prefix.
const std::string kFrozenPrefix =
    "SoundClassificationModel: self-check failed — a sine and white noise produced the same logits (max delta ";

// A model that answers each prediction with the next of a scripted list of outputs, or throws a
// prediction failure while `failuresLeft` lasts. For faults real model files cannot show.
class ScriptedModel final : public platform::SoundModel {
 public:
  // The list of answers must not be empty, since predictions() takes an index modulo its size.
  explicit ScriptedModel(std::vector<std::vector<float>> answers, std::string output = "logits", int failures = 0)
      : answers_(std::move(answers)), output_(std::move(output)), failuresLeft_(failures) {
    // The declared output stays {1, 10} however long the scripted answers are. A script can
    // therefore return 11, 3 or 2 values against its own description, which lets the tests reach
    // the checks on what a model really returned.
    description_.inputs.push_back({"waveform", platform::MultiArrayConstraint{{1, 320000}, MultiArrayDataType::float32}});
    description_.outputs.push_back({output_, platform::MultiArrayConstraint{{1, 10}, MultiArrayDataType::float32}});
  }

  const platform::ModelDescription& description() const override { return description_; }

  // Hands out one answer per input and wraps round at the end of the list: with two answers,
  // inputs 0, 1, 2 get answers 0, 1, 0. The counters are unguarded, so one thread at a time may
  // call this.
  std::vector<platform::FeatureSet> predictions(const std::vector<platform::FeatureSet>& inputs) override {
    // The failure comes before any answer is taken, so a failed call does not shift the script for
    // the next one.
    if (failuresLeft_ > 0) {
      --failuresLeft_;
      throw platform::SoundModelError("The model's prediction failed: out of memory");
    }
    std::vector<platform::FeatureSet> answers;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      const auto& values = answers_[next_++ % answers_.size()];
      // The array takes its length from the answer itself, not from the description.
      platform::MultiArray array({1, static_cast<std::int64_t>(values.size())}, MultiArrayDataType::float32);
      array.assign(values.data(), values.size());
      platform::FeatureSet answer;
      answer.emplace(output_, std::move(array));
      answers.push_back(std::move(answer));
    }
    return answers;
  }

 private:
  platform::ModelDescription description_;
  std::vector<std::vector<float>> answers_;
  std::string output_;
  int failuresLeft_;
  // Runs on from call to call, so two windows get the first and second answers whether they arrive
  // in one call or in two.
  std::size_t next_ = 0;
};

// gtest builds a new fixture for each test, so nothing held here carries over from one test to the
// next.
class RecognitionEngineTests : public ::testing::Test {
 protected:
  std::filesystem::path model(const std::string& name, TestModelSpec spec) {
    return writeTestModel(folder_ / name, spec);
  }
  static TestModelSpec spec(std::vector<TestModelOutput> outputs) {
    TestModelSpec s;
    s.outputs = std::move(outputs);
    return s;
  }
  // Goes to the loader directly, without an engine, for tests that look only at the loaded model's
  // description.
  std::shared_ptr<platform::SoundModel> load(const std::filesystem::path& file) {
    return SoundClassificationModel::load(file, platform::ComputeUnits::cpuAndNeuralEngine);
  }

  testing::TemporaryFolder folder_;
};

// Kind and output name are both read from the declared outputs, so no prediction is run here. The
// pairs of cases sit on the edges of the rules: 100 values are still generic and 101 are audioSet,
// while an output called ovs3_logits decides the kind even beside one of 527 values.
TEST_F(RecognitionEngineTests, KindAndLogitOutputComeFromTheOutputDescriptions) {
  // This output really has 600 values, which would count as audioSet if declared. With the last
  // dimension left open there is no count to go by, and the model must fall back to generic.
  TestModelOutput symbolic = rampOutput("scores", 600);
  symbolic.symbolicLastDimension = true;
  struct Case {
    const char* what;
    std::vector<TestModelOutput> outputs;
    Kind kind;
    std::string logitsOutput;
  };
  // In the last two cases the order matters: alpha is listed second and still wins, so the choice
  // is by name and not by position, and var_1750 wins although a sorts before it.
  const std::vector<Case> cases{
      {"ovs3 wins over probs", {rampOutput("probs", 527), rampOutput("ovs3_logits", 10)}, Kind::ovs3, "ovs3_logits"},
      {"ten values", {rampOutput("logits", 10)}, Kind::generic, "logits"},
      {"527 values", {rampOutput("probs", 527)}, Kind::audioSet, "probs"},
      {"100 values", {rampOutput("logits", 100)}, Kind::generic, "logits"},
      {"101 values", {rampOutput("output", 101)}, Kind::audioSet, "output"},
      {"open last dimension", {symbolic}, Kind::generic, "scores"},
      {"no preferred name: the smallest", {rampOutput("beta", 10), rampOutput("alpha", 10)}, Kind::generic, "alpha"},
      {"var_1750 is preferred", {rampOutput("a", 10), rampOutput("var_1750", 10)}, Kind::generic, "var_1750"},
  };
  // Numbers the model files so that each case loads a file of its own.
  int n = 0;
  for (const auto& c : cases) {
    const auto loaded = load(model("kind" + std::to_string(n++) + ".onnx", spec(c.outputs)));
    EXPECT_EQ(SoundClassificationModel::kind(*loaded), c.kind) << c.what;
    EXPECT_EQ(CoreMLAudioAnalysis::logitsOutputName(*loaded), c.logitsOutput) << c.what;
    EXPECT_EQ(SoundClassificationModel::inputDataType(*loaded), MultiArrayDataType::float32) << c.what;
  }
}

// Follows half precision the whole way: the declared input type, the self-check, then a file on
// disk whose windows must be converted to match.
TEST_F(RecognitionEngineTests, Float16InputsAreDeclaredAndFed) {
  auto half = spec({rampOutput("logits", 10)});
  half.inputType = onnx::TensorProto_DataType_FLOAT16;
  RecognitionEngine engine(model("half.onnx", half), platform::ComputeUnits::cpuAndNeuralEngine);
  const auto loaded = engine.loadedModel();  // passes the self-check through half-precision windows
  EXPECT_EQ(SoundClassificationModel::inputDataType(*loaded), MultiArrayDataType::float16);
  const auto file = testing::writeMono32k(folder_ / "tone.wav", testing::sine(64000, 440, 32000, 0.5f));
  const auto outcome = engine.inference(file);
  ASSERT_EQ(outcome.logits.size(), 10u);
  EXPECT_GT(outcome.logits[0], 0.0f);
}

// A model that answers everything alike fails for good: the failure is kept in the engine, and the
// loader must not run a second time.
TEST_F(RecognitionEngineTests, AFrozenModelIsRefusedForTheLifeOfTheEngine) {
  // Ten outputs of 0.5 whatever the window holds, so the sine and the noise differ by exactly 0.0,
  // the figure expected in the message.
  TestModelOutput constant{"logits", std::vector<float>(10, 0.5f), {}, {}, false};
  int loads = 0;
  const auto file = model("frozen.onnx", spec({constant}));
  RecognitionEngine engine([&] {
    ++loads;
    return SoundClassificationModel::load(file, platform::ComputeUnits::cpuAndNeuralEngine);
  });
  // FAIL() returns from the test, so a load that wrongly succeeds stops here instead of reaching
  // the checks below.
  try {
    engine.loadedModel();
    FAIL() << "a frozen model passed";
  } catch (const CoreError& error) {
    EXPECT_EQ(error.kind(), CoreError::Kind::invalidState);
    EXPECT_EQ(error.detail(), kFrozenPrefix +
                                  "0.0). The model is frozen on a constant output; classification is disabled "
                                  "rather than confidently mislabelling every file.");
  }
  ASSERT_TRUE(engine.selfCheckFailure().has_value());
  // Later requests fail at once with the recorded text, without loading again.
  const auto audio = testing::writeMono32k(folder_ / "tone.wav", testing::sine(64000, 440, 32000, 0.5f));
  // The engine lives on the stack, so the shared pointer gets a deleter that does nothing; an
  // ordinary one would delete an object it does not own. The analysis is declared after the engine
  // and so is destroyed before it.
  CoreMLAudioAnalysis analysis(AudioMetadataReader{}, 0.6, RecognitionLabels::all(),
                               std::shared_ptr<RecognitionEngine>(&engine, [](RecognitionEngine*) {}));
  try {
    analysis.classify(audio);
    FAIL();
  } catch (const CoreError& error) {
    // The first error carried its kind apart from its text. The recorded failure is the full
    // description, so the kind's words now stand at the front of the detail.
    EXPECT_EQ(error.detail(), "Invalid state: " + kFrozenPrefix +
                                  "0.0). The model is frozen on a constant output; classification is disabled "
                                  "rather than confidently mislabelling every file.");
  }
  EXPECT_EQ(loads, 1);
}

// An absent file is no verdict on the model. Nothing is recorded as a self-check failure, so the
// same engine must succeed as soon as the file exists.
TEST_F(RecognitionEngineTests, AMissingModelIsRetriedUntilItArrives) {
  const auto file = folder_ / "Resources" / std::string(SoundClassificationModel::kModelFileName);
  RecognitionEngine engine(file, platform::ComputeUnits::cpuAndNeuralEngine);
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      engine.loadedModel();
      FAIL();
    } catch (const CoreError& error) {
      EXPECT_EQ(error.kind(), CoreError::Kind::notImplemented);
      EXPECT_EQ(error.detail(), "CoreML model 'orvin_model_recognize.mlpackage' is not bundled — add it to the "
                                "app's Resources to enable classification");
    }
  }
  // If this held a value, the load after the file is written would be refused with it, as for a
  // frozen model.
  EXPECT_FALSE(engine.selfCheckFailure().has_value());
  writeTestModel(file, spec({rampOutput("ovs3_logits", 10)}));
  EXPECT_NE(engine.loadedModel(), nullptr);
  EXPECT_EQ(SoundClassificationModel::modelFile(folder_ / "Resources"), file);
}

// The audio file is opened first, so a bad path costs no model load. The scripted model would pass
// its self-check, so an engine that loaded too early would show in both the count and
// hasLoadedModel().
TEST_F(RecognitionEngineTests, AFileThatCannotBeOpenedIsRefusedBeforeTheModelIsLoadedForIt) {
  int loads = 0;
  RecognitionEngine engine([&]() -> std::shared_ptr<platform::SoundModel> {
    ++loads;
    return std::make_shared<ScriptedModel>(std::vector<std::vector<float>>{std::vector<float>(10, 0.0f),
                                                                           std::vector<float>(10, 1.0f)});
  });
  const std::filesystem::path notAudio = folder_ / "notes.wav";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // engine opens the file.
  std::ofstream(notAudio) << "not a sound file";
  for (const std::filesystem::path& file : {folder_ / "missing.wav", notAudio}) {
    try {
      engine.inference(file);
      FAIL() << file;
    } catch (const CoreError& error) {
      // The opening quote stands directly before the bare file name, so a message giving the whole
      // path would not match.
      EXPECT_THAT(error.detail(), HasSubstr("cannot open '" + file.filename().string() + "'"));
    }
  }
  EXPECT_EQ(loads, 0);
  EXPECT_FALSE(engine.hasLoadedModel());
}

// A prediction that throws says nothing about whether the model is frozen. The engine must drop
// that model, record no failure and ask the loader for a new one: two loads in all, and none once
// a model has passed.
TEST_F(RecognitionEngineTests, AFailedPredictionDuringTheSelfCheckIsRetriedOnTheNextLoad) {
  int loads = 0;
  RecognitionEngine engine([&]() -> std::shared_ptr<platform::SoundModel> {
    ++loads;
    // The first model's prediction fails once; the next model answers normally.
    return std::make_shared<ScriptedModel>(std::vector<std::vector<float>>{std::vector<float>(10, 0.0f),
                                                                           std::vector<float>(10, 1.0f)},
                                           "logits", loads == 1 ? 1 : 0);
  });
  EXPECT_THROW(engine.loadedModel(), platform::SoundModelError);
  EXPECT_FALSE(engine.selfCheckFailure().has_value());
  EXPECT_NE(engine.loadedModel(), nullptr);
  EXPECT_EQ(loads, 2);
  engine.loadedModel();  // ready: no further load
  EXPECT_EQ(loads, 2);
}

// The first answer is all zeros, so the second answer's value is itself the largest delta. A delta
// of 0.0001 is refused and 0.00011 passes, so the floor itself does not count as enough.
TEST_F(RecognitionEngineTests, SelfCheckDeltaMustExceedTheFloor) {
  struct Case {
    float noiseValue;
    bool passes;
  };
  for (const auto& c : std::vector<Case>{{0.0001f, false}, {0.00011f, true}, {0.0f, false}}) {
    ScriptedModel scripted({std::vector<float>(10, 0.0f), std::vector<float>(10, c.noiseValue)});
    if (c.passes) {
      EXPECT_NO_THROW(SoundClassificationModel::selfCheck(scripted)) << c.noiseValue;
    } else {
      try {
        SoundClassificationModel::selfCheck(scripted);
        FAIL() << c.noiseValue;
      } catch (const CoreError& error) {
        EXPECT_THAT(error.detail(), HasSubstr(kFrozenPrefix));
      }
    }
  }
  // Answers of 10 and 11 values cannot be compared one by one, so the count is checked and
  // reported in its own message.
  ScriptedModel unstable({std::vector<float>(10, 0.0f), std::vector<float>(11, 1.0f)});
  try {
    SoundClassificationModel::selfCheck(unstable);
    FAIL();
  } catch (const CoreError& error) {
    EXPECT_EQ(error.detail(),
              "SoundClassificationModel: self-check failed — logit count is not stable across inputs (10 vs 11).");
  }
}

// These checks look at the answers themselves. The first window's count is the measure for the
// later ones, and a single NaN refuses the whole set instead of spreading into the mean.
TEST_F(RecognitionEngineTests, ModelOutputsAreCheckedWindowByWindow) {
  const auto window = [] { return platform::MultiArray({1, 320000}, MultiArrayDataType::float32); };
  ScriptedModel growing({std::vector<float>(10, 0.0f), std::vector<float>(11, 0.0f)});
  try {
    CoreMLAudioAnalysis::windowLogits(growing, {window(), window()});
    FAIL();
  } catch (const CoreError& error) {
    EXPECT_EQ(error.detail(), "CoreMLAudioAnalysis: window logit count 11 != 10 — model output shape is not stable.");
  }
  ScriptedModel nan({std::vector<float>{0.0f, std::nanf(""), 1.0f}});
  try {
    CoreMLAudioAnalysis::windowLogits(nan, {window()});
    FAIL();
  } catch (const CoreError& error) {
    EXPECT_EQ(error.detail(),
              "CoreMLAudioAnalysis: model returned non-finite logits for a window — refusing to classify.");
  }
  // With no windows there is nothing to average, so the empty list must be refused by name and not
  // yield an empty result.
  try {
    CoreMLAudioAnalysis::windowLogits(nan, {});
    FAIL();
  } catch (const CoreError& error) {
    EXPECT_EQ(error.detail(), "CoreMLAudioAnalysis: no audio windows to classify.");
  }
  try {
    CoreMLAudioAnalysis::logits(platform::FeatureSet{}, "probs");
    FAIL();
  } catch (const CoreError& error) {
    EXPECT_EQ(error.detail(), "CoreMLAudioAnalysis: model output 'probs' missing or not a MultiArray.");
  }
  // The mean is taken for each class across windows: (1 + 3) / 2 = 2 and (4 + 0) / 2 = 2. Sums
  // would give 4 and 4.
  ScriptedModel pair({{1.0f, 4.0f}, {3.0f, 0.0f}});
  EXPECT_EQ(CoreMLAudioAnalysis::aggregatedLogits(pair, {window(), window()}), (std::vector<float>{2.0f, 2.0f}));
}

// One infinite logit among ten is enough. Unlike a prediction that throws, this is recorded, so
// the engine treats it as lasting, like a frozen output.
TEST_F(RecognitionEngineTests, ANonFiniteModelIsRefusedByItsSelfCheck) {
  TestModelOutput broken = rampOutput("logits", 10, {{4, std::numeric_limits<float>::infinity()}});
  RecognitionEngine engine(model("broken.onnx", spec({broken})), platform::ComputeUnits::cpuAndNeuralEngine);
  EXPECT_THROW(engine.loadedModel(), CoreError);
  ASSERT_TRUE(engine.selfCheckFailure().has_value());
  EXPECT_THAT(*engine.selfCheckFailure(), HasSubstr("Invalid state: CoreMLAudioAnalysis: model returned non-finite"));
}

TEST_F(RecognitionEngineTests, ClassifyRunsTheWholePathOnRealFiles) {
  // An ovs3 model that favours "keys" more the louder the file: a loud tone is keys, confidently.
  TestModelOutput keys = rampOutput("ovs3_logits", 10, {}, 0.0f);
  // Only class 4 reacts to the sound, so a loud file pushes that one logit far above the other
  // nine and the confidence past 0.9.
  keys.slope[4] = 100.0f;
  const auto modelFile = model("ovs3.onnx", spec({keys}));
  CoreMLAudioAnalysis analysis(AudioMetadataReader{}, 0.6, RecognitionLabels::all(),
                               platform::ComputeUnits::cpuAndNeuralEngine, modelFile);

  // 64000 samples at 32 kHz are 2 s, far less than the 320000 samples of a window. Such a file is
  // judged in several placements within the window, hence the five sets of placement logits below.
  const auto shortFile = testing::writeMono32k(folder_ / "short.wav", testing::sine(64000, 440, 32000, 0.8f));
  const auto verdict = analysis.classify(shortFile);
  EXPECT_EQ(verdict.label, "keys");
  EXPECT_GT(verdict.confidence, 0.9);
  EXPECT_TRUE(verdict.isConfident);
  EXPECT_EQ(verdict.candidates.size(), 10u);

  const auto shortOutcome = analysis.engine().inference(shortFile);
  ASSERT_TRUE(shortOutcome.placementLogits.has_value());
  EXPECT_EQ(shortOutcome.placementLogits->size(), 5u);
  EXPECT_EQ(shortOutcome.kind, Kind::ovs3);

  // The sample count covers both channels: 48000 * 2 * 25 values make 25 s of stereo. That is
  // longer than one window, so windows are taken from along the file and no placement logits are
  // returned.
  const auto longFile = testing::writeAudio(folder_ / "long.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 2,
                                            testing::sine(48000 * 2 * 25, 330, 48000, 0.8f));
  const auto longOutcome = analysis.engine().inference(longFile);
  EXPECT_FALSE(longOutcome.placementLogits.has_value());
  EXPECT_EQ(longOutcome.logits.size(), 10u);

  // Pure silence must end in an error, not in a label with low confidence.
  const auto silent = testing::writeMono32k(folder_ / "silent.wav", std::vector<float>(64000, 0.0f));
  EXPECT_THROW(analysis.classify(silent), CoreError);
}

// Four callers may all find the engine empty at once. One load must serve them all, and each must
// get the same model object.
TEST_F(RecognitionEngineTests, ConcurrentRequestsLoadTheModelOnce) {
  std::atomic<int> loads = 0;
  const auto file = model("shared.onnx", spec({rampOutput("logits", 10)}));
  RecognitionEngine engine([&] {
    ++loads;
    return SoundClassificationModel::load(file, platform::ComputeUnits::cpuAndNeuralEngine);
  });
  std::vector<std::thread> callers;
  std::vector<std::shared_ptr<platform::SoundModel>> models(4);
  // Each thread takes its own copy of i and writes only its own slot; the vector already has its
  // full size, so no slot moves while threads run.
  for (std::size_t i = 0; i < models.size(); ++i) callers.emplace_back([&, i] { models[i] = engine.loadedModel(); });
  for (auto& caller : callers) caller.join();
  EXPECT_EQ(loads.load(), 1);
  for (const auto& m : models) EXPECT_EQ(m, models.front());
}

// A real model whose predictions, once armed, wait (10 s at most) until `expected` callers are
// inside predictions() together: callers serialised anywhere before the model never meet.
class RendezvousModel final : public platform::SoundModel {
 public:
  RendezvousModel(std::shared_ptr<platform::SoundModel> model, int expected)
      : model_(std::move(model)), expected_(expected) {}

  const platform::ModelDescription& description() const override { return model_->description(); }

  // The lock covers only the meeting. It is released before the real model runs, so the
  // predictions themselves can overlap.
  std::vector<platform::FeatureSet> predictions(const std::vector<platform::FeatureSet>& inputs) override {
    if (armed) {
      std::unique_lock lock(mutex_);
      ++arrived_;
      met_.notify_all();
      // The wait gives up the mutex, which lets the next caller in to count itself. Were callers
      // serialised, the first would time out with arrived_ at 1 and the second at 2, and only the
      // third would pass, leaving together at 1 instead of 3.
      if (met_.wait_for(lock, std::chrono::seconds(10), [&] { return arrived_ >= expected_; })) ++together;
    }
    return model_->predictions(inputs);
  }

  // Atomic because predictions() reads it before taking the mutex.
  std::atomic<bool> armed = false;
  std::atomic<int> together = 0;

 private:
  std::shared_ptr<platform::SoundModel> model_;
  int expected_;
  std::mutex mutex_;
  std::condition_variable met_;
  // Not reset after a meeting, so one object serves for one rendezvous: once the count is reached,
  // later armed calls pass without waiting.
  int arrived_ = 0;
};

TEST_F(RecognitionEngineTests, FilesAreRecognisedSideBySideWithTheSameOutcomes) {
  const auto modelFile = model("parallel.onnx", spec({rampOutput("logits", 10)}));
  auto rendezvous = std::make_shared<RendezvousModel>(load(modelFile), 3);
  RecognitionEngine engine([rendezvous] { return rendezvous; });
  std::vector<std::filesystem::path> files;
  for (int i = 0; i < 3; ++i) {
    files.push_back(testing::writeAudio(folder_ / ("stem" + std::to_string(i) + ".wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                                        44100, 1, testing::sine(44100 * 5, 110.0 * (i + 1), 44100, 0.5f)));
  }
  std::vector<InferenceOutcome> alone;
  // The first of these calls also loads and self-checks the model, with the rendezvous still
  // unarmed. Armed here, a lone caller would wait out the 10 s and its arrival would spoil the
  // count for the threads.
  for (const auto& file : files) alone.push_back(engine.inference(file));

  rendezvous->armed = true;
  std::vector<InferenceOutcome> together(files.size());
  std::vector<std::thread> callers;
  for (std::size_t i = 0; i < files.size(); ++i) {
    callers.emplace_back([&, i] { together[i] = engine.inference(files[i]); });
  }
  for (auto& caller : callers) caller.join();
  // Each armed call that meets the others counts once, so 3 means all three files were inside the
  // model together, with one call each.
  EXPECT_EQ(rendezvous->together.load(), 3);
  for (std::size_t i = 0; i < files.size(); ++i) {
    // Compared exactly, without a tolerance: running beside other files may not change a single
    // logit.
    EXPECT_EQ(together[i].logits, alone[i].logits) << i;
    EXPECT_EQ(together[i].placementLogits.has_value(), alone[i].placementLogits.has_value()) << i;
    EXPECT_EQ(together[i].lowBandEvidence, alone[i].lowBandEvidence) << i;
  }
}

}  // namespace
}  // namespace orvin2
