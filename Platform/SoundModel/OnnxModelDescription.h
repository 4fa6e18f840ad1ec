// OnnxModelDescription: reads the declared inputs and outputs of an ONNX model file.
//
// SoundModel::load uses it so that a model's description (names, shapes, element types) comes
// from the file itself rather than from what the inference engine happens to infer. Graph inputs
// that are initialisers (weights listed as inputs by older exporters) are not inputs.
#pragma once

#include <filesystem>
#include <vector>

#include "Platform/SoundModel/ModelDescription.h"

namespace onnx {
class ModelProto;
}

namespace platform {

class OnnxModelDescription {
 public:
  OnnxModelDescription() = delete;

  // The description of the model in `file`. Throws SoundModelError when the file cannot be read,
  // is larger than 1 GiB, or is not an ONNX model.
  static ModelDescription read(const std::filesystem::path& file);

  // Reads `file` once into `bytes` and parses them into `model`, with the same failures as read().
  static void parse(const std::filesystem::path& file, std::vector<unsigned char>& bytes, onnx::ModelProto& model);
  // The description of a parsed model.
  static ModelDescription describe(const onnx::ModelProto& model);
};

}  // namespace platform
