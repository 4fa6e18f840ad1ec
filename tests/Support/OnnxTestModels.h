// OnnxTestModels: small sound models made on the spot, for the sound-model layer's and the
// classifier's tests and the classifier's benchmark.
//
// Each model reads "waveform" [1, length] and answers one or more outputs [1, classes] computed as
//     output = mean(|waveform|) x slope + bias
// (Abs, ReduceMean and Gemm, all of which the inference engine runs). A sine at half scale and
// white noise in [-0.5, 0.5) differ in mean magnitude (about 0.318 against 0.25), so any non-zero
// slope passes the self-check, and a zero slope makes a model frozen on its bias. The models are
// written as ONNX files into a folder the caller owns.
//
// writeEnsembleTestModel() makes a model that ends as the helper's own do: several members reading
// the same features (the waveform's mean and peak magnitude), each two Gemms with a Relu and a
// Reshape between (its shape a Constant every member reads), their outputs summed two at a time and
// the sum scaled by one over their count. Its faults make graphs that are not such an ensemble.
//
// addConvBlock() adds the block the helper's networks begin with: a 3x3 convolution of one
// channel padded by one, its Relu and a max pool whose kernel is its stride; its faults make blocks
// that differ from it in one way each. writeEnsembleTestModel() with `convolutional` set makes
// members that begin with it.
//
// writeSpectralTestModel() makes a model that begins as the helper's own do: the power spectrum of
// overlapping frames, as strided convolutions with windowed cosine and sine kernels, each squared,
// then summed; then a 1x1 convolution mixing the bins into one band per class, Log and a mean over
// the frames.
#pragma once

#include <onnx/onnx_pb.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct TestModelOutput {
  std::string name;
  std::vector<float> bias;   // one value per class; its length is the output's class count
  std::vector<float> slope;  // per class; empty means all zero (a constant output)
  // The shape declared for the output; empty gives [1, classes]. A symbolic last dimension is
  // declared when `symbolicLastDimension` is true.
  std::vector<std::int64_t> declaredShape;
  bool symbolicLastDimension = false;
};

struct TestModelSpec {
  std::vector<TestModelOutput> outputs;
  std::int64_t inputLength = 320000;
  // The element type of the declared input: FLOAT or FLOAT16 (then a Cast to FLOAT comes first).
  onnx::TensorProto_DataType inputType = onnx::TensorProto_DataType_FLOAT;
};

inline void addShape(onnx::ValueInfoProto& info, onnx::TensorProto_DataType type, const std::vector<std::int64_t>& dims,
                     bool symbolicLast = false) {
  auto* tensor = info.mutable_type()->mutable_tensor_type();
  tensor->set_elem_type(type);
  auto* shape = tensor->mutable_shape();
  for (std::size_t i = 0; i < dims.size(); ++i) {
    if (symbolicLast && i + 1 == dims.size()) {
      shape->add_dim()->set_dim_param("classes");
    } else {
      shape->add_dim()->set_dim_value(dims[i]);
    }
  }
}

inline void addFloatInitializer(onnx::GraphProto& graph, const std::string& name, const std::vector<std::int64_t>& dims,
                                const std::vector<float>& values) {
  auto* tensor = graph.add_initializer();
  tensor->set_name(name);
  tensor->set_data_type(onnx::TensorProto_DataType_FLOAT);
  for (const auto d : dims) tensor->add_dims(d);
  for (const float v : values) tensor->add_float_data(v);
}

inline onnx::NodeProto& addNode(onnx::GraphProto& graph, const std::string& op, std::vector<std::string> inputs,
                                std::vector<std::string> outputs) {
  auto* node = graph.add_node();
  node->set_op_type(op);
  node->set_name(outputs.front() + "_node");
  for (auto& in : inputs) node->add_input(std::move(in));
  for (auto& out : outputs) node->add_output(std::move(out));
  return *node;
}

inline void addIntsAttribute(onnx::NodeProto& node, const std::string& name, const std::vector<std::int64_t>& values) {
  auto* attribute = node.add_attribute();
  attribute->set_name(name);
  attribute->set_type(onnx::AttributeProto_AttributeType_INTS);
  for (const auto v : values) attribute->add_ints(v);
}

inline void addIntAttribute(onnx::NodeProto& node, const std::string& name, std::int64_t value) {
  auto* attribute = node.add_attribute();
  attribute->set_name(name);
  attribute->set_type(onnx::AttributeProto_AttributeType_INT);
  attribute->set_i(value);
}

