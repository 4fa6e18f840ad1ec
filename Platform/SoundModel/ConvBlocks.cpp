#include "Platform/SoundModel/ConvBlocks.h"

#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <set>

#include "Platform/SoundModel/OnnxGraph.h"

namespace platform {

namespace {

using onnxgraph::integer;
using onnxgraph::ints;
using onnxgraph::Uses;
using Block = ConvBlocks::Block;

// The output channels a block of several input channels computes at once: with two vectors of a
// row each, twelve accumulators, and the two inputs and a weight beside them in sixteen registers.
constexpr std::size_t kChannelGroup = 6;
constexpr int kSpan = 16;  // the outputs of a row computed at once for a block of several inputs

// The blocks are computed with 256-bit fused multiply-adds only; a processor without them runs the
// network as the engine does.
bool wide() {
  static const bool supported = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return supported;
}

bool notSet(const onnx::NodeProto& node, std::string_view name) {
  const auto* found = onnxgraph::attribute(node, name);
  return found == nullptr || found->s().empty() || found->s() == "NOTSET";
}

// How a block's input is laid out for its kernel: each channel's rows that the pool reads (and the
// one below them) between a zero row above and below, each row between a zero column left and zeros
// right, so that every tap reads inside the plane and a whole vector past the row's end.
struct Layout {
  int rows = 0;     // the pool's outputs
  int columns = 0;
  int used = 0;     // the input rows the pool reads
  int vectors = 0;  // the outputs of a row computed, in vectors of eight
  std::ptrdiff_t stride = 0;
  std::ptrdiff_t plane = 0;

