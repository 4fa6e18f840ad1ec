/*
 * Turns a frame of cards and lanes into scene-graph nodes. sync() keeps one root whose first child
 * holds the triangles of all cards and whose further children are one quad per lane, matched to
 * the frame's lanes by position. The frame comes in content coordinates; both writers subtract the
 * scroll offset, so the vertices are in view coordinates. A lane's columns travel as bytes packed
 * in an image, its other values as uniforms kept in its material until the renderer asks the
 * shader for them. The vertex structs, attribute sets and uniform offsets here must agree with the
 * compiled shaders, so change them together.
 */
#include "OrvinEditorEngine/Views/Waveform/WaveformOverlayNodes.h"

#include <QImage>
#include <QQuickWindow>
#include <QSGGeometry>
#include <QSGGeometryNode>
#include <QSGMaterial>
#include <QSGMaterialShader>
#include <QSGTexture>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace orvin::editor {
namespace {

// Quads reaching far beyond the view are cut to it plus this much, so that float coordinates stay
// small and the cut edges stay out of sight.
constexpr float kOffscreenReach = 40;

// Eleven floats without padding, which cardAttributes() describes in this order as 2, 2, 2, 1 and
// 4 floats. A field added or moved in only one of the two shifts everything the vertex shader
// reads after it.
struct CardVertex {
  float x, y;
  // Measured from the top left corner of the card as cut, not from its centre; halfWidth and
  // halfHeight belong to the same cut rectangle.
  float localX, localY;
  float halfWidth, halfHeight;
  float radius;
  float r, g, b, a;
};

// The column is a fractional place in the tile and the amplitude runs from 1 at the lane's top to
// -1 at its bottom; both are interpolated across the quad, so four vertices are enough for a lane
// of any width.
struct WaveVertex {
  float x, y;
  float column;
  float amplitude;
  float cardLocalX, cardLocalY;
};

// The set and its attributes are static because QSGGeometry keeps a reference to the set it is
// given; a local one would be gone while the node still draws.
const QSGGeometry::AttributeSet& cardAttributes() {
  static const QSGGeometry::Attribute attributes[] = {
      QSGGeometry::Attribute::createWithAttributeType(0, 2, QSGGeometry::FloatType, QSGGeometry::PositionAttribute),
      QSGGeometry::Attribute::createWithAttributeType(1, 2, QSGGeometry::FloatType, QSGGeometry::UnknownAttribute),
      QSGGeometry::Attribute::createWithAttributeType(2, 2, QSGGeometry::FloatType, QSGGeometry::UnknownAttribute),
      QSGGeometry::Attribute::createWithAttributeType(3, 1, QSGGeometry::FloatType, QSGGeometry::UnknownAttribute),
      QSGGeometry::Attribute::createWithAttributeType(4, 4, QSGGeometry::FloatType, QSGGeometry::ColorAttribute),
  };
  static const QSGGeometry::AttributeSet set = {5, sizeof(CardVertex), attributes};
  return set;
}

const QSGGeometry::AttributeSet& waveAttributes() {
  static const QSGGeometry::Attribute attributes[] = {
      QSGGeometry::Attribute::createWithAttributeType(0, 2, QSGGeometry::FloatType, QSGGeometry::PositionAttribute),
      QSGGeometry::Attribute::createWithAttributeType(1, 1, QSGGeometry::FloatType, QSGGeometry::UnknownAttribute),
      QSGGeometry::Attribute::createWithAttributeType(2, 1, QSGGeometry::FloatType, QSGGeometry::UnknownAttribute),
      QSGGeometry::Attribute::createWithAttributeType(3, 2, QSGGeometry::FloatType, QSGGeometry::UnknownAttribute),
  };
  static const QSGGeometry::AttributeSet set = {4, sizeof(WaveVertex), attributes};
  return set;
}

// --- Card material -------------------------------------------------------------------------

class CardShader : public QSGMaterialShader {
 public:
  CardShader() {
    setShaderFileName(VertexStage, QStringLiteral(":/orvin/waveform/shaders/card.vert.qsb"));
    setShaderFileName(FragmentStage, QStringLiteral(":/orvin/waveform/shaders/card.frag.qsb"));
  }
  // The buffer starts with the 64-byte matrix, followed by the opacity at byte 64. Returning true
  // tells the renderer that the bytes changed and need uploading.
  bool updateUniformData(RenderState& state, QSGMaterial*, QSGMaterial*) override {
    QByteArray* buffer = state.uniformData();
    const QMatrix4x4 m = state.combinedMatrix();
    std::memcpy(buffer->data(), m.constData(), 64);
    const float opacity = state.opacity();
    std::memcpy(buffer->data() + 64, &opacity, 4);
    return true;
  }
};

class CardMaterial : public QSGMaterial {
 public:
  // Partly covered pixels at the rounded outline must mix with what lies below; without this flag
  // the renderer may draw the quads as opaque.
  CardMaterial() { setFlag(Blending); }
  QSGMaterialType* type() const override {
    static QSGMaterialType type;
    return &type;
  }
  QSGMaterialShader* createShader(QSGRendererInterface::RenderMode) const override { return new CardShader; }
  int compare(const QSGMaterial* other) const override { return this == other ? 0 : (this < other ? -1 : 1); }
};

// --- Wave material -------------------------------------------------------------------------

struct WaveUniforms {
  float gain = 1;
  float edgeWidthPoints = 0;
  float contentsScale = 1;
  // Not copied to the buffer: there the three floats before it fill bytes 68 to 79 and the colours
  // follow directly at 80.
  float pad = 0;
  WaveformFloat4 bodyColor;
  WaveformFloat4 coreColor;
  WaveformFloat4 edgeColor;
  WaveformFloat2 cardHalfSize;
  float cardCornerRadius = 0;
  float columnsPerPoint = 1;
  std::int32_t columnCount = 0;
  std::int32_t flags = 0;
  std::int32_t textureWidth = 1;
};
// After qt_Matrix (64 bytes) and qt_Opacity (4): gain at 68, the colours at 80, 96 and 112.
constexpr int kWaveUniformsOffset = 68;
// 68 plus three floats of 4 bytes gives 80, a multiple of 16, as the uniform block's layout rules
// demand for four-component vectors.
constexpr int kWaveColoursOffset = 80;

class WaveMaterial;

class WaveShader : public QSGMaterialShader {
 public:
  WaveShader() {
    setShaderFileName(VertexStage, QStringLiteral(":/orvin/waveform/shaders/wave.vert.qsb"));
    setShaderFileName(FragmentStage, QStringLiteral(":/orvin/waveform/shaders/wave.frag.qsb"));
  }
  bool updateUniformData(RenderState& state, QSGMaterial* newMaterial, QSGMaterial* oldMaterial) override;
  void updateSampledImage(RenderState& state, int binding, QSGTexture** texture, QSGMaterial* newMaterial,
                          QSGMaterial* oldMaterial) override;
};

class WaveMaterial : public QSGMaterial {
 public:
  WaveMaterial() { setFlag(Blending); }
  // createTextureFromImage() hands its texture to the caller, so the material owns it. The node
  // owns the material in turn, and deleting a lane's node therefore frees its texture too.
  ~WaveMaterial() override { delete texture; }
  QSGMaterialType* type() const override {
    static QSGMaterialType type;
    return &type;
  }
  QSGMaterialShader* createShader(QSGRendererInterface::RenderMode) const override { return new WaveShader; }
  // Equality by identity: each lane has its own texture and uniforms, so the renderer must not
  // take two lanes for the same state and draw them with one lane's data.
  int compare(const QSGMaterial* other) const override { return this == other ? 0 : (this < other ? -1 : 1); }

