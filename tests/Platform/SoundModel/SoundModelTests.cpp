/*
 * Tests loading and running ONNX sound models, with OpenCV's engine on the unmodified graph as the
 * reference. A loaded model may split its work into a spectral front end, an ensemble's members
 * and convolution blocks, each computed apart, and form() tells what was split. The tests for the
 * front end and the ensemble first check the pieces by themselves, then that predictions still
 * match the whole graph within a small tolerance. The model files are written from a specification
 * into a scratch folder, so a test controls the graph it loads.
 */
#include "Platform/SoundModel/SoundModel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <onnx/onnx_pb.h>
#include <opencv2/dnn.hpp>

#include <cmath>
#include <fstream>
#include <latch>
#include <thread>
#include <vector>

#include <unistd.h>

#include "Platform/SoundModel/EnsembleGraph.h"
#include "Platform/SoundModel/OnnxModelDescription.h"
#include "Platform/SoundModel/SoundModelError.h"
#include "Platform/SoundModel/SpectralFrontEnd.h"
#include "tests/Support/OnnxTestModels.h"

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::FloatNear;
using ::testing::Pointwise;

// The model's input "waveform" holding `samples` as [1, count].
FeatureSet waveformInput(const std::vector<float>& samples) {
  // The leading 1 is the batch dimension: 4 samples give the shape [1, 4]. An empty vector would
  // give a zero dimension, which MultiArray refuses.
  MultiArray window({1, static_cast<std::int64_t>(samples.size())}, MultiArrayDataType::float32);
  window.assign(samples.data(), samples.size());
  FeatureSet input;
  input.emplace("waveform", std::move(window));
  return input;
}

// Gives each test a scratch folder for its model files, removed with its contents when the test
// ends.
class SoundModelTests : public ::testing::Test {
 protected:
  SoundModelTests() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvin-soundmodel-XXXXXX").string();
    // mkdtemp fills in the X characters in place. A constructor cannot use a fatal assertion, so a
    // failure is only recorded here.
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  ~SoundModelTests() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
};

TEST_F(SoundModelTests, DescriptionsComeFromTheModelFile) {
  testsupport::TestModelSpec spec;
  spec.inputLength = 4;
  spec.inputType = onnx::TensorProto_DataType_FLOAT16;
  auto open = testsupport::rampOutput("probs", 527);
  // The file then holds no number for this dimension, and the description reports -1 in place of
  // 527.
  open.symbolicLastDimension = true;
  spec.outputs = {testsupport::rampOutput("logits", 10), open};
  const auto file = testsupport::writeTestModel(folder_ / "m.onnx", spec);

  const auto description = OnnxModelDescription::read(file);
  // The weights the file lists are not inputs.
  ASSERT_EQ(description.inputs.size(), 1u);
  EXPECT_EQ(description.inputs[0].name, "waveform");
  ASSERT_TRUE(description.inputs[0].multiArray.has_value());
  EXPECT_EQ(description.inputs[0].multiArray->dataType, MultiArrayDataType::float16);
  EXPECT_THAT(description.inputs[0].multiArray->shape, ElementsAre(1, 4));
  ASSERT_EQ(description.outputs.size(), 2u);
  EXPECT_EQ(description.outputs[0].name, "logits");
  EXPECT_THAT(description.outputs[0].multiArray->shape, ElementsAre(1, 10));
  EXPECT_THAT(description.outputs[1].multiArray->shape, ElementsAre(1, -1));
  EXPECT_NE(description.output("probs"), nullptr);
  EXPECT_EQ(description.output("missing"), nullptr);
  // Pins the exact numbers, so reordering or renumbering the enumerators is noticed.
  EXPECT_EQ(rawValue(MultiArrayDataType::float32), 65568);
  EXPECT_EQ(rawValue(MultiArrayDataType::float16), 65552);
  EXPECT_EQ(rawValue(MultiArrayDataType::int32), 131104);
}

