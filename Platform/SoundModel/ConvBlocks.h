// ConvBlocks: the convolution blocks a network begins with, each a 3x3 convolution padded by one,
// its ReLU and a max pool, cut from the network's graph and computed here.
//
// The helper's networks are four such blocks and a small head (global pools and one Gemm), and the
// blocks are nearly all of their arithmetic. The engine ran the first, a convolution of one channel
// whose matrix product is nine taps deep, at about 5 billion multiply-adds a second (a quarter of
// the networks' time for a twentieth of their arithmetic) and the others at 29-35 billion. Computed
// here with 256-bit fused multiply-adds, eight outputs a vector for a block of one input channel and
// six output channels by sixteen outputs of a row at a time for one of several, and pooled while
// they are made, the first takes a fifth of its time and the others run at 44-46 billion, so a
// network's blocks take about half the time they took; the engine runs the network from the last
// pool's output on. cut() takes the leading blocks that are exactly that: Conv (3x3, padding 1 on
// every side, stride and dilation 1, one group, constant weights and bias) read by a Relu alone,
// read by a MaxPool alone whose kernel is its stride, without padding or ceiling; each block reading
// the one before. A network that begins otherwise, or a processor without AVX2 and FMA, keeps its
// graph. The sums run in another order than the engine's, so an output may differ from its by a
// few units in the last place; the model keeps the cut only once it answers its probe as the whole
// graph does.
//
// Thread safety: run() may be called from any number of threads at once, each with a scratch
// buffer of its own.
#pragma once

#include <onnx/onnx_pb.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct ConvBlocks {
  struct Block {
    std::size_t inputs = 0;    // input channels
    std::size_t channels = 0;  // output channels
    int poolHeight = 1;
    int poolWidth = 1;
    std::vector<float> weights;  // packed for the kernel that computes the block
    std::vector<float> bias;     // channels
  };
  std::vector<Block> blocks;  // at least one
  std::string output;         // the last pool's output: the rest of the network's input

  // Cuts the leading blocks from `network`'s graph, whose one input is `shape` ([1, channels,
  // height, width]); the graph then reads the last pool's output (its shape declared) in their
  // place. None, the graph untouched, when the network does not begin with such a block.
  static std::optional<ConvBlocks> cut(onnx::ModelProto& network, const std::vector<int>& shape);

  // The last pool's output shape for an input of `height` x `width`: [1, channels, rows, columns].
  std::vector<int> outputShape(int height, int width) const;

  // The blocks on `input` (the channels' planes of `height` x `width`, row by row) into `out`,
  // outputShape()'s size, working in `scratch`.
  void run(const float* input, int height, int width, float* out, std::vector<float>& scratch) const;
};

}  // namespace platform