  WaveUniforms uniforms;
  QSGTexture* texture = nullptr;
  std::shared_ptr<const std::vector<WaveformColumn>> columns;  // what the texture shows
};

// Writes everything each time without comparing with the old material, which may be another
// lane's. The struct goes over in two runs that skip its padding float, so reordering WaveUniforms
// changes what the shader sees.
bool WaveShader::updateUniformData(RenderState& state, QSGMaterial* newMaterial, QSGMaterial*) {
  QByteArray* buffer = state.uniformData();
  const QMatrix4x4 m = state.combinedMatrix();
  std::memcpy(buffer->data(), m.constData(), 64);
  const float opacity = state.opacity();
  std::memcpy(buffer->data() + 64, &opacity, 4);
  const auto* material = static_cast<WaveMaterial*>(newMaterial);
  const WaveUniforms& u = material->uniforms;
  std::memcpy(buffer->data() + kWaveUniformsOffset, &u.gain, 12);
  // The length runs from the first colour to the end of textureWidth, the last field. A field
  // added after textureWidth is not sent until this length is extended.
  std::memcpy(buffer->data() + kWaveColoursOffset, &u.bodyColor, offsetof(WaveUniforms, textureWidth) + 4 - offsetof(WaveUniforms, bodyColor));
  return true;
}

void WaveShader::updateSampledImage(RenderState& state, int binding, QSGTexture** texture, QSGMaterial* newMaterial,
                                    QSGMaterial*) {
  if (binding != 1) return;
  auto* material = static_cast<WaveMaterial*>(newMaterial);
  // A texture made from an image is uploaded only when its operations are committed; without this
  // the shader would sample a texture that has not received its data.
  if (material->texture != nullptr) material->texture->commitTextureOperations(state.rhi(), state.resourceUpdateBatch());
  *texture = material->texture;
}

// Maps levels from -2 to 2 onto 0 to 65535 and flattens what lies beyond. Silence becomes 32768
// (32767.5 rounded up) and level 1 becomes 49151; one step is about 0.00006. The shader has to
// undo the same mapping.
std::uint32_t encoded(float value) {
  const double u = std::clamp((static_cast<double>(value) + 2.0) / 4.0, 0.0, 1.0);
  return static_cast<std::uint32_t>(std::lround(u * 65535.0));
}

// Each column takes two texels of one texture column, red, green and blue only (the alpha stays
// opaque, so no premultiplication touches the data): min and the high byte of max above, the low
// byte of max and the RMS below.
QImage columnImage(const std::vector<WaveformColumn>& columns, std::int64_t count) {
  // Only the first `count` columns are shown, as a buffer may be longer than its filled part. The
  // vector must hold at least one column, or the clamp's bounds would be reversed.
  const auto n = static_cast<int>(std::clamp<std::int64_t>(count, 1, static_cast<std::int64_t>(columns.size())));
  const int width = std::min(n, WaveformOverlayNodes::kTextureWidth);
  const int rows = (n + width - 1) / width;
  QImage image(width, rows * 2, QImage::Format_RGBX8888);
  // Sets the fourth byte of each texel to opaque and gives the unused end of the last row a
  // defined value; the loop writes only the first three bytes.
  image.fill(Qt::black);
  for (int i = 0; i < n; ++i) {
    const WaveformColumn& column = columns[static_cast<std::size_t>(i)];
    auto* upper = image.scanLine((i / width) * 2) + static_cast<std::ptrdiff_t>(i % width) * 4;
    auto* lower = image.scanLine((i / width) * 2 + 1) + static_cast<std::ptrdiff_t>(i % width) * 4;
    const std::uint32_t lo = encoded(column.min);
    const std::uint32_t hi = encoded(column.max);
    const std::uint32_t rms = encoded(column.rms);
    upper[0] = static_cast<uchar>(lo >> 8);
    upper[1] = static_cast<uchar>(lo & 0xFF);
    upper[2] = static_cast<uchar>(hi >> 8);
    lower[0] = static_cast<uchar>(hi & 0xFF);
    lower[1] = static_cast<uchar>(rms >> 8);
    lower[2] = static_cast<uchar>(rms & 0xFF);
  }
  return image;
}

// --- Geometry ------------------------------------------------------------------------------

// A card rectangle cut to the view's reach; the cut sides lie beyond the view, so the rounded
// outline drawn looks the same.
struct CutRect {
  float left, top, right, bottom;
};

// Cuts the left and right sides only. With a scroll offset of 1000 and a view 800 wide, a card
// from 0 to 5000 becomes 960 to 1840. A card wholly outside comes back with right below left, both
// still beyond the view's edge.
CutRect cut(float left, float top, float width, float height, const WaveformFrameUniforms& u) {
  const float viewLeft = u.contentOffsetPoints.x - kOffscreenReach;
  const float viewRight = u.contentOffsetPoints.x + u.viewportSizePoints.x + kOffscreenReach;
  return {std::max(left, viewLeft), top, std::min(left + width, viewRight), top + height};
}

// Rebuilds all card vertices on each sync, six per card. With no cards the geometry is empty but
// the node stays, since sync() relies on it being the first child.
void writeCards(QSGGeometryNode& node, const WaveformOverlayFrame& frame) {
  auto* geometry = node.geometry();
  geometry->allocate(static_cast<int>(frame.cards.size() * 6));
  auto* vertices = static_cast<CardVertex*>(geometry->vertexData());
  const WaveformFrameUniforms& u = frame.uniforms;
  for (std::size_t i = 0; i < frame.cards.size(); ++i) {
    const WaveformCardInstance& card = frame.cards[i];
    const CutRect r = cut(card.originPoints.x, card.originPoints.y, card.sizePoints.x, card.sizePoints.y, u);
    const float halfW = (r.right - r.left) / 2;
    const float halfH = (r.bottom - r.top) / 2;
    // Keeps opposite corners from overlapping: a card 10 wide and 60 high with radius 8 gets
    // radius 5. The outer maximum catches the negative half width of a card cut away entirely.
    const float radius = std::max(0.0F, std::min({card.cornerRadius, halfW, halfH}));
    const auto vertex = [&](float x, float y) {
      return CardVertex{x - u.contentOffsetPoints.x, y - u.contentOffsetPoints.y, x - r.left, y - r.top, halfW, halfH,
                        radius, card.fillColor.r, card.fillColor.g, card.fillColor.b, card.fillColor.a};
    };
    CardVertex* v = vertices + i * 6;
    v[0] = vertex(r.left, r.top);
    v[1] = vertex(r.right, r.top);
    v[2] = vertex(r.left, r.bottom);
    // The second triangle shares the diagonal from bottom left to top right with the first, so the
    // two fill the rectangle without overlapping.
    v[3] = v[2];
    v[4] = v[1];
    v[5] = vertex(r.right, r.bottom);
  }
  // The scene graph does not notice writes into vertex memory; without the mark it would go on
  // drawing the old cards.
  node.markDirty(QSGNode::DirtyGeometry);
}

// Draws the lane's quad but also gives each vertex its place in the surrounding card, so lane and
// card are cut separately against the same view range.
void writeWave(QSGGeometryNode& node, const WaveformOverlayFrame::Wave& wave, const WaveformFrameUniforms& u,
               QQuickWindow& window) {
  const WaveformWaveInstance& w = wave.instance;
  const CutRect card = cut(w.cardOriginPoints.x, w.cardOriginPoints.y, w.cardSizePoints.x, w.cardSizePoints.y, u);
  const CutRect lane = cut(w.laneOriginPoints.x, w.laneOriginPoints.y, w.laneSizePoints.x, w.laneSizePoints.y, u);
  auto* vertices = static_cast<WaveVertex*>(node.geometry()->vertexData());
  const auto vertex = [&](float x, float y, float amplitude) {
    // The column counts from the lane's uncut origin, so cutting does not move the wave: at 2
    // columns per point, a lane starting at 0 and cut at 960 begins at column 1920.
    return WaveVertex{x - u.contentOffsetPoints.x, y - u.contentOffsetPoints.y,
                      (x - w.laneOriginPoints.x) * w.tileColumnsPerPoint, amplitude, x - card.left, y - card.top};
  };
  vertices[0] = vertex(lane.left, lane.top, 1);
  vertices[1] = vertex(lane.right, lane.top, 1);
  vertices[2] = vertex(lane.left, lane.bottom, -1);
  vertices[3] = vertex(lane.right, lane.bottom, -1);
  node.markDirty(QSGNode::DirtyGeometry);

  auto* material = static_cast<WaveMaterial*>(node.material());
  // Comparing pointers is enough: the material keeps the old columns alive, so a new vector cannot
  // turn up at the same address.
  if (material->columns != wave.columns || material->texture == nullptr) {
    delete material->texture;
    material->texture = window.createTextureFromImage(columnImage(*wave.columns, w.columnCount));
    // Each number is split into a high and a low byte over separate channels and texels; linear
    // filtering would mix bytes of neighbouring columns, or of different values, into meaningless
    // levels.
    material->texture->setFiltering(QSGTexture::Nearest);
    material->columns = wave.columns;
  }
  const float halfW = (card.right - card.left) / 2;
  const float halfH = (card.bottom - card.top) / 2;
  WaveUniforms& uniforms = material->uniforms;
  uniforms.gain = w.gain;
  uniforms.edgeWidthPoints = w.edgeWidthPoints;
  uniforms.contentsScale = u.contentsScale;
  uniforms.bodyColor = w.bodyColor;
  uniforms.coreColor = w.coreColor;
  uniforms.edgeColor = w.edgeColor;
  uniforms.cardHalfSize = {halfW, halfH};
  uniforms.cardCornerRadius = std::max(0.0F, std::min({w.cardCornerRadius, halfW, halfH}));
  uniforms.columnsPerPoint = w.tileColumnsPerPoint;
  // Limited while still unsigned, because a larger count would turn negative in the signed
  // uniform.
  uniforms.columnCount = static_cast<std::int32_t>(std::min<std::uint32_t>(w.columnCount, INT32_MAX));
  uniforms.flags = static_cast<std::int32_t>(w.flags);
  // Must equal the width columnImage() chose, since a column's row and place in the texture follow
  // from it. The two agree as long as columnCount does not exceed the size of the column vector.
  uniforms.textureWidth = std::min(std::max(uniforms.columnCount, 1), WaveformOverlayNodes::kTextureWidth);
  node.markDirty(QSGNode::DirtyMaterial);
}

QSGGeometryNode* makeCardNode() {
  auto* node = new QSGGeometryNode;
  auto* geometry = new QSGGeometry(cardAttributes(), 0);
  geometry->setDrawingMode(QSGGeometry::DrawTriangles);
  node->setGeometry(geometry);
  // With this flag and OwnsMaterial below, deleting the node also deletes its geometry and
  // material, so sync() has nothing else to free.
  node->setFlag(QSGNode::OwnsGeometry);
  node->setMaterial(new CardMaterial);
  node->setFlag(QSGNode::OwnsMaterial);
  return node;
}

QSGGeometryNode* makeWaveNode() {
  auto* node = new QSGGeometryNode;
  // Four vertices for good: writeWave() fills exactly these and does not allocate again.
  auto* geometry = new QSGGeometry(waveAttributes(), 4);
  geometry->setDrawingMode(QSGGeometry::DrawTriangleStrip);
  node->setGeometry(geometry);
  node->setFlag(QSGNode::OwnsGeometry);
  node->setMaterial(new WaveMaterial);
  node->setFlag(QSGNode::OwnsMaterial);
  return node;
}

}  // namespace

