#include "Orvin2PanelUI/CoreAudio/StereoContentAnalyzer.h"

#include <cmath>
#include <exception>
#include <vector>

#include "Platform/AudioFile/AudioFileReader.h"

namespace orvin2 {

FakeToMono StereoContentAnalyzer::detect(const std::filesystem::path& file, float threshold) {
  try {
    platform::AudioFileReader reader(file);
    const std::int64_t frames = reader.info().frames;
    if (reader.info().channels != 2 || frames <= 0) return FakeToMono::none;
    std::vector<float> block(kBlockFrames * 2);
    // Energies only grow as blocks are read: once each of the three holds enough for its RMS over
    // the whole file to stay above the threshold (with room for a length the header understates),
    // the verdict is settled as true stereo, and the rest of the file need not be read. Real stereo
    // content settles in its first block; only files whose verdict converts them are read whole.
    const double settled = kSettledMargin * static_cast<double>(frames) * static_cast<double>(threshold) *
                           static_cast<double>(threshold);
    double left = 0;
    double right = 0;
    double difference = 0;
    std::int64_t seen = 0;
    for (std::size_t got = reader.read(block.data(), kBlockFrames); got > 0;
         got = reader.read(block.data(), kBlockFrames)) {
      for (std::size_t i = 0; i < got; ++i) {
        const double l = block[2 * i];
        const double r = block[2 * i + 1];
        left += l * l;
        right += r * r;
        difference += (r - l) * (r - l);
      }
      seen += static_cast<std::int64_t>(got);
      if (left >= settled && right >= settled && difference >= settled) return FakeToMono::none;
    }
    if (seen == 0) return FakeToMono::none;
    const auto rms = [seen](double sum) { return std::sqrt(sum / static_cast<double>(seen)); };
    if (rms(left) < threshold) return rms(right) < threshold ? FakeToMono::none : FakeToMono::hardPannedRight;
    if (rms(right) < threshold) return FakeToMono::hardPannedLeft;
    if (rms(difference) < threshold) return FakeToMono::fakeStereo;
    return FakeToMono::none;
  } catch (const std::exception&) {
    return FakeToMono::none;
  }
}

}  // namespace orvin2
