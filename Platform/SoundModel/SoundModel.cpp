#include "Platform/SoundModel/SoundModel.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/core/utils/logger.hpp>
#include <opencv2/dnn.hpp>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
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

// An ONNX model run by OpenCV's DNN module, which computes on the calling thread alone. A network
// is not safe for concurrent use, so each run borrows one for itself, and a batch's inputs run side
// by side on up to kNetworks threads, each with a network of its own: one file's windows take the
// time of one, and several files' runs go on together. The model reads a network from the file's
// bytes when none is idle, up to kNetworks in all (one of the helper's model holds some 7 MB of
// buffers for a 10 s window); a run that finds them all in use waits for one. So memory does not
// grow with the files classified or the requests at once, and a file that finds the model idle
// runs on all three.
class OnnxSoundModel final : public SoundModel {
 public:
  // As many as a file has windows; the panel asks three files at a time.
  static constexpr std::size_t kNetworks = 3;

  OnnxSoundModel(std::vector<uchar> bytes, cv::dnn::Net first, ModelDescription description)
      : bytes_(std::move(bytes)), description_(std::move(description)) {
    idle_.push_back(std::move(first));
    networks_ = 1;
    for (const auto& output : description_.outputs) outputNames_.push_back(output.name);
  }

  const ModelDescription& description() const override { return description_; }

  std::vector<FeatureSet> predictions(const std::vector<FeatureSet>& inputs) override {
    std::vector<FeatureSet> answers(inputs.size());
    std::vector<std::exception_ptr> failures(inputs.size());
    std::atomic<std::size_t> next = 0;
    // Each worker runs the inputs not yet taken, on one network borrowed for them all.
    const auto work = [&] {
      if (next.load() >= inputs.size()) return;
      std::optional<cv::dnn::Net> net;
      try {
        net = borrowed();
      } catch (...) {
        const std::size_t index = next++;
        if (index < inputs.size()) failures[index] = failure();
        return;
      }
      for (std::size_t index = next++; index < inputs.size(); index = next++) {
        try {
          answers[index] = predict(*net, inputs[index]);
        } catch (...) {
          failures[index] = failure();
          net.reset();  // a network whose run failed is let go rather than trusted again
          break;        // the call fails anyway
        }
      }
      giveBack(std::move(net));
    };
    std::vector<std::thread> workers;
    for (std::size_t worker = 1; worker < std::min(inputs.size(), kNetworks); ++worker) {
      try {
        workers.emplace_back(work);
      } catch (const std::system_error&) {
        break;  // the caller's thread runs what no worker took
      }
    }
    work();
    for (auto& worker : workers) worker.join();
    for (const auto& failed : failures) {
      if (failed) std::rethrow_exception(failed);
    }
    return answers;
  }

 private:
  // The current exception, the engine's own as a SoundModelError.
  static std::exception_ptr failure() {
    try {
      throw;
    } catch (const cv::Exception& error) {
      return std::make_exception_ptr(SoundModelError("The model's prediction failed: " + error.msg));
    } catch (...) {
      return std::current_exception();
    }
  }

  cv::dnn::Net borrowed() {
    std::unique_lock lock(mutex_);
    returned_.wait(lock, [this] { return !idle_.empty() || networks_ < kNetworks; });
    if (!idle_.empty()) {
      cv::dnn::Net net = std::move(idle_.back());
      idle_.pop_back();
      return net;
    }
    ++networks_;
    lock.unlock();
    // Read outside the lock: the others' runs need not wait for it.
    try {
      return readNet(bytes_);
    } catch (...) {
      giveBack(std::nullopt);
      throw;
    }
  }

  // Gives a borrowed network back, or none when it is let go.
  void giveBack(std::optional<cv::dnn::Net> net) {
    {
      std::lock_guard lock(mutex_);
      if (net) idle_.push_back(std::move(*net));
      else --networks_;
    }
    returned_.notify_one();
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
  std::condition_variable returned_;
  std::vector<cv::dnn::Net> idle_;
  std::size_t networks_ = 0;  // idle and borrowed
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
