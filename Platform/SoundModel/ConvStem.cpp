/*
 * Takes a leading 3x3 convolution, ReLU and max pool out of an ONNX graph and computes them with
 * AVX2 and FMA instead. cut() walks from the graph's one input through sole readers, copying the
 * weights, bias and pool size into a ConvStem, and makes its every refusal before it edits nodes,
 * initialisers or input. It then renames and reshapes that input to the pool's output, so the
 * caller must feed the remaining graph what run() writes. run() hands over to runWide(), which
 * reads the stem and keeps its working buffers local. outputShape() gives both the declared shape
 * and the size of run()'s output.
 */
#include "Platform/SoundModel/ConvStem.h"

#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <set>

#include "Platform/SoundModel/OnnxGraph.h"

namespace platform {

namespace {

using onnxgraph::ints;
using onnxgraph::Uses;

// The block is computed with 256-bit fused multiply-adds only; a processor without them runs the
// network as the engine does.
bool wide() {
  // Asked of the processor once, on the first call; later calls read the stored answer.
  static const bool supported = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return supported;
}

// The integer attribute `name`, or `absent` when the node does not carry it.
std::int64_t integer(const onnx::NodeProto& node, std::string_view name, std::int64_t absent) {
  const auto* found = onnxgraph::attribute(node, name);
  return found != nullptr ? found->i() : absent;
}

// True when padding is given by `pads` alone: the attribute is absent, empty or spelled NOTSET.
// Any other mode would derive the padding from the input's size, which the check of `pads` would
// not see.
bool notSet(const onnx::NodeProto& node, std::string_view name) {
  const auto* found = onnxgraph::attribute(node, name);
  return found == nullptr || found->s().empty() || found->s() == "NOTSET";
}

// The constant input `name` of the graph as floats, or none.
std::optional<std::vector<float>> constantFloats(const onnx::GraphProto& graph, const Uses& uses,
                                                 const std::string& name) {
  const auto* tensor = onnxgraph::constant(graph, uses, name);
  if (tensor == nullptr) return std::nullopt;
  return onnxgraph::floatValues(*tensor);
}

// Eight outputs of one row a vector: the nine taps added to the bias in order, then the ReLU's
// floor and the pool's maximum over its rows; then each output the maximum over its columns (four
// at once for a pool four wide). Written out tap by tap so that it stays in registers in a build
// that optimises little.
__attribute__((target("avx2,fma"))) void runWide(const ConvStem& stem, const float* input, int height, int width,
                                                  float* out) {
  // Both divisions round down, so rows and columns that do not fill a pool are left out, as a pool
  // without ceiling does.
  const int rows = height / stem.poolHeight;
  const int columns = width / stem.poolWidth;
  // Rounded up to whole vectors: a width of 10 takes 2 vectors and a stride of 18. The last
  // vector's rightmost tap then loads floats 10 to 17, ending exactly at the row's end.
  const int vectors = (width + 7) / 8;
  const std::ptrdiff_t stride = vectors * 8 + 2;  // a zero column left of the row, and zeros right of it
  const int used = rows * stem.poolHeight;
  // One row above the used ones and one below, all zero at first: these are the convolution's
  // padding.
  std::vector<float> padded(static_cast<std::size_t>((used + 2) * stride), 0.0f);
  // The row after the last pooled one is copied when the input has it, because the kernel's bottom
  // taps reach it. With height 9 and pools 2 high, 8 rows are used and 9 copied; with height 8 the
  // bottom row stays zero.
  for (int y = 0; y < std::min(used + 1, height); ++y) {
    std::copy(input + static_cast<std::ptrdiff_t>(y) * width, input + static_cast<std::ptrdiff_t>(y + 1) * width,
              padded.data() + (y + 1) * stride + 1);
  }
  std::vector<float> pooled(static_cast<std::size_t>(vectors) * 8 + 8);
  for (std::size_t channel = 0; channel < stem.channels; ++channel) {
    const float* kernel = stem.weights.data() + channel * 9;
    const __m256 k0 = _mm256_set1_ps(kernel[0]), k1 = _mm256_set1_ps(kernel[1]), k2 = _mm256_set1_ps(kernel[2]);
    const __m256 k3 = _mm256_set1_ps(kernel[3]), k4 = _mm256_set1_ps(kernel[4]), k5 = _mm256_set1_ps(kernel[5]);
    const __m256 k6 = _mm256_set1_ps(kernel[6]), k7 = _mm256_set1_ps(kernel[7]), k8 = _mm256_set1_ps(kernel[8]);
    const __m256 bias = _mm256_set1_ps(stem.bias[channel]);
    // Channels are written as whole planes, one after another, and `line` moves one output row at
    // a time within its plane.
    float* line = out + channel * static_cast<std::size_t>(rows) * columns;
    for (int row = 0; row < rows; ++row, line += columns) {
      // The padded row at this index is the one above the pool's first input row, since padding
      // shifts the input down by one; it therefore meets the kernel's top taps.
      const float* top = padded.data() + static_cast<std::ptrdiff_t>(row) * stem.poolHeight * stride;
      float* into = pooled.data();
      for (int v = 0; v < vectors; ++v, top += 8, into += 8) {
        // Starting the maximum at zero applies the ReLU: the pool of max(0, x) equals max(0, the
        // pool of x), so one floor serves all the pool's rows.
        __m256 highest = _mm256_setzero_ps();
        const float* a = top;
        for (int dy = 0; dy < stem.poolHeight; ++dy, a += stride) {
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
        // The last vector may hold outputs beyond the width, made partly from padding. They are
        // never read, as columns times poolWidth is at most the width.
        _mm256_storeu_ps(into, highest);
      }
      int column = 0;
      if (stem.poolWidth == 4) {
        // Each 128-bit half holds one output's four: their maximum in every lane of it.
        for (; column + 2 <= columns; column += 2) {
          __m256 four = _mm256_loadu_ps(pooled.data() + static_cast<std::ptrdiff_t>(column) * 4);
          // Neighbours are swapped and compared, then pairs: 1 5 2 3 against 5 1 3 2 gives 5 5 3
          // 3, and against 3 3 5 5 gives 5 in every lane.
          four = _mm256_max_ps(four, _mm256_permute_ps(four, 0xB1));
          four = _mm256_max_ps(four, _mm256_permute_ps(four, 0x4E));
          line[column] = _mm256_cvtss_f32(four);
          line[column + 1] = _mm_cvtss_f32(_mm256_extractf128_ps(four, 1));
        }
      }
      // Takes every column for other pool widths, and the odd last one for a width of four. The
      // ReLU is already applied, so the maximum can start from the span's first value.
      for (; column < columns; ++column) {
        const float* span = pooled.data() + static_cast<std::ptrdiff_t>(column) * stem.poolWidth;
        float highest = span[0];
        for (int dx = 1; dx < stem.poolWidth; ++dx) highest = span[dx] > highest ? span[dx] : highest;
        line[column] = highest;
      }
    }
  }
}

}  // namespace

std::optional<ConvStem> ConvStem::cut(onnx::ModelProto& network, const std::vector<int>& shape) {
  // The processor is tested here, before anything is cut, because run() does not test it again.
  if (!wide() || shape.size() != 4 || shape[0] != 1 || shape[1] != 1 || shape[2] < 1 || shape[3] < 1) {
    return std::nullopt;
  }
  onnx::GraphProto& graph = *network.mutable_graph();
  if (graph.input_size() != 1) return std::nullopt;
  const std::string input = graph.input(0).name();
  // Holds node indexes of the graph as it stands now, so it is consulted only before the nodes are
  // swapped below.
  const Uses uses(graph);

  const int convIndex = uses.soleReader(input);
  if (convIndex < 0) return std::nullopt;
  const onnx::NodeProto& conv = graph.node(convIndex);
  if (conv.op_type() != "Conv" || conv.input_size() < 2 || conv.input_size() > 3 || conv.input(0) != input ||
      conv.output_size() != 1 || !notSet(conv, "auto_pad")) {
    return std::nullopt;
  }
  // The fallbacks are ONNX's defaults for absent attributes. A Conv that states no pads therefore
  // counts as unpadded and is refused, while one that states no kernel_shape passes and is held to
  // 3x3 by its weights' dimensions.
  if (ints(conv, "kernel_shape", {3, 3}) != std::vector<std::int64_t>{3, 3} ||
      ints(conv, "pads", {0, 0, 0, 0}) != std::vector<std::int64_t>{1, 1, 1, 1} ||
      ints(conv, "strides", {1, 1}) != std::vector<std::int64_t>{1, 1} ||
      ints(conv, "dilations", {1, 1}) != std::vector<std::int64_t>{1, 1} || integer(conv, "group", 1) != 1) {
    return std::nullopt;
  }
  const auto* weightTensor = onnxgraph::constant(graph, uses, conv.input(1));
  if (weightTensor == nullptr || weightTensor->dims_size() != 4 || weightTensor->dims(1) != 1 ||
      weightTensor->dims(2) != 3 || weightTensor->dims(3) != 3 || weightTensor->dims(0) < 1) {
    return std::nullopt;
  }
  ConvStem stem;
  stem.channels = static_cast<std::size_t>(weightTensor->dims(0));
  auto weights = onnxgraph::floatValues(*weightTensor);
  // runWide() reads nine weights a channel without checking, so the count must match: 6 channels
  // need 54.
  if (!weights || weights->size() != stem.channels * 9) return std::nullopt;
  stem.weights = std::move(*weights);
  // The bias is optional in ONNX, left out or given an empty name; zeros then let the kernel add
  // it regardless.
  stem.bias.assign(stem.channels, 0.0f);
  if (conv.input_size() == 3 && !conv.input(2).empty()) {
    auto bias = constantFloats(graph, uses, conv.input(2));
    if (!bias || bias->size() != stem.channels) return std::nullopt;
    stem.bias = std::move(*bias);
  }

  // Each tensor between the three nodes vanishes with the cut, so a second reader of one would be
  // left without its input.
  const int reluIndex = uses.soleReader(conv.output(0));
  if (reluIndex < 0 || graph.node(reluIndex).op_type() != "Relu" || graph.node(reluIndex).input_size() != 1) {
    return std::nullopt;
  }
  const onnx::NodeProto& relu = graph.node(reluIndex);
  const int poolIndex = relu.output_size() == 1 ? uses.soleReader(relu.output(0)) : -1;
  if (poolIndex < 0) return std::nullopt;
  const onnx::NodeProto& pool = graph.node(poolIndex);
  const auto kernel = ints(pool, "kernel_shape", {});
  // Absent strides count as 1, which equals the kernel only for a 1x1 pool. Keeping the kernel
  // within the input's height and width leaves at least one output row and column.
  if (pool.op_type() != "MaxPool" || pool.input_size() != 1 || kernel.size() != 2 ||
      ints(pool, "strides", {1, 1}) != kernel || ints(pool, "pads", {0, 0, 0, 0}) != std::vector<std::int64_t>{0, 0, 0, 0} ||
      ints(pool, "dilations", {1, 1}) != std::vector<std::int64_t>{1, 1} || integer(pool, "ceil_mode", 0) != 0 ||
      integer(pool, "storage_order", 0) != 0 || !notSet(pool, "auto_pad") ||
      kernel[0] < 1 || kernel[1] < 1 || kernel[0] > shape[2] || kernel[1] > shape[3]) {
    return std::nullopt;
  }
  // MaxPool's optional second output, the indices of the maxima, is not computed here, so it may
  // be present only with an empty name.
  if (pool.output_size() < 1 || (pool.output_size() == 2 && !pool.output(1).empty()) || pool.output_size() > 2) {
    return std::nullopt;
  }
  stem.poolHeight = static_cast<int>(kernel[0]);
  stem.poolWidth = static_cast<int>(kernel[1]);
  stem.output = pool.output(0);
  if (uses.outputs.count(stem.output) != 0) return std::nullopt;  // nothing of the network would be left

  // The graph without the block: its nodes, and what only they read.
  const std::set<int> taken{convIndex, reluIndex, poolIndex};
  // Weights or bias that a remaining node also reads must stay in the graph; only those read by
  // the Conv alone are dropped.
  std::set<std::string> stillRead;
  for (int index = 0; index < graph.node_size(); ++index) {
    if (taken.count(index) != 0) continue;
    for (const auto& name : graph.node(index).input()) stillRead.insert(name);
  }
  std::set<std::string> dropped;
  // Starts at 1 because input 0 is the network's input, which is redeclared rather than dropped.
  for (int i = 1; i < conv.input_size(); ++i) {
    if (stillRead.count(conv.input(i)) == 0) dropped.insert(conv.input(i));
  }
  onnx::GraphProto rest;
  for (int index = 0; index < graph.node_size(); ++index) {
    const onnx::NodeProto& node = graph.node(index);
    if (taken.count(index) != 0) continue;
    // A dropped constant may come from a node instead of an initialiser; that node goes too.
    const bool makesDropped = std::any_of(node.output().begin(), node.output().end(),
                                          [&](const std::string& name) { return dropped.count(name) != 0; });
    if (!makesDropped) *rest.add_node() = node;
  }
  // The kept nodes were copied in their old order, so each still follows the nodes it reads from.
  graph.mutable_node()->Swap(rest.mutable_node());
  auto* initialisers = graph.mutable_initializer();
  initialisers->erase(std::remove_if(initialisers->begin(), initialisers->end(),
                                     [&](const onnx::TensorProto& tensor) { return dropped.count(tensor.name()) != 0; }),
                      initialisers->end());
  // Edited in place, so the declared element type carries over and only the name and dimensions
  // change. An input of 1x1x40x100 with 6 channels and a 2x4 pool becomes 1x6x20x25.
  onnx::ValueInfoProto& declared = *graph.mutable_input(0);
  declared.set_name(stem.output);
  auto* dims = declared.mutable_type()->mutable_tensor_type()->mutable_shape();
  dims->clear_dim();
  for (const int dimension : stem.outputShape(shape[2], shape[3])) dims->add_dim()->set_dim_value(dimension);
  return stem;
}

// Must round as runWide() does, since the caller sizes `out` by it: 41x103 with a 2x4 pool gives
// 20 rows and 25 columns.
std::vector<int> ConvStem::outputShape(int height, int width) const {
  return {1, static_cast<int>(channels), height / poolHeight, width / poolWidth};
}

// `height` and `width` should be those given to cut(), whose pool shape the remaining graph
// declares as its input.
void ConvStem::run(const float* input, int height, int width, float* out) const {
  runWide(*this, input, height, width, out);
}

}  // namespace platform
