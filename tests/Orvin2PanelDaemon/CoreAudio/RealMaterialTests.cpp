// The window set and the helper's own model on real recordings (Debian's sonic-pi-samples: loops,
// guitar, bass, piano, choir, tabla and percussion) in WAV, FLAC and MP3, against the window set
// made the plain way: the whole file converted to 32 kHz, silence stripped, the windows cut and
// band limited. The extractor measures silence at the file's own rate where it can, else converts
// in thirds side by side, and converts only the windows' spans; these tests hold that what the
// model hears stays within -90 dB of the plain way's windows and that the model's verdicts do not
// change, and that the model, whose spectral front end is computed apart, answers as its whole
// graph does.
#include <gtest/gtest.h>
#include <onnx/onnx_pb.h>
#include <opencv2/dnn.hpp>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Orvin2PanelDaemon/CoreAudio/CoreMLAudioAnalysis.h"
#include "Orvin2PanelDaemon/CoreAudio/RecognitionEngine.h"
#include "Orvin2PanelDaemon/CoreAudio/RecognitionLabels.h"
#include "Orvin2PanelDaemon/CoreAudio/RecognitionPreprocess.h"
#include "Orvin2PanelDaemon/CoreAudio/SoundClassificationModel.h"
#include "Orvin2PanelDaemon/CoreAudio/WaveformFeatureExtractor.h"
#include "Platform/SoundModel/SpectralFrontEnd.h"
#include "tests/Orvin2PanelDaemon/CoreAudio/AudioTestFiles.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using platform::MultiArrayDataType;
using Extractor = WaveformFeatureExtractor;

const fs::path kSamples = "/usr/share/sonic-pi/samples";

// The recordings `names` (44.1 kHz) one after another as stereo, each followed by `pauseSeconds`
// of silence, the whole sequence `rounds` times over.
std::vector<float> recordings(const std::vector<std::string>& names, double pauseSeconds, int rounds, float gain) {
  std::vector<float> stereo;
  for (int round = 0; round < rounds; ++round) {
    for (const auto& name : names) {
      const auto contents = testing::readAudio(kSamples / (name + ".flac"));
      const auto channels = static_cast<std::size_t>(contents.info.channels);
      for (std::size_t frame = 0; frame < contents.samples.size() / channels; ++frame) {
        stereo.push_back(gain * contents.samples[frame * channels]);
        stereo.push_back(gain * contents.samples[frame * channels + (channels > 1 ? 1 : 0)]);
      }
      stereo.insert(stereo.end(), static_cast<std::size_t>(pauseSeconds * 44100) * 2, 0.0f);
    }
  }
  return stereo;
}

struct Material {
  std::string name;
  std::vector<std::string> recordings;
  double pauseSeconds;
  int rounds;
  int rate;  // the recordings' frames are written at this rate (48 kHz plays them a little faster)
  int format;
  float gain;
};

// Stems the way they come: long ones with pauses (so that silence is stripped at many decays),
// one of about 25 s, short ones, a quiet one, at 44.1 and 48 kHz, 16- and 24-bit, WAV, FLAC, MP3.
const std::vector<Material>& materials() {
  static const std::vector<Material> all{
      {"band-44k-24bit", {"loop_amen_full", "guit_em9", "bass_voxy_c", "ambi_piano", "loop_tabla", "perc_bell"}, 1.5, 2,
       44100, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1.0f},
      {"band-48k-16bit", {"loop_garzul", "guit_e_fifths", "bass_woodsy_c", "ambi_choir", "drum_roll", "loop_safari"}, 0.7,
       2, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1.0f},
      {"guitar-48k-24bit", {"guit_em9", "guit_e_fifths", "guit_harmonics"}, 0.4, 1, 48000,
       SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1.0f},
      {"bass-44k-16bit", {"bass_woodsy_c"}, 0.5, 1, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1.0f},
      {"choir-44k-24bit", {"ambi_choir"}, 1.0, 1, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1.0f},
      // So quiet (peak about -35 dBFS) that only the converted stream can tell it audible.
      {"quiet-band-44k-24bit", {"loop_amen_full", "guit_em9", "bass_voxy_c", "ambi_piano", "loop_tabla", "perc_bell"},
       1.5, 2, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 0.02f},
      // Compressed files: FLAC restarts on the sample, MP3 is read in continuous passes.
      {"drums-44k-flac", {"loop_amen_full", "loop_breakbeat", "drum_roll", "loop_compus"}, 1.0, 2, 44100,
       SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1.0f},
      {"keys-48k-mp3", {"ambi_piano", "guit_em9", "bass_voxy_c", "loop_mika"}, 0.8, 2, 48000,
       SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1.0f},
  };
  return all;
}

// The window set made the plain way.
struct PlainWindows {
  std::vector<std::vector<float>> windows;
  bool isPlacementSet = false;
  std::optional<RecognitionPreprocess::LowBandShares> shares;  // of all the stripped sound
};