// A Constant node `name` holding a one-dimensional int64 tensor (a shape, as exporters write one).
inline void addInt64Constant(onnx::GraphProto& graph, const std::string& name, const std::vector<std::int64_t>& values) {
  auto* value = addNode(graph, "Constant", {}, {name}).add_attribute();
  value->set_name("value");
  value->set_type(onnx::AttributeProto_AttributeType_TENSOR);
  value->mutable_t()->set_data_type(onnx::TensorProto_DataType_INT64);
  value->mutable_t()->add_dims(static_cast<std::int64_t>(values.size()));
  for (const std::int64_t v : values) value->mutable_t()->add_int64_data(v);
}

// The graph's input "waveform", float [1, length].
inline void addWaveformInput(onnx::GraphProto& graph, std::int64_t length) {
  auto* input = graph.add_input();
  addShape(*input, onnx::TensorProto_DataType_FLOAT, {1, length});
  input->set_name("waveform");
}

// An empty model of opset 11 whose graph is named `name`.
inline onnx::ModelProto newModel(const std::string& name) {
  onnx::ModelProto model;
  model.set_ir_version(7);
  model.set_producer_name("orvin-tests");
  auto* opset = model.add_opset_import();
  opset->set_domain("");
  opset->set_version(11);
  model.mutable_graph()->set_name(name);
  return model;
}

// Writes `model` to `file` (replacing it) and answers the path.
inline std::filesystem::path saveModel(const onnx::ModelProto& model, const std::filesystem::path& file) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream stream(file, std::ios::binary | std::ios::trunc);
  model.SerializeToOstream(&stream);
  return file;
}

// Writes the model of `spec` to `file` (replacing it) and answers the path.
inline std::filesystem::path writeTestModel(const std::filesystem::path& file, const TestModelSpec& spec) {
  onnx::ModelProto model = newModel("test_sound_model");
  auto& graph = *model.mutable_graph();

  addShape(*graph.add_input(), spec.inputType, {1, spec.inputLength});
  graph.mutable_input(0)->set_name("waveform");

  std::string signal = "waveform";
  if (spec.inputType != onnx::TensorProto_DataType_FLOAT) {
    addIntAttribute(addNode(graph, "Cast", {signal}, {"waveform_float"}), "to", onnx::TensorProto_DataType_FLOAT);
    signal = "waveform_float";
  }
  addNode(graph, "Abs", {signal}, {"magnitude"});
  auto& mean = addNode(graph, "ReduceMean", {"magnitude"}, {"mean_magnitude"});
  addIntsAttribute(mean, "axes", {1});
  addIntAttribute(mean, "keepdims", 1);

  for (const auto& output : spec.outputs) {
    const auto classes = static_cast<std::int64_t>(output.bias.size());
    std::vector<float> slope = output.slope;
    slope.resize(output.bias.size(), 0.0f);
    addFloatInitializer(graph, output.name + "_slope", {classes, 1}, slope);
    addFloatInitializer(graph, output.name + "_bias", {classes}, output.bias);
    auto& gemm =
        addNode(graph, "Gemm", {"mean_magnitude", output.name + "_slope", output.name + "_bias"}, {output.name});
    addIntAttribute(gemm, "transB", 1);
    auto* info = graph.add_output();
    info->set_name(output.name);
    const auto dims = output.declaredShape.empty() ? std::vector<std::int64_t>{1, classes} : output.declaredShape;
    addShape(*info, onnx::TensorProto_DataType_FLOAT, dims, output.symbolicLastDimension);
  }
  return saveModel(model, file);
}

struct SpectralTestModelSpec {
  std::int64_t inputLength = 4096;
  std::int64_t frameLength = 64;
  std::int64_t hop = 40;
  std::int64_t classes = 4;
  // Added to one weight of the cosine kernels (bin 3, sample 10): the front end is no longer a DFT.
  float kernelError = 0.0f;
};

