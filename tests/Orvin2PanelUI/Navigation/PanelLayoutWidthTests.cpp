// The views' width class: a resize publishes a new class only when a threshold is passed, and says
// whether it widened (animated) or narrowed (applied at once).
#include <gtest/gtest.h>

#include <vector>

#include <QVariant>

#include "Orvin2PanelUI/Navigation/PanelLayoutWidth.h"

namespace orvin2 {
namespace {

using Class = PanelLayoutWidth::Class;

struct Published {
  Class layoutWidth;
  bool widened;
  friend bool operator==(const Published&, const Published&) = default;
};

TEST(PanelLayoutWidthTest, PublishesAChangeOnlyWhenTheClassChanges) {
  PanelLayoutWidth layout;
  std::vector<Published> published;
  QObject::connect(&layout, &PanelLayoutWidth::layoutWidthChanged,
                   [&] { published.push_back({layout.layoutWidthClass(), layout.widened()}); });

  for (const double width : {1200.0, 1150.0, 1200.0, 1239.0, 1240.0, 650.0, 1200.0}) layout.setWidth(width);

  EXPECT_EQ(published, (std::vector<Published>{{Class::Compact, false},
                                               {Class::Regular, true},
                                               {Class::Narrow, false},
                                               {Class::Compact, true}}));
  EXPECT_EQ(layout.width(), 1200.0);
  EXPECT_EQ(layout.property("layoutWidth").value<Class>(), Class::Compact);
}

}  // namespace
}  // namespace orvin2