PlainWindows plainWindows(const fs::path& file, bool bandLimit) {
  const auto stripped =
      RecognitionPreprocess::stripSilence(Extractor::monoSamples(file, bandLimit), Extractor::kSilenceTopDB);
  const auto transform = [bandLimit](std::vector<float> samples) {
    return bandLimit ? RecognitionPreprocess::bandLimited(samples, 32000, Extractor::kBandLimitHz) : samples;
  };
  PlainWindows plain;
  plain.shares = RecognitionPreprocess::lowBandShares(stripped, 32000);
  const auto window = static_cast<std::int64_t>(Extractor::kWindowSamples);
  if (stripped.size() < Extractor::kShortContentSamples) {
    const auto content = transform(stripped);
    const auto length = static_cast<std::int64_t>(content.size());
    for (const auto offset : Extractor::placementOffsets(length, window, Extractor::kPlacements)) {
      std::vector<float> placed(Extractor::kWindowSamples, 0.0f);
      std::copy(content.begin(), content.end(), placed.begin() + std::min(window - length, offset));
      plain.windows.push_back(placed);
    }
    plain.isPlacementSet = true;
    return plain;
  }
  for (const auto start : Extractor::sampledStarts(static_cast<std::int64_t>(stripped.size()), window, 3)) {
    const auto end = std::min<std::int64_t>(static_cast<std::int64_t>(stripped.size()), start + window);
    auto slice = transform(std::vector<float>(stripped.begin() + start, stripped.begin() + end));
    slice.resize(Extractor::kWindowSamples, 0.0f);
    plain.windows.push_back(std::move(slice));
  }
  return plain;
}

class RealMaterial : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kSamples / "loop_amen_full.flac"))
        << "the real recordings come from Debian's sonic-pi-samples (scripts/setup-deps.sh installs it)";
  }

  fs::path write(const Material& material) {
    const bool mp3 = (material.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG;
    const bool flac = (material.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC;
    const std::string extension = mp3 ? ".mp3" : flac ? ".flac" : ".wav";
    return testing::writeAudio(folder_ / (material.name + extension), material.format, material.rate, 2,
                               recordings(material.recordings, material.pauseSeconds, material.rounds, material.gain));
  }

  testing::TemporaryFolder folder_;
};

using WaveformFeatureExtractorRealMaterialTests = RealMaterial;

TEST_F(WaveformFeatureExtractorRealMaterialTests, WindowsAreThePlainWaysWithin90dB) {
  for (const auto& material : materials()) {
    const auto file = write(material);
    for (const bool bandLimit : {false, true}) {
      SCOPED_TRACE(material.name + (bandLimit ? ", band limited" : ""));
      const auto plain = plainWindows(file, bandLimit);
      const auto prepared = Extractor::windowSet(file, MultiArrayDataType::float32, bandLimit, true);
      ASSERT_EQ(prepared.windows.size(), plain.windows.size());
      EXPECT_EQ(prepared.isPlacementSet, plain.isPlacementSet);
      for (std::size_t w = 0; w < plain.windows.size(); ++w) {
        const auto heard = prepared.windows[w].floats();
        const auto& expected = plain.windows[w];
        double energy = 0;
        std::size_t sounding = 0;
        float worst = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
          energy += static_cast<double>(expected[i]) * expected[i];
          if (expected[i] != 0.0f) sounding = i + 1;
          worst = std::max(worst, std::fabs(heard[i] - expected[i]));
        }
        const double rms = std::sqrt(energy / static_cast<double>(std::max<std::size_t>(sounding, 1)));
        // The largest difference of any sample, not only the average, 90 dB under the window's RMS.
        EXPECT_LE(worst, rms * std::pow(10.0, -90.0 / 20.0)) << "window " << w << ", RMS " << rms;
      }
      // Where the windows hold all the stripped sound, the evidence is the plain way's.
      const std::size_t heardSamples = plain.isPlacementSet ? 1 : plain.windows.size();
      if (heardSamples == 1 && plain.shares) {
        EXPECT_EQ(prepared.lowBandEvidence, plain.shares->low300 > 0.8f && plain.shares->low150 >= 0.5f);
      }
    }
  }
}

using ClassifierRealMaterialTests = RealMaterial;

