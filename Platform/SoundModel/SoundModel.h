// SoundModel: a loaded sound model: what it declares of its inputs and outputs, and predictions.
//
// The sound classifier's engine loads the helper's one model file through load() and keeps it for
// the life of the process; tests may implement the interface to stand in for a model. Models are
// ONNX files run on the CPU. A model whose graph begins with a spectral front end (a windowed
// DFT written as convolutions) has that power computed with an FFT, and a model whose graph ends in
// the mean of an ensemble's members runs each member apart (EnsembleGraph), the convolution blocks
// a member begins with computed with vector code (ConvBlocks), each only once its cut graphs
// answer as the whole graph does; its answers are the same.
//
// Thread safety: description() may be read from any thread. predictions() may be called from any
// thread; a call runs its inputs (an ensemble's, every member of every input) side by side on up
// to three to nine threads (three fifths of the machine's cores, the caller's among them), and
// calls on one model go on together, sharing as many copies of the networks (each run has one to
// itself; a run that finds none free waits for one). The engine starts no threads of its own
// beyond a call's.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <vector>

#include "Platform/SoundModel/ComputeUnits.h"
#include "Platform/SoundModel/FeatureSet.h"
#include "Platform/SoundModel/ModelDescription.h"

namespace platform {

class SoundModel {
 public:
  virtual ~SoundModel() = default;

  // Loads the ONNX model in `file` for inference on `computeUnits` (this machine always uses the
  // CPU). Throws SoundModelError when the file is missing, unreadable or not a model the engine
  // can run. The first load makes OpenCV run sequentially for the rest of the process (its
  // setting is the process's; nothing else here uses it).
  static std::shared_ptr<SoundModel> load(const std::filesystem::path& file, ComputeUnits computeUnits);

  virtual const ModelDescription& description() const = 0;

  // How the engine runs the model's graph, for the helper's log: the spectral front end computed
  // with an FFT, the members of an ensemble run apart in a few graphs (none when it runs as one
  // graph), and their convolution blocks computed apart.
  struct Form {
    bool fftFrontEnd = false;
    std::size_t membersApart = 0;
    std::size_t groups = 0;  // the graphs the members run in
    std::size_t blocksApart = 0;  // each member's convolution blocks computed apart (ConvBlocks)
  };
  virtual Form form() const { return {}; }

  // Runs the model once per entry of `inputs` and answers, in their order, one set of outputs per
  // entry holding every declared output (as float32 multi-arrays). Each input set must hold every
  // declared input. Throws SoundModelError when the inputs do not fit or the inference fails.
  virtual std::vector<FeatureSet> predictions(const std::vector<FeatureSet>& inputs) = 0;
};

}  // namespace platform
