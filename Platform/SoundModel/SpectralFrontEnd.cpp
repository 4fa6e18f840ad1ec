/*
 * Finds a short-time power spectrum written as convolutions at the head of an ONNX graph, and
 * computes it with FFTW instead. cut() follows the waveform node by node to the summed squares,
 * checks the kernels numerically against a windowed DFT, and rewrites the model only once all of
 * that holds and a transform is planned. The model then takes the power as its input, so a caller
 * must run power() on the waveform first and feed the result under the power's name. The window,
 * sizes and plan are set in cut() and only read afterwards.
 */
#include "Platform/SoundModel/SpectralFrontEnd.h"

#include <fftw3.h>
#include <onnx/onnx_pb.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <mutex>
#include <numbers>
#include <optional>
#include <set>
#include <string_view>

#include "Platform/SoundModel/OnnxGraph.h"

namespace platform {

namespace {

using onnxgraph::attribute;
using onnxgraph::constant;
using onnxgraph::floatValues;
using onnxgraph::initialiser;
using onnxgraph::int64Values;
using onnxgraph::integer;
using onnxgraph::ints;
using onnxgraph::Uses;

// How far a kernel may stand from the windowed DFT it is taken for, as a share of the window's
// peak: the kernels are written in 32-bit floats, whose rounding is some hundred times smaller.
constexpr double kKernelTolerance = 1e-5;

// A convolution of the framed waveform with fixed kernels [bins, 1, 1, frame], without bias,
// padding or dilation: its kernels, their shape and its hop.
struct FrameConvolution {
  // Row after row: sample i of bin k stands at k * frameLength + i.
  std::vector<float> kernels;
  std::int64_t bins = 0;
  std::int64_t frameLength = 0;
  // Samples from the start of one frame to the start of the next, taken from the convolution's
  // second stride.
  std::int64_t hop = 0;
  std::string kernelName;
};

// Reads a node as such a convolution, or answers nothing when it has a trait the FFT would not
// reproduce. Requiring exactly two inputs rules out a bias, and the weights must be an initialiser
// so that their values can be checked at load time.
std::optional<FrameConvolution> frameConvolution(const onnx::GraphProto& graph, const onnx::NodeProto& node) {
  if (node.op_type() != "Conv" || node.input_size() != 2 || node.output_size() != 1) return std::nullopt;
  const auto* weights = initialiser(graph, node.input(1));
  if (weights == nullptr || weights->dims_size() != 4 || weights->dims(1) != 1 || weights->dims(2) != 1) {
    return std::nullopt;
  }
  FrameConvolution convolution;
  convolution.bins = weights->dims(0);
  convolution.frameLength = weights->dims(3);
  if (convolution.bins < 1 || convolution.frameLength < 2) return std::nullopt;
  const auto strides = ints(node, "strides", {1, 1});
  if (strides.size() != 2 || strides[0] != 1 || strides[1] < 1) return std::nullopt;
  convolution.hop = strides[1];
  const auto zeros = [](const std::vector<std::int64_t>& values) {
    return std::all_of(values.begin(), values.end(), [](std::int64_t v) { return v == 0; });
  };
  const auto ones = [](const std::vector<std::int64_t>& values) {
    return std::all_of(values.begin(), values.end(), [](std::int64_t v) { return v == 1; });
  };
  // An absent attribute comes back as an empty list, which passes both tests; that agrees with
  // ONNX's defaults of no padding and a dilation of one.
  if (!zeros(ints(node, "pads", {})) || !ones(ints(node, "dilations", {}))) return std::nullopt;
  if (integer(node, "group", 1) != 1) return std::nullopt;
  const auto kernelShape = ints(node, "kernel_shape", {1, convolution.frameLength});
  if (kernelShape != std::vector<std::int64_t>{1, convolution.frameLength}) return std::nullopt;
  // Any other auto_pad is refused, since it can add padding that the pads attribute does not show.
  if (const auto* pad = attribute(node, "auto_pad"); pad != nullptr && pad->s() != "NOTSET") return std::nullopt;
  auto kernels = floatValues(*weights);
  if (!kernels) return std::nullopt;
  convolution.kernels = std::move(*kernels);
  convolution.kernelName = node.input(1);
  return convolution;
}

// The window of a pair of windowed cosine and sine kernels (the cosine's first row), or nothing
// when they are not that: every row k must be window · cos(2πkn/N) and ±window · sin(2πkn/N).
std::optional<std::vector<float>> dftWindow(const FrameConvolution& cosine, const FrameConvolution& sine) {
  const auto n = static_cast<std::size_t>(cosine.frameLength);
  const auto bins = static_cast<std::size_t>(cosine.bins);
  // A real transform of n samples yields n / 2 + 1 bins, 201 for a frame of 400. More rows than
  // that would make power() read past the transform's output.
  if (bins > n / 2 + 1) return std::nullopt;
  // At bin 0 the angle is zero and the cosine one, so the cosine's first row is the window itself.
  const std::vector<float> window(cosine.kernels.begin(), cosine.kernels.begin() + static_cast<std::ptrdiff_t>(n));
  double peak = 0;
  for (const float w : window) peak = std::max(peak, std::abs(static_cast<double>(w)));
  // A first row of zeros gives no scale for the tolerance, and no window to use.
  if (!(peak > 0) || !std::isfinite(peak)) return std::nullopt;
  const double tolerance = kKernelTolerance * peak;
  // The sine may carry either sign, because squaring removes it, but the same sign has to fit all
  // rows.
  for (const double sign : {1.0, -1.0}) {
    bool fits = true;
    for (std::size_t k = 0; k < bins && fits; ++k) {
      for (std::size_t i = 0; i < n; ++i) {
        // The phase of sample i at bin k, reduced exactly before the trigonometry.
        const double angle = 2.0 * std::numbers::pi * static_cast<double>((k * i) % n) / static_cast<double>(n);
        const double w = window[i];
        if (std::abs(cosine.kernels[k * n + i] - w * std::cos(angle)) > tolerance ||
            std::abs(sine.kernels[k * n + i] - sign * w * std::sin(angle)) > tolerance) {
          fits = false;
          break;
        }
      }
    }
    if (fits) return window;
  }
  return std::nullopt;
}

// The number of samples of a waveform input of batch 1, or 0 when it is not one.
std::size_t waveformSamples(const onnx::ValueInfoProto& input) {
  if (!input.type().has_tensor_type()) return 0;
  const auto& tensor = input.type().tensor_type();
  if (tensor.elem_type() != onnx::TensorProto_DataType_FLOAT || !tensor.has_shape()) return 0;
  std::size_t samples = 1;
  for (const auto& dimension : tensor.shape().dim()) {
    // A symbolic or empty dimension is refused, since the frame count must be fixed when the graph
    // is cut. The dimensions are multiplied together, so [1, 16000] and [16000] both give 16000.
    if (!dimension.has_dim_value() || dimension.dim_value() < 1) return 0;
    samples *= static_cast<std::size_t>(dimension.dim_value());
  }
  return samples;
}

// Has to run before a plan is made here, as models may be loaded on several threads at once.
void makePlannerThreadSafe() {
  // The helper plans transforms elsewhere too; FFTW's planner is one for the whole process.
  static std::once_flag once;
  std::call_once(once, [] { fftwf_make_planner_thread_safe(); });
}

}  // namespace

// Owns the FFTW plan for as long as the front end lives; the pointer stays null when planning
// fails, which the destructor allows for.
struct SpectralFrontEnd::Plan {
  fftwf_plan plan = nullptr;
  ~Plan() {
    if (plan != nullptr) fftwf_destroy_plan(plan);
  }
};

// Defined here, where Plan is a complete type and can be destroyed.
SpectralFrontEnd::~SpectralFrontEnd() = default;

// Answers null when the graph does not begin with the expected pattern, and the model is then
// unchanged: each early return comes before the first Swap below. On success the model no longer
// accepts the waveform.
std::unique_ptr<SpectralFrontEnd> SpectralFrontEnd::cut(onnx::ModelProto& model) {
  if (!model.has_graph()) return nullptr;
  onnx::GraphProto& graph = *model.mutable_graph();
  // Older ONNX models list their initialisers among the graph's inputs too; those are not counted
  // as inputs to be fed.
  std::set<std::string> initialisers;
  for (const auto& tensor : graph.initializer()) initialisers.insert(tensor.name());
  int waveformInput = -1;
  for (int index = 0; index < graph.input_size(); ++index) {
    if (initialisers.count(graph.input(index).name()) != 0) continue;
    if (waveformInput >= 0) return nullptr;  // a front end of one input only
    waveformInput = index;
  }
  if (waveformInput < 0) return nullptr;
  const auto& waveform = graph.input(waveformInput);
  const std::size_t samples = waveformSamples(waveform);
  if (samples == 0) return nullptr;
  const Uses uses(graph);

  // waveform -> Reshape [1, 1, 1, samples] -> Conv (cosine), Conv (sine) -> Mul (each squared) -> Add.
  const int reshape = uses.soleReader(waveform.name());
  // The waveform stops being an input, so a second reader would be left without its data.
  if (reshape < 0) return nullptr;
  const auto& reshapeNode = graph.node(reshape);
  if (reshapeNode.op_type() != "Reshape" || reshapeNode.input_size() != 2 || reshapeNode.input(0) != waveform.name()) {
    return nullptr;
  }
  const auto* shapeTensor = constant(graph, uses, reshapeNode.input(1));
  const auto shape = shapeTensor != nullptr ? int64Values(*shapeTensor) : std::nullopt;
  // A -1 is as good as a 1 here: with the last dimension holding all the samples, the inferred one
  // can only be 1.
  if (!shape || shape->size() != 4 || (*shape)[3] != static_cast<std::int64_t>(samples) ||
      !std::all_of(shape->begin(), shape->end() - 1, [](std::int64_t d) { return d == 1 || d == -1; })) {
    return nullptr;
  }
  const std::string framed = reshapeNode.output(0);
  const auto readers = uses.readers.find(framed);
  // The framed waveform disappears with the cut, so nothing beyond the two convolutions may need
  // it, the graph's outputs included.
  if (readers == uses.readers.end() || readers->second.size() != 2 || uses.outputs.count(framed) != 0) return nullptr;
  const int first = readers->second[0];
  const int second = readers->second[1];
  if (first == second) return nullptr;
  auto a = frameConvolution(graph, graph.node(first));
  auto b = frameConvolution(graph, graph.node(second));
  // Equal sizes and hops let one transform per frame serve both kernels. The length check also
  // keeps the unsigned subtraction in the frame count below from wrapping round.
  if (!a || !b || a->bins != b->bins || a->frameLength != b->frameLength || a->hop != b->hop ||
      graph.node(first).input(0) != framed || graph.node(second).input(0) != framed ||
      a->frameLength > static_cast<std::int64_t>(samples)) {
    return nullptr;
  }
  // Each convolution's output is squared by a Mul of it with itself, and the two squares summed.
  std::vector<int> squares;
  // The sole-reader test matters because the raw convolution outputs vanish too.
  for (const int convolution : {first, second}) {
    const int square = uses.soleReader(graph.node(convolution).output(0));
    if (square < 0) return nullptr;
    const auto& node = graph.node(square);
    if (node.op_type() != "Mul" || node.input_size() != 2 || node.input(0) != node.input(1)) return nullptr;
    squares.push_back(square);
  }
  const int sum = uses.soleReader(graph.node(squares[0]).output(0));
  if (sum < 0 || sum != uses.soleReader(graph.node(squares[1]).output(0)) || squares[0] == squares[1]) return nullptr;
  const auto& sumNode = graph.node(sum);
  // The sum's name becomes a graph input, so it may not be an output as well.
  if (sumNode.op_type() != "Add" || sumNode.input_size() != 2 || sumNode.output_size() != 1 ||
      uses.outputs.count(sumNode.output(0)) != 0) {
    return nullptr;
  }
  // The cosine kernels are the pair whose first row (bin 0) is not zero.
  const auto firstRowEnergy = [](const FrameConvolution& c) {
    double energy = 0;
    for (std::int64_t i = 0; i < c.frameLength; ++i) energy += std::abs(c.kernels[static_cast<std::size_t>(i)]);
    return energy;
  };
  // The convolutions come in the order the graph lists them, so either may be the sine. After the
  // swap, a need not belong to the node numbered first; the code below uses the two kernel names
  // only as a pair.
  if (firstRowEnergy(*a) < firstRowEnergy(*b)) std::swap(a, b);
  auto window = dftWindow(*a, *b);
  if (!window) return nullptr;

  std::unique_ptr<SpectralFrontEnd> front(new SpectralFrontEnd);
  front->waveformName_ = waveform.name();
  front->powerName_ = sumNode.output(0);
  front->waveformLength_ = samples;
  front->frameLength_ = static_cast<std::size_t>(a->frameLength);
  front->hop_ = static_cast<std::size_t>(a->hop);
  front->bins_ = static_cast<std::size_t>(a->bins);
  // Counts the frames that fit whole, without padding: 16000 samples with frames of 400 and a hop
  // of 160 give 15600 / 160 = 97, plus 1 = 98. The last starts at 15520 and ends at 15920.
  front->frames_ = (samples - front->frameLength_) / front->hop_ + 1;
  front->window_ = std::move(*window);
  makePlannerThreadSafe();
  front->plan_ = std::make_unique<Plan>();
  {
    // These buffers serve the planning alone and are freed at the end of the block; power() brings
    // its own.
    const std::unique_ptr<float, decltype(&fftwf_free)> in(fftwf_alloc_real(front->frameLength_), &fftwf_free);
    const std::unique_ptr<fftwf_complex, decltype(&fftwf_free)> out(fftwf_alloc_complex(front->frameLength_ / 2 + 1),
                                                                    &fftwf_free);
    if (!in || !out) return nullptr;
    front->plan_->plan = fftwf_plan_dft_r2c_1d(static_cast<int>(front->frameLength_), in.get(), out.get(), FFTW_ESTIMATE);
  }
  if (front->plan_->plan == nullptr) return nullptr;

  // The graph from the power on: the front end's nodes and kernels go, the power becomes its input.
  std::set<int> removed = {reshape, first, second, squares[0], squares[1], sum};
  std::set<std::string> gone = {a->kernelName, b->kernelName};
  // The target shape comes either from a node, which is then removed, or from an initialiser,
  // which is dropped by name. It stays when something other than the Reshape reads it.
  if (const auto produced = uses.producer.find(reshapeNode.input(1));
      produced != uses.producer.end() && uses.soleReader(reshapeNode.input(1)) == reshape) {
    removed.insert(produced->second);
  } else if (uses.soleReader(reshapeNode.input(1)) == reshape) {
    gone.insert(reshapeNode.input(1));
  }
  // A kernel another node also reads stays.
  for (const auto& name : {a->kernelName, b->kernelName}) {
    const auto found = uses.readers.find(name);
    if (found != uses.readers.end() &&
        std::any_of(found->second.begin(), found->second.end(), [&](int node) { return removed.count(node) == 0; })) {
      gone.erase(name);
    }
  }
  std::set<std::string> internal;  // the tensors only the removed nodes made
  for (const int node : removed) {
    for (const auto& output : graph.node(node).output()) internal.insert(output);
  }
  internal.erase(front->powerName_);

  // Kept nodes are copied in their old order, so each still follows the nodes it reads from, as
  // ONNX requires.
  google::protobuf::RepeatedPtrField<onnx::NodeProto> nodes;
  for (int index = 0; index < graph.node_size(); ++index) {
    if (removed.count(index) == 0) *nodes.Add() = graph.node(index);
  }
  // From here on the node numbers in removed and uses no longer match graph.node(), so lookups by
  // number must come before this.
  graph.mutable_node()->Swap(&nodes);
  google::protobuf::RepeatedPtrField<onnx::TensorProto> kept;
  for (const auto& tensor : graph.initializer()) {
    if (gone.count(tensor.name()) == 0) *kept.Add() = tensor;
  }
  graph.mutable_initializer()->Swap(&kept);
  google::protobuf::RepeatedPtrField<onnx::ValueInfoProto> information;
  for (const auto& value : graph.value_info()) {
    // Shape notes on vanished tensors go, and the power's own goes because it is declared as an
    // input below.
    if (internal.count(value.name()) == 0 && value.name() != front->powerName_) *information.Add() = value;
  }
  graph.mutable_value_info()->Swap(&information);
  google::protobuf::RepeatedPtrField<onnx::ValueInfoProto> inputs;
  for (int index = 0; index < graph.input_size(); ++index) {
    // The power takes the waveform's place in the list, which leaves the order of the inputs as it
    // was.
    if (index == waveformInput) {
      onnx::ValueInfoProto power;
      power.set_name(front->powerName_);
      auto* tensor = power.mutable_type()->mutable_tensor_type();
      tensor->set_elem_type(onnx::TensorProto_DataType_FLOAT);
      for (const int dimension : front->powerShape()) tensor->mutable_shape()->add_dim()->set_dim_value(dimension);
      *inputs.Add() = std::move(power);
    } else if (gone.count(graph.input(index).name()) == 0) {
      *inputs.Add() = graph.input(index);
    }
  }
  graph.mutable_input()->Swap(&inputs);
  return front;
}

// The layout the replaced convolutions produced: batch, bins, height, frames.
std::vector<int> SpectralFrontEnd::powerShape() const {
  return {1, static_cast<int>(bins_), 1, static_cast<int>(frames_)};
}

// Expects waveformLength_ samples and room for bins_ * frames_ floats. The buffers belong to the
// call, so calls on several threads share only the window and the plan, which FFTW allows to be
// executed concurrently on separate arrays.
void SpectralFrontEnd::power(const float* waveform, float* power) const {
  // FFTW's own allocator gives the alignment the plan was made for, which running it on new arrays
  // depends on.
  const std::unique_ptr<float, decltype(&fftwf_free)> in(fftwf_alloc_real(frameLength_), &fftwf_free);
  const std::unique_ptr<fftwf_complex, decltype(&fftwf_free)> out(fftwf_alloc_complex(frameLength_ / 2 + 1),
                                                                  &fftwf_free);
  if (!in || !out) throw std::bad_alloc();
  for (std::size_t frame = 0; frame < frames_; ++frame) {
    const float* samples = waveform + frame * hop_;
    for (std::size_t i = 0; i < frameLength_; ++i) in.get()[i] = samples[i] * window_[i];
    // Runs the plan on this call's arrays; those it was planned with are gone.
    fftwf_execute_dft_r2c(plan_->plan, in.get(), out.get());
    for (std::size_t bin = 0; bin < bins_; ++bin) {
      const float re = out.get()[bin][0];
      const float im = out.get()[bin][1];
      // Bins are rows and frames columns: with 98 frames, bin 2 of frame 5 lands at 2 * 98 + 5 =
      // 201.
      power[bin * frames_ + frame] = re * re + im * im;
    }
  }
}

}  // namespace platform