  Layout(const Block& block, int height, int width) {
    rows = height / block.poolHeight;
    columns = width / block.poolWidth;
    used = rows * block.poolHeight;
    const int multiple = block.inputs == 1 ? 8 : kSpan;
    vectors = (width + multiple - 1) / multiple * multiple / 8;
    stride = vectors * 8 + 2;
    plane = (used + 2) * stride;
  }
  std::size_t paddedSize(const Block& block) const { return block.inputs * static_cast<std::size_t>(plane); }
  std::size_t outputSize(const Block& block) const {
    return block.channels * static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
  }
};

void pad(const float* input, const Block& block, const Layout& layout, int height, int width, float* padded) {
  std::fill(padded, padded + layout.paddedSize(block), 0.0f);
  for (std::size_t channel = 0; channel < block.inputs; ++channel) {
    const float* from = input + channel * static_cast<std::size_t>(height) * width;
    float* to = padded + static_cast<std::ptrdiff_t>(channel) * layout.plane;
    for (int y = 0; y < std::min(layout.used + 1, height); ++y) {
      std::copy(from + static_cast<std::ptrdiff_t>(y) * width, from + static_cast<std::ptrdiff_t>(y + 1) * width,
                to + (y + 1) * layout.stride + 1);
    }
  }
}

// Each output the maximum over the pool's columns of `pooled` (a channel's row maxima, already
// floored by the ReLU), four at once for a pool four wide.
__attribute__((target("avx2,fma"))) void poolColumns(const float* pooled, int poolWidth, int columns, float* line) {
  int column = 0;
  if (poolWidth == 4) {
    // Each 128-bit half holds one output's four: their maximum in every lane of it.
    for (; column + 2 <= columns; column += 2) {
      __m256 four = _mm256_loadu_ps(pooled + static_cast<std::ptrdiff_t>(column) * 4);
      four = _mm256_max_ps(four, _mm256_permute_ps(four, 0xB1));
      four = _mm256_max_ps(four, _mm256_permute_ps(four, 0x4E));
      line[column] = _mm256_cvtss_f32(four);
      line[column + 1] = _mm_cvtss_f32(_mm256_extractf128_ps(four, 1));
    }
  }
  for (; column < columns; ++column) {
    const float* span = pooled + static_cast<std::ptrdiff_t>(column) * poolWidth;
    float highest = span[0];
    for (int dx = 1; dx < poolWidth; ++dx) highest = span[dx] > highest ? span[dx] : highest;
    line[column] = highest;
  }
}

// A block of one input channel, a channel at a time, eight outputs of a row a vector: the nine taps
// added to the bias in order, the maximum over the pool's rows kept in `pooled`. Written out tap by
// tap so that it stays in registers in a build that optimises little.
__attribute__((target("avx2,fma"))) void oneInput(const Block& block, const Layout& layout, const float* padded,
                                                   float* out, float* pooled) {
  const std::ptrdiff_t stride = layout.stride;
  for (std::size_t channel = 0; channel < block.channels; ++channel) {
    const float* kernel = block.weights.data() + channel * 9;
    const __m256 k0 = _mm256_set1_ps(kernel[0]), k1 = _mm256_set1_ps(kernel[1]), k2 = _mm256_set1_ps(kernel[2]);
    const __m256 k3 = _mm256_set1_ps(kernel[3]), k4 = _mm256_set1_ps(kernel[4]), k5 = _mm256_set1_ps(kernel[5]);
    const __m256 k6 = _mm256_set1_ps(kernel[6]), k7 = _mm256_set1_ps(kernel[7]), k8 = _mm256_set1_ps(kernel[8]);
    const __m256 bias = _mm256_set1_ps(block.bias[channel]);
    float* line = out + channel * static_cast<std::size_t>(layout.rows) * layout.columns;
    for (int row = 0; row < layout.rows; ++row, line += layout.columns) {
      const float* top = padded + static_cast<std::ptrdiff_t>(row) * block.poolHeight * stride;
      float* into = pooled;
      for (int v = 0; v < layout.vectors; ++v, top += 8, into += 8) {
        __m256 highest = _mm256_setzero_ps();
        const float* a = top;
        for (int dy = 0; dy < block.poolHeight; ++dy, a += stride) {
          const float* b = a + stride;
          const float* c = b + stride;
          __m256 sum = _mm256_fmadd_ps(k0, _mm256_loadu_ps(a), bias);
          sum = _mm256_fmadd_ps(k1, _mm256_loadu_ps(a + 1), sum);
          sum = _mm256_fmadd_ps(k2, _mm256_loadu_ps(a + 2), sum);
          sum = _mm256_fmadd_ps(k3, _mm256_loadu_ps(b), sum);
          sum = _mm256_fmadd_ps(k4, _mm256_loadu_ps(b + 1), sum);
          sum = _mm256_fmadd_ps(k5, _mm256_loadu_ps(b + 2), sum);
          sum = _mm256_fmadd_ps(k6, _mm256_loadu_ps(c), sum);
          sum = _mm256_fmadd_ps(k7, _mm256_loadu_ps(c + 1), sum);
          sum = _mm256_fmadd_ps(k8, _mm256_loadu_ps(c + 2), sum);
          highest = _mm256_max_ps(highest, sum);
        }
        _mm256_storeu_ps(into, highest);
      }
      poolColumns(pooled, block.poolWidth, layout.columns, line);
    }
  }
}

// Keeps in `pooled` the greater of it and `sum`, a vector at a time.
__attribute__((target("avx2,fma"))) inline void keepHigher(float* pooled, __m256 sum) {
  _mm256_storeu_ps(pooled, _mm256_max_ps(_mm256_loadu_ps(pooled), sum));
}

// A block of several input channels, six output channels by sixteen outputs of a row at a time:
// each input channel's nine taps added to the bias in order, input channel by input channel; the
// maximum over the pool's rows kept in `pooled` (one row of each of the six, floored at zero).
__attribute__((target("avx2,fma"))) void sixChannels(const Block& block, const Layout& layout, const float* padded,
                                                      std::size_t first, float* out, float* pooled) {
  const std::ptrdiff_t stride = layout.stride;
  const std::ptrdiff_t width = layout.vectors * 8;  // one channel's row in `pooled`
  const float* weights = block.weights.data() + first * block.inputs * 9;
  const float* bias = block.bias.data() + first;
  for (int row = 0; row < layout.rows; ++row) {
    std::fill(pooled, pooled + kChannelGroup * static_cast<std::size_t>(width), 0.0f);
    for (int dy = 0; dy < block.poolHeight; ++dy) {
      const float* top = padded + static_cast<std::ptrdiff_t>(row * block.poolHeight + dy) * stride;
      for (std::ptrdiff_t x = 0; x < width; x += kSpan) {
        __m256 a0 = _mm256_set1_ps(bias[0]), b0 = a0;
        __m256 a1 = _mm256_set1_ps(bias[1]), b1 = a1;
        __m256 a2 = _mm256_set1_ps(bias[2]), b2 = a2;
        __m256 a3 = _mm256_set1_ps(bias[3]), b3 = a3;
        __m256 a4 = _mm256_set1_ps(bias[4]), b4 = a4;
        __m256 a5 = _mm256_set1_ps(bias[5]), b5 = a5;
        const float* w = weights;
        const float* base = top + x;
        for (std::size_t input = 0; input < block.inputs; ++input, base += layout.plane) {
          for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j, w += kChannelGroup) {
              const float* at = base + i * stride + j;
              const __m256 left = _mm256_loadu_ps(at);
              const __m256 right = _mm256_loadu_ps(at + 8);
              __m256 tap = _mm256_broadcast_ss(w);
              a0 = _mm256_fmadd_ps(tap, left, a0);
              b0 = _mm256_fmadd_ps(tap, right, b0);
              tap = _mm256_broadcast_ss(w + 1);
              a1 = _mm256_fmadd_ps(tap, left, a1);
              b1 = _mm256_fmadd_ps(tap, right, b1);
              tap = _mm256_broadcast_ss(w + 2);
              a2 = _mm256_fmadd_ps(tap, left, a2);
              b2 = _mm256_fmadd_ps(tap, right, b2);
              tap = _mm256_broadcast_ss(w + 3);
              a3 = _mm256_fmadd_ps(tap, left, a3);
              b3 = _mm256_fmadd_ps(tap, right, b3);
              tap = _mm256_broadcast_ss(w + 4);
              a4 = _mm256_fmadd_ps(tap, left, a4);
              b4 = _mm256_fmadd_ps(tap, right, b4);
              tap = _mm256_broadcast_ss(w + 5);
              a5 = _mm256_fmadd_ps(tap, left, a5);
              b5 = _mm256_fmadd_ps(tap, right, b5);
            }
          }
        }
        float* at = pooled + x;
        keepHigher(at, a0);
        keepHigher(at + 8, b0);
        keepHigher(at + width, a1);
        keepHigher(at + width + 8, b1);
        keepHigher(at + 2 * width, a2);
        keepHigher(at + 2 * width + 8, b2);
        keepHigher(at + 3 * width, a3);
        keepHigher(at + 3 * width + 8, b3);
        keepHigher(at + 4 * width, a4);
        keepHigher(at + 4 * width + 8, b4);
        keepHigher(at + 5 * width, a5);
        keepHigher(at + 5 * width + 8, b5);
      }
    }
    for (std::size_t c = 0; c < kChannelGroup; ++c) {
      float* line = out + ((first + c) * static_cast<std::size_t>(layout.rows) + row) * layout.columns;
      poolColumns(pooled + c * width, block.poolWidth, layout.columns, line);
    }
  }
}

