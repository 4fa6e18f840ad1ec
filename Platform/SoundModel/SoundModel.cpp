#include "Platform/SoundModel/SoundModel.h"

#include <opencv2/core/utils/logger.hpp>
#include <opencv2/dnn.hpp>

#include <mutex>
#include <string>
#include <system_error>
#include <utility>

#include "Platform/SoundModel/OnnxModelDescription.h"
#include "Platform/SoundModel/SoundModelError.h"

namespace platform {

namespace {

// An ONNX model run by OpenCV's DNN module. The network is not safe for concurrent use, so every
// prediction holds the lock.
class OnnxSoundModel final : public SoundModel {
 public:
  OnnxSoundModel(cv::dnn::Net net, ModelDescription description)
      : net_(std::move(net)), description_(std::move(description)) {
    for (const auto& output : description_.outputs) outputNames_.push_back(output.name);
  }

  const ModelDescription& description() const override { return description_; }

  std::vector<FeatureSet> predictions(const std::vector<FeatureSet>& inputs) override {
    std::lock_guard lock(mutex_);
    std::vector<FeatureSet> answers;
    answers.reserve(inputs.size());
    try {
      for (const auto& input : inputs) answers.push_back(predict(input));
    } catch (const cv::Exception& error) {
      throw SoundModelError("The model's prediction failed: " + error.msg);
    }
    return answers;
  }

 private:
  FeatureSet predict(const FeatureSet& input) {
    for (const auto& feature : description_.inputs) {
      const auto found = input.find(feature.name);
      if (found == input.end()) throw SoundModelError("The input '" + feature.name + "' is missing.");
      const MultiArray& array = found->second;
      std::vector<int> sizes(array.shape().begin(), array.shape().end());
      // The engine computes in 32-bit floats; a float16 input has already been rounded to half.
      std::vector<float> values = array.floats();
      cv::Mat blob(static_cast<int>(sizes.size()), sizes.data(), CV_32F, values.data());
      net_.setInput(blob.clone(), feature.name);
    }
    std::vector<cv::Mat> outputs;
    net_.forward(outputs, outputNames_);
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

  std::mutex mutex_;
  cv::dnn::Net net_;
  ModelDescription description_;
  std::vector<cv::String> outputNames_;
};

}  // namespace

std::shared_ptr<SoundModel> SoundModel::load(const std::filesystem::path& file, ComputeUnits /*computeUnits*/) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    throw SoundModelError("The model file '" + file.filename().string() + "' does not exist.");
  }
  ModelDescription description = OnnxModelDescription::read(file);
  // The engine reports its own failures through the exception; keep its console quiet.
  cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
  try {
    cv::dnn::Net net = cv::dnn::readNetFromONNX(file.string());
    if (net.empty()) throw SoundModelError("The model file holds no network.");
    net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
    net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
    return std::make_shared<OnnxSoundModel>(std::move(net), std::move(description));
  } catch (const cv::Exception& failure) {
    throw SoundModelError("The model cannot be loaded: " + failure.msg);
  }
}

}  // namespace platform
