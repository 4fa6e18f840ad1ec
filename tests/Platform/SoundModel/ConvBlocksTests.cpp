/*
 * Holds ConvBlocks to the answers of OpenCV's inference engine. A network is built from block
 * descriptions, ConvBlocks::cut takes the leading Conv, Relu and MaxPool blocks out of the graph
 * and run computes them, while the engine runs both the whole graph and what is left. Results are
 * compared at the last pool and again at the network's end, so a wrong cut and a wrong computation
 * both show. Refused graphs must stay byte for byte the same.
 */
#include "Platform/SoundModel/ConvBlocks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <onnx/onnx_pb.h>
#include <opencv2/dnn.hpp>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/Support/OnnxTestModels.h"

namespace platform {
namespace {

using Fault = testsupport::ConvBlockSpec::Fault;
using testsupport::ConvBlockSpec;

// Both instruction sets are needed; on other processors no blocks are computed apart, so the tests
// that expect a cut have to skip.
bool processorComputesBlocks() { return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"); }

// A network of `chain`'s blocks on "features" (the first's input), each reading the one before
// ("block0_pool", "block1_pool", ...), then a global average pool ("mean").
onnx::ModelProto blockNetwork(const std::vector<ConvBlockSpec>& chain) {
  onnx::ModelProto model = testsupport::newModel("blocks");
  auto& graph = *model.mutable_graph();
  auto* input = graph.add_input();
  input->set_name("features");
  const ConvBlockSpec& first = chain.front();
  testsupport::addShape(*input, onnx::TensorProto_DataType_FLOAT, {1, first.inputs, first.height, first.width});
  std::string tensor = "features";
  for (std::size_t b = 0; b < chain.size(); ++b) {
    // addConvBlock returns the name of the block's pool output, which becomes the next block's
    // input and at last that of the global average pool.
    tensor = testsupport::addConvBlock(graph, "block" + std::to_string(b), tensor, chain[b], static_cast<int>(b) + 3);
  }
  testsupport::addNode(graph, "GlobalAveragePool", {tensor}, {"mean"});
  auto* output = graph.add_output();
  output->set_name("mean");
  testsupport::addShape(*output, onnx::TensorProto_DataType_FLOAT, {1, chain.back().channels, 1, 1});
  return model;
}

// Values in [-2, 2), a few of them ten times larger.
cv::Mat features(int channels, int height, int width) {
  const int shape[] = {1, channels, height, width};
  cv::Mat planes(4, shape, CV_32F);
  std::uint32_t state = 99;
  for (int i = 0; i < channels * height * width; ++i) {
    // A linear congruential sequence that wraps at 32 bits, from a fixed start, so each run sees
    // the same input.
    state = state * 1664525u + 1013904223u;
    // The shift leaves 24 bits, a number below 2^24; divided by 2^22 it lies in [0, 4), and less 2
    // in [-2, 2). The elements 5, 42, 79 and so on are then scaled up to a magnitude of 20.
    float value = static_cast<float>(state >> 8) / static_cast<float>(1u << 22) - 2.0f;
    if (i % 37 == 5) value *= 10.0f;
    planes.ptr<float>()[i] = value;
  }
  return planes;
}

cv::Mat answer(const onnx::ModelProto& model, const std::string& input, const cv::Mat& value, const std::string& output) {
  const std::string bytes = model.SerializeAsString();
  cv::dnn::Net net = cv::dnn::readNetFromONNX(bytes.data(), bytes.size());
  net.setInput(value.clone(), input);
  // The result of forward may refer to memory of the net, which ends with this function, so it is
  // copied out.
  return net.forward(output).clone();
}

void expectNear(const float* computed, const cv::Mat& expected) {
  for (std::size_t i = 0; i < expected.total(); ++i) {
    const float value = expected.ptr<float>()[i];
    // The tolerance is relative above a magnitude of 1 and absolute below it: an expected 250
    // allows 0.0025, an expected 0.1 allows 0.00001. The fatal assertion leaves only this helper,
    // not the calling test.
    ASSERT_NEAR(computed[i], value, 1e-5f * std::max(1.0f, std::abs(value))) << "output " << i;
  }
}

// `chain` with each block's input the one before's output: its channels and its pooled plane.
std::vector<ConvBlockSpec> chained(std::int64_t height, std::int64_t width, std::int64_t inputs,
                                   std::vector<ConvBlockSpec> chain) {
  // Overwrites the plane and input count the blocks came with. The divisions round down as the
  // pools do: 64 x 249 through the helper's four blocks becomes 32 x 62, 16 x 31, 8 x 15 and 4 x
  // 7.
  for (auto& block : chain) {
    block.height = height;
    block.width = width;
    block.inputs = inputs;
    height /= block.poolHeight;
    width /= block.poolWidth;
    inputs = block.channels;
  }
  return chain;
}

ConvBlockSpec block(std::int64_t channels, std::int64_t poolHeight, std::int64_t poolWidth) {
  ConvBlockSpec spec;
  spec.channels = channels;
  spec.poolHeight = poolHeight;
  spec.poolWidth = poolWidth;
  return spec;
}

// Compares three things for each chain: the names and shapes the cut reports, the blocks' output,
// and the network's final answer when the engine continues from that output.
TEST(ConvBlocksTests, TheLeadingBlocksAreComputedAsTheEngineComputesThem) {
  if (!processorComputesBlocks()) GTEST_SKIP() << "the blocks are computed apart only with AVX2 and FMA";
  struct Case {
    const char* what;
    std::vector<ConvBlockSpec> chain;
  };
  const std::vector<Case> cases{
      {"one channel in, a pool four wide", chained(10, 27, 1, {block(5, 2, 4)})},
      {"one channel in, rows and columns the pool leaves over", chained(7, 9, 1, {block(3, 2, 2)})},
      {"one channel out, no pool", chained(5, 8, 1, {block(1, 1, 1)})},
      {"a pool of three by five", chained(9, 17, 1, {block(8, 3, 5)})},
      {"a pool of the whole plane", chained(4, 4, 1, {block(2, 4, 4)})},
      {"several channels in, in groups of six out", chained(8, 20, 4, {block(12, 2, 2)})},
      {"several channels in, channels left over", chained(11, 37, 3, {block(7, 2, 3), block(13, 1, 2)})},
      {"the helper's four blocks", chained(64, 249, 1, {block(24, 2, 4), block(48, 2, 2), block(96, 2, 2), block(192, 2, 2)})},
  };
  for (const auto& [what, chain] : cases) {
    SCOPED_TRACE(what);
    const onnx::ModelProto whole = blockNetwork(chain);
    const ConvBlockSpec& first = chain.front();
    const cv::Mat input = features(static_cast<int>(first.inputs), static_cast<int>(first.height),
                                   static_cast<int>(first.width));
    const std::string last = "block" + std::to_string(chain.size() - 1) + "_pool";
    // In the first case 10 x 27 under a 2 x 4 pool gives {1, 5, 5, 6}; the last three columns fill
    // no window and are dropped.
    const std::vector<std::int64_t> lastShape{1, chain.back().channels, chain.back().height / chain.back().poolHeight,
                                              chain.back().width / chain.back().poolWidth};
    onnx::ModelProto answering = whole;  // the engine answers a tensor the graph answers
    testsupport::addShape(*answering.mutable_graph()->add_output(), onnx::TensorProto_DataType_FLOAT, lastShape);
    answering.mutable_graph()->mutable_output(1)->set_name(last);
    const cv::Mat pooled = answer(answering, "features", input, last);
    const cv::Mat mean = answer(whole, "features", input, "mean");

    // cut edits the graph it is given, so it gets a copy and whole stays as built.
    onnx::ModelProto rest = whole;
    const auto blocks = ConvBlocks::cut(rest, {1, static_cast<int>(first.inputs), static_cast<int>(first.height),
                                               static_cast<int>(first.width)});
    ASSERT_TRUE(blocks.has_value());
    ASSERT_EQ(blocks->blocks.size(), chain.size());
    EXPECT_EQ(blocks->output, last);
    // What is left reads the last pool's output, declared, and holds none of the blocks.
    const auto& graph = rest.graph();
    ASSERT_EQ(graph.input_size(), 1);
    EXPECT_EQ(graph.input(0).name(), last);
    std::vector<std::int64_t> declared;
    for (const auto& dim : graph.input(0).type().tensor_type().shape().dim()) declared.push_back(dim.dim_value());
    EXPECT_EQ(declared, lastShape);
    ASSERT_EQ(graph.node_size(), 1);
    EXPECT_EQ(graph.node(0).op_type(), "GlobalAveragePool");
    EXPECT_EQ(graph.initializer_size(), 0);

    const auto shape = blocks->outputShape(static_cast<int>(first.height), static_cast<int>(first.width));
    EXPECT_EQ(std::vector<std::int64_t>(shape.begin(), shape.end()), lastShape);
    // A pooled Relu output is never negative, so a place that run leaves unwritten keeps -1 and
    // fails the comparison.
    cv::Mat computed(static_cast<int>(shape.size()), shape.data(), CV_32F, cv::Scalar(-1.0f));
    std::vector<float> scratch;
    blocks->run(input.ptr<float>(), static_cast<int>(first.height), static_cast<int>(first.width),
                computed.ptr<float>(), scratch);
    ASSERT_EQ(computed.total(), pooled.total());
    expectNear(computed.ptr<float>(), pooled);
    // Run again in the same scratch, the answer is the same.
    cv::Mat again(static_cast<int>(shape.size()), shape.data(), CV_32F, cv::Scalar(-1.0f));
    // By now scratch holds leftovers of the first run, so a result that depended on its contents
    // could differ. The norm below is the largest absolute difference and must be exactly 0.
    blocks->run(input.ptr<float>(), static_cast<int>(first.height), static_cast<int>(first.width), again.ptr<float>(),
                scratch);
    EXPECT_EQ(cv::norm(again, computed, cv::NORM_INF), 0.0);
    // The channel whose bias is far below its taps is the Relu's floor throughout.
    if (chain.size() == 1 && chain.front().channels > 1) {
      // Channels lie one plane after another, so the second covers [plane, 2 * plane): with shape
      // {1, 5, 5, 6} that is elements 30 to 59.
      const std::size_t plane = static_cast<std::size_t>(shape[2] * shape[3]);
      for (std::size_t i = plane; i < 2 * plane; ++i) EXPECT_EQ(computed.ptr<float>()[i], 0.0f);
    }
    // The engine runs the rest from the blocks' output to the network's answer.
    const cv::Mat rested = answer(rest, last, computed, "mean");
    ASSERT_EQ(rested.total(), mean.total());
    expectNear(rested.ptr<float>(), mean);
  }
}

// The second block has no padding, so only the first may go. The third has no fault of its own but
// reads the second's output, and a cut takes an unbroken run from the network's input.
TEST(ConvBlocksTests, TheCutStopsAtTheFirstBlockOfAnotherKind) {
  if (!processorComputesBlocks()) GTEST_SKIP() << "the blocks are computed apart only with AVX2 and FMA";
  auto chain = chained(10, 27, 1, {block(5, 2, 4), block(6, 2, 2), block(7, 1, 1)});
  chain[1].fault = Fault::noPadding;
  onnx::ModelProto network = blockNetwork(chain);
  const auto blocks = ConvBlocks::cut(network, {1, 1, 10, 27});
  ASSERT_TRUE(blocks.has_value());
  EXPECT_EQ(blocks->blocks.size(), 1u);
  EXPECT_EQ(blocks->output, "block0_pool");
  std::vector<std::string> ops;
  for (const auto& node : network.graph().node()) ops.push_back(node.op_type());
  EXPECT_THAT(ops, testing::ElementsAre("Conv", "Relu", "MaxPool", "Conv", "Relu", "MaxPool", "GlobalAveragePool"));
  // Two blocks stay, with two initializers each; the first block's weights have to leave together
  // with its nodes.
  EXPECT_EQ(network.graph().initializer_size(), 4);
}

// Each case departs from the accepted kind in one point. The last two change only the shape passed
// to cut, while the block itself has no fault.
TEST(ConvBlocksTests, BlocksThatDifferAreLeftToTheEngine) {
  struct Case {
    const char* what;
    Fault fault;
    std::vector<int> shape;
  };
  for (const auto& [what, fault, shape] :
       {Case{"weights for another count of channels", Fault::wrongInputChannels, {1, 1, 10, 27}},
        Case{"no padding", Fault::noPadding, {1, 1, 10, 27}},
        Case{"a strided convolution", Fault::stridedConvolution, {1, 1, 10, 27}},
        Case{"a 5x5 kernel", Fault::largerKernel, {1, 1, 10, 27}},
        Case{"no Relu", Fault::noRelu, {1, 1, 10, 27}},
        Case{"the Relu read twice", Fault::reluReadTwice, {1, 1, 10, 27}},
        Case{"a padded pool", Fault::poolPadded, {1, 1, 10, 27}},
        Case{"a pool striding by one", Fault::poolStrideNotKernel, {1, 1, 10, 27}},
        Case{"a pool rounding up", Fault::poolCeiling, {1, 1, 10, 27}},
        Case{"two windows at once", Fault::none, {2, 1, 10, 27}},
        Case{"a plane smaller than the pool", Fault::none, {1, 1, 1, 27}}}) {
    SCOPED_TRACE(what);
    ConvBlockSpec spec;
    spec.fault = fault;
    onnx::ModelProto network = blockNetwork({spec});
    // A refused graph is left for the engine to run whole, so it must not be half edited;
    // comparing serialised bytes covers nodes, weights and declarations alike.
    const std::string before = network.SerializeAsString();
    EXPECT_FALSE(ConvBlocks::cut(network, shape).has_value());
    EXPECT_EQ(network.SerializeAsString(), before);
  }
}

}  // namespace
}  // namespace platform
