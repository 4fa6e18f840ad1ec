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

#include "Platform/SoundModel/ConvBlocks.h"
#include "Platform/SoundModel/EnsembleGraph.h"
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

// The graph's bytes, or a SoundModelError.
std::vector<uchar> serialised(const onnx::ModelProto& model) {
  std::vector<uchar> bytes(model.ByteSizeLong());
  if (!model.SerializeToArray(bytes.data(), static_cast<int>(bytes.size()))) {
    throw SoundModelError("The model's graph cannot be written.");
  }
  return bytes;
}

// A copy of `mat` as 32-bit floats laid out in order.
cv::Mat continuousFloats(const cv::Mat& mat) {
  cv::Mat single;
  mat.convertTo(single, CV_32F);
  return single.isContinuous() ? single : single.clone();
}

// Sets every input `description` declares, from `input`, on `net`: the spectral front end's power
// in place of the waveform when the model computes it.
void setInputs(cv::dnn::Net& net, const ModelDescription& description, const SpectralFrontEnd* front,
               const FeatureSet& input) {
  for (const auto& feature : description.inputs) {
    const auto found = input.find(feature.name);
    if (found == input.end()) throw SoundModelError("The input '" + feature.name + "' is missing.");
    const MultiArray& array = found->second;
    std::vector<int> sizes(array.shape().begin(), array.shape().end());
    // The engine computes in 32-bit floats; a float16 input has already been rounded to half.
    std::vector<float> values = array.floats();
    if (front != nullptr && feature.name == front->waveformName()) {
      if (values.size() != front->waveformLength()) {
        throw SoundModelError("The input '" + feature.name + "' does not have the model's shape.");
      }
      const auto shape = front->powerShape();
      cv::Mat power(static_cast<int>(shape.size()), shape.data(), CV_32F);
      front->power(values.data(), power.ptr<float>());
      net.setInput(power, front->powerName());
      continue;
    }
    cv::Mat blob(static_cast<int>(sizes.size()), sizes.data(), CV_32F, values.data());
    net.setInput(blob.clone(), feature.name);
  }
}

// How a model runs its graph: whole, or as an ensemble's trunk and its members in a few graphs
// (EnsembleGraph), each on a thread of its own. The bytes are those of the graph after the spectral
// front end, when the model computes that itself.
struct Plan {
  std::vector<uchar> whole;                 // empty when the graph runs cut apart
  std::vector<uchar> trunk;
  std::vector<std::vector<uchar>> groups;   // the members' graphs (EnsembleGraph::groups())
  std::vector<std::vector<std::size_t>> groupMembers;
  std::vector<std::vector<cv::String>> groupOutputs;  // the outputs of each graph's members
  std::optional<EnsembleGraph> ensemble;    // its graphs' protos dropped; the names and the sums kept
  std::vector<ConvBlocks> blocks;           // each member's convolution blocks, computed apart; or none
  std::vector<int> featuresShape;           // what the trunk answers, when the members run apart
};

// The graphs an ensemble's members run in: enough for one long file's three windows to keep nine
// threads busy (the helper's twelve members run in four graphs of three), and few enough that the
// engine's buffers, which a graph reuses from member to member, stay near those of the whole graph.
constexpr std::size_t kMemberGraphs = 4;

// The plan that runs `ensemble` cut apart, its members' convolution blocks computed apart when
// `blocks` holds them (their graphs then read each last block's output).
Plan ensemblePlan(EnsembleGraph ensemble, std::vector<ConvBlocks> blocks, std::vector<int> featuresShape) {
  Plan plan;
  plan.trunk = serialised(ensemble.trunk);
  for (const auto& group : ensemble.groups(kMemberGraphs)) {
    plan.groups.push_back(serialised(group.graph));
    plan.groupMembers.push_back(group.members);
    plan.groupOutputs.emplace_back();
    for (const std::size_t member : group.members) plan.groupOutputs.back().push_back(ensemble.memberOutputs[member]);
  }
  ensemble.trunk.Clear();
  ensemble.members.clear();
  plan.ensemble = std::move(ensemble);
  plan.blocks = std::move(blocks);
  plan.featuresShape = std::move(featuresShape);
  return plan;
}