TEST_F(SoundModelTests, PredictionsRunEveryInputOfTheBatchInOrder) {
  testsupport::TestModelSpec spec;
  spec.inputLength = 4;
  auto output = testsupport::rampOutput("logits", 3, {{1, 10.0f}});
  // Each value is its slope times the mean of |x|, plus its offset: for a level of 0.5 the second
  // is 2 * 0.5 + 10 = 11, and the third, with slope 0 and no offset, stays 0.
  output.slope = {1.0f, 2.0f, 0.0f};
  spec.outputs = {output};
  const auto model = SoundModel::load(testsupport::writeTestModel(folder_ / "m.onnx", spec), ComputeUnits::cpuOnly);

  std::vector<FeatureSet> batch;
  // The negative level shows that the sign is dropped, and two different levels show that the
  // answers keep the batch's order.
  for (const float level : {0.5f, -1.0f}) {
    const std::vector<float> samples(4, level);
    batch.push_back(waveformInput(samples));
  }
  const auto answers = model->predictions(batch);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_THAT(answers[0].at("logits").floats(), ElementsAre(0.5f, 11.0f, 0.0f));  // mean |x| = 0.5
  EXPECT_THAT(answers[1].at("logits").floats(), ElementsAre(1.0f, 12.0f, 0.0f));  // mean |x| = 1

  EXPECT_THROW(model->predictions({FeatureSet{}}), SoundModelError);  // the input is missing

  // A failed run lets its network go; the model reads others and still answers afterwards.
  for (int failed = 0; failed < 4; ++failed) {
    // The bad input stands between two good ones, so the whole call has to fail although part of
    // the batch could be answered.
    EXPECT_THROW(model->predictions({batch[0], FeatureSet{}, batch[1]}), SoundModelError);
  }
  const auto again = model->predictions(batch);
  ASSERT_EQ(again.size(), 2u);
  EXPECT_THAT(again[1].at("logits").floats(), ElementsAre(1.0f, 12.0f, 0.0f));
}

// What the whole graph of `file` answers for `samples` (at its output or at one of its layers), run
// by the inference engine as written.
std::vector<float> wholeGraphAnswer(const std::filesystem::path& file, std::vector<float> samples,
                                    const std::string& output = "logits") {
  // Reads the file anew for each call, so no state of an earlier run can enter the reference.
  cv::dnn::Net net = cv::dnn::readNetFromONNX(file.string());
  const int shape[] = {1, static_cast<int>(samples.size())};
  // The Mat only wraps the vector's memory; the clone is a copy of its own.
  net.setInput(cv::Mat(2, shape, CV_32F, samples.data()).clone(), "waveform");
  cv::Mat answer = net.forward(output);
  // Makes one channel and one row of it, so a single pointer range covers all values whatever the
  // layer's shape. The return copies them before the net goes.
  answer = answer.reshape(1, 1);
  return {answer.ptr<float>(), answer.ptr<float>() + answer.total()};
}

// Silence, noise, a tone after a pause, and a sweep.
std::vector<std::vector<float>> probeSignals(std::size_t length) {
  std::vector<std::vector<float>> signals(4, std::vector<float>(length, 0.0f));
  std::uint32_t state = 7;
  for (std::size_t i = 0; i < length; ++i) {
    state = state * 1664525u + 1013904223u;
    const double t = static_cast<double>(i);
    // 24 bits over 2^24 give [0, 1), moved to [-0.5, 0.5).
    signals[1][i] = static_cast<float>(state >> 8) / static_cast<float>(1u << 24) - 0.5f;
    // Integer division sets the pause: of 256 samples the first 85 are zero.
    signals[2][i] = i < length / 3 ? 0.0f : static_cast<float>(0.7 * std::sin(0.3 * t));
    // The phase grows with the square of t, so its step from sample to sample rises from about
    // 0.01 to about 3.01 radians, just under pi, the highest frequency that samples can carry.
    signals[3][i] = static_cast<float>(0.25 * std::sin(t * (0.01 + 1.5 * t / static_cast<double>(length))));
  }
  return signals;
}

