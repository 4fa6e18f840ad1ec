// ConvStem: a network's first block, a 3x3 convolution of its one-channel input with its ReLU and
// max pool, cut from the network's graph and computed here.
//
// The engine computes a convolution of one input channel poorly: its matrix product is nine taps
// deep, so the helper's networks spent about a quarter of their time in their first convolution and
// its pool, a twentieth of their arithmetic. Computed here, eight outputs a vector (with fused
// multiply-adds where the processor has them) and pooled while they are made, the block costs a
// fifth of what it did, and the engine runs the network from the pool's output on. cut() takes the
// block only when it is exactly that: Conv (one input channel, 3x3, padding 1 on every side, stride
// and dilation 1, one group, constant weights and bias) read by a Relu alone, read by a MaxPool
// alone whose kernel is its stride, without padding or ceiling. Any other network keeps its graph.
//
// Thread safety: run() may be called from any number of threads at once.
#pragma once

#include <onnx/onnx_pb.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct ConvStem {
  std::size_t channels = 0;
  int poolHeight = 1;
  int poolWidth = 1;
  std::vector<float> weights;  // channels x 3 x 3
  std::vector<float> bias;     // channels
  std::string output;          // the pool's output: the rest of the network's input

  // Cuts the block reading the input `network` declares as `shape` ([1, 1, height, width]) from
  // `network`'s graph, which then reads the pool's output (its shape declared) in its place; or
  // none, the graph untouched, when the network does not begin with such a block.
  static std::optional<ConvStem> cut(onnx::ModelProto& network, const std::vector<int>& shape);

  // The pool's output shape for an input of `height` x `width`: [1, channels, height / poolHeight,
  // width / poolWidth].
  std::vector<int> outputShape(int height, int width) const;

  // The block on `input` (`height` x `width`, row by row) into `out`, outputShape()'s size.
  void run(const float* input, int height, int width, float* out) const;
};

}  // namespace platform