// One copy of the model's networks, for one run at a time.
struct Network {
  cv::dnn::Net whole;
  cv::dnn::Net trunk;
  std::vector<cv::dnn::Net> groups;
  std::vector<float> scratch;  // for the members' convolution blocks
};

Network readNetwork(const Plan& plan) {
  Network network;
  if (!plan.ensemble) {
    network.whole = readNet(plan.whole);
    return network;
  }
  network.trunk = readNet(plan.trunk);
  for (const auto& group : plan.groups) network.groups.push_back(readNet(group));
  return network;
}

// An ONNX model run by OpenCV's DNN module, which computes on the calling thread alone. A network
// is not safe for concurrent use, so each run borrows a copy of the model's networks for itself, and
// a batch runs side by side on up to networkLimit() threads, each with a copy of its own: the
// batch's inputs, or, for an ensemble cut into its members, each graph of members of every input, so
// that one file's windows take the time of a few members rather than of the whole ensemble, and
// several files' runs go on together. The model reads a copy from the file's bytes when none is idle, up to
// networkLimit() in all (one of the helper's model holds at most some 7 MB of buffers for a 10 s
// window); a run that finds them all in use waits for one. So memory does not grow with the files
// classified or the requests at once, and a file that finds the model idle runs on all of them. A
// model that begins with a spectral front end runs the graph after it, and computes the front end's
// power itself with an FFT (SpectralFrontEnd); an ensemble whose members each begin with
// convolution blocks computes those blocks itself too (ConvBlocks), each member's graph reading its
// last block's output.
class OnnxSoundModel final : public SoundModel {
 public:
  // At least three, so that one file's windows run side by side; on a machine with the cores for it,
  // three fifths of them, up to nine: the panel asks three files at a time, and its own decodes and
  // the helper's need cores beside them (on 15 cores, with an ensemble's members shared out, nine
  // copies bring a drop's last verdict a quarter sooner than six; twelve, no sooner than nine).
  static std::size_t networkLimit() {
    static const std::size_t limit = std::clamp<std::size_t>(std::thread::hardware_concurrency() * 3 / 5, 3, 9);
    return limit;
  }

  OnnxSoundModel(Plan plan, Network first, ModelDescription description, std::unique_ptr<SpectralFrontEnd> front)
      : plan_(std::move(plan)), description_(std::move(description)), front_(std::move(front)) {
    idle_.push_back(std::move(first));
    networks_ = 1;
    for (const auto& output : description_.outputs) outputNames_.push_back(output.name);
  }

  const ModelDescription& description() const override { return description_; }

  Form form() const override {
    return {front_ != nullptr, plan_.ensemble ? plan_.ensemble->memberOutputs.size() : 0, plan_.groups.size(),
            plan_.blocks.empty() ? 0 : plan_.blocks.front().blocks.size()};
  }

  std::vector<FeatureSet> predictions(const std::vector<FeatureSet>& inputs) override {
    if (plan_.ensemble) return memberPredictions(inputs);
    std::vector<FeatureSet> answers(inputs.size());
    runSideBySide(inputs.size(), [&](Network& network, std::size_t index) {
      setInputs(network.whole, inputs[index]);
      std::vector<cv::Mat> outputs;
      network.whole.forward(outputs, outputNames_);
      FeatureSet answer;
      for (std::size_t i = 0; i < outputs.size() && i < outputNames_.size(); ++i) {
        answer.emplace(outputNames_[i], multiArray(continuousFloats(outputs[i])));
      }
      answers[index] = std::move(answer);
    });
    return answers;
  }

