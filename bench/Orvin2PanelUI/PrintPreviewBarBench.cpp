// The print preview bar's frame while it plays: its 480-value envelope drawn as two stroked paths
// (played and unplayed) into a bar-sized image, as each display frame repaints it, against the
// plain QPainter polyline of the same values in the same image.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPointF>

#include <cmath>
#include <vector>

#include "Orvin2PanelUI/Screens/Export/PrintPreviewEnvelopeItem.h"
#include "bench/Orvin2PanelUI/BenchApplication.h"

namespace {

constexpr int kBarWidth = 640;
constexpr int kBarHeight = 30;

std::vector<float> envelope() {
  std::vector<float> values(480);
  for (std::size_t i = 0; i < values.size(); ++i) {
    values[i] = static_cast<float>(0.5 + 0.5 * std::sin(static_cast<double>(i) * 0.07));
  }
  return values;
}

void BM_PreviewBarFrame(benchmark::State& state) {
  benchsupport::panelBenchApplication();
  const auto values = envelope();
  QImage image(kBarWidth, kBarHeight, QImage::Format_ARGB32_Premultiplied);
  double progress = 0;
  for (auto _ : state) {
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    orvin2::PrintPreviewEnvelopeItem::draw(painter, values, kBarWidth, kBarHeight, progress, QColor(255, 98, 50),
                                           QColor(255, 255, 255, 153));
    progress = progress >= 1 ? 0 : progress + 1.0 / 600;
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_PreviewBarFrame);

void BM_PolylineFrame(benchmark::State& state) {
  benchsupport::panelBenchApplication();
  const auto values = envelope();
  QImage image(kBarWidth, kBarHeight, QImage::Format_ARGB32_Premultiplied);
  std::vector<QPointF> points(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    points[i] = QPointF((static_cast<double>(i) + 0.5) * kBarWidth / static_cast<double>(values.size()),
                        kBarHeight * (1.0 - static_cast<double>(values[i])));
  }
  for (auto _ : state) {
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 98, 50), 1));
    painter.drawPolyline(points.data(), static_cast<int>(points.size()));
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_PolylineFrame);

}  // namespace