inline std::filesystem::path writeSpectralTestModel(const std::filesystem::path& file,
                                                    const SpectralTestModelSpec& spec) {
  onnx::ModelProto model = newModel("test_spectral_model");
  auto& graph = *model.mutable_graph();
  addWaveformInput(graph, spec.inputLength);

  // The shape of the framed waveform, as a Constant node (as exporters write it).
  addInt64Constant(graph, "frame_shape", {-1, 1, 1, spec.inputLength});
  addNode(graph, "Reshape", {"waveform", "frame_shape"}, {"framed"});

  const std::int64_t n = spec.frameLength;
  const std::int64_t bins = n / 2 + 1;
  std::vector<float> cosine(static_cast<std::size_t>(bins * n));
  std::vector<float> sine(cosine.size());
  for (std::int64_t k = 0; k < bins; ++k) {
    for (std::int64_t i = 0; i < n; ++i) {
      const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
      const double angle = 2.0 * std::numbers::pi * static_cast<double>(k * i) / static_cast<double>(n);
      cosine[static_cast<std::size_t>(k * n + i)] = static_cast<float>(w * std::cos(angle) * 4.0 / n);
      sine[static_cast<std::size_t>(k * n + i)] = static_cast<float>(-w * std::sin(angle) * 4.0 / n);
    }
  }
  cosine[static_cast<std::size_t>(3 * n + 10)] += spec.kernelError;
  addFloatInitializer(graph, "cos", {bins, 1, 1, n}, cosine);
  addFloatInitializer(graph, "sin", {bins, 1, 1, n}, sine);
  for (const char* part : {"cos", "sin"}) {
    auto& conv = addNode(graph, "Conv", {"framed", part}, {std::string(part) + "_out"});
    addIntsAttribute(conv, "kernel_shape", {1, n});
    addIntsAttribute(conv, "strides", {1, spec.hop});
    addIntsAttribute(conv, "pads", {0, 0, 0, 0});
    addIntsAttribute(conv, "dilations", {1, 1});
    addNode(graph, "Mul", {std::string(part) + "_out", std::string(part) + "_out"}, {std::string(part) + "_squared"});
  }
  addNode(graph, "Add", {"cos_squared", "sin_squared"}, {"power"});

  // Each class a band of its own weights over every bin, so an error in any bin shows.
  std::vector<float> bands(static_cast<std::size_t>(spec.classes * bins));
  for (std::int64_t c = 0; c < spec.classes; ++c) {
    for (std::int64_t k = 0; k < bins; ++k) {
      bands[static_cast<std::size_t>(c * bins + k)] = static_cast<float>(1 + ((c + 1) * (k + 3)) % 7);
    }
  }
  addFloatInitializer(graph, "bands", {spec.classes, bins, 1, 1}, bands);
  addIntsAttribute(addNode(graph, "Conv", {"power", "bands"}, {"band_power"}), "kernel_shape", {1, 1});
  addFloatInitializer(graph, "eps", {1}, {1e-6f});
  addNode(graph, "Add", {"band_power", "eps"}, {"floored"});
  addNode(graph, "Log", {"floored"}, {"log_power"});
  auto& mean = addNode(graph, "ReduceMean", {"log_power"}, {"logits"});
  addIntsAttribute(mean, "axes", {2, 3});
  addIntAttribute(mean, "keepdims", 0);
  auto* info = graph.add_output();
  info->set_name("logits");
  addShape(*info, onnx::TensorProto_DataType_FLOAT, {1, spec.classes});
  return saveModel(model, file);
}

struct ConvBlockSpec {
  std::int64_t height = 10;  // of the block's input
  std::int64_t width = 27;
  std::int64_t inputs = 1;   // input channels
  std::int64_t channels = 5;
  std::int64_t poolHeight = 2;
  std::int64_t poolWidth = 4;
  enum class Fault {
    none,
    wrongInputChannels,   // the weights read one channel more than the input holds
    noPadding,            // pads 0
    stridedConvolution,   // strides 2
    largerKernel,         // 5x5, padded by two
    noRelu,               // the convolution read by the pool itself
    reluReadTwice,        // a second node reads the Relu
    poolPadded,           // the pool pads its input
    poolStrideNotKernel,  // the pool's stride 1
    poolCeiling,          // ceil_mode 1
  } fault = Fault::none;
};