 private:
  // An ensemble's run: each input's features once (by whichever thread first needs them), then each
  // graph of members on them, all the inputs' graphs shared out over the threads; each input's answer
  // is then its members' outputs summed as the graph sums them.
  std::vector<FeatureSet> memberPredictions(const std::vector<FeatureSet>& inputs) {
    const EnsembleGraph& ensemble = *plan_.ensemble;
    const std::size_t members = ensemble.memberOutputs.size();
    const std::size_t groups = plan_.groups.size();
    std::vector<cv::Mat> features(inputs.size());
    std::vector<std::once_flag> computed(inputs.size());
    std::vector<cv::Mat> outputs(inputs.size() * members);
    runSideBySide(inputs.size() * groups, [&](Network& network, std::size_t task) {
      const std::size_t index = task / groups;
      std::call_once(computed[index], [&] {
        setInputs(network.trunk, inputs[index]);
        features[index] = continuousFloats(network.trunk.forward(ensemble.features));
      });
      const std::size_t group = task % groups;
      cv::dnn::Net& net = network.groups[group];
      if (plan_.blocks.empty()) {
        // Each group reads a copy: a network may work in its input's buffer.
        net.setInput(features[index].clone(), ensemble.features);
      } else {
        setBlockOutputs(net, features[index], plan_.groupMembers[group], network.scratch);
      }
      const std::vector<cv::String>& names = plan_.groupOutputs[group];
      std::vector<cv::Mat> answered;
      net.forward(answered, names);
      for (std::size_t i = 0; i < answered.size() && i < names.size(); ++i) {
        outputs[index * members + plan_.groupMembers[group][i]] = continuousFloats(answered[i]);
      }
    });
    std::vector<FeatureSet> answers(inputs.size());
    for (std::size_t index = 0; index < inputs.size(); ++index) {
      std::vector<std::vector<float>> answered(members);
      for (std::size_t m = 0; m < members; ++m) {
        const cv::Mat& out = outputs[index * members + m];
        answered[m].assign(out.ptr<float>(), out.ptr<float>() + out.total());
      }
      const std::vector<float> combined = ensemble.combine(answered);
      cv::Mat shaped = outputs[index * members].clone();
      std::copy(combined.begin(), combined.end(), shaped.ptr<float>());
      FeatureSet answer;
      answer.emplace(ensemble.output, multiArray(shaped));
      answers[index] = std::move(answer);
    }
    return answers;
  }

  // Sets what each of `members`' convolution blocks make of `features` as its input on `net`.
  void setBlockOutputs(cv::dnn::Net& net, const cv::Mat& features, const std::vector<std::size_t>& members,
                       std::vector<float>& scratch) const {
    const std::vector<int> shape(features.size.p, features.size.p + features.dims);
    if (shape != plan_.featuresShape) throw SoundModelError("The model's features changed their shape.");
    const int height = shape[2];
    const int width = shape[3];
    for (const std::size_t member : members) {
      const ConvBlocks& blocks = plan_.blocks[member];
      const std::vector<int> made = blocks.outputShape(height, width);
      cv::Mat output(static_cast<int>(made.size()), made.data(), CV_32F);
      blocks.run(features.ptr<float>(), height, width, output.ptr<float>(), scratch);
      net.setInput(output, blocks.output);
    }
  }

