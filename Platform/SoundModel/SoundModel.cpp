#include "Platform/SoundModel/SoundModel.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/core/utils/logger.hpp>
#include <opencv2/dnn.hpp>

#include <fstream>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "Platform/SoundModel/OnnxModelDescription.h"
#include "Platform/SoundModel/SoundModelError.h"

namespace platform {

namespace {

// A network read from the model file's bytes, computing on the CPU.
cv::dnn::Net readNet(const std::vector<uchar>& bytes) {
  cv::dnn::Net net = cv::dnn::readNetFromONNX(bytes);
  if (net.empty()) throw SoundModelError("The model file holds no network.");
  net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
  net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
  return net;
}

// An ONNX model run by OpenCV's DNN module. A network is not safe for concurrent use, so each
// prediction borrows one for itself: the networks callers gave back wait here, and when every one
// is in use another is read from the file's bytes. There are never more than the most predictions
// that ran at once (the helper's request threads), however many files are classified.
class OnnxSoundModel final : public SoundModel {
 public:
  OnnxSoundModel(std::vector<uchar> bytes, cv::dnn::Net first, ModelDescription description)
      : bytes_(std::move(bytes)), description_(std::move(description)) {
    idle_.push_back(std::move(first));
    for (const auto& output : description_.outputs) outputNames_.push_back(output.name);
  }

  const ModelDescription& description() const override { return description_; }

  std::vector<FeatureSet> predictions(const std::vector<FeatureSet>& inputs) override {
    std::vector<FeatureSet> answers;
    answers.reserve(inputs.size());
    try {
      cv::dnn::Net net = borrowed();
      for (const auto& input : inputs) answers.push_back(predict(net, input));
      // Only a network whose runs all succeeded goes back; one that failed is let go.
      giveBack(std::move(net));
    } catch (const cv::Exception& error) {
      throw SoundModelError("The model's prediction failed: " + error.msg);
    }
    return answers;
  }

 private:
  cv::dnn::Net borrowed() {
    {
      std::lock_guard lock(mutex_);
      if (!idle_.empty()) {
        cv::dnn::Net net = std::move(idle_.back());
        idle_.pop_back();
        return net;
      }
    }
    return readNet(bytes_);  // outside the lock: the others' predictions need not wait for it
  }

  void giveBack(cv::dnn::Net net) {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(net));
  }

  FeatureSet predict(cv::dnn::Net& net, const FeatureSet& input) const {
    for (const auto& feature : description_.inputs) {
      const auto found = input.find(feature.name);
      if (found == input.end()) throw SoundModelError("The input '" + feature.name + "' is missing.");
      const MultiArray& array = found->second;
      std::vector<int> sizes(array.shape().begin(), array.shape().end());
      // The engine computes in 32-bit floats; a float16 input has already been rounded to half.
      std::vector<float> values = array.floats();
      cv::Mat blob(static_cast<int>(sizes.size()), sizes.data(), CV_32F, values.data());
      net.setInput(blob.clone(), feature.name);
    }
    std::vector<cv::Mat> outputs;
    net.forward(outputs, outputNames_);
    FeatureSet answer;
    for (std::size_t i = 0; i < outputs.size() && i < outputNames_.size(); ++i) {
      cv::Mat single;
      outputs[i].convertTo(single, CV_32F);
      std::vector<std::int64_t> shape;
      for (int d = 0; d < single.dims; ++d) shape.push_back(single.size[d]);
      if (shape.empty()) shape.push_back(static_cast<std::int64_t>(single.total()));
      MultiArray array(shape, MultiArrayDataType::float32);
      if (!single.isContinuous()) single = single.clone();
      array.assign(single.ptr<float>(), single.total());
      answer.emplace(outputNames_[i], std::move(array));
    }
    return answer;
  }

  const std::vector<uchar> bytes_;  // the model file's, to read more networks from
  const ModelDescription description_;
  std::vector<cv::String> outputNames_;
  std::mutex mutex_;
  std::vector<cv::dnn::Net> idle_;
};

// The file's bytes, or empty when it cannot be read.
std::vector<uchar> fileBytes(const std::filesystem::path& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error) return {};
  std::vector<uchar> bytes(static_cast<std::size_t>(size));
  std::ifstream stream(file, std::ios::binary);
  if (!stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return {};
  return bytes;
}

}  // namespace

std::shared_ptr<SoundModel> SoundModel::load(const std::filesystem::path& file, ComputeUnits /*computeUnits*/) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    throw SoundModelError("The model file '" + file.filename().string() + "' does not exist.");
  }
  ModelDescription description = OnnxModelDescription::read(file);
  // The engine reports its own failures through the exception; keep its console quiet.
  cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
  // Every prediction runs on its caller's thread alone. The helper classifies several files side
  // by side, each on a thread of its own, so the engine's own workers would only compete with
  // them, and they spin while they wait for work: a run cost four to five times its time in CPU.
  static std::once_flag sequential;
  std::call_once(sequential, [] { cv::setNumThreads(1); });
  std::vector<uchar> bytes = fileBytes(file);
  if (bytes.empty()) throw SoundModelError("The model file '" + file.filename().string() + "' cannot be read.");
  try {
    cv::dnn::Net net = readNet(bytes);
    return std::make_shared<OnnxSoundModel>(std::move(bytes), std::move(net), std::move(description));
  } catch (const cv::Exception& failure) {
    throw SoundModelError("The model cannot be loaded: " + failure.msg);
  }
}

}  // namespace platform
