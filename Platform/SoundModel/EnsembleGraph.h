// EnsembleGraph: a graph that ends in the mean of several members' outputs, each member reading the
// same features, cut into the graph up to those features (the trunk) and one graph per member.
//
// The helper's models are ensembles: many small networks on one front end, their logits summed and
// scaled. The inference engine runs a graph's layers one after another on one thread, so a window
// takes the time of every member in turn. Cut apart, a window's members can run on as many threads
// as there are free, each member's graph computing exactly what it computed inside the whole.
// split() recognises the ending (a Mul of a tree of two-input Adds by a constant scalar, the graph's
// one output) and cuts only where every member's nodes read nothing of the others' and nothing of
// the trunk but the one features tensor (constants aside); any other graph is left whole.
//
// Thread safety: combine() may be called from any number of threads at once.
#pragma once

#include <onnx/onnx_pb.h>

#include <optional>
#include <string>
#include <vector>

namespace platform {

struct EnsembleGraph {
  onnx::ModelProto trunk;                 // the graph's inputs to `features`, its one output
  std::string features;                   // the tensor every member reads
  std::vector<onnx::ModelProto> members;  // each from `features` to the member's output
  std::vector<std::string> memberOutputs;  // the members' outputs, in their order
  std::string output;                     // the whole graph's output

  // One two-input sum of the graph's tree: an operand >= 0 is a member's output, < 0 the sum at
  // index -(operand + 1). The last sum is the tree's root.
  struct Sum {
    int left = 0;
    int right = 0;
  };
  std::vector<Sum> sums;
  float scale = 1.0f;

  // The ensemble `model`'s graph cut apart, or none when its graph is not such an ensemble.
  static std::optional<EnsembleGraph> split(const onnx::ModelProto& model);

  // Declares the features' shape, which the engine needs of a graph's inputs and outputs: what the
  // trunk answers for an input of the model's shape. The graph rarely states it itself.
  void declareFeatures(const std::vector<int>& shape);

  // The members in `count` graphs (at most one per member) of consecutive members, as even as they
  // divide, each answering its members' outputs and reading their inputs (the features, or each
  // member's own once its convolution blocks are cut, ConvBlocks). Within one graph the engine reuses its buffers from
  // member to member, so fewer graphs hold less memory, and more let one input's members run on more
  // threads.
  struct Group {
    onnx::ModelProto graph;
    std::vector<std::size_t> members;
  };
  std::vector<Group> groups(std::size_t count) const;

  // The whole graph's output from the members' outputs (one per member, all the same length): the
  // sums in the graph's order, in 32-bit floats as the engine adds them, then the scale.
  std::vector<float> combine(const std::vector<std::vector<float>>& outputs) const;
};

}  // namespace platform