// One output channel of a block of several input channels (those a group of six leaves over),
// sixteen outputs of a row at a time, its weights in the graph's order.
__attribute__((target("avx2,fma"))) void oneChannel(const Block& block, const Layout& layout, const float* padded,
                                                     std::size_t channel, float* out, float* pooled) {
  const std::ptrdiff_t stride = layout.stride;
  const std::ptrdiff_t width = layout.vectors * 8;
  const float* weights = block.weights.data() + channel * block.inputs * 9;
  for (int row = 0; row < layout.rows; ++row) {
    std::fill(pooled, pooled + width, 0.0f);
    for (int dy = 0; dy < block.poolHeight; ++dy) {
      const float* top = padded + static_cast<std::ptrdiff_t>(row * block.poolHeight + dy) * stride;
      for (std::ptrdiff_t x = 0; x < width; x += kSpan) {
        __m256 left = _mm256_set1_ps(block.bias[channel]);
        __m256 right = left;
        const float* w = weights;
        const float* base = top + x;
        for (std::size_t input = 0; input < block.inputs; ++input, base += layout.plane) {
          for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j, ++w) {
              const float* at = base + i * stride + j;
              const __m256 tap = _mm256_broadcast_ss(w);
              left = _mm256_fmadd_ps(tap, _mm256_loadu_ps(at), left);
              right = _mm256_fmadd_ps(tap, _mm256_loadu_ps(at + 8), right);
            }
          }
        }
        keepHigher(pooled + x, left);
        keepHigher(pooled + x + 8, right);
      }
    }
    poolColumns(pooled, block.poolWidth, layout.columns,
                out + (channel * static_cast<std::size_t>(layout.rows) + row) * layout.columns);
  }
}

