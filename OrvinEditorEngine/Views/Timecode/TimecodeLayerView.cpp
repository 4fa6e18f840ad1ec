/*
 * Draws a running time or bar position as rolling digits in the Qt Quick scene graph. Driver
 * ticks, or the model's change signal while stopped, lead to render, which reads the time, splits
 * it into digits and notes in each column the new digit, the outgoing one and the start of its
 * roll. updatePaintNode turns those columns into node positions and asks for another frame while a
 * roll lasts. Both sides share the columns and a generation number; raising the number makes the
 * next paint build a new node tree.
 */
#include "OrvinEditorEngine/Views/Timecode/TimecodeLayerView.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSGClipNode>
#include <QSGImageNode>
#include <QSGTexture>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <tuple>

#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Core/PlayheadDriving.h"
#include "OrvinEditorEngine/Models/Timecode.h"
#include "OrvinEditorEngine/Models/TimecodeDigits.h"
#include "OrvinEditorEngine/Views/ControlBar/ControlBarModel.h"
#include "OrvinEditorEngine/Views/Timeline/Playhead/PlayheadDrivers.h"

namespace orvin::editor {

namespace {

// Share of the full travel still left when a roll counts as finished: 0.03 points for a cell 30
// points high.
constexpr double kSettledWithin = 0.001;

double springNaturalFrequency() {
  return std::sqrt(TimecodeLayerView::kSpringStiffness / TimecodeLayerView::kSpringMass);
}

// damping / (2 √(stiffness × mass)): below 1, so the roll overshoots a little and settles.
double springDampingRatio() {
  return TimecodeLayerView::kSpringDamping /
         (2 * std::sqrt(TimecodeLayerView::kSpringStiffness * TimecodeLayerView::kSpringMass));
}

double springDecay() { return springDampingRatio() * springNaturalFrequency(); }

// Holds only for a damping ratio below 1: at 1 the result is 0, which springRemaining divides by,
// and above 1 the root is not a number.
double springDampedFrequency() {
  const double ratio = springDampingRatio();
  return springNaturalFrequency() * std::sqrt(1 - ratio * ratio);
}

double secondsBetween(platform::Clock::TimePoint from, platform::Clock::TimePoint to) {
  return std::chrono::duration<double>(to - from).count();
}

// The characters a readout draws.
const QString kGlyphCharacters = QStringLiteral("0123456789:.|");

struct GlyphKey {
  QString font;
  QRgb color;
  qreal pixelRatio;
  friend bool operator<(const GlyphKey& a, const GlyphKey& b) {
    return std::tie(a.font, a.color, a.pixelRatio) < std::tie(b.font, b.color, b.pixelRatio);
  }
};

// Each character of kGlyphCharacters painted once per font, colour and pixel ratio, in a cell as
// high as the font and as wide as the character's advance (rounded up to whole points), shared
// by every readout of the process. GUI thread only.
const std::map<QChar, QImage>& glyphImages(const QFont& font, const QColor& color, qreal pixelRatio) {
  static std::map<GlyphKey, std::map<QChar, QImage>> cache;
  const GlyphKey key{font.toString(), color.rgba(), pixelRatio};
  auto found = cache.find(key);
  if (found != cache.end()) return found->second;
  std::map<QChar, QImage> images;
  const QFontMetricsF metrics(font);
  const double height = std::ceil(metrics.height());
  for (const QChar character : kGlyphCharacters) {
    const double width = std::ceil(metrics.horizontalAdvance(character));
    // The image is sized in device pixels while the painter works in points: a character 14 points
    // wide at a ratio of 1.5 gets 21 pixels.
    QImage image(static_cast<int>(std::ceil(width * pixelRatio)), static_cast<int>(std::ceil(height * pixelRatio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(0, 0, width, height), Qt::AlignCenter, QString(character));
    painter.end();
    images.emplace(character, std::move(image));
  }
  // Entries of a std::map stay in place as others are added, so the returned reference remains
  // valid after later calls with other fonts or colours.
  return cache.emplace(key, std::move(images)).first->second;
}

// The readout's nodes: one clipped cell per digit holding the shown glyph and, during a roll, the
// outgoing one; a plain image per separator; the textures of the glyphs, which go with the nodes.
struct ReadoutNode final : QSGNode {
  struct Cell {
    QSGImageNode* current = nullptr;
    QSGImageNode* outgoing = nullptr;
    QRectF frame;
  };
  int generation = -1;
  std::map<QChar, std::unique_ptr<QSGTexture>> textures;
  std::vector<Cell> cells;
};

}  // namespace

TimecodeLayerView::TimecodeLayerView(QQuickItem* parent) : QQuickItem(parent) {
  setFlag(ItemHasContents);
  font_.setFamily("DejaVu Sans Mono");
  font_.setPointSizeF(22);
  font_.setWeight(QFont::DemiBold);
  measure();
  // With no source set this reads time 0, which gives the readout its columns and implicit size
  // before a model arrives.
  render(false);
}

TimecodeLayerView::~TimecodeLayerView() {
  if (driver_) driver_->stop();
}

// Closed form of a damped spring let go at displacement 1 with no speed. The result dips below 0
// while the roll overshoots. A zero, negative or not-a-number time counts as the start.
double TimecodeLayerView::springRemaining(double seconds) {
  if (!(seconds > 0)) return 1;
  const double decay = springDecay();
  const double frequency = springDampedFrequency();
  return std::exp(-decay * seconds) * (std::cos(frequency * seconds) + decay / frequency * std::sin(frequency * seconds));
}

// The cosine and sine sum never exceeds 1 + decay / frequency in size, so solving (1 + decay /
// frequency) × e^(−decay × t) = 0.001 for t bounds every later swing as well.
double TimecodeLayerView::springSettlingSeconds() {
  // The envelope of the remaining displacement falls below kSettledWithin.
  return std::log((1 + springDecay() / springDampedFrequency()) / kSettledWithin) / springDecay();
}

// The y axis points down, so the incoming digit starts one cell below and the outgoing one leaves
// upwards, always one cell apart. With a cell of 30 and 0.25 remaining, the offsets are 7.5 and
// -22.5. From the settling time on, the remainder is cut to exactly 0.
TimecodeLayerView::RollOffsets TimecodeLayerView::rollOffsets(double seconds, double cellHeight) {
  const double remaining = seconds < springSettlingSeconds() ? springRemaining(seconds) : 0;
  return {cellHeight * remaining, -cellHeight * (1 - remaining)};
}

QObject* TimecodeLayerView::model() const { return model_; }

void TimecodeLayerView::setModel(QObject* model) {
  auto* bar = qobject_cast<ControlBarModel*>(model);
  if (bar == model_) return;
  QObject::disconnect(modelConnection_);
  model_ = bar;
  if (bar != nullptr) {
    MultiTrackEngine& engine = bar->engine();
    // time_ keeps this function after the bar may have been destroyed, hence the weak pointer: it
    // then reads 0.
    setSource([bar = QPointer<ControlBarModel>(bar)] { return bar ? bar->currentSeconds() : 0.0; }, engine.clock(),
              engine.mainLoop());
    modelConnection_ = connect(bar, &ControlBarModel::changed, this, &TimecodeLayerView::syncFromModel);
    syncFromModel();
  }
  emit modelChanged();
}

void TimecodeLayerView::syncFromModel() {
  auto* bar = qobject_cast<ControlBarModel*>(model_.data());
  if (bar == nullptr) return;
  // The tempo goes first because it decides between clock and bar digits, so the renders that
  // follow already use the right kind.
  setTempo(countsBars_ ? bar->musicalTempo() : std::nullopt);
  setPlaying(bar->isPlaying());
  if (!playing_) render(true);  // a seek while stopped rolls to the new time
}

void TimecodeLayerView::setSource(std::function<double()> time, const platform::Clock& clock, MainLoop& loop) {
  if (driver_) driver_->stop();
  if (loop_ != &loop) driver_.reset();  // a driver on the old loop's clock goes with it
  time_ = std::move(time);
  clock_ = &clock;
  loop_ = &loop;
  // Time points of two clocks need not be comparable; clearing the last one lets the first tick on
  // the new clock render.
  lastRender_.reset();
  if (playing_ && driver_) driver_->start();
  render(false);
}

void TimecodeLayerView::setTempo(std::optional<Tempo> tempo) {
  if (tempo == tempo_) return;
  tempo_ = std::move(tempo);
  render(false);
}

void TimecodeLayerView::setCountsBars(bool counts) {
  if (counts == countsBars_) return;
  countsBars_ = counts;
  emit appearanceChanged();
  // Bars are shown only through tempo_, so the tempo is fetched again here; without a model the
  // flag waits for one.
  syncFromModel();
}

void TimecodeLayerView::setFormat(Format format) {
  if (format == format_) return;
  format_ = format;
  // The digits must be read in the new format first, because rebuild takes the column counts from
  // them.
  readDigits();
  rebuild();
  render(false);
  emit appearanceChanged();
}

void TimecodeLayerView::setPlaying(bool playing) {
  if (playing == playing_) return;
  playing_ = playing;
  if (playing) {
    // A driver given earlier through setDriver is kept; one is made only when there is none and
    // setSource has supplied a loop.
    if (!driver_ && loop_ != nullptr) driver_ = makePlayheadDriver(*this, *loop_, static_cast<float>(maxRefreshHz_));
    if (driver_) {
      QPointer<TimecodeLayerView> self(this);
      driver_->onTick = [self] {
        if (self) self->tick();
      };
      driver_->start();
    }
    render(false);
    // The render above counts as the first frame, so the next tick renders only after a full
    // refresh interval.
    if (clock_ != nullptr) lastRender_ = clock_->now();
  } else {
    if (driver_) driver_->stop();
    // The refresh limit may have dropped the last tick, so the stopping time is shown here,
    // without a roll.
    render(false);
  }
  emit playingChanged();
}

void TimecodeLayerView::setDriver(std::unique_ptr<PlayheadDriving> driver) {
  if (driver_) driver_->stop();
  driver_ = std::move(driver);
  if (!driver_ || !playing_) return;
  QPointer<TimecodeLayerView> self(this);
  driver_->onTick = [self] {
    if (self) self->tick();
  };
  driver_->start();
}

void TimecodeLayerView::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  // The glyph textures carry the colour, so the node tree has to be built again; the sizes stay as
  // they are.
  ++generation_;
  update();
  emit appearanceChanged();
}

void TimecodeLayerView::setFont(const QFont& font) {
  if (font == font_) return;
  font_ = font;
  measure();
  ++generation_;
  update();
  emit appearanceChanged();
}

void TimecodeLayerView::setMinMinutesDigits(int digits) {
  digits = std::max(1, digits);
  if (digits == minMinutesDigits_) return;
  minMinutesDigits_ = digits;
  render(false);
  emit appearanceChanged();
}

void TimecodeLayerView::setMaxRefreshHz(double hz) {
  // tick divides by this rate, so zero, negative, infinite and not-a-number values are refused and
  // the previous rate stays.
  if (!std::isfinite(hz) || !(hz > 0) || hz == maxRefreshHz_) return;
  maxRefreshHz_ = hz;
  emit appearanceChanged();
}

void TimecodeLayerView::refresh() { render(true); }

int TimecodeLayerView::digitCount() const { return static_cast<int>(left_.size() + middle_.size() + right_.size()); }

void TimecodeLayerView::tick() {
  if (clock_ == nullptr) return;
  const auto now = clock_->now();
  // At 30 Hz the interval is 33,333,333 ns: a tick 33 ms after the last render is dropped, one
  // after 34 ms renders. The next interval counts from that render, not from a fixed grid.
  const auto interval = std::chrono::nanoseconds(std::llround(1e9 / maxRefreshHz_));
  if (lastRender_ && now - *lastRender_ < interval) return;
  lastRender_ = now;
  render(true);
  // The bar's seek buttons follow the playhead at the readout's frame rate.
  if (auto* bar = qobject_cast<ControlBarModel*>(model_.data())) bar->followPlayhead();
}

const std::vector<int>& TimecodeLayerView::Digits::left() const { return isMusical ? musical.bars : clock.minutes; }
const std::vector<int>& TimecodeLayerView::Digits::middle() const { return isMusical ? musical.beats : clock.seconds; }
const std::vector<int>& TimecodeLayerView::Digits::right() const { return isMusical ? musical.ticks : clock.fraction; }

// A tempo selects bars, beats and ticks; without one the three groups are minutes, seconds and
// fraction. Only the chosen set is filled, and isMusical makes the accessors return that one.
void TimecodeLayerView::readDigits() {
  const double seconds = time_ ? time_() : 0;
  digits_.isMusical = tempo_.has_value();
  if (tempo_) {
    MusicalDigits::fill(seconds, *tempo_, digits_.musical);
  } else {
    TimecodeDigits::fill(seconds, format_ == Milliseconds ? TimecodeFormat::milliseconds : TimecodeFormat::centiseconds,
                         minMinutesDigits_, digits_.clock);
  }
}

QString TimecodeLayerView::separator(bool left) const {
  if (tempo_) return QStringLiteral("|");
  return left ? QStringLiteral(":") : QStringLiteral(".");
}

void TimecodeLayerView::measure() {
  const QFontMetricsF metrics(font_);
  // Every digit cell takes the width of 0, so the readout keeps its width as the digits change.
  glyph_ = QSizeF(std::ceil(metrics.horizontalAdvance(QChar('0'))), std::ceil(metrics.height()));
  leftSeparatorWidth_ = std::ceil(metrics.horizontalAdvance(separator(true)));
  rightSeparatorWidth_ = std::ceil(metrics.horizontalAdvance(separator(false)));
  // Six digits and two separators, each 14 points wide, give 112. An empty right group drops its
  // separator too.
  setImplicitWidth(static_cast<double>(digitCount()) * glyph_.width() + leftSeparatorWidth_ +
                   (right_.empty() ? 0 : rightSeparatorWidth_));
  setImplicitHeight(glyph_.height());
}

// Fresh columns drop any roll in progress and hold no digits yet, so a render has to follow.
void TimecodeLayerView::rebuild() {
  left_.assign(digits_.left().size(), Column{});
  middle_.assign(digits_.middle().size(), Column{});
  right_.assign(digits_.right().size(), Column{});
  measure();
  ++generation_;
}

void TimecodeLayerView::render(bool animated) {
  ++renders_;
  readDigits();
  const Digits& digits = digits_;
  // Bar and clock readouts can have equal digit counts, so sizes alone would miss a switch between
  // them. The separator in the last text tells which kind was shown; an empty text means there was
  // none.
  const bool separatorsChanged = !text_.isEmpty() && text_.contains('|') != tempo_.has_value();
  if (digits.left().size() != left_.size() || digits.middle().size() != middle_.size() ||
      digits.right().size() != right_.size() || separatorsChanged) {
    rebuild();
  }
  const auto now = clock_ != nullptr ? clock_->now() : platform::Clock::TimePoint{};
  const auto set = [&](Column& column, int digit, bool roll) {
    // An unchanged digit keeps its running roll. One that changes in mid-roll starts over: going
    // from 4 to 5 and then to 6, the 5 becomes the outgoing digit and the 4 disappears.
    if (column.value == digit) return;
    column.outgoing = roll ? column.value : -1;
    column.rollStart = roll ? std::optional(now) : std::nullopt;
    column.value = digit;
  };
  for (std::size_t i = 0; i < left_.size(); ++i) set(left_[i], digits.left()[i], animated);
  for (std::size_t i = 0; i < middle_.size(); ++i) set(middle_[i], digits.middle()[i], animated);
  // The right group never rolls, which is why isRolling can leave it out.
  for (std::size_t i = 0; i < right_.size(); ++i) set(right_[i], digits.right()[i], false);

  // The text is written over the last one in place: a tick allocates nothing unless the text
  // grows or a reader still holds the last one.
  const QChar leftSeparator = tempo_ ? QChar('|') : QChar(':');
  const QChar rightSeparator = tempo_ ? QChar('|') : QChar('.');
  const qsizetype length = static_cast<qsizetype>(left_.size() + 1 + middle_.size() +
                                                  (right_.empty() ? 0 : 1 + right_.size()));
  // Two digits in each group give 2 + 1 + 2 + 1 + 2 = 8 characters, as in 00:00.00.
  bool changed = text_.size() != length;
  if (changed) text_.resize(length);
  qsizetype at = 0;
  const auto put = [&](QChar c) {
    // at() reads without detaching the string; only a differing character takes the writing
    // operator, which copies the text if a reader shares it.
    if (text_.at(at) != c) {
      if (!changed) changed = true;
      text_[at] = c;
    }
    ++at;
  };
  for (const Column& column : left_) put(QChar('0' + column.value));
  put(leftSeparator);
  for (const Column& column : middle_) put(QChar('0' + column.value));
  if (!right_.empty()) {
    put(rightSeparator);
    for (const Column& column : right_) put(QChar('0' + column.value));
  }
  if (changed) emit textChanged();
  update();
}

bool TimecodeLayerView::isRolling(platform::Clock::TimePoint now) const {
  const double settle = springSettlingSeconds();
  for (const auto* group : {&left_, &middle_}) {
    for (const Column& column : *group) {
      if (column.rollStart && secondsBetween(*column.rollStart, now) < settle) return true;
    }
  }
  return false;
}

TimecodeLayerView::CellPlacement TimecodeLayerView::placementOf(const Column& column, double cellHeight,
                                                                platform::Clock::TimePoint now) const {
  const double settle = springSettlingSeconds();
  // A column without a roll is treated as just settled: its digit sits at offset 0 and no outgoing
  // one is placed. An outgoing value of -1 also means there is none.
  const double elapsed = column.rollStart ? secondsBetween(*column.rollStart, now) : settle;
  const RollOffsets offsets = rollOffsets(elapsed, cellHeight);
  CellPlacement placement{offsets.incoming, std::nullopt};
  if (elapsed < settle && column.outgoing >= 0) placement.outgoing = offsets.outgoing;
  return placement;
}

// The index runs across the groups: with two digits in each, index 3 becomes 1 in the middle
// group. A negative or too large index gives no value.
std::optional<TimecodeLayerView::CellPlacement> TimecodeLayerView::cellPlacement(int index) const {
  const auto now = clock_ != nullptr ? clock_->now() : platform::Clock::TimePoint{};
  for (const auto* group : {&left_, &middle_, &right_}) {
    if (index < 0) break;
    if (index < static_cast<int>(group->size())) {
      return placementOf((*group)[static_cast<std::size_t>(index)], glyph_.height(), now);
    }
    index -= static_cast<int>(group->size());
  }
  return std::nullopt;
}

QSGNode* TimecodeLayerView::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  auto* root = static_cast<ReadoutNode*>(old);
  QQuickWindow* shown = window();
  if (shown == nullptr) return root;
  if (root == nullptr || root->generation != generation_) {
    // A new tree in place of the old one, not new children under it: the software renderer places
    // a replaced node afresh, where children added under a kept node could miss their transform.
    delete root;
    root = new ReadoutNode;
    root->generation = generation_;
    for (const auto& [character, image] : glyphImages(font_, color_, shown->effectiveDevicePixelRatio())) {
      root->textures.emplace(character, std::unique_ptr<QSGTexture>(shown->createTextureFromImage(image)));
    }
    double x = 0;
    const auto addCells = [&](std::size_t count) {
      for (std::size_t i = 0; i < count; ++i) {
        auto* clip = new QSGClipNode;
        const QRectF frame(x, 0, glyph_.width(), glyph_.height());
        clip->setIsRectangular(true);
        // The clip hides the parts of both digits that a roll pushes outside the cell.
        clip->setClipRect(frame);
        ReadoutNode::Cell cell{shown->createImageNode(), shown->createImageNode(), frame};
        for (QSGImageNode* node : {cell.current, cell.outgoing}) {
          // Many nodes can show the same glyph, so the root's map owns the textures; a node that
          // owned one would delete it under the others.
          node->setOwnsTexture(false);
          node->setTexture(root->textures.at('0').get());
          node->setRect(QRectF());
          clip->appendChildNode(node);
        }
        root->appendChildNode(clip);
        root->cells.push_back(cell);
        x += glyph_.width();
      }
    };
    const auto addSeparator = [&](bool left) {
      const double width = left ? leftSeparatorWidth_ : rightSeparatorWidth_;
      QSGImageNode* node = shown->createImageNode();
      node->setOwnsTexture(false);
      node->setTexture(root->textures.at(separator(left).front()).get());
      node->setRect(QRectF(x, 0, width, glyph_.height()));
      root->appendChildNode(node);
      x += width;
    };
    // Cells must be added in the order left, middle, right, because the placement loop below
    // matches them to columns by a running index.
    addCells(left_.size());
    addSeparator(true);
    addCells(middle_.size());
    if (!right_.empty()) {
      addSeparator(false);
      addCells(right_.size());
    }
  }
  // One time for the whole frame keeps digits that began rolling together in step.
  const auto now = clock_ != nullptr ? clock_->now() : platform::Clock::TimePoint{};
  std::size_t at = 0;
  for (const auto* group : {&left_, &middle_, &right_}) {
    for (const Column& column : *group) {
      if (at >= root->cells.size()) break;
      ReadoutNode::Cell& cell = root->cells[at++];
      const CellPlacement placement = placementOf(column, cell.frame.height(), now);
      const auto place = [&](QSGImageNode* node, int digit, double offset) {
        if (digit < 0) {
          node->setRect(QRectF());
          return;
        }
        QSGTexture* texture = root->textures.at(QChar('0' + digit)).get();
        if (node->texture() != texture) node->setTexture(texture);
        node->setRect(cell.frame.translated(0, offset));
      };
      place(cell.current, column.value, placement.current);
      place(cell.outgoing, placement.outgoing ? column.outgoing : -1, placement.outgoing.value_or(0));
    }
  }
  if (isRolling(now)) update();  // the next frame moves the rolls on
  return root;
}

}  // namespace orvin::editor
