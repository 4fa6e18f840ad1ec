/*
 * Holds ConvStem, which computes a network's first Conv, Relu and MaxPool block itself, to what
 * OpenCV's engine answers for the same graph. The network is that block and a global average pool;
 * cut removes the block from a copy, run computes it on one input plane, and the engine finishes
 * from there. Comparing at the pool and again at the end separates an error in the arithmetic from
 * one in the graph that is left. Blocks of another kind must be refused and their graphs left as
 * they were.
 */
#include "Platform/SoundModel/ConvStem.h"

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

// The block is computed apart only where both are present, so the comparison test asks this before
// it expects a cut.
bool processorComputesBlocks() { return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"); }

// A network of the block alone on "features", then a global average pool ("mean").
onnx::ModelProto blockNetwork(const testsupport::ConvBlockSpec& spec) {
  onnx::ModelProto model = testsupport::newModel("block");
  auto& graph = *model.mutable_graph();
  auto* input = graph.add_input();
  input->set_name("features");
  // The fault with two input channels needs the graph's input declared with two as well; the other
  // cases have one.
  const std::int64_t channels = spec.fault == Fault::twoInputChannels ? 2 : 1;
  testsupport::addShape(*input, onnx::TensorProto_DataType_FLOAT, {1, channels, spec.height, spec.width});
  const std::string pooled = testsupport::addConvBlock(graph, "first", "features", spec, 3);
  testsupport::addNode(graph, "GlobalAveragePool", {pooled}, {"mean"});
  auto* output = graph.add_output();
  output->set_name("mean");
  testsupport::addShape(*output, onnx::TensorProto_DataType_FLOAT, {1, spec.channels, 1, 1});
  return model;
}

// Values in [-2, 2), a few of them ten times larger.
cv::Mat features(int height, int width) {
  const int shape[] = {1, 1, height, width};
  cv::Mat plane(4, shape, CV_32F);
  std::uint32_t state = 99;
  for (int i = 0; i < height * width; ++i) {
    // Unsigned arithmetic wraps at 32 bits, so the sequence that starts at 99 is the same on each
    // run.
    state = state * 1664525u + 1013904223u;
    // state >> 8 is below 16777216 and 1u << 22 is 4194304, so the quotient lies in [0, 4) before
    // 2 is taken off.
    float value = static_cast<float>(state >> 8) / static_cast<float>(1u << 22) - 2.0f;
    if (i % 37 == 5) value *= 10.0f;
    plane.ptr<float>()[i] = value;
  }
  return plane;
}

cv::Mat answer(const onnx::ModelProto& model, const std::string& input, const cv::Mat& value, const std::string& output) {
  const std::string bytes = model.SerializeAsString();
  cv::dnn::Net net = cv::dnn::readNetFromONNX(bytes.data(), bytes.size());
  net.setInput(value.clone(), input);
  // Copied because the net, and with it the memory the result may point to, is gone after the
  // return.
  return net.forward(output).clone();
}

TEST(ConvStemTests, TheFirstBlockIsComputedAsTheEngineComputesIt) {
  if (!processorComputesBlocks()) GTEST_SKIP() << "the block is computed apart only with AVX2 and FMA";
  struct Case {
    std::int64_t height, width, channels, poolHeight, poolWidth;
  };
  // The sizes cover leftovers and extremes: 9 x 17 under a 3 x 5 pool gives 3 x 3 and drops two
  // columns, 4 x 4 under a pool of its own size gives one value a channel, and a 1 x 1 pool keeps
  // all of 5 x 8.
  for (const auto& [height, width, channels, poolHeight, poolWidth] :
       {Case{10, 27, 5, 2, 4}, Case{64, 249, 24, 2, 4}, Case{7, 9, 3, 2, 2}, Case{5, 8, 1, 1, 1}, Case{9, 17, 8, 3, 5},
        Case{4, 4, 2, 4, 4}}) {
    SCOPED_TRACE(testing::Message() << height << "x" << width << ", " << channels << " channels, pool " << poolHeight
                                    << "x" << poolWidth);
    testsupport::ConvBlockSpec spec;
    spec.height = height;
    spec.width = width;
    spec.channels = channels;
    spec.poolHeight = poolHeight;
    spec.poolWidth = poolWidth;
    const onnx::ModelProto whole = blockNetwork(spec);
    const cv::Mat input = features(static_cast<int>(height), static_cast<int>(width));
    onnx::ModelProto answering = whole;  // the engine answers a tensor the graph answers
    testsupport::addShape(*answering.mutable_graph()->add_output(), onnx::TensorProto_DataType_FLOAT,
                          {1, channels, height / poolHeight, width / poolWidth});
    answering.mutable_graph()->mutable_output(1)->set_name("first_pool");
    const cv::Mat pooled = answer(answering, "features", input, "first_pool");
    const cv::Mat mean = answer(whole, "features", input, "mean");

    // cut changes its argument, so the uncut network is kept in whole.
    onnx::ModelProto rest = whole;
    const auto stem = ConvStem::cut(rest, {1, 1, static_cast<int>(height), static_cast<int>(width)});
    ASSERT_TRUE(stem.has_value());
    EXPECT_EQ(stem->channels, static_cast<std::size_t>(channels));
    EXPECT_EQ(stem->output, "first_pool");
    // What is left reads the pool's output, declared, and holds none of the block.
    const auto& graph = rest.graph();
    ASSERT_EQ(graph.input_size(), 1);
    EXPECT_EQ(graph.input(0).name(), "first_pool");
    std::vector<std::int64_t> declared;
    for (const auto& dim : graph.input(0).type().tensor_type().shape().dim()) declared.push_back(dim.dim_value());
    // The new input has to carry the pooled shape: 64 x 249 with 24 channels and a 2 x 4 pool
    // becomes 1, 24, 32, 62.
    EXPECT_THAT(declared, testing::ElementsAre(1, channels, height / poolHeight, width / poolWidth));
    ASSERT_EQ(graph.node_size(), 1);
    EXPECT_EQ(graph.node(0).op_type(), "GlobalAveragePool");
    EXPECT_EQ(graph.initializer_size(), 0);

    const auto shape = stem->outputShape(static_cast<int>(height), static_cast<int>(width));
    // Has to hold before the loop below, which reads pooled by the sizes that outputShape reports.
    ASSERT_EQ(static_cast<std::size_t>(pooled.total()),
              static_cast<std::size_t>(shape[1]) * static_cast<std::size_t>(shape[2] * shape[3]));
    // Starts at -1, which no Relu output can equal, so an element left unwritten is noticed.
    cv::Mat computed(static_cast<int>(shape.size()), shape.data(), CV_32F, cv::Scalar(-1.0f));
    stem->run(input.ptr<float>(), static_cast<int>(height), static_cast<int>(width), computed.ptr<float>());
    const std::size_t plane = static_cast<std::size_t>(shape[2] * shape[3]);
    for (std::size_t i = 0; i < plane * static_cast<std::size_t>(channels); ++i) {
      const float expected = pooled.ptr<float>()[i];
      // Allows one part in 100000 above a magnitude of 1 and a fixed 0.00001 below it, where a
      // relative bound would shrink towards nothing.
      ASSERT_NEAR(computed.ptr<float>()[i], expected, 1e-5f * std::max(1.0f, std::abs(expected))) << "output " << i;
    }
    // The channel whose bias is far below its taps is the Relu's floor throughout.
    if (channels > 1) {
      // Exact equality is right here: the Relu turns each negative sum into 0, and the maximum of
      // zeros is 0.
      for (std::size_t i = plane; i < 2 * plane; ++i) EXPECT_EQ(computed.ptr<float>()[i], 0.0f);
    }
    // The engine runs the rest from the block's output to the network's answer.
    const cv::Mat rested = answer(rest, "first_pool", computed, "mean");
    ASSERT_EQ(rested.total(), mean.total());
    for (std::size_t i = 0; i < mean.total(); ++i) {
      EXPECT_NEAR(rested.ptr<float>()[i], mean.ptr<float>()[i], 1e-5f * std::max(1.0f, std::abs(mean.ptr<float>()[i])));
    }
  }
}

// Needs no processor check, because a refusal is the expected answer with or without the
// instructions. In the last two cases the block has no fault and only the shape given to cut rules
// it out.
TEST(ConvStemTests, BlocksThatDifferAreLeftToTheEngine) {
  struct Case {
    const char* what;
    Fault fault;
    std::vector<int> shape;
  };
  for (const auto& [what, fault, shape] :
       {Case{"two input channels", Fault::twoInputChannels, {1, 2, 10, 27}},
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
    testsupport::ConvBlockSpec spec;
    spec.fault = fault;
    onnx::ModelProto network = blockNetwork(spec);
    // Taken before the call, so that any edit made on the way to a refusal shows as a difference.
    const std::string before = network.SerializeAsString();
    EXPECT_FALSE(ConvStem::cut(network, shape).has_value());
    EXPECT_EQ(network.SerializeAsString(), before);
  }
}

}  // namespace
}  // namespace platform
