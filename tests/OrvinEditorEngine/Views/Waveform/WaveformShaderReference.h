// The overlay's fragment shaders (shaders/card.frag, shaders/wave.frag) written again in C++, one
// fragment at a time, for the tests: the headless tables check the math, the GPU run compares the
// drawn overlay with it. fwidth() is taken as the exact change of its argument across one pixel,
// which is what the GPU's neighbour differences give for the straight edges and linear gradients
// the tests sample.
#pragma once

#include <algorithm>
#include <cmath>

namespace orvin::editor::waveformtest::shader {

struct Color {
  double r = 0, g = 0, b = 0, a = 0;  // premultiplied
};

inline double clamp(double x, double lo, double hi) { return std::min(std::max(x, lo), hi); }
inline double mix(double a, double b, double t) { return a + (b - a) * t; }
inline double smoothstep(double e0, double e1, double x) {
  const double t = clamp((x - e0) / (e1 - e0), 0, 1);
  return t * t * (3 - 2 * t);
}
inline Color scaled(Color c, double k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }
// Premultiplied `src` over `dst`.
inline Color over(Color src, Color dst) {
  return {src.r + dst.r * (1 - src.a), src.g + dst.g * (1 - src.a), src.b + dst.b * (1 - src.a), src.a + dst.a * (1 - src.a)};
}

// card.frag: the coverage of a rounded rectangle of `halfW` × `halfH` half size and corner
// `radius` at (x, y) from its top-left corner; `pointsPerPixel` is fwidth of the distance along a
// straight edge.
inline double cardCoverage(double x, double y, double halfW, double halfH, double radius, double pointsPerPixel = 1) {
  const double qx = std::fabs(x - halfW) - halfW + radius;
  const double qy = std::fabs(y - halfH) - halfH + radius;
  const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  const double d = outside + std::min(std::max(qx, qy), 0.0) - radius;
  const double aa = std::max(pointsPerPixel, 0.000001);
  return clamp(0.5 - d / aa, 0, 1);
}

// A tile column: the minimum, the maximum and the RMS, before the gain.
struct Column {
  double min = 0, max = 0, rms = 0;
};

struct WaveFragment {
  Column a;       // column i
  Column b;       // column i + 1
  double t = 0;   // between them
  double gain = 1;
  double amplitude = 0;     // +1 at the lane's top edge, 0 on the midline, -1 at the bottom
  double ampPerPixel = 0;   // fwidth(amplitude): 2 ÷ the lane's height in pixels
  double columnsPerPixel = 1;
  double edgeWidthPoints = 0.75;
  double contentsScale = 1;
  int flags = 3;  // 1: the tile has RMS, 2: full render mode
  Color body, core, edge;
};

// wave.frag before the card clip: body, then core over it, then the edge over both.
inline Color waveColor(const WaveFragment& f) {
  const double minAmp = clamp(mix(f.a.min, f.b.min, f.t) * f.gain, -1, 1);
  const double maxAmp = clamp(mix(f.a.max, f.b.max, f.t) * f.gain, -1, 1);
  const double rmsAmp = clamp(mix(f.a.rms, f.b.rms, f.t) * f.gain, 0, 1);
  const double ampPerPixel = std::max(f.ampPerPixel, 0.000001);
  const double halfAA = 0.5 * ampPerPixel;
  const double v = f.amplitude;
  const double body = smoothstep(-halfAA, halfAA, maxAmp - v) * smoothstep(-halfAA, halfAA, v - minAmp);
  const double core =
      (f.flags & 3) == 3 ? smoothstep(-halfAA, halfAA, rmsAmp - v) * smoothstep(-halfAA, halfAA, v + rmsAmp) : 0.0;
  const double mTop = (f.b.max - f.a.max) * f.gain * f.columnsPerPixel / ampPerPixel;
  const double mBottom = (f.b.min - f.a.min) * f.gain * f.columnsPerPixel / ampPerPixel;
  const double perpTop = (std::fabs(v - maxAmp) / ampPerPixel) / std::sqrt(1 + mTop * mTop);
  const double perpBottom = (std::fabs(v - minAmp) / ampPerPixel) / std::sqrt(1 + mBottom * mBottom);
  const double perp = std::min(perpTop, perpBottom);
  const double edgeHalf = 0.5 * f.edgeWidthPoints * f.contentsScale;
  const double edge = 1 - smoothstep(edgeHalf - 0.5, edgeHalf + 0.5, perp);
  const double presence = mix(0.22, 1.0, smoothstep(0.75, 3.0, (maxAmp - minAmp) / ampPerPixel));
  Color result = scaled(f.body, body);
  result = over(scaled(f.core, core), result);
  return over(scaled(f.edge, edge * presence), result);
}

}  // namespace orvin::editor::waveformtest::shader