// Adds the block on `input` ([1, inputs, height, width]) to `graph`, its tensors named after
// `prefix` and its weights made from `seed`; answers the pool's output ([1, channels, height /
// poolHeight, width / poolWidth]).
inline std::string addConvBlock(onnx::GraphProto& graph, const std::string& prefix, const std::string& input,
                                const ConvBlockSpec& spec, int seed) {
  using Fault = ConvBlockSpec::Fault;
  const std::int64_t inputs = spec.inputs + (spec.fault == Fault::wrongInputChannels ? 1 : 0);
  const std::int64_t size = spec.fault == Fault::largerKernel ? 5 : 3;
  std::vector<float> weights, bias;
  for (std::int64_t i = 0; i < spec.channels * inputs * size * size; ++i) {
    weights.push_back(static_cast<float>(((seed * 7 + i * 5) % 11) - 5) / static_cast<float>(4 * inputs));
  }
  // One channel's bias is far below anything its taps make, so the Relu floors all of it.
  for (std::int64_t c = 0; c < spec.channels; ++c) bias.push_back(c == 1 ? -50.0f : static_cast<float>((seed + c) % 5 - 2) / 8.0f);
  addFloatInitializer(graph, prefix + "_conv_w", {spec.channels, inputs, size, size}, weights);
  addFloatInitializer(graph, prefix + "_conv_b", {spec.channels}, bias);
  auto& conv = addNode(graph, "Conv", {input, prefix + "_conv_w", prefix + "_conv_b"}, {prefix + "_conv"});
  addIntsAttribute(conv, "kernel_shape", {size, size});
  const std::int64_t pad = spec.fault == Fault::noPadding ? 0 : (size - 1) / 2;
  addIntsAttribute(conv, "pads", {pad, pad, pad, pad});
  const std::int64_t stride = spec.fault == Fault::stridedConvolution ? 2 : 1;
  addIntsAttribute(conv, "strides", {stride, stride});
  addIntsAttribute(conv, "dilations", {1, 1});
  addIntAttribute(conv, "group", 1);
  std::string rectified = prefix + "_conv";
  if (spec.fault != Fault::noRelu) {
    rectified = prefix + "_relu";
    addNode(graph, "Relu", {prefix + "_conv"}, {rectified});
  }
  if (spec.fault == Fault::reluReadTwice) addNode(graph, "Relu", {rectified}, {prefix + "_again"});
  auto& pool = addNode(graph, "MaxPool", {rectified}, {prefix + "_pool"});
  addIntsAttribute(pool, "kernel_shape", {spec.poolHeight, spec.poolWidth});
  if (spec.fault == Fault::poolStrideNotKernel) {
    addIntsAttribute(pool, "strides", {1, 1});
  } else {
    addIntsAttribute(pool, "strides", {spec.poolHeight, spec.poolWidth});
  }
  const std::int64_t poolPad = spec.fault == Fault::poolPadded ? 1 : 0;
  addIntsAttribute(pool, "pads", {poolPad, poolPad, poolPad, poolPad});
  addIntAttribute(pool, "ceil_mode", spec.fault == Fault::poolCeiling ? 1 : 0);
  return prefix + "_pool";
}

struct EnsembleTestModelSpec {
  std::int64_t inputLength = 256;
  int members = 3;
  std::int64_t classes = 4;
  // Members that begin with `block` (on the waveform doubled, as [1, 1, height, width]: the input's
  // length must be their product), then a global average pool and a Gemm, in place of the Gemms on
  // the waveform's mean and peak.
  bool convolutional = false;
  ConvBlockSpec block;
  enum class Fault {
    none,
    memberReadsAnother,  // the second member's last Gemm reads the first member's hidden layer
    scaleNotConstant,    // the sum is multiplied by itself
  } fault = Fault::none;
};

// The members of writeEnsembleTestModel() that are not convolutional: two Gemms each on the
// waveform's mean and peak magnitude.
inline void addGemmMembers(onnx::GraphProto& graph, const EnsembleTestModelSpec& spec) {
  addNode(graph, "Abs", {"waveform"}, {"magnitude"});
  for (const char* reduce : {"ReduceMean", "ReduceMax"}) {
    auto& node = addNode(graph, reduce, {"magnitude"}, {std::string(reduce) + "_magnitude"});
    addIntsAttribute(node, "axes", {1});
    addIntAttribute(node, "keepdims", 1);
  }
  addIntAttribute(addNode(graph, "Concat", {"ReduceMean_magnitude", "ReduceMax_magnitude"}, {"features"}), "axis", 1);

  constexpr std::int64_t kHidden = 5;
  addInt64Constant(graph, "hidden_shape", {1, kHidden});
  const auto weight = [](int member, std::int64_t row, std::int64_t column, int layer) {
    return static_cast<float>(((member * 7 + row * 5 + column * 3 + layer * 11) % 13) - 6) / 4.0f;
  };
  for (int m = 0; m < spec.members; ++m) {
    const std::string name = "member_" + std::to_string(m);
    std::vector<float> first, firstBias, second, secondBias;
    for (std::int64_t h = 0; h < kHidden; ++h) {
      for (std::int64_t f = 0; f < 2; ++f) first.push_back(weight(m, h, f, 0));
      firstBias.push_back(weight(m, h, 0, 1) / 8.0f);
    }
    for (std::int64_t c = 0; c < spec.classes; ++c) {
      for (std::int64_t h = 0; h < kHidden; ++h) second.push_back(weight(m, c, h, 2));
      secondBias.push_back(weight(m, c, 1, 3));
    }
    addFloatInitializer(graph, name + "_w1", {kHidden, 2}, first);
    addFloatInitializer(graph, name + "_b1", {kHidden}, firstBias);
    addFloatInitializer(graph, name + "_w2", {spec.classes, kHidden}, second);
    addFloatInitializer(graph, name + "_b2", {spec.classes}, secondBias);
    addIntAttribute(addNode(graph, "Gemm", {"features", name + "_w1", name + "_b1"}, {name + "_hidden"}), "transB", 1);
    addNode(graph, "Relu", {name + "_hidden"}, {name + "_rectified"});
    addNode(graph, "Reshape", {name + "_rectified", "hidden_shape"}, {name + "_flat"});
    const bool borrows = spec.fault == EnsembleTestModelSpec::Fault::memberReadsAnother && m == 1;
    addIntAttribute(addNode(graph, "Gemm", {borrows ? "member_0_flat" : name + "_flat", name + "_w2", name + "_b2"},
                            {name}),
                    "transB", 1);
  }
}

