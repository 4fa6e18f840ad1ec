#include "Platform/SoundModel/SoundModel.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/core/utils/logger.hpp>
#include <opencv2/dnn.hpp>

#include <onnx/onnx_pb.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/SoundModel/OnnxModelDescription.h"
#include "Platform/SoundModel/SoundModelError.h"
#include "Platform/SoundModel/SpectralFrontEnd.h"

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

// A network's outputs for one input, run to completion.
std::vector<cv::Mat> forward(cv::dnn::Net& net, cv::Mat input, const std::string& inputName,
                             const std::vector<cv::String>& outputNames) {
  net.setInput(std::move(input), inputName);
  std::vector<cv::Mat> outputs;
  net.forward(outputs, outputNames);
  return outputs;
}

// Whether `cutNet`, a graph without its spectral front end, given the front end's power, answers
// what the whole graph does. The kernels were checked already; this holds the cut itself to account
// on one signal (noise, a tone and a pause), so that a model the cut gets wrong keeps its whole graph.
bool cutAnswersAsWhole(const std::vector<uchar>& whole, cv::dnn::Net& cutNet, const SpectralFrontEnd& front,
                       const std::vector<int>& waveformShape, const std::vector<cv::String>& outputNames) {
  try {
    const std::size_t samples = front.waveformLength();
    std::vector<float> probe(samples);
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < samples; ++i) {
      state = state * 1664525u + 1013904223u;
      const float noise = static_cast<float>(state >> 8) / static_cast<float>(1u << 24) - 0.5f;
      const float tone = std::sin(static_cast<float>(i % 32000) * 0.0863937980f);  // 440 Hz at 32 kHz
      probe[i] = i < samples / 4 ? 0.0f : 0.05f * noise + 0.3f * tone;
    }
    cv::dnn::Net wholeNet = readNet(whole);
    const auto expected = forward(wholeNet,
                                  cv::Mat(static_cast<int>(waveformShape.size()), waveformShape.data(), CV_32F,
                                          probe.data()).clone(),
                                  front.waveformName(), outputNames);
    const auto shape = front.powerShape();
    cv::Mat power(static_cast<int>(shape.size()), shape.data(), CV_32F);
    front.power(probe.data(), power.ptr<float>());
    const auto answered = forward(cutNet, power, front.powerName(), outputNames);
    if (expected.size() != answered.size()) return false;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      cv::Mat a, b;
      expected[i].convertTo(a, CV_32F);
      answered[i].convertTo(b, CV_32F);
      if (a.total() != b.total() || a.total() == 0) return false;
      a = a.reshape(1, 1);
      b = b.reshape(1, 1);
      for (int j = 0; j < static_cast<int>(a.total()); ++j) {
        const float x = a.at<float>(0, j);
        const float y = b.at<float>(0, j);
        if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x - y) > 1e-3f * std::max(1.0f, std::abs(x))) return false;
      }
    }
    return true;
  } catch (const cv::Exception&) {
    return false;  // a graph the engine cannot run cut there
  }
}

// An ONNX model run by OpenCV's DNN module, which computes on the calling thread alone. A network
// is not safe for concurrent use, so each run borrows one for itself, and a batch's inputs run side
// by side on up to networkLimit() threads, each with a network of its own: one file's windows take
// the time of one, and several files' runs go on together. The model reads a network from the file's
// bytes when none is idle, up to networkLimit() in all (one of the helper's model holds at most some
// 7 MB of buffers for a 10 s window); a run that finds them all in use waits for one. So memory does
// not grow with the files classified or the requests at once, and a file that finds the model idle
// runs on all its windows' threads. A model that begins with a spectral front end runs the graph after it, and
// computes the front end's power itself with an FFT (SpectralFrontEnd).
class OnnxSoundModel final : public SoundModel {
 public:
  // At least as many as a long file has windows (three), so one file's windows run side by side; on a
  // machine with the cores for it, up to two files' at once (the panel asks three files at a time,
  // and its own decodes need cores beside them: on 15 cores six networks beat nine).
  static std::size_t networkLimit() {
    static const std::size_t limit = std::clamp<std::size_t>(std::thread::hardware_concurrency() / 2, 3, 6);
    return limit;
  }