// Reuses nodes by position, not by clip. When lanes change places in the frame, a node is handed
// other columns and uploads its texture anew, while an unchanged order costs only vertices and
// uniforms.
QSGNode* WaveformOverlayNodes::sync(QSGNode* root, const WaveformOverlayFrame& frame, QQuickWindow& window) {
  if (root == nullptr) {
    root = new QSGNode;
    // The card node must be the first child: the code below casts it without a check, and siblings
    // are drawn in order, which puts the lanes on top.
    root->appendChildNode(makeCardNode());
  }
  writeCards(*static_cast<QSGGeometryNode*>(root->firstChild()), frame);
  // Lanes after the cards, in order: every lane over every card.
  QSGNode* child = root->firstChild()->nextSibling();
  for (const auto& wave : frame.waves) {
    if (child == nullptr) {
      child = makeWaveNode();
      root->appendChildNode(child);
    }
    writeWave(*static_cast<QSGGeometryNode*>(child), wave, frame.uniforms, window);
    child = child->nextSibling();
  }
  while (child != nullptr) {
    // Read before the removal, which unlinks the child from its siblings. Deleting the node then
    // drops its texture and its hold on the tile's columns.
    QSGNode* next = child->nextSibling();
    root->removeChildNode(child);
    delete child;
    child = next;
  }
  return root;
}

}  // namespace orvin::editor
