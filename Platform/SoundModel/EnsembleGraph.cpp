#include "Platform/SoundModel/EnsembleGraph.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <functional>
#include <set>

#include "Platform/SoundModel/OnnxGraph.h"

namespace platform {

namespace {

using onnxgraph::constant;
using onnxgraph::floatValues;
using onnxgraph::Uses;

// The nodes `tensor` is computed from, itself's producer included (none for an input or an
// initialiser).
std::set<int> ancestors(const onnx::GraphProto& graph, const Uses& uses, const std::string& tensor) {
  std::set<int> found;
  std::vector<std::string> pending{tensor};
  while (!pending.empty()) {
    const std::string name = std::move(pending.back());
    pending.pop_back();
    const auto produced = uses.producer.find(name);
    if (produced == uses.producer.end() || !found.insert(produced->second).second) continue;
    for (const auto& input : graph.node(produced->second).input()) {
      if (!input.empty()) pending.push_back(input);
    }
  }
  return found;
}

// A model of `whole`'s kind holding `nodes` (in the graph's order), the initialisers they read,
// `inputs` and the one output `output`, declared as `outputType` declares its tensor.
onnx::ModelProto part(const onnx::ModelProto& whole, const std::set<int>& nodes,
                      const std::vector<onnx::ValueInfoProto>& inputs, const std::string& output,
                      const onnx::ValueInfoProto& outputType) {
  onnx::ModelProto model;
  model.set_ir_version(whole.ir_version());
  *model.mutable_opset_import() = whole.opset_import();
  const onnx::GraphProto& graph = whole.graph();
  onnx::GraphProto& cut = *model.mutable_graph();
  cut.set_name(graph.name());
  std::set<std::string> read;
  for (const int index : nodes) {
    *cut.add_node() = graph.node(index);
    for (const auto& input : graph.node(index).input()) read.insert(input);
  }
  for (const auto& tensor : graph.initializer()) {
    if (read.count(tensor.name()) != 0) *cut.add_initializer() = tensor;
  }
  for (const auto& input : inputs) *cut.add_input() = input;
  auto* answered = cut.add_output();
  *answered = outputType;
  answered->set_name(output);
  return model;
}

}  // namespace

std::optional<EnsembleGraph> EnsembleGraph::split(const onnx::ModelProto& model) {
  if (!model.has_graph()) return std::nullopt;
  const onnx::GraphProto& graph = model.graph();
  if (graph.output_size() != 1) return std::nullopt;
  const Uses uses(graph);
  EnsembleGraph ensemble;
  ensemble.output = graph.output(0).name();

  // output = Mul(sum tree, scalar constant), in either order.
  const auto last = uses.producer.find(ensemble.output);
  if (last == uses.producer.end()) return std::nullopt;
  const onnx::NodeProto& mean = graph.node(last->second);
  if (mean.op_type() != "Mul" || mean.input_size() != 2) return std::nullopt;
  std::string total;
  std::set<int> combining{last->second};  // the nodes that make the graph's output of the members'
  for (int side = 0; side < 2; ++side) {
    const auto* factor = constant(graph, uses, mean.input(side));
    const auto values = factor != nullptr ? floatValues(*factor) : std::nullopt;
    if (values && values->size() == 1 && uses.producer.count(mean.input(1 - side)) != 0) {
      ensemble.scale = values->front();
      total = mean.input(1 - side);
      if (const auto made = uses.producer.find(mean.input(side)); made != uses.producer.end()) {
        if (uses.soleReader(mean.input(side)) != last->second) return std::nullopt;
        combining.insert(made->second);
      }
      break;
    }
  }
  if (total.empty()) return std::nullopt;

  // The tree of two-input Adds, each read by the next alone; its leaves are the members' outputs.
  std::vector<std::string> leaves;
  std::function<int(const std::string&)> operand = [&](const std::string& tensor) -> int {
    const auto produced = uses.producer.find(tensor);
    const onnx::NodeProto* node = produced != uses.producer.end() ? &graph.node(produced->second) : nullptr;
    if (node != nullptr && node->op_type() == "Add" && node->input_size() == 2 && uses.soleReader(tensor) >= 0) {
      combining.insert(produced->second);
      const int left = operand(node->input(0));
      const int right = operand(node->input(1));
      if (left == INT32_MIN || right == INT32_MIN) return INT32_MIN;
      ensemble.sums.push_back(Sum{left, right});
      return -static_cast<int>(ensemble.sums.size());
    }
    if (node == nullptr || std::find(leaves.begin(), leaves.end(), tensor) != leaves.end()) return INT32_MIN;
    leaves.push_back(tensor);
    return static_cast<int>(leaves.size()) - 1;
  };
  const int root = operand(total);
  if (root >= 0 || root == INT32_MIN) return std::nullopt;
  if (ensemble.sums.size() + 1 != leaves.size()) return std::nullopt;

  // Each member's nodes: those its output is computed from that the others' are not. A node with
  // no inputs (a Constant) may be read by any member, which takes a copy of it.
  std::vector<std::set<int>> computed;
  for (const auto& leaf : leaves) computed.push_back(ancestors(graph, uses, leaf));
  std::set<int> shared = computed.front();
  for (const auto& nodes : computed) {
    std::set<int> both;
    std::set_intersection(shared.begin(), shared.end(), nodes.begin(), nodes.end(), std::inserter(both, both.end()));
    shared = std::move(both);
  }
  const auto isConstant = [&](int node) { return graph.node(node).input_size() == 0; };
  std::vector<std::set<int>> own(leaves.size());
  std::set<int> claimed;
  for (std::size_t member = 0; member < leaves.size(); ++member) {
    for (const int node : computed[member]) {
      if (shared.count(node) != 0) continue;
      if (isConstant(node)) continue;  // copied into each member that reads it, below
      if (!claimed.insert(node).second) return std::nullopt;  // two members (not all) share it
      own[member].insert(node);
    }
  }
  // What the members read of the rest: one features tensor, the same for all, and constants.
  for (std::size_t member = 0; member < leaves.size(); ++member) {
    std::set<std::string> made;
    for (const int node : own[member]) {
      for (const auto& output : graph.node(node).output()) made.insert(output);
    }
    std::set<int> constants;
    for (const int node : own[member]) {
      for (const auto& input : graph.node(node).input()) {
        if (input.empty() || made.count(input) != 0 || onnxgraph::initialiser(graph, input) != nullptr) continue;
        const auto produced = uses.producer.find(input);
        if (produced != uses.producer.end() && isConstant(produced->second)) {
          constants.insert(produced->second);
          continue;
        }
        if (ensemble.features.empty()) ensemble.features = input;
        if (input != ensemble.features) return std::nullopt;
      }
    }
    // No other node may read what the member computes, its output aside.
    for (const auto& tensor : made) {
      if (uses.outputs.count(tensor) != 0) return std::nullopt;
      const auto readers = uses.readers.find(tensor);
      if (readers == uses.readers.end()) continue;
      for (const int reader : readers->second) {
        if (own[member].count(reader) == 0 && !(tensor == leaves[member] && combining.count(reader) != 0)) {
          return std::nullopt;
        }
      }
    }
    own[member].insert(constants.begin(), constants.end());
  }
  if (ensemble.features.empty()) return std::nullopt;

  // The trunk: every node the features come from. Every node of the graph is the trunk's, a
  // member's or the combination's.
  const std::set<int> trunk = ancestors(graph, uses, ensemble.features);
  for (int index = 0; index < graph.node_size(); ++index) {
    const bool placed = trunk.count(index) != 0 || claimed.count(index) != 0 || combining.count(index) != 0 ||
                        (isConstant(index) && std::any_of(own.begin(), own.end(), [&](const std::set<int>& nodes) {
                           return nodes.count(index) != 0;
                         }));
    if (!placed) return std::nullopt;
  }
  std::set<std::string> initialisers;
  for (const auto& tensor : graph.initializer()) initialisers.insert(tensor.name());
  std::vector<onnx::ValueInfoProto> inputs;
  for (const auto& input : graph.input()) {
    if (initialisers.count(input.name()) == 0) inputs.push_back(input);
  }
  if (uses.producer.count(ensemble.features) == 0) return std::nullopt;  // the features are the graph's input
  // The features' type, until declareFeatures() gives their shape: a float tensor of a shape not
  // stated, which the engine takes for the trunk's output (not for the members' input).
  onnx::ValueInfoProto features;
  features.set_name(ensemble.features);
  features.mutable_type()->mutable_tensor_type()->set_elem_type(onnx::TensorProto_DataType_FLOAT);
  features.mutable_type()->mutable_tensor_type()->mutable_shape();
  ensemble.trunk = part(model, trunk, inputs, ensemble.features, features);
  for (std::size_t member = 0; member < leaves.size(); ++member) {
    ensemble.members.push_back(part(model, own[member], {features}, leaves[member], graph.output(0)));
  }
  ensemble.memberOutputs = std::move(leaves);
  return ensemble;
}

void EnsembleGraph::declareFeatures(const std::vector<int>& shape) {
  const auto declare = [&](onnx::ValueInfoProto& value) {
    auto* dims = value.mutable_type()->mutable_tensor_type()->mutable_shape();
    dims->clear_dim();
    for (const int dimension : shape) dims->add_dim()->set_dim_value(dimension);
  };
  declare(*trunk.mutable_graph()->mutable_output(0));
  for (auto& member : members) declare(*member.mutable_graph()->mutable_input(0));
}

std::vector<EnsembleGraph::Group> EnsembleGraph::groups(std::size_t count) const {
  count = std::clamp<std::size_t>(count, 1, members.size());
  std::vector<Group> made(count);
  for (std::size_t group = 0; group < count; ++group) {
    Group& into = made[group];
    into.graph = members[members.size() * group / count];  // the first member's, with its input
    onnx::GraphProto& graph = *into.graph.mutable_graph();
    std::set<std::string> tensors;
    for (const auto& node : graph.node()) tensors.insert(node.output().begin(), node.output().end());
    for (const auto& tensor : graph.initializer()) tensors.insert(tensor.name());
    for (const auto& input : graph.input()) tensors.insert(input.name());
    into.members.push_back(members.size() * group / count);
    for (std::size_t member = into.members.front() + 1; member < members.size() * (group + 1) / count; ++member) {
      const onnx::GraphProto& more = members[member].graph();
      // A constant the members each took a copy of is kept once.
      for (const auto& node : more.node()) {
        if (std::all_of(node.output().begin(), node.output().end(),
                        [&](const std::string& output) { return tensors.count(output) != 0; })) {
          continue;
        }
        *graph.add_node() = node;
        tensors.insert(node.output().begin(), node.output().end());
      }
      for (const auto& tensor : more.initializer()) {
        if (tensors.insert(tensor.name()).second) *graph.add_initializer() = tensor;
      }
      // Members whose convolution blocks were cut (ConvBlocks) each read an input of their own.
      for (const auto& input : more.input()) {
        if (tensors.insert(input.name()).second) *graph.add_input() = input;
      }
      *graph.add_output() = more.output(0);
      into.members.push_back(member);
    }
  }
  return made;
}

std::vector<float> EnsembleGraph::combine(const std::vector<std::vector<float>>& outputs) const {
  std::vector<std::vector<float>> partial(sums.size());
  const auto value = [&](int operand) -> const std::vector<float>& {
    return operand >= 0 ? outputs.at(static_cast<std::size_t>(operand))
                        : partial.at(static_cast<std::size_t>(-operand - 1));
  };
  for (std::size_t index = 0; index < sums.size(); ++index) {
    const auto& left = value(sums[index].left);
    const auto& right = value(sums[index].right);
    std::vector<float> sum(std::min(left.size(), right.size()));
    for (std::size_t i = 0; i < sum.size(); ++i) sum[i] = left[i] + right[i];
    partial[index] = std::move(sum);
  }
  std::vector<float> answer = partial.back();
  for (float& v : answer) v *= scale;
  return answer;
}

}  // namespace platform