inline std::filesystem::path writeEnsembleTestModel(const std::filesystem::path& file,
                                                    const EnsembleTestModelSpec& spec) {
  onnx::ModelProto model = newModel("test_ensemble_model");
  auto& graph = *model.mutable_graph();
  addWaveformInput(graph, spec.inputLength);
  if (spec.convolutional) {
    addFloatInitializer(graph, "gain", {1}, {2.0f});
    addNode(graph, "Mul", {"waveform", "gain"}, {"doubled"});
    addInt64Constant(graph, "plane_shape", {1, 1, spec.block.height, spec.block.width});
    addNode(graph, "Reshape", {"doubled", "plane_shape"}, {"features"});
    for (int m = 0; m < spec.members; ++m) {
      const std::string name = "member_" + std::to_string(m);
      const std::string pooled = addConvBlock(graph, name, "features", spec.block, m);
      addNode(graph, "GlobalAveragePool", {pooled}, {name + "_mean"});
      addIntAttribute(addNode(graph, "Flatten", {name + "_mean"}, {name + "_flat"}), "axis", 1);
      std::vector<float> weights, bias;
      for (std::int64_t i = 0; i < spec.classes * spec.block.channels; ++i) {
        weights.push_back(static_cast<float>(((m * 3 + i * 7) % 9) - 4) / 3.0f);
      }
      for (std::int64_t c = 0; c < spec.classes; ++c) bias.push_back(static_cast<float>(c - m) / 4.0f);
      addFloatInitializer(graph, name + "_fc_w", {spec.classes, spec.block.channels}, weights);
      addFloatInitializer(graph, name + "_fc_b", {spec.classes}, bias);
      addIntAttribute(addNode(graph, "Gemm", {name + "_flat", name + "_fc_w", name + "_fc_b"}, {name}), "transB", 1);
    }
  } else {
    addGemmMembers(graph, spec);
  }
  std::string total = "member_0";
  for (int m = 1; m < spec.members; ++m) {
    const std::string sum = "sum_" + std::to_string(m);
    addNode(graph, "Add", {total, "member_" + std::to_string(m)}, {sum});
    total = sum;
  }
  if (spec.fault == EnsembleTestModelSpec::Fault::scaleNotConstant) {
    addNode(graph, "Mul", {total, total}, {"logits"});
  } else {
    addFloatInitializer(graph, "scale", {1}, {1.0f / static_cast<float>(spec.members)});
    addNode(graph, "Mul", {total, "scale"}, {"logits"});
  }
  auto* info = graph.add_output();
  info->set_name("logits");
  addShape(*info, onnx::TensorProto_DataType_FLOAT, {1, spec.classes});
  return saveModel(model, file);
}

// A model of one output `name` with `classes` classes: bias 0 and slope 1 for every class except
// those given in `bias` (index, value) pairs.
inline TestModelOutput rampOutput(std::string name, std::size_t classes,
                                  std::vector<std::pair<std::size_t, float>> bias = {}, float slope = 1.0f) {
  TestModelOutput output;
  output.name = std::move(name);
  output.bias.assign(classes, 0.0f);
  output.slope.assign(classes, slope);
  for (const auto& [index, value] : bias) output.bias.at(index) = value;
  return output;
}

}  // namespace testsupport