void runBlock(const Block& block, const Layout& layout, const float* padded, float* out, float* pooled) {
  if (block.inputs == 1) {
    oneInput(block, layout, padded, out, pooled);
    return;
  }
  const std::size_t grouped = block.channels / kChannelGroup * kChannelGroup;
  for (std::size_t first = 0; first < grouped; first += kChannelGroup) {
    sixChannels(block, layout, padded, first, out, pooled);
  }
  for (std::size_t channel = grouped; channel < block.channels; ++channel) {
    oneChannel(block, layout, padded, channel, out, pooled);
  }
}

// The weights in the order the block's kernel reads them: for one input channel, the graph's
// ([channels, 1, 3, 3]); for several, each group of six output channels' taps input channel by
// input channel, tap by tap, the six side by side, then the channels left over in the graph's order.
std::vector<float> packed(const std::vector<float>& weights, std::size_t channels, std::size_t inputs) {
  if (inputs == 1) return weights;
  std::vector<float> order(weights.size());
  const std::size_t grouped = channels / kChannelGroup * kChannelGroup;
  std::size_t at = 0;
  for (std::size_t first = 0; first < grouped; first += kChannelGroup) {
    for (std::size_t input = 0; input < inputs; ++input) {
      for (std::size_t tap = 0; tap < 9; ++tap) {
        for (std::size_t c = 0; c < kChannelGroup; ++c) order[at++] = weights[((first + c) * inputs + input) * 9 + tap];
      }
    }
  }
  std::copy(weights.begin() + static_cast<std::ptrdiff_t>(grouped * inputs * 9), weights.end(), order.begin() + static_cast<std::ptrdiff_t>(at));
  return order;
}

// The block reading `tensor` (`inputs` channels of `height` x `width`), its nodes (the
// convolution, the Relu and the pool, in that order) and the pool's output; or none.
struct Found {
  Block block;
  int nodes[3] = {-1, -1, -1};
  std::string output;
};