TEST_F(SoundModelTests, PredictionsOnSeveralThreadsAtOnceEachGetTheirOwnAnswers) {
  // The helper's request threads run the model side by side: each call must compute on its own
  // inputs, whichever network it is given and whatever the others do meanwhile; an ensemble's
  // members, shared out over threads of their own, must come back to their own call's input too.
  constexpr int kThreads = 4;
  constexpr int kRounds = 40;
  // Gives each thread and round a level of its own, as thread stays below kThreads: thread 3 in
  // round 0 has 0.5, thread 0 in round 1 has 0.625, and the highest is 0.125 * 160 = 20. An answer
  // that belongs to another call can therefore be told apart.
  const auto level = [](int thread, int round) { return 0.125f * static_cast<float>(1 + thread + kThreads * round); };
  testsupport::TestModelSpec ramp;
  ramp.inputLength = 32000;
  ramp.outputs = {testsupport::rampOutput("logits", 2, {{1, 3.0f}})};
  testsupport::EnsembleTestModelSpec ensemble;
  ensemble.members = 5;
  const std::filesystem::path files[] = {testsupport::writeTestModel(folder_ / "ramp.onnx", ramp),
                                         testsupport::writeEnsembleTestModel(folder_ / "ensemble.onnx", ensemble)};
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    const auto model = SoundModel::load(file, ComputeUnits::cpuOnly);
    // The five members run in four graphs, the last of two.
    EXPECT_EQ(model->form().groups, file == files[1] ? 4u : 0u);
    // The two models differ in input length, so it is read back from the loaded description.
    const auto length = static_cast<std::size_t>(model->description().inputs.at(0).multiArray->shape.at(1));
    // Holds the threads until the last has arrived, so that their predictions overlap instead of
    // running one after another.
    std::latch start(kThreads);
    // Sized before the threads start, and each thread writes only its own element, so no lock is
    // needed.
    std::vector<std::vector<float>> heard(kThreads);
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
      // thread is captured by value, since the loop changes the variable while the new threads
      // run.
      threads.emplace_back([&, thread] {
        start.arrive_and_wait();
        for (int round = 0; round < kRounds; ++round) {
          const std::vector<float> samples(length, -level(thread, round));
          const FeatureSet input = waveformInput(samples);
          for (const float value : model->predictions({input}).at(0).at("logits").floats()) {
            heard[static_cast<std::size_t>(thread)].push_back(value);
          }
        }
      });
    }
    // The results may be read only after the join, which makes them complete and visible here.
    for (auto& thread : threads) thread.join();
    for (int thread = 0; thread < kThreads; ++thread) {
      std::vector<float> expected;
      // Follows the order in which each thread ran its rounds, so values can be compared position
      // by position.
      for (int round = 0; round < kRounds; ++round) {
        for (const float value :
             wholeGraphAnswer(file, std::vector<float>(length, -level(thread, round)))) {
          expected.push_back(value);
        }
      }
      // The mean is rounded a little; the levels lie 0.125 apart.
      EXPECT_THAT(heard[static_cast<std::size_t>(thread)], Pointwise(FloatNear(1e-3f), expected))
          << "thread " << thread;
    }
  }
}

// The answer at `output` of the graph `model` holds, run by the inference engine on `input`.
cv::Mat partAnswer(const onnx::ModelProto& model, const std::string& inputName, const cv::Mat& input,
                   const std::string& output) {
  const std::string bytes = model.SerializeAsString();
  cv::dnn::Net net = cv::dnn::readNetFromONNX(bytes.data(), bytes.size());
  net.setInput(input.clone(), inputName);
  return net.forward(output).clone();
}

