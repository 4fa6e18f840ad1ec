// Surfaces and strokes: the outlines of every shape kind in a rectangle, insets that add up, the
// corner radius an inset leaves, and dash patterns compared by value.
#include <gtest/gtest.h>

#include <QPainterPath>
#include <QRectF>

#include "Orvin2PanelUI/ViewHelperKit/StrokeDash.h"
#include "Orvin2PanelUI/ViewHelperKit/SurfaceShadow.h"
#include "Orvin2PanelUI/ViewHelperKit/SurfaceShape.h"

namespace orvin2 {
namespace {

// Checks shape and dash values without a window. The shape tests build a SurfaceShape from a
// factory, sometimes chain inset() on it, and hand over a rectangle only when asking for path() or
// cornerRadius(), so one shape value can be tried against different rectangles. Most of them share
// this 100 by 40 rectangle, whose unequal sides show whether a kind follows the longer or the
// shorter one.
const QRectF kWide(0, 0, 100, 40);

TEST(SurfaceShapeTest, InsetsAddUpAndShrinkTheRectangleAndTheCorners) {
  // The two insets make 5 on each side: 100 by 40 becomes 90 by 30 at (5, 5), and the radius 8
  // drops to 3.
  const SurfaceShape shape = SurfaceShape::roundedRect(8, CornerStyle::continuous).inset(2).inset(3);
  EXPECT_EQ(shape.insetAmount(), 5);
  EXPECT_EQ(shape.cornerStyle(), CornerStyle::continuous);
  EXPECT_EQ(shape.path(kWide).boundingRect(), QRectF(5, 5, 90, 30));
  EXPECT_EQ(shape.cornerRadius(kWide), 3);
  // The corner is cut: its very tip lies outside, a point just inside the straight edges lies in.
  EXPECT_FALSE(shape.path(kWide).contains(QPointF(5.3, 5.3)));
  // Half a unit below the inset top edge at y 5, but 4 units along from the left edge.
  EXPECT_TRUE(shape.path(kWide).contains(QPointF(9, 5.5)));

  const SurfaceShape square = SurfaceShape::roundedRect(8, CornerStyle::circular).inset(8);
  EXPECT_EQ(square.cornerRadius(kWide), 0);
  EXPECT_TRUE(square.path(kWide).contains(QPointF(8.2, 8.2))) << "inset by its radius, the corners are square";
  // An inset of 10 exceeds the radius 8, and the radius stops at 0 instead of becoming -2.
  EXPECT_EQ(SurfaceShape::roundedRect(8, CornerStyle::circular).inset(10).cornerRadius(kWide), 0);
}

TEST(SurfaceShapeTest, EachKindOutlinesItsRectangle) {
  struct Row {
    const char* what;
    SurfaceShape shape;
    QRectF in;
    QRectF bounds;
    double radius;
  };
  // A capsule's radius is half the shorter side, 40 / 2 = 20, and 32 / 2 = 16 after an inset of 4.
  // A circle takes the shorter side as its diameter and is centred, so x is (100 - 40) / 2 = 30.
  // Circles and ellipses report a radius of 0.
  const Row rows[] = {
      {"rect", SurfaceShape::rect(), kWide, kWide, 0},
      {"capsule, wide", SurfaceShape::capsule(), kWide, kWide, 20},
      {"capsule, tall", SurfaceShape::capsule(), QRectF(0, 0, 40, 100), QRectF(0, 0, 40, 100), 20},
      {"circle", SurfaceShape::circle(), kWide, QRectF(30, 0, 40, 40), 0},
      {"ellipse", SurfaceShape::ellipse(), kWide, kWide, 0},
      {"inset circle", SurfaceShape::circle().inset(5), kWide, QRectF(35, 5, 30, 30), 0},
      {"inset capsule", SurfaceShape::capsule().inset(4), kWide, QRectF(4, 4, 92, 32), 16},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const QRectF bounds = row.shape.path(row.in).boundingRect();
    EXPECT_NEAR(bounds.x(), row.bounds.x(), 1e-9);
    EXPECT_NEAR(bounds.y(), row.bounds.y(), 1e-9);
    EXPECT_NEAR(bounds.width(), row.bounds.width(), 1e-9);
    EXPECT_NEAR(bounds.height(), row.bounds.height(), 1e-9);
    EXPECT_EQ(row.shape.cornerRadius(row.in), row.radius);
  }
  EXPECT_EQ(SurfaceShape::capsule().cornerStyle(), CornerStyle::continuous);
  EXPECT_TRUE(SurfaceShape::circle().path(kWide).contains(QPointF(50, 20)));
  // Inside the circle's bounding box, yet about 26.9 from the centre (50, 20), beyond the radius
  // 20.
  EXPECT_FALSE(SurfaceShape::circle().path(kWide).contains(QPointF(31, 1)));
}

TEST(SurfaceShapeTest, EmptyAndOverInsetRectanglesDrawNothing) {
  EXPECT_TRUE(SurfaceShape::rect().path(QRectF()).isEmpty());
  EXPECT_TRUE(SurfaceShape::capsule().path(QRectF(0, 0, 0, 30)).isEmpty());
  // An inset of 25 takes 50 off the height of 40, so nothing is left although 50 of the width
  // remains.
  EXPECT_TRUE(SurfaceShape::roundedRect(6, CornerStyle::continuous).inset(25).path(kWide).isEmpty());
}

TEST(StrokeDashTest, DashesCompareByTheirValuesAndPhase) {
  EXPECT_EQ(StrokeDash::solid(), StrokeDash::pattern({}, 0));
  EXPECT_TRUE(StrokeDash::solid().isSolid());
  EXPECT_EQ(StrokeDash::dashed(3, 5, 0), StrokeDash::pattern({3, 5}, 0));
  EXPECT_NE(StrokeDash::dashed(3, 5, 0), StrokeDash::dashed(3, 5, 1));
  // The odd-length list {3} stays distinct from {3, 5}.
  EXPECT_NE(StrokeDash::pattern({3}, 0), StrokeDash::pattern({3, 5}, 0));
  const SurfaceShadow shadow = SurfaceShadow::drop(Qt::black, 4, 1, 2);
  EXPECT_EQ(shadow, (SurfaceShadow{Qt::black, 4, 1, 2}));
}

}  // namespace
}  // namespace orvin2