std::optional<Found> blockReading(const onnx::GraphProto& graph, const Uses& uses, const std::string& tensor,
                                  std::size_t inputs, int height, int width) {
  Found found;
  const int convIndex = uses.soleReader(tensor);
  if (convIndex < 0) return std::nullopt;
  const onnx::NodeProto& conv = graph.node(convIndex);
  if (conv.op_type() != "Conv" || conv.input_size() < 2 || conv.input_size() > 3 || conv.input(0) != tensor ||
      conv.output_size() != 1 || !notSet(conv, "auto_pad")) {
    return std::nullopt;
  }
  if (ints(conv, "kernel_shape", {3, 3}) != std::vector<std::int64_t>{3, 3} ||
      ints(conv, "pads", {0, 0, 0, 0}) != std::vector<std::int64_t>{1, 1, 1, 1} ||
      ints(conv, "strides", {1, 1}) != std::vector<std::int64_t>{1, 1} ||
      ints(conv, "dilations", {1, 1}) != std::vector<std::int64_t>{1, 1} || integer(conv, "group", 1) != 1) {
    return std::nullopt;
  }
  const auto* weightTensor = onnxgraph::constant(graph, uses, conv.input(1));
  if (weightTensor == nullptr || weightTensor->dims_size() != 4 || weightTensor->dims(0) < 1 ||
      weightTensor->dims(1) != static_cast<std::int64_t>(inputs) || weightTensor->dims(2) != 3 ||
      weightTensor->dims(3) != 3) {
    return std::nullopt;
  }
  Block& block = found.block;
  block.inputs = inputs;
  block.channels = static_cast<std::size_t>(weightTensor->dims(0));
  auto weights = onnxgraph::floatValues(*weightTensor);
  if (!weights || weights->size() != block.channels * inputs * 9) return std::nullopt;
  block.bias.assign(block.channels, 0.0f);
  if (conv.input_size() == 3 && !conv.input(2).empty()) {
    const auto* biasTensor = onnxgraph::constant(graph, uses, conv.input(2));
    auto bias = biasTensor != nullptr ? onnxgraph::floatValues(*biasTensor) : std::nullopt;
    if (!bias || bias->size() != block.channels) return std::nullopt;
    block.bias = std::move(*bias);
  }

  const int reluIndex = uses.soleReader(conv.output(0));
  if (reluIndex < 0 || graph.node(reluIndex).op_type() != "Relu" || graph.node(reluIndex).input_size() != 1 ||
      graph.node(reluIndex).output_size() != 1) {
    return std::nullopt;
  }
  const int poolIndex = uses.soleReader(graph.node(reluIndex).output(0));
  if (poolIndex < 0) return std::nullopt;
  const onnx::NodeProto& pool = graph.node(poolIndex);
  const auto kernel = ints(pool, "kernel_shape", {});
  if (pool.op_type() != "MaxPool" || pool.input_size() != 1 || kernel.size() != 2 ||
      ints(pool, "strides", {1, 1}) != kernel || ints(pool, "pads", {0, 0, 0, 0}) != std::vector<std::int64_t>{0, 0, 0, 0} ||
      ints(pool, "dilations", {1, 1}) != std::vector<std::int64_t>{1, 1} || integer(pool, "ceil_mode", 0) != 0 ||
      integer(pool, "storage_order", 0) != 0 || !notSet(pool, "auto_pad") || kernel[0] < 1 || kernel[1] < 1 ||
      kernel[0] > height || kernel[1] > width) {
    return std::nullopt;
  }
  if (pool.output_size() < 1 || pool.output_size() > 2 || (pool.output_size() == 2 && !pool.output(1).empty())) {
    return std::nullopt;
  }
  if (uses.outputs.count(pool.output(0)) != 0) return std::nullopt;  // nothing of the network would be left
  block.poolHeight = static_cast<int>(kernel[0]);
  block.poolWidth = static_cast<int>(kernel[1]);
  block.weights = packed(*weights, block.channels, inputs);
  found.nodes[0] = convIndex;
  found.nodes[1] = reluIndex;
  found.nodes[2] = poolIndex;
  found.output = pool.output(0);
  return found;
}

}  // namespace

