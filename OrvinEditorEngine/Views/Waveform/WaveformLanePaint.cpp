#include "OrvinEditorEngine/Views/Waveform/WaveformLanePaint.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QThreadPool>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <queue>

#include "OrvinEditorEngine/Models/PeakPyramid.h"
#include "OrvinEditorEngine/Views/EditorInk.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformOverlayFrameBuilder.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformPath.h"

namespace orvin::editor::WaveformLanePaint {
namespace {

// Columns per band. Qt's antialiasing rasteriser works in a small cell pool and, when a long
// dense outline overflows it, splits the work into ever thinner strips that each walk the whole
// outline again: a zoomed-out hour filled in one piece took ~50 ms per lane, in bands ~2 ms.
constexpr std::size_t kBandColumns = 16;

QPainterPath pathOf(const std::vector<WaveformPath::Point>& points) {
  QPainterPath path;
  if (points.empty()) return path;
  path.reserve(static_cast<int>(points.size()) + 1);
  path.moveTo(points.front().x, points.front().y);
  for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i].x, points[i].y);
  path.closeSubpath();
  return path;
}

// A closed piece of an outline between two columns, at x from `left` to `right`.
struct OutlineBand {
  double left = 0;
  double right = 0;
  QPolygonF shape;
};

// The outline (n maxima left to right, then the n minima back) cut into closed bands of at most
// `columns` columns each; neighbours share their edge column. None for fewer than two columns.
std::vector<OutlineBand> bandsOf(const std::vector<WaveformPath::Point>& points, std::size_t columns) {
  std::vector<OutlineBand> bands;
  const std::size_t n = points.size() / 2;
  if (n < 2 || points.size() != 2 * n || columns < 1) return bands;
  const auto top = [&](std::size_t i) { return QPointF(points[i].x, points[i].y); };
  const auto bottom = [&](std::size_t i) { return QPointF(points[2 * n - 1 - i].x, points[2 * n - 1 - i].y); };
  bands.reserve((n - 2) / columns + 1);
  for (std::size_t a = 0; a + 1 < n; a += columns) {
    const std::size_t b = std::min(n - 1, a + columns);
    OutlineBand band{points[a].x, points[b].x, {}};
    band.shape.reserve(static_cast<qsizetype>(2 * (b - a + 1)));
    for (std::size_t i = a; i <= b; ++i) band.shape.append(top(i));
    for (std::size_t i = b + 1; i-- > a;) band.shape.append(bottom(i));
    bands.push_back(std::move(band));
  }
  return bands;
}

bool columnsOnPixelEdges(const QTransform& t) {
  const auto whole = [](double v) { return std::isfinite(v) && v == std::round(v); };
  return t.type() <= QTransform::TxScale && whole(t.m11()) && whole(t.dx());
}

// Bands wholly outside `clip` (when valid; a column beyond it on each side kept) are skipped.
void fill(QPainter& painter, const std::vector<OutlineBand>& bands, const QRectF& clip, const QColor& color) {
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  for (const OutlineBand& band : bands) {
    if (clip.isValid() && (band.right + 1 < clip.left() || band.left - 1 > clip.right())) continue;
    painter.drawPolygon(band.shape, Qt::OddEvenFill);
  }
  painter.restore();
}

}  // namespace

class Shapes {
 public:
  struct Channel {
    QRectF lane;  // in the drawn columns' coordinates
    QPainterPath body;
    std::vector<WaveformPath::Point> core;  // the RMS core's outline; empty when none is drawn
    // Both shapes cut at every kBandColumns-th column, for filling (see paintChannels()).
    std::vector<OutlineBand> bodyBands;
    std::vector<OutlineBand> coreBands;
  };

  std::vector<Channel> channels;
  QColor color;
  std::int64_t width = 0;
  double height = 0;
  double devicePixelRatio = 1;