TEST_F(ClassifierRealMaterialTests, TheHelpersModelJudgesTheWindowsAsThePlainWays) {
  auto engine = std::make_shared<RecognitionEngine>(fs::path(ORVIN_SOUND_MODEL_FILE), platform::ComputeUnits::cpuOnly);
  const CoreMLAudioAnalysis analysis(AudioMetadataReader{}, CoreMLAudioAnalysis::kOVS3Threshold,
                                     RecognitionLabels::all(), engine);
  const auto model = engine->loadedModel();
  const auto kind = SoundClassificationModel::kind(*model);
  ASSERT_EQ(kind, SoundClassificationModel::Kind::ovs3);
  for (const auto& material : materials()) {
    SCOPED_TRACE(material.name);
    const auto file = write(material);
    const auto plain = plainWindows(file, false);
    std::vector<platform::MultiArray> inputs;
    for (const auto& window : plain.windows) {
      inputs.push_back(Extractor::multiArray(window, 0, static_cast<std::int64_t>(window.size()),
                                             MultiArrayDataType::float32));
    }
    InferenceOutcome outcome;
    outcome.kind = kind;
    auto perWindow = CoreMLAudioAnalysis::windowLogits(*model, inputs);
    outcome.logits = CoreMLAudioAnalysis::mean(perWindow);
    if (plain.isPlacementSet) outcome.placementLogits = std::move(perWindow);
    const AudioClassification expected = analysis.verdict(outcome);

    const AudioClassification heard = analysis.classify(file);
    EXPECT_EQ(heard.label, expected.label);
    EXPECT_EQ(heard.isConfident, expected.isConfident);
    EXPECT_NEAR(heard.confidence, expected.confidence, 1e-4);
    ASSERT_EQ(heard.candidates.size(), expected.candidates.size());
    for (std::size_t c = 0; c < heard.candidates.size(); ++c) {
      EXPECT_EQ(heard.candidates[c].label, expected.candidates[c].label) << c;
    }
  }
}

TEST_F(ClassifierRealMaterialTests, TheHelpersModelAnswersAsItsWholeGraph) {
  // The model's spectral front end is computed with an FFT, not by its graph's convolutions, and
  // its twelve networks run apart, in four graphs, each on a thread of its own, each network's four
  // convolution blocks computed with vector code where the processor has it.
  onnx::ModelProto graph;
  std::ifstream stream(ORVIN_SOUND_MODEL_FILE, std::ios::binary);
  ASSERT_TRUE(graph.ParseFromIstream(&stream));
  ASSERT_NE(platform::SpectralFrontEnd::cut(graph), nullptr);

  const auto model = platform::SoundModel::load(fs::path(ORVIN_SOUND_MODEL_FILE), platform::ComputeUnits::cpuOnly);
  EXPECT_TRUE(model->form().fftFrontEnd);
  EXPECT_EQ(model->form().membersApart, 12u);
  EXPECT_EQ(model->form().groups, 4u);
  const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  EXPECT_EQ(model->form().blocksApart, wide ? 4u : 0u);
  cv::dnn::Net whole = cv::dnn::readNetFromONNX(ORVIN_SOUND_MODEL_FILE);
  for (const auto& material : materials()) {
    SCOPED_TRACE(material.name);
    for (auto window : plainWindows(write(material), false).windows) {
      platform::FeatureSet input;
      input.emplace("waveform", Extractor::multiArray(window, 0, static_cast<std::int64_t>(window.size()),
                                                      MultiArrayDataType::float32));
      const auto heard = model->predictions({input}).at(0).at("ovs3_logits").floats();
      const int shape[] = {1, static_cast<int>(window.size())};
      whole.setInput(cv::Mat(2, shape, CV_32F, window.data()).clone(), "waveform");
      const cv::Mat expected = whole.forward("ovs3_logits").reshape(1, 1);
      ASSERT_EQ(heard.size(), expected.total());
      for (std::size_t c = 0; c < heard.size(); ++c) {
        EXPECT_NEAR(heard[c], expected.at<float>(0, static_cast<int>(c)), 2e-3) << "class " << c;
      }
    }
  }
}

TEST_F(ClassifierRealMaterialTests, FilesClassifiedSideBySideGetTheVerdictsOfOneAtATime) {
  // The panel asks three files at a time and the helper answers each on a thread of its own, so
  // the model runs for several files at once: each must still judge its own file's windows.
  auto engine = std::make_shared<RecognitionEngine>(fs::path(ORVIN_SOUND_MODEL_FILE), platform::ComputeUnits::cpuOnly);
  const CoreMLAudioAnalysis analysis(AudioMetadataReader{}, CoreMLAudioAnalysis::kOVS3Threshold,
                                     RecognitionLabels::all(), engine);
  std::vector<fs::path> files;
  std::vector<AudioClassification> alone;
  for (const auto& material : materials()) {
    files.push_back(write(material));
    alone.push_back(analysis.classify(files.back()));
  }

  // Every file twice over, taken in turn by three threads.
  std::vector<AudioClassification> together(2 * files.size());
  std::atomic<std::size_t> next = 0;
  std::vector<std::thread> threads;
  for (int thread = 0; thread < 3; ++thread) {
    threads.emplace_back([&] {
      for (std::size_t ask = next++; ask < together.size(); ask = next++) {
        together[ask] = analysis.classify(files[ask % files.size()]);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (std::size_t ask = 0; ask < together.size(); ++ask) {
    const auto& expected = alone[ask % files.size()];
    SCOPED_TRACE(materials()[ask % files.size()].name);
    EXPECT_EQ(together[ask].label, expected.label);
    EXPECT_EQ(together[ask].isConfident, expected.isConfident);
    EXPECT_EQ(together[ask].confidence, expected.confidence);
    EXPECT_EQ(together[ask].candidates, expected.candidates);
  }
}

}  // namespace
}  // namespace orvin2