std::optional<ConvBlocks> ConvBlocks::cut(onnx::ModelProto& network, const std::vector<int>& shape) {
  if (!wide() || shape.size() != 4 || shape[0] != 1 || shape[1] < 1 || shape[2] < 1 || shape[3] < 1) {
    return std::nullopt;
  }
  onnx::GraphProto& graph = *network.mutable_graph();
  if (graph.input_size() != 1) return std::nullopt;
  const Uses uses(graph);

  ConvBlocks cut;
  std::set<int> taken;
  std::set<std::string> weights;  // what the blocks' convolutions read besides their inputs
  std::string tensor = graph.input(0).name();
  std::size_t channels = static_cast<std::size_t>(shape[1]);
  int height = shape[2];
  int width = shape[3];
  while (std::optional<Found> found = blockReading(graph, uses, tensor, channels, height, width)) {
    const onnx::NodeProto& conv = graph.node(found->nodes[0]);
    for (int i = 1; i < conv.input_size(); ++i) weights.insert(conv.input(i));
    taken.insert(std::begin(found->nodes), std::end(found->nodes));
    tensor = found->output;
    channels = found->block.channels;
    height /= found->block.poolHeight;
    width /= found->block.poolWidth;
    cut.blocks.push_back(std::move(found->block));
  }
  if (cut.blocks.empty()) return std::nullopt;
  cut.output = tensor;

  // The graph without the blocks: their nodes, and what only they read.
  std::set<std::string> stillRead;
  for (int index = 0; index < graph.node_size(); ++index) {
    if (taken.count(index) != 0) continue;
    for (const auto& name : graph.node(index).input()) stillRead.insert(name);
  }
  std::set<std::string> dropped;
  for (const auto& name : weights) {
    if (stillRead.count(name) == 0) dropped.insert(name);
  }
  onnx::GraphProto rest;
  for (int index = 0; index < graph.node_size(); ++index) {
    const onnx::NodeProto& node = graph.node(index);
    if (taken.count(index) != 0) continue;
    const bool makesDropped = std::any_of(node.output().begin(), node.output().end(),
                                          [&](const std::string& name) { return dropped.count(name) != 0; });
    if (!makesDropped) *rest.add_node() = node;
  }
  graph.mutable_node()->Swap(rest.mutable_node());
  auto* initialisers = graph.mutable_initializer();
  initialisers->erase(std::remove_if(initialisers->begin(), initialisers->end(),
                                     [&](const onnx::TensorProto& tensor) { return dropped.count(tensor.name()) != 0; }),
                      initialisers->end());
  onnx::ValueInfoProto& declared = *graph.mutable_input(0);
  declared.set_name(cut.output);
  auto* dims = declared.mutable_type()->mutable_tensor_type()->mutable_shape();
  dims->clear_dim();
  for (const int dimension : cut.outputShape(shape[2], shape[3])) dims->add_dim()->set_dim_value(dimension);
  return cut;
}

std::vector<int> ConvBlocks::outputShape(int height, int width) const {
  for (const Block& block : blocks) {
    height /= block.poolHeight;
    width /= block.poolWidth;
  }
  return {1, static_cast<int>(blocks.back().channels), height, width};
}

void ConvBlocks::run(const float* input, int height, int width, float* out, std::vector<float>& scratch) const {
  // The scratch holds a block's padded input, the pool's row maxima, and the output of a block
  // that is not the last.
  std::size_t padding = 0;
  std::size_t rows = 0;
  std::size_t between = 0;
  {
    int h = height;
    int w = width;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
      const Layout layout(blocks[b], h, w);
      padding = std::max(padding, layout.paddedSize(blocks[b]));
      rows = std::max(rows, kChannelGroup * static_cast<std::size_t>(layout.vectors) * 8 + 8);
      if (b + 1 < blocks.size()) between = std::max(between, layout.outputSize(blocks[b]));
      h = layout.rows;
      w = layout.columns;
    }
  }
  if (scratch.size() < padding + rows + between) scratch.resize(padding + rows + between);
  float* padded = scratch.data();
  float* pooled = padded + padding;
  float* kept = pooled + rows;
  const float* from = input;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const Layout layout(blocks[b], height, width);
    pad(from, blocks[b], layout, height, width, padded);
    float* into = b + 1 < blocks.size() ? kept : out;
    runBlock(blocks[b], layout, padded, into, pooled);
    from = into;
    height = layout.rows;
    width = layout.columns;
  }
}

}  // namespace platform
