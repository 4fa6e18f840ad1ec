// The presenter lens's two passes in C++, as the software scene graph paints them on every drawn
// frame of a speaking lens: both passes (the aurora image, then the glass over it) and the aurora
// alone, at the mini look's lens of 46 points at one and two pixels per point and a larger lens of
// 122 points. A display frame at 60 Hz lasts 16.7 ms; the painted lens should take a small part.
#include <benchmark/benchmark.h>

#include "Orvin2PanelUI/Onboarding/PresenterLensShading.h"

namespace {

namespace lens = orvin2::presenterlens;

// A speaking voice's frame over a square of `side` pixels.
orvin2::LensUniforms speakingFrame(int side) {
  return lens::uniforms({0.8, 0.6, 0.4, 0.3}, 0.37, orvin2::AuroraChoreography::keyLight({}), 0, 1, side, side);
}

void BM_PaintedLensFrame(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const auto u = speakingFrame(side);
  for (auto _ : state) {
    orvin2::LensImage image = lens::lensImage(u);
    benchmark::DoNotOptimize(image.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_PaintedLensFrame)->Arg(46)->Arg(92)->Arg(122)->Unit(benchmark::kMillisecond);

void BM_PaintedAuroraOnly(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const auto u = speakingFrame(side);
  for (auto _ : state) {
    orvin2::LensImage image = lens::auroraImage(u);
    benchmark::DoNotOptimize(image.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_PaintedAuroraOnly)->Arg(92)->Unit(benchmark::kMillisecond);

}  // namespace