  // Runs task(network, 0) to task(network, count - 1) on up to networkLimit() threads, the caller's
  // among them, each with a copy of the networks borrowed for all the tasks it takes; rethrows the
  // first failure in task order.
  template <typename Task>
  void runSideBySide(std::size_t count, const Task& task) {
    std::vector<std::exception_ptr> failures(count);
    std::atomic<std::size_t> next = 0;
    const auto work = [&] {
      if (next.load() >= count) return;
      std::optional<Network> network;
      try {
        network = borrowed();
      } catch (...) {
        const std::size_t index = next++;
        if (index < count) failures[index] = failure();
        return;
      }
      for (std::size_t index = next++; index < count; index = next++) {
        try {
          task(*network, index);
        } catch (...) {
          failures[index] = failure();
          network.reset();  // a network whose run failed is let go rather than trusted again
          break;            // the call fails anyway
        }
      }
      giveBack(std::move(network));
    };
    std::vector<std::thread> workers;
    for (std::size_t worker = 1; worker < std::min(count, networkLimit()); ++worker) {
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
  }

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

  Network borrowed() {
    std::unique_lock lock(mutex_);
    returned_.wait(lock, [this] { return !idle_.empty() || networks_ < networkLimit(); });
    if (!idle_.empty()) {
      Network network = std::move(idle_.back());
      idle_.pop_back();
      return network;
    }
    ++networks_;
    lock.unlock();
    // Read outside the lock: the others' runs need not wait for it.
    try {
      return readNetwork(plan_);
    } catch (...) {
      giveBack(std::nullopt);
      throw;
    }
  }

  // Gives a borrowed copy back, or none when it is let go.
  void giveBack(std::optional<Network> network) {
    {
      std::lock_guard lock(mutex_);
      if (network) idle_.push_back(std::move(*network));
      else --networks_;
    }
    returned_.notify_one();
  }

  void setInputs(cv::dnn::Net& net, const FeatureSet& input) const {
    platform::setInputs(net, description_, front_.get(), input);
  }

  static MultiArray multiArray(const cv::Mat& single) {
    std::vector<std::int64_t> shape;
    for (int d = 0; d < single.dims; ++d) shape.push_back(single.size[d]);
    if (shape.empty()) shape.push_back(static_cast<std::int64_t>(single.total()));
    MultiArray array(shape, MultiArrayDataType::float32);
    array.assign(single.ptr<float>(), single.total());
    return array;
  }

  const Plan plan_;
  const ModelDescription description_;
  const std::unique_ptr<SpectralFrontEnd> front_;  // null when the graph computes its own input
  std::vector<cv::String> outputNames_;
  std::mutex mutex_;
  std::condition_variable returned_;
  std::vector<Network> idle_;
  std::size_t networks_ = 0;  // idle and borrowed
};

// A test signal for `description`'s one float input of fixed shape (noise, a tone and a pause), or
// none for a model with other inputs.
std::optional<FeatureSet> probe(const ModelDescription& description) {
  if (description.inputs.size() != 1 || !description.inputs.front().multiArray) return std::nullopt;
  const auto& input = description.inputs.front();
  std::size_t samples = 1;
  for (const auto dimension : input.multiArray->shape) {
    if (dimension < 1) return std::nullopt;
    samples *= static_cast<std::size_t>(dimension);
  }
  std::vector<float> signal(samples);
  std::uint32_t state = 12345;
  for (std::size_t i = 0; i < samples; ++i) {
    state = state * 1664525u + 1013904223u;
    const float noise = static_cast<float>(state >> 8) / static_cast<float>(1u << 24) - 0.5f;
    const float tone = std::sin(static_cast<float>(i % 32000) * 0.0863937980f);  // 440 Hz at 32 kHz
    signal[i] = i < samples / 4 ? 0.0f : 0.05f * noise + 0.3f * tone;
  }
  MultiArray array(input.multiArray->shape, input.multiArray->dataType);
  array.assign(signal.data(), signal.size());
  FeatureSet set;
  set.emplace(input.name, std::move(array));
  return set;
}

// What the whole graph `whole` answers `probe` at each of `description`'s outputs, run as written.
std::vector<cv::Mat> wholeAnswer(const std::vector<uchar>& whole, const ModelDescription& description,
                                 const FeatureSet& probe) {
  cv::dnn::Net net = readNet(whole);
  std::vector<cv::String> outputNames;
  for (const auto& output : description.outputs) outputNames.push_back(output.name);
  const auto& input = probe.begin()->second;
  std::vector<int> sizes(input.shape().begin(), input.shape().end());
  std::vector<float> values = input.floats();
  net.setInput(cv::Mat(static_cast<int>(sizes.size()), sizes.data(), CV_32F, values.data()).clone(),
               probe.begin()->first);
  std::vector<cv::Mat> answer;
  net.forward(answer, outputNames);
  for (auto& output : answer) output = continuousFloats(output);
  return answer;
}

// Whether `model` answers `probe` as the whole graph did (`expected`, wholeAnswer()). The kernels of
// a cut front end were checked already; this holds the cuts themselves to account, so that a model
// a cut gets wrong keeps its whole graph.
bool answersAsWhole(SoundModel& model, const std::vector<cv::Mat>& expected, const FeatureSet& probe) {
  try {
    const auto& outputs = model.description().outputs;
    const FeatureSet answered = model.predictions({probe}).at(0);
    if (expected.size() != outputs.size()) return false;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const cv::Mat& a = expected[i];
      const auto found = answered.find(outputs[i].name);
      if (found == answered.end()) return false;
      const std::vector<float> b = found->second.floats();
      if (a.total() != b.size() || b.empty()) return false;
      for (std::size_t j = 0; j < b.size(); ++j) {
        const float x = a.ptr<float>()[j];
        const float y = b[j];
        if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x - y) > 1e-3f * std::max(1.0f, std::abs(x))) {
          return false;
        }
      }
    }
    return true;
  } catch (const cv::Exception&) {
    return false;  // a graph the engine cannot run cut there
  } catch (const SoundModelError&) {
    return false;
  }
}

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
  const std::optional<FeatureSet> signal = probe(description);
  // The whole graph's answer to the probe, worked out once for every candidate.
  std::optional<std::vector<cv::Mat>> expected;
  // A candidate way of running the graph, kept when it answers the probe as the whole graph does.
  const auto tried = [&](Plan plan, std::unique_ptr<SpectralFrontEnd> front) -> std::shared_ptr<SoundModel> {
    try {
      Network first = readNetwork(plan);
      auto model = std::make_shared<OnnxSoundModel>(std::move(plan), std::move(first), description, std::move(front));
      if (!signal) return nullptr;
      if (!expected) expected = wholeAnswer(bytes, description, *signal);
      if (answersAsWhole(*model, *expected, *signal)) return model;
    } catch (const cv::Exception&) {
      // a graph the engine cannot read cut there runs whole
    } catch (const SoundModelError&) {
    }
    return nullptr;
  };
  try {
    const onnx::ModelProto original = graph;
    std::unique_ptr<SpectralFrontEnd> front = SpectralFrontEnd::cut(graph);
    // Each candidate computes the front end with one of its own, cut again from the original.
    const auto anotherFront = [&]() -> std::unique_ptr<SpectralFrontEnd> {
      if (!front) return nullptr;
      onnx::ModelProto copy = original;
      return SpectralFrontEnd::cut(copy);
    };
    if (std::optional<EnsembleGraph> ensemble = EnsembleGraph::split(graph); ensemble && signal) {
      try {
        std::vector<int> shape;
        {
          // The members read the features in the shape the trunk gives them.
          std::unique_ptr<SpectralFrontEnd> ownFront = anotherFront();
          cv::dnn::Net trunk = readNet(serialised(ensemble->trunk));
          setInputs(trunk, description, ownFront.get(), *signal);
          const cv::Mat features = trunk.forward(ensemble->features);
          shape.assign(features.size.p, features.size.p + features.dims);
          ensemble->declareFeatures(shape);
        }
        // Every member's convolution blocks computed apart, when each begins with some; else none are.
        EnsembleGraph cut = *ensemble;
        std::vector<ConvBlocks> blocks;
        for (auto& member : cut.members) {
          std::optional<ConvBlocks> found = ConvBlocks::cut(member, shape);
          if (!found) {
            blocks.clear();
            break;
          }
          blocks.push_back(std::move(*found));
        }
        if (!blocks.empty()) {
          if (auto model = tried(ensemblePlan(std::move(cut), std::move(blocks), shape), anotherFront())) {
            return model;
          }
        }
        if (auto model = tried(ensemblePlan(std::move(*ensemble), {}, shape), anotherFront())) return model;
      } catch (const cv::Exception&) {
        // an ensemble the engine cannot run cut apart runs whole
      } catch (const SoundModelError&) {
        // nor one whose trunk cannot take the probe
      }
    }
    if (front) {
      Plan plan;
      plan.whole = serialised(graph);
      if (auto model = tried(std::move(plan), std::move(front))) return model;
    }
    Plan plan;
    plan.whole = bytes;
    Network network = readNetwork(plan);
    return std::make_shared<OnnxSoundModel>(std::move(plan), std::move(network), std::move(description), nullptr);
  } catch (const cv::Exception& failure) {
    throw SoundModelError("The model cannot be loaded: " + failure.msg);
  }
}

}  // namespace platform
