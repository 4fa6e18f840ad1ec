// The views' width class: a resize publishes a new class only when a threshold is passed, and says
// whether it widened, and whether the views animate it: the root only a class that widened, the
// workflow sheet every change.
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

TEST(PanelLayoutWidthTest, TheRootAnimatesAWiderClassOnlyAndTheWorkflowSheetEveryChange) {
  struct Case {
    const char* name;
    PanelLayoutWidth::Changes changes;
    std::vector<bool> animated;  // for compact, regular, narrow, compact
  };
  for (const Case& c : {Case{"root", PanelLayoutWidth::Changes::widenedAnimated, {false, true, false, true}},
                        Case{"workflow sheet", PanelLayoutWidth::Changes::everyAnimated, {true, true, true, true}}}) {
    SCOPED_TRACE(c.name);
    PanelLayoutWidth layout(c.changes, nullptr);
    std::vector<bool> animated;
    QObject::connect(&layout, &PanelLayoutWidth::layoutWidthChanged, [&] { animated.push_back(layout.animated()); });
    for (const double width : {1150.0, 1240.0, 650.0, 1200.0}) layout.setWidth(width);
    EXPECT_EQ(animated, c.animated);
    EXPECT_EQ(layout.property("animated").toBool(), c.animated.back());
  }
}

}  // namespace
}  // namespace orvin2