TEST_F(SoundModelTests, AnEnsembleRunsItsMembersApartAndAnswersAsItsWholeGraph) {
  const auto file = testsupport::writeEnsembleTestModel(folder_ / "ensemble.onnx", {});
  onnx::ModelProto graph;
  std::ifstream stream(file, std::ios::binary);
  ASSERT_TRUE(graph.ParseFromIstream(&stream));
  auto ensemble = EnsembleGraph::split(graph);
  ASSERT_TRUE(ensemble.has_value());
  EXPECT_EQ(ensemble->features, "features");
  EXPECT_EQ(ensemble->output, "logits");
  EXPECT_THAT(ensemble->memberOutputs, ElementsAre("member_0", "member_1", "member_2"));
  // The graph averages three members: two additions, then one scaling by a third.
  EXPECT_FLOAT_EQ(ensemble->scale, 1.0f / 3.0f);
  EXPECT_EQ(ensemble->sums.size(), 2u);
  // Each member holds its own nodes and weights and a copy of the shape they all read; the trunk
  // holds the features' nodes alone.
  ASSERT_EQ(ensemble->members.size(), 3u);
  for (std::size_t m = 0; m < 3; ++m) {
    const auto& member = ensemble->members[m].graph();
    ASSERT_EQ(member.input_size(), 1);
    EXPECT_EQ(member.input(0).name(), "features");
    std::vector<std::string> ops;
    for (const auto& node : member.node()) {
      ops.push_back(node.op_type());
      // The members share the shape constant, so each graph gets a copy of it; any other tensor
      // made here must carry this member's own prefix. rfind with position 0 matches only at the
      // start of the name.
      const std::string made = node.output(0);
      EXPECT_TRUE(made == "hidden_shape" || made.rfind("member_" + std::to_string(m), 0) == 0) << made;
    }
    EXPECT_THAT(ops, ElementsAre("Constant", "Gemm", "Relu", "Reshape", "Gemm"));
    // Two Gemm nodes, each with its weights and a bias.
    EXPECT_EQ(member.initializer_size(), 4);
  }
  // In two graphs: the first member alone, then the other two answering both their outputs, with
  // one copy of the shape they read.
  const auto groups = ensemble->groups(2);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_THAT(groups[0].members, ElementsAre(0u));
  EXPECT_THAT(groups[1].members, ElementsAre(1u, 2u));
  std::vector<std::string> groupOps, groupOutputs;
  for (const auto& node : groups[1].graph.graph().node()) groupOps.push_back(node.op_type());
  for (const auto& output : groups[1].graph.graph().output()) groupOutputs.push_back(output.name());
  // Two members of five nodes would make ten; the shared shape appears once, which leaves nine.
  // The initializers are not shared, so there are 2 * 4 = 8.
  EXPECT_THAT(groupOps, ElementsAre("Constant", "Gemm", "Relu", "Reshape", "Gemm", "Gemm", "Relu", "Reshape", "Gemm"));
  EXPECT_THAT(groupOutputs, ElementsAre("member_1", "member_2"));
  EXPECT_EQ(groups[1].graph.graph().initializer_size(), 8);
  EXPECT_EQ(ensemble->groups(12).size(), 3u);  // one a member at most

  std::vector<std::string> trunkOps;
  for (const auto& node : ensemble->trunk.graph().node()) trunkOps.push_back(node.op_type());
  EXPECT_THAT(trunkOps, ElementsAre("Abs", "ReduceMean", "ReduceMax", "Concat"));

  // The members' outputs on the trunk's features, summed as the graph sums them, are its answer.
  ensemble->declareFeatures({1, 2});
  const auto model = SoundModel::load(file, ComputeUnits::cpuOnly);
  EXPECT_EQ(model->form().membersApart, 3u);
  EXPECT_EQ(model->form().groups, 3u);
  std::vector<FeatureSet> batch;
  std::vector<std::vector<float>> expected;
  // Taken by value, because cv::Mat needs a pointer that is not const.
  for (auto samples : probeSignals(256)) {
    const int shape[] = {1, 256};
    const cv::Mat features =
        partAnswer(ensemble->trunk, "waveform", cv::Mat(2, shape, CV_32F, samples.data()), "features");
    std::vector<std::vector<float>> outputs;
    for (std::size_t m = 0; m < 3; ++m) {
      // Each member reads the same features, and the outputs are collected in member order for
      // combine, which adds them and applies the scale.
      const cv::Mat out = partAnswer(ensemble->members[m], "features", features, ensemble->memberOutputs[m]);
      outputs.emplace_back(out.ptr<float>(), out.ptr<float>() + out.total());
    }
    expected.push_back(wholeGraphAnswer(file, samples));
    EXPECT_THAT(ensemble->combine(outputs), Pointwise(FloatNear(1e-6f), expected.back()));
    batch.push_back(waveformInput(samples));
  }
  // The model loaded from the file runs it so, a batch's members shared out over threads.
  const auto answers = model->predictions(batch);
  ASSERT_EQ(answers.size(), expected.size());
  for (std::size_t i = 0; i < answers.size(); ++i) {
    EXPECT_THAT(answers[i].at("logits").floats(), Pointwise(FloatNear(1e-5f), expected[i])) << "signal " << i;
  }
}

TEST_F(SoundModelTests, MembersHaveTheirConvolutionBlocksComputedApartWhereTheyAreTheHelpersKind) {
  using Fault = testsupport::ConvBlockSpec::Fault;
  // Without these instruction sets the expected count is 0, but the answers have to match all the
  // same, so this test is not skipped.
  const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  struct Case {
    const char* what;
    Fault fault;
    std::size_t apart;
  };
  for (const auto& [what, fault, apart] :
       {Case{"a 3x3 convolution of one channel, its Relu and a pool", Fault::none, wide ? 1u : 0u},
        Case{"a convolution without padding", Fault::noPadding, 0u}}) {
    SCOPED_TRACE(what);
    testsupport::EnsembleTestModelSpec spec;
    // 270 is 10 x 27, the plane that the block tests pass to cut for a block specified the same
    // way.
    spec.inputLength = 270;
    spec.convolutional = true;
    spec.block.fault = fault;
    const auto file = testsupport::writeEnsembleTestModel(folder_ / "convolutional.onnx", spec);
    const auto model = SoundModel::load(file, ComputeUnits::cpuOnly);
    // The members are split off in both cases; the fault only decides whether the block inside
    // them is computed apart.
    EXPECT_EQ(model->form().membersApart, 3u);
    EXPECT_EQ(model->form().blocksApart, apart);
    std::vector<FeatureSet> batch;
    std::vector<std::vector<float>> expected;
    for (const auto& samples : probeSignals(270)) {
      batch.push_back(waveformInput(samples));
      // The reference runs the convolutions in the engine, so an error in the blocks computed
      // apart reaches this comparison through the final answer.
      expected.push_back(wholeGraphAnswer(file, samples));
    }
    const auto answers = model->predictions(batch);
    ASSERT_EQ(answers.size(), expected.size());
    for (std::size_t i = 0; i < answers.size(); ++i) {
      EXPECT_THAT(answers[i].at("logits").floats(), Pointwise(FloatNear(1e-4f), expected[i])) << "signal " << i;
    }
  }
}

