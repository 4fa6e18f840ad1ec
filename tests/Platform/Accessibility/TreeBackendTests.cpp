// TreeBackend: the in-memory tree answers as an application's endpoint does, so code written
// against Backend can be tested without an application.
#include "Platform/Accessibility/TreeBackend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

namespace platform::ax {
namespace {

using ::testing::ElementsAre;
using namespace std::chrono_literals;

// Calls the tree directly, with no client, service or wire between, so a failure here points at
// the tree itself.
class TreeBackendTest : public ::testing::Test {
 protected:
  TreeBackend tree_;
  // Initialised from tree_, which therefore has to be declared first.
  Element app_ = tree_.application();
};

TEST_F(TreeBackendTest, ChildrenParentAndRoleComeFromTheTree) {
  const Element bar = tree_.addElement(app_, "AXMenuBar");
  const Element file = tree_.addElement(bar, "AXMenuBarItem", "File");
  const Element edit = tree_.addElement(bar, "AXMenuBarItem", "Edit");

  // Children come back in the order they were added.
  EXPECT_EQ(tree_.copy(bar, "AXChildren"), Result<Value>(Value::fromElements({file, edit})));
  EXPECT_EQ(tree_.copy(edit, "AXParent"), Result<Value>(Value::fromElement(bar)));
  // The root supports AXParent but has none, hence noValue and not attributeUnsupported.
  EXPECT_EQ(tree_.copy(app_, "AXParent").error(), AxError::noValue);
  EXPECT_EQ(tree_.copy(file, "AXRole"), Result<Value>(Value::fromString("AXMenuBarItem")));
  EXPECT_EQ(tree_.copy(app_, "AXRole"), Result<Value>(Value::fromString("AXApplication")));
  EXPECT_EQ(tree_.copy(file, "AXTitle"), Result<Value>(Value::fromString("File")));
  EXPECT_EQ(file.endpoint(), TreeBackend::kDefaultEndpoint);
  EXPECT_NE(file, edit);
}

TEST_F(TreeBackendTest, ErrorKindsStayApart) {
  const Element window = tree_.addElement(app_, "AXWindow", "Edit: Song");
  tree_.setNoValue(window, "AXFocusedUIElement");
  tree_.setAttribute(window, "AXSubrole", Value::fromString("AXStandardWindow"));
  // The injected error takes precedence over the value stored one line earlier.
  tree_.failWith(window, "AXSubrole", AxError::cannotComplete);

  EXPECT_EQ(tree_.copy(window, "AXFocusedUIElement").error(), AxError::noValue);
  EXPECT_EQ(tree_.copy(window, "AXMenuBar").error(), AxError::attributeUnsupported);
  EXPECT_EQ(tree_.copy(window, "AXSubrole").error(), AxError::cannotComplete);
  EXPECT_EQ(tree_.perform(window, "AXPress"), AxError::actionUnsupported);
  EXPECT_EQ(tree_.set(window, "AXTitle", Value::fromString("x")), AxError::attributeUnsupported);
  EXPECT_EQ(tree_.copy(Element::systemWide(), "AXRole").error(), AxError::illegalArgument);
  // The id "app" alone is not enough: an element of another endpoint is unknown to this tree.
  EXPECT_EQ(tree_.copy(Element("elsewhere", "app"), "AXRole").error(), AxError::invalidElement);

  const Result<std::vector<Result<Value>>> slots =
      tree_.copyMulti(window, {"AXRole", "AXSubrole", "AXTitle", "AXFocusedUIElement"});
  ASSERT_TRUE(slots.ok());
  // The failures of two attributes stay in their slots and leave the neighbours readable.
  EXPECT_THAT(slots.value(), ElementsAre(Result<Value>(Value::fromString("AXWindow")),
                                         Result<Value>(AxError::cannotComplete),
                                         Result<Value>(Value::fromString("Edit: Song")),
                                         Result<Value>(AxError::noValue)));

  // Without an attribute name the failure covers the whole element, so copyMulti returns an error
  // and no slots.
  tree_.failWith(window, AxError::cannotComplete);
  EXPECT_EQ(tree_.copyMulti(window, {"AXRole"}).error(), AxError::cannotComplete) << "a busy element fails whole";
  // Passing success lifts the failure again; the element's attributes were kept.
  tree_.failWith(window, AxError::success);
  EXPECT_TRUE(tree_.copy(window, "AXRole").ok());
}

TEST_F(TreeBackendTest, RemovedElementsAndTheirSubtreeStayInvalid) {
  const Element window = tree_.addElement(app_, "AXWindow");
  const Element button = tree_.addElement(window, "AXButton", "OK");
  tree_.remove(window);

  // The button was never removed by name; it goes with its parent, and each kind of request must
  // notice.
  for (const Element& gone : {window, button}) {
    EXPECT_EQ(tree_.copy(gone, "AXRole").error(), AxError::invalidElement);
    EXPECT_EQ(tree_.perform(gone, "AXPress"), AxError::invalidElement);
    EXPECT_EQ(tree_.pid(gone).error(), AxError::invalidElement);
  }
  EXPECT_EQ(tree_.copy(app_, "AXChildren"), Result<Value>(Value::fromElements({})));
  // Same role and same parent as the removed window. If its id were given out again, the old
  // handle would suddenly address the new window.
  const Element again = tree_.addElement(app_, "AXWindow");
  EXPECT_NE(again, window) << "ids are never reused";
  // The application element is the root of the tree and cannot be removed; trying throws instead
  // of returning an error.
  EXPECT_THROW(tree_.remove(app_), std::invalid_argument);
}

TEST_F(TreeBackendTest, WritesAndActionsGoWhereTheTestSays) {
  const Element field = tree_.addElement(app_, "AXTextField");
  tree_.setAttribute(field, "AXValue", Value::fromString(""));
  // With no handler given, a successful write replaces the stored value.
  tree_.setSettable(field, "AXValue");
  const Element sticky = tree_.addElement(app_, "AXTextField");
  tree_.setAttribute(sticky, "AXValue", Value::fromString("old"));
  // A handler takes the place of storing: it alone decides the result. Writing "new" thus reports
  // success while "old" stays, like a control that accepts a value and ignores it.
  tree_.setSettable(sticky, "AXValue", true, [](const Value&) { return AxError::success; });  // does not stick
  int presses = 0;
  const Element button = tree_.addElement(app_, "AXButton");
  // The action runs on every press, so its answer can change: the first succeeds, the second does
  // not.
  tree_.setAction(button, "AXPress", [&] {
    ++presses;
    return presses == 1 ? AxError::success : AxError::cannotComplete;
  });

  EXPECT_EQ(tree_.set(field, "AXValue", Value::fromString("Kick")), AxError::success);
  EXPECT_EQ(tree_.copy(field, "AXValue"), Result<Value>(Value::fromString("Kick")));
  EXPECT_EQ(tree_.isSettable(field, "AXValue"), Result<bool>(true));
  // An attribute that exists but cannot be written answers false; one that does not exist, as in
  // the next check, is an error.
  EXPECT_EQ(tree_.isSettable(field, "AXRole"), Result<bool>(false));
  EXPECT_EQ(tree_.isSettable(field, "AXNothing").error(), AxError::attributeUnsupported);
  EXPECT_EQ(tree_.set(sticky, "AXValue", Value::fromString("new")), AxError::success);
  EXPECT_EQ(tree_.copy(sticky, "AXValue"), Result<Value>(Value::fromString("old")));
  EXPECT_EQ(tree_.perform(button, "AXPress"), AxError::success);
  EXPECT_EQ(tree_.perform(button, "AXPress"), AxError::cannotComplete);
  EXPECT_THAT(tree_.actionNames(button).value(), ElementsAre("AXPress"));
}

TEST_F(TreeBackendTest, AppElementAnswersOnlyForItsPid) {
  EXPECT_EQ(tree_.appElement(TreeBackend::kDefaultPid), app_);
  // A foreign pid gives the null element, and using a null element, as below, is an invalidElement
  // error.
  EXPECT_TRUE(tree_.appElement(TreeBackend::kDefaultPid + 1).isNull());
  EXPECT_EQ(tree_.copy(Element(), "AXRole").error(), AxError::invalidElement);
  EXPECT_EQ(tree_.pid(app_), Result<pid_t>(TreeBackend::kDefaultPid));
  tree_.setMessagingTimeout(app_, 50ms);
  EXPECT_EQ(tree_.messagingTimeout(app_), std::optional<Clock::Duration>(50ms));
  // Zero clears the setting. The tree then reports no time-out at all, whereas EndpointBackend
  // falls back to its default.
  tree_.setMessagingTimeout(app_, 0s);
  EXPECT_FALSE(tree_.messagingTimeout(app_));
}

}  // namespace
}  // namespace platform::ax
