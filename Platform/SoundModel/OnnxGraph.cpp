/*
 * Answers lookups on an ONNX graph by tensor, node or attribute name. The free functions scan the
 * graph on every call, while Uses walks it once and keeps maps from tensor names to node indices.
 * Those indices and the returned pointers refer to the graph as it stood, so after nodes are
 * added, removed or reordered a new Uses must be built.
 */
#include "Platform/SoundModel/OnnxGraph.h"

#include <algorithm>
#include <cstring>

namespace platform::onnxgraph {

const onnx::TensorProto* initialiser(const onnx::GraphProto& graph, const std::string& name) {
  for (const auto& tensor : graph.initializer()) {
    if (tensor.name() == name) return &tensor;
  }
  return nullptr;
}

std::optional<std::vector<float>> floatValues(const onnx::TensorProto& tensor) {
  if (tensor.data_type() != onnx::TensorProto_DataType_FLOAT) return std::nullopt;
  std::size_t count = 1;
  // A tensor without dimensions is a scalar and counts 1; a negative dimension counts as 0, so it
  // cannot wrap to a huge size.
  for (const auto dimension : tensor.dims()) count *= static_cast<std::size_t>(std::max<std::int64_t>(dimension, 0));
  std::vector<float> values(count);
  if (!tensor.raw_data().empty()) {
    // The bytes must match the shape exactly, or the copy below would overrun values: a 2 x 3
    // tensor needs 24 bytes.
    if (tensor.raw_data().size() != count * sizeof(float)) return std::nullopt;
    std::memcpy(values.data(), tensor.raw_data().data(), tensor.raw_data().size());
  } else {
    if (static_cast<std::size_t>(tensor.float_data_size()) != count) return std::nullopt;
    std::copy(tensor.float_data().begin(), tensor.float_data().end(), values.begin());
  }
  return values;
}

std::optional<std::vector<std::int64_t>> int64Values(const onnx::TensorProto& tensor) {
  if (tensor.data_type() != onnx::TensorProto_DataType_INT64) return std::nullopt;
  if (!tensor.raw_data().empty()) {
    // Here the length comes from the data alone and the dimensions are not consulted, so 16 raw
    // bytes give two values whatever the shape says.
    if (tensor.raw_data().size() % sizeof(std::int64_t) != 0) return std::nullopt;
    std::vector<std::int64_t> values(tensor.raw_data().size() / sizeof(std::int64_t));
    std::memcpy(values.data(), tensor.raw_data().data(), tensor.raw_data().size());
    return values;
  }
  return std::vector<std::int64_t>(tensor.int64_data().begin(), tensor.int64_data().end());
}

const onnx::AttributeProto* attribute(const onnx::NodeProto& node, std::string_view name) {
  for (const auto& candidate : node.attribute()) {
    if (candidate.name() == name) return &candidate;
  }
  return nullptr;
}

std::vector<std::int64_t> ints(const onnx::NodeProto& node, std::string_view name, std::vector<std::int64_t> absent) {
  const auto* found = attribute(node, name);
  if (found == nullptr) return absent;
  // The fallback covers only a missing attribute; one that is present without integers gives an
  // empty list.
  return {found->ints().begin(), found->ints().end()};
}

std::int64_t integer(const onnx::NodeProto& node, std::string_view name, std::int64_t absent) {
  const auto* found = attribute(node, name);
  return found != nullptr ? found->i() : absent;
}

Uses::Uses(const onnx::GraphProto& graph) {
  for (int index = 0; index < graph.node_size(); ++index) {
    // A node that reads one tensor through two inputs is listed twice, which soleReader allows
    // for.
    for (const auto& input : graph.node(index).input()) readers[input].push_back(index);
    for (const auto& output : graph.node(index).output()) producer[output] = index;
  }
  for (const auto& output : graph.output()) outputs.insert(output.name());
}

int Uses::soleReader(const std::string& tensor) const {
  const auto found = readers.find(tensor);
  // A tensor the graph answers is also read by the caller, so a rewrite could not drop it even
  // with a single reading node.
  if (found == readers.end() || found->second.empty() || outputs.count(tensor) != 0) return -1;
  const int node = found->second.front();
  // Readers {4, 4} give 4, while {4, 7} give -1.
  return std::all_of(found->second.begin(), found->second.end(), [node](int other) { return other == node; }) ? node
                                                                                                                : -1;
}

const onnx::TensorProto* constant(const onnx::GraphProto& graph, const Uses& uses, const std::string& name) {
  if (const auto* tensor = initialiser(graph, name)) return tensor;
  const auto produced = uses.producer.find(name);
  if (produced == uses.producer.end()) return nullptr;
  const auto& node = graph.node(produced->second);
  if (node.op_type() != "Constant") return nullptr;
  const auto* value = attribute(node, "value");
  // Only the tensor form of a Constant node is recognised; one that carries its value in another
  // attribute gives null.
  return value != nullptr && value->has_t() ? &value->t() : nullptr;
}

}  // namespace platform::onnxgraph