TEST_F(SoundModelTests, GraphsThatAreNotSuchAnEnsembleRunWhole) {
  using Fault = testsupport::EnsembleTestModelSpec::Fault;
  struct Case {
    const char* what;
    int members;
    Fault fault;
  };
  // Each graph breaks one condition of the split: members that do not read each other, a constant
  // scale on their sum, and more than one member.
  for (const auto& [what, members, fault] : {Case{"a member reads another's layer", 3, Fault::memberReadsAnother},
                                             Case{"the sum is not scaled by a constant", 3, Fault::scaleNotConstant},
                                             Case{"one member, no sum", 1, Fault::none}}) {
    SCOPED_TRACE(what);
    testsupport::EnsembleTestModelSpec spec;
    spec.members = members;
    spec.fault = fault;
    const auto file = testsupport::writeEnsembleTestModel(folder_ / "not-an-ensemble.onnx", spec);
    onnx::ModelProto graph;
    std::ifstream stream(file, std::ios::binary);
    ASSERT_TRUE(graph.ParseFromIstream(&stream));
    // split and load have to agree: what split refuses, the model runs as one graph, with no
    // members apart and the same answers.
    EXPECT_FALSE(EnsembleGraph::split(graph).has_value());
    const auto model = SoundModel::load(file, ComputeUnits::cpuOnly);
    EXPECT_EQ(model->form().membersApart, 0u);
    for (const auto& samples : probeSignals(256)) {
      const FeatureSet input = waveformInput(samples);
      EXPECT_THAT(model->predictions({input}).at(0).at("logits").floats(),
                  Pointwise(FloatNear(1e-5f), wholeGraphAnswer(file, samples)));
    }
  }
}

