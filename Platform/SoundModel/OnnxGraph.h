// OnnxGraph: what the sound-model layer reads of an ONNX graph when it rewrites one (the spectral
// front end cut from a graph, an ensemble cut into its members): initialisers and constants, node
// attributes, and who produces and who reads each tensor.
//
// Thread safety: pure functions over graphs the caller keeps unchanged while they run.
#pragma once

#include <onnx/onnx_pb.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform::onnxgraph {

// The initialiser named `name`, or null.
const onnx::TensorProto* initialiser(const onnx::GraphProto& graph, const std::string& name);

// A float tensor's values (raw or listed), or none for another type or a size that does not fit.
std::optional<std::vector<float>> floatValues(const onnx::TensorProto& tensor);
// An int64 tensor's values, or none for another type.
std::optional<std::vector<std::int64_t>> int64Values(const onnx::TensorProto& tensor);

const onnx::AttributeProto* attribute(const onnx::NodeProto& node, std::string_view name);
// The integers of attribute `name`, or `absent` when the node does not carry it.
std::vector<std::int64_t> ints(const onnx::NodeProto& node, std::string_view name, std::vector<std::int64_t> absent);
// The integer attribute `name`, or `absent` when the node does not carry it.
std::int64_t integer(const onnx::NodeProto& node, std::string_view name, std::int64_t absent);

// The graph's nodes as a rewrite sees them: who produces and who reads each tensor.
struct Uses {
  std::map<std::string, std::vector<int>> readers;  // node indices, a node once per input it reads
  std::map<std::string, int> producer;
  std::set<std::string> outputs;                    // the graph's own outputs

  explicit Uses(const onnx::GraphProto& graph);

  // The one node reading `tensor`, as many times as it does, or -1 when others read it too or
  // the graph answers it.
  int soleReader(const std::string& tensor) const;
};

// The constant a node's input names: an initialiser, or the value of a Constant node.
const onnx::TensorProto* constant(const onnx::GraphProto& graph, const Uses& uses, const std::string& name);

}  // namespace platform::onnxgraph