  OnnxSoundModel(std::vector<uchar> bytes, cv::dnn::Net first, ModelDescription description,
                 std::unique_ptr<SpectralFrontEnd> front)
      : bytes_(std::move(bytes)), description_(std::move(description)), front_(std::move(front)) {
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
    for (std::size_t worker = 1; worker < std::min(inputs.size(), networkLimit()); ++worker) {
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
    returned_.wait(lock, [this] { return !idle_.empty() || networks_ < networkLimit(); });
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
      if (front_ && feature.name == front_->waveformName()) {
        if (values.size() != front_->waveformLength()) {
          throw SoundModelError("The input '" + feature.name + "' does not have the model's shape.");
        }
        const auto shape = front_->powerShape();
        cv::Mat power(static_cast<int>(shape.size()), shape.data(), CV_32F);
        front_->power(values.data(), power.ptr<float>());
        net.setInput(power, front_->powerName());
        continue;
      }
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

  const std::vector<uchar> bytes_;  // the graph's, to read more networks from
  const ModelDescription description_;
  const std::unique_ptr<SpectralFrontEnd> front_;  // null when the graph computes its own input
  std::vector<cv::String> outputNames_;
  std::mutex mutex_;
  std::condition_variable returned_;
  std::vector<cv::dnn::Net> idle_;
  std::size_t networks_ = 0;  // idle and borrowed
};

}  // namespace

std::shared_ptr<SoundModel> SoundModel::load(const std::filesystem::path& file, ComputeUnits /*computeUnits*/) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    throw SoundModelError("The model file '" + file.filename().string() + "' does not exist.");
  }
  std::vector<uchar> bytes;
  onnx::ModelProto graph;
  OnnxModelDescription::parse(file, bytes, graph);
  ModelDescription description = OnnxModelDescription::describe(graph);
  // The engine reports its own failures through the exception; keep its console quiet.
  cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
  // Every prediction runs on its caller's thread alone. The helper classifies several files side
  // by side, each on a thread of its own, so the engine's own workers would only compete with
  // them, and they spin while they wait for work: a run cost four to five times its time in CPU.
  static std::once_flag sequential;
  std::call_once(sequential, [] { cv::setNumThreads(1); });
  try {
    std::unique_ptr<SpectralFrontEnd> front = SpectralFrontEnd::cut(graph);
    if (front) {
      const auto* waveform = description.input(front->waveformName());
      std::vector<uchar> cut(graph.ByteSizeLong());
      std::vector<cv::String> outputNames;
      for (const auto& output : description.outputs) outputNames.push_back(output.name);
      std::optional<cv::dnn::Net> cutNet;
      try {
        if (waveform != nullptr && waveform->multiArray &&
            graph.SerializeToArray(cut.data(), static_cast<int>(cut.size()))) {
          cutNet = readNet(cut);
        }
      } catch (const cv::Exception&) {
        // a graph the engine cannot read cut there runs whole
      }
      if (cutNet && cutAnswersAsWhole(bytes, *cutNet, *front,
                                      std::vector<int>(waveform->multiArray->shape.begin(),
                                                       waveform->multiArray->shape.end()),
                                      outputNames)) {
        return std::make_shared<OnnxSoundModel>(std::move(cut), std::move(*cutNet), std::move(description),
                                                std::move(front));
      }
    }
    cv::dnn::Net net = readNet(bytes);
    return std::make_shared<OnnxSoundModel>(std::move(bytes), std::move(net), std::move(description), nullptr);
  } catch (const cv::Exception& failure) {
    throw SoundModelError("The model cannot be loaded: " + failure.msg);
  }
}

}  // namespace platform