TEST_F(SoundModelTests, ASpectralFrontEndIsComputedApartOnlyWhereItIsAWindowedDft) {
  // 0 gives kernels that are a windowed DFT. With 0.05 they are not, so a computed transform could
  // not stand in for them and the graph has to keep its own nodes.
  for (const float kernelError : {0.0f, 0.05f}) {
    SCOPED_TRACE(kernelError == 0 ? "a windowed DFT" : "kernels that are not a DFT");
    testsupport::SpectralTestModelSpec spec;
    spec.kernelError = kernelError;
    const auto file = testsupport::writeSpectralTestModel(folder_ / "spectral.onnx", spec);

    onnx::ModelProto graph;
    std::ifstream stream(file, std::ios::binary);
    ASSERT_TRUE(graph.ParseFromIstream(&stream));
    const std::string before = graph.SerializeAsString();
    // Either takes the front end out of the graph it is given, or returns null and leaves the
    // graph alone.
    const auto front = SpectralFrontEnd::cut(graph);
    // A window of 64 samples moves by 40: (4096 - 64) / 40 is 100 rounded down, and the first
    // window makes it 101 frames.
    const std::size_t frames = (4096 - 64) / 40 + 1;
    if (kernelError != 0) {
      EXPECT_EQ(front, nullptr);
      EXPECT_EQ(graph.SerializeAsString(), before);  // the graph stays whole
    } else {
      ASSERT_NE(front, nullptr);
      EXPECT_EQ(front->waveformName(), "waveform");
      EXPECT_EQ(front->waveformLength(), 4096u);
      EXPECT_EQ(front->powerName(), "power");
      // 64 real samples have 64 / 2 + 1 = 33 frequency bins, from zero to half the sample rate.
      EXPECT_THAT(front->powerShape(), ElementsAre(1, 33, 1, static_cast<int>(frames)));
      // The graph now starts at the power: none of the front end's nodes or kernels is left.
      ASSERT_EQ(graph.graph().input_size(), 1);
      EXPECT_EQ(graph.graph().input(0).name(), "power");
      for (const auto& node : graph.graph().node()) EXPECT_NE(node.input(0), "framed") << node.op_type();
      for (const auto& tensor : graph.graph().initializer()) EXPECT_NE(tensor.name().substr(0, 3), "cos");
      EXPECT_EQ(graph.graph().node(0).op_type(), "Conv");  // the bands'
      // Its power is the graph's own, bin by bin.
      for (auto samples : probeSignals(4096)) {
        // Bins are the outer index and frames the inner: element 205 of 33 x 101 is bin 2, frame
        // 3.
        std::vector<float> power(33 * frames);
        front->power(samples.data(), power.data());
        const auto expected = wholeGraphAnswer(file, samples, "onnx_node!power_node");  // the engine's name for it
        ASSERT_EQ(expected.size(), power.size());
        for (std::size_t i = 0; i < power.size(); ++i) {
          // The absolute part serves silence, where the expected power is 0, and the relative part
          // serves strong bins: a power of 10 allows 0.00101. A power is not negative, so the
          // bound stays above zero.
          ASSERT_NEAR(power[i], expected[i], 1e-5f + 1e-4f * expected[i]) << "bin " << i / frames << ", frame " << i % frames;
        }
      }
    }

    // Either way the model answers what its whole graph does.
    const auto model = SoundModel::load(file, ComputeUnits::cpuOnly);
    // Shows that load took the same decision as the direct cut above, which equal answers alone
    // would not prove.
    EXPECT_EQ(model->form().fftFrontEnd, kernelError == 0);
    for (const auto& samples : probeSignals(4096)) {
      const FeatureSet input = waveformInput(samples);
      const auto heard = model->predictions({input}).at(0).at("logits").floats();
      EXPECT_THAT(heard, Pointwise(FloatNear(1e-3f), wholeGraphAnswer(file, samples)));
    }
  }
}

TEST_F(SoundModelTests, FilesThatAreNotModelsFailToLoad) {
  EXPECT_THROW(SoundModel::load(folder_ / "absent.onnx", ComputeUnits::cpuOnly), SoundModelError);
  const auto garbage = folder_ / "garbage.onnx";
  // The temporary stream is closed at the end of this statement, so the text is in the file before
  // load reads it.
  std::ofstream(garbage) << "definitely not a protocol buffer \x01\x02\x03";
  EXPECT_THROW(SoundModel::load(garbage, ComputeUnits::cpuOnly), SoundModelError);
}

TEST_F(SoundModelTests, MultiArraysHoldFloat32OrFloat16) {
  MultiArray half({2, 3}, MultiArrayDataType::float16);
  // 65504 is the largest finite half-precision value and comes back exactly; one third becomes
  // about 0.333252, off by about 0.00008. Three of the six places are filled, and the others read
  // as 0.
  const std::vector<float> samples{0.1f, 1.0f / 3.0f, 65504.0f};
  half.assign(samples.data(), samples.size());
  EXPECT_EQ(half.count(), 6u);
  EXPECT_NEAR(half.floatAt(0), 0.1f, 1e-4);
  EXPECT_NE(half.floatAt(1), 1.0f / 3.0f);  // rounded to half precision
  EXPECT_NEAR(half.floatAt(1), 1.0f / 3.0f, 1e-3);
  EXPECT_EQ(half.floatAt(2), 65504.0f);
  EXPECT_EQ(half.floatAt(3), 0.0f);
  // The array holds 2 * 3 = 6 values, so 7 samples are too many and index 6 is one past the end.
  EXPECT_THROW(half.assign(std::vector<float>(7).data(), 7), SoundModelError);
  EXPECT_THROW(half.floatAt(6), SoundModelError);

  // int32 has a raw value, as checked above, but an array of it is refused: only the two float
  // types can be held.
  EXPECT_THROW(MultiArray({1, 4}, MultiArrayDataType::int32), SoundModelError);
  EXPECT_THROW(MultiArray({1, 0}, MultiArrayDataType::float32), SoundModelError);
  // 2^20 x 2^20 is 2^40 elements, or 4 TiB as float32. The refusal has to be a SoundModelError
  // like that for other bad shapes, not a failed allocation.
  EXPECT_THROW(MultiArray({1 << 20, 1 << 20}, MultiArrayDataType::float32), SoundModelError);
}

}  // namespace
}  // namespace platform
