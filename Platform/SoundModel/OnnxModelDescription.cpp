/*
 * Turns an ONNX file into a list of declared inputs and outputs. parse() loads the whole file into
 * the caller's buffer and decodes the model from it, and describe() then works on the decoded
 * graph alone. read() chains the two and drops both the bytes and the model afterwards. Failures
 * to load surface as SoundModelError, whereas a feature of an unsupported type is still listed,
 * just without a constraint.
 */
#include "Platform/SoundModel/OnnxModelDescription.h"

#include <onnx/onnx_pb.h>

#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <system_error>

#include "Platform/SoundModel/SoundModelError.h"

namespace platform {

namespace {

// Protocol buffers refuse messages of 2 GiB and more; no sound model of this system comes near.
constexpr std::uintmax_t kMaxModelBytes = std::uintmax_t{1} << 30;

std::optional<MultiArrayDataType> dataType(int elementType) {
  switch (elementType) {
    case onnx::TensorProto_DataType_FLOAT16:
      return MultiArrayDataType::float16;
    case onnx::TensorProto_DataType_FLOAT:
      return MultiArrayDataType::float32;
    case onnx::TensorProto_DataType_DOUBLE:
      return MultiArrayDataType::float64;
    case onnx::TensorProto_DataType_INT8:
      return MultiArrayDataType::int8;
    case onnx::TensorProto_DataType_INT16:
      return MultiArrayDataType::int16;
    case onnx::TensorProto_DataType_INT32:
      return MultiArrayDataType::int32;
    case onnx::TensorProto_DataType_INT64:
      return MultiArrayDataType::int64;
    default:
      return std::nullopt;  // text, Boolean, unsigned and complex tensors are not multi-arrays here
  }
}

FeatureDescription featureOf(const onnx::ValueInfoProto& value) {
  FeatureDescription feature{value.name(), std::nullopt};
  // Sequences, maps and values with no declared type keep their name but get no constraint.
  if (!value.has_type() || !value.type().has_tensor_type()) return feature;
  const auto& tensor = value.type().tensor_type();
  const auto type = dataType(tensor.elem_type());
  if (!type) return feature;
  MultiArrayConstraint constraint;
  constraint.dataType = *type;
  if (tensor.has_shape()) {
    for (const auto& dimension : tensor.shape().dim()) {
      // An open dimension still takes its place, so the rank is preserved: a symbolic batch
      // followed by 160000 becomes {-1, 160000}.
      constraint.shape.push_back(dimension.has_dim_value() ? dimension.dim_value() : -1);
    }
  }
  feature.multiArray = std::move(constraint);
  return feature;
}

}  // namespace

void OnnxModelDescription::parse(const std::filesystem::path& file, std::vector<unsigned char>& bytes,
                                 onnx::ModelProto& model) {
  std::error_code error;
  // The overload taking an error code does not throw a filesystem exception, so a missing file is
  // reported as SoundModelError like the other failures.
  const auto size = std::filesystem::file_size(file, error);
  if (error) throw SoundModelError("The model file cannot be read: " + error.message() + ".");
  // Checked before the buffer is sized, so an oversized file costs no allocation, and the length
  // later fits the int that ParseFromArray takes.
  if (size > kMaxModelBytes) throw SoundModelError("The model file is too large.");
  std::ifstream stream(file, std::ios::binary);
  if (!stream) throw SoundModelError("The model file cannot be opened.");
  bytes.resize(static_cast<std::size_t>(size));
  // A read that ends early also sets the stream's fail state, so a file that shrank after it was
  // measured is refused.
  if (!stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    throw SoundModelError("The model file cannot be read.");
  }
  // Parsing alone is not proof enough: an empty file decodes to an empty message, and only the
  // missing graph gives it away.
  if (!model.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())) || !model.has_graph()) {
    throw SoundModelError("The model file is not an ONNX model.");
  }
}

ModelDescription OnnxModelDescription::describe(const onnx::ModelProto& model) {
  const auto& graph = model.graph();
  // Collected first because the graph lists weights apart from its inputs, and the set spares a
  // scan of them for every input.
  std::set<std::string> initialisers;
  for (const auto& initialiser : graph.initializer()) initialisers.insert(initialiser.name());

  ModelDescription description;
  for (const auto& input : graph.input()) {
    if (initialisers.count(input.name()) == 0) description.inputs.push_back(featureOf(input));
  }
  for (const auto& output : graph.output()) description.outputs.push_back(featureOf(output));
  return description;
}

ModelDescription OnnxModelDescription::read(const std::filesystem::path& file) {
  std::vector<unsigned char> bytes;
  onnx::ModelProto model;
  parse(file, bytes, model);
  return describe(model);
}

}  // namespace platform