  // Paints every channel under the painter's clip, as one image of all drawn columns would be.
  void paintChannels(QPainter& painter) const {
    QColor body = color;
    body.setAlphaF(EditorInk::waveBodyAlpha);
    QColor core = color;
    core.setAlphaF(EditorInk::waveCoreAlpha);
    QColor edge = color;
    edge.setAlphaF(EditorInk::waveEdgeAlpha);
    const QPen outline(edge, WaveformOverlayFrameBuilder::kEdgeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    for (const Channel& channel : channels) {
      painter.save();
      painter.translate(channel.lane.topLeft());
      // Bands meet on whole columns; only where those fall on whole pixels does no pixel take
      // coverage from two bands, so the banded fill matches the single one exactly.
      const bool banded = columnsOnPixelEdges(painter.deviceTransform());
      const QRectF clip = painter.hasClipping() ? painter.clipBoundingRect() : QRectF();
      if (banded && !channel.bodyBands.empty()) {
        fill(painter, channel.bodyBands, clip, body);
      } else {
        painter.fillPath(channel.body, body);
      }
      if (banded && !channel.coreBands.empty()) {
        fill(painter, channel.coreBands, clip, core);
      } else if (!channel.core.empty()) {
        painter.fillPath(pathOf(channel.core), core);
      }
      painter.strokePath(channel.body, outline);
      painter.restore();
    }
  }
};

std::shared_ptr<const Shapes> build(const Inputs& in) {
  auto shapes = std::make_shared<Shapes>();
  shapes->color = in.color;
  shapes->width = std::max<std::int64_t>(0, in.width);
  shapes->height = std::isfinite(in.height) ? std::max(0.0, in.height) : 0.0;
  shapes->devicePixelRatio = std::isfinite(in.devicePixelRatio) && in.devicePixelRatio > 0 ? in.devicePixelRatio : 1.0;
  const auto channels = static_cast<std::int64_t>(in.pyramids.size());
  const auto [gap, laneHeight] = WaveformPath::laneGapAndHeight(shapes->height, channels, in.laneSpacing);
  const std::int64_t w = shapes->width;
  shapes->channels.reserve(in.pyramids.size());
  for (std::int64_t k = 0; k < channels; ++k) {
    const PeakPyramid* pyramid = in.pyramids[static_cast<std::size_t>(k)].get();
    Shapes::Channel channel;
    channel.lane = QRectF(0, static_cast<double>(k) * (laneHeight + gap), static_cast<double>(w), laneHeight);
    if (pyramid != nullptr && laneHeight > 0 && w > 0 && in.samplesPerPixel > 0) {
      const float peak = in.sampleCount >= 1 ? WaveformPath::peakAmplitude(*pyramid, in.sampleOffset, in.sampleCount)
                                             : WaveformPath::peakAmplitude(*pyramid);
      const double gain = WaveformPath::normalisingGain(peak, in.displayScale);
      const auto columns = WaveformPath::columns(*pyramid, in.samplesPerPixel, in.firstSourceColumn, w);
      const auto bodyOutline = WaveformPath::outline(columns, 0, laneHeight, gain);
      channel.body = pathOf(bodyOutline);
      channel.bodyBands = bandsOf(bodyOutline, kBandColumns);
      if (in.renderMode == WaveformRenderMode::full && pyramid->hasRMS()) {
        channel.core = WaveformPath::outline(WaveformPath::rmsBand(*pyramid, in.samplesPerPixel, in.firstSourceColumn, w),
                                             0, laneHeight, gain);
        channel.coreBands = bandsOf(channel.core, kBandColumns);
      }
    }
    shapes->channels.push_back(std::move(channel));
  }
  return shapes;
}

int imageHeightPoints(const Shapes& shapes) { return qRound(shapes.height); }

QImage paint(const Shapes& shapes, std::int64_t from, std::int64_t to) {
  from = std::max<std::int64_t>(from, 0);
  to = std::min(to, shapes.width);
  const int rows = imageHeightPoints(shapes);
  if (to <= from || rows < 1 || to > std::numeric_limits<int>::max() / 8) return {};
  // Sized and scaled as the scene graph sizes a painted item's texture, so that a strip drawn at
  // its columns matches the painted item it stands for pixel for pixel.
  const QSize points(static_cast<int>(to - from), rows);
  const QSize pixels = (QSizeF(points) * shapes.devicePixelRatio).toSize();
  if (pixels.isEmpty()) return {};
  QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return {};
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.scale(static_cast<double>(pixels.width()) / points.width(), static_cast<double>(pixels.height()) / points.height());
  painter.translate(-static_cast<double>(from), 0);
  // Strokes come out a shade different under a clip: every strip is clipped, the whole lane's too,
  // so that strips painted apart join without a seam.
  painter.setClipRect(QRect(static_cast<int>(from), 0, points.width(), rows));
  shapes.paintChannels(painter);
  return image;
}

namespace {

class Scheduler {
 public:
  void add(std::function<void()> job, int priority) {
    {
      std::lock_guard lock(mutex_);
      queue_.push({priority, next_++, std::move(job)});
      const int limit = std::max(1, QThreadPool::globalInstance()->maxThreadCount() - 1);
      if (running_ >= limit) return;
      ++running_;
    }
    QThreadPool::globalInstance()->start([this] { pump(); });
  }

 private:
  struct Entry {
    int priority;
    std::uint64_t order;
    std::function<void()> job;
    bool operator<(const Entry& other) const {
      return priority != other.priority ? priority < other.priority : order > other.order;
    }
  };

  void pump() {
    for (;;) {
      std::function<void()> job;
      {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) {
          --running_;
          return;
        }
        job = std::move(const_cast<Entry&>(queue_.top()).job);
        queue_.pop();
      }
      job();
    }
  }

  std::mutex mutex_;
  std::priority_queue<Entry> queue_;
  std::uint64_t next_ = 0;
  int running_ = 0;
};

}  // namespace

void schedule(std::function<void()> job, int priority) {
  static auto* scheduler = new Scheduler;  // kept to the end: pool threads may still pump at exit
  scheduler->add(std::move(job), priority);
}

}  // namespace orvin::editor::WaveformLanePaint
