/*
 * Checks the two texts made from one `CoreError` and that the error survives being thrown. The
 * prefixed text serves `description()` and `what()`, the bare detail serves
 * `localizedDescription()`, and after a catch by the standard base class the kind, detail and
 * equality still hold.
 */
#include "Orvin2Shared/CoreErrors/CoreError.h"

#include <gtest/gtest.h>

#include <string>

namespace orvin2 {
namespace {

struct DescriptionCase {
  CoreError error;
  std::string description;  // what logs print
  std::string localized;    // what the panel shows
};

TEST(CoreErrorTest, LogsShowTheCasePrefixWhileThePanelShowsTheDetailAlone) {
  const DescriptionCase cases[] = {
      {CoreError::notImplemented("stereo folding"), "Not implemented yet: stereo folding", "stereo folding"},
      {CoreError::invalidState("no session open"), "Invalid state: no session open", "no session open"},
      {CoreError::automationFailed("x"), "Automation failed: x", "x"},
      // An empty detail keeps the prefix with its trailing blank, and shows nothing to the user.
      {CoreError::invalidState(""), "Invalid state: ", ""},
  };
  for (const auto& c : cases) {
    // Names the row in failure output, since three checks share each pass of the loop.
    SCOPED_TRACE(c.description);
    EXPECT_EQ(c.error.description(), c.description);
    EXPECT_EQ(std::string(c.error.what()), c.description);
    EXPECT_EQ(c.error.localizedDescription(), c.localized);
  }
}

TEST(CoreErrorTest, IsCaughtAsAStandardErrorWithItsKindAndDetailIntact) {
  try {
    throw CoreError::automationFailed("the Import Session Data dialog did not open");
  } catch (const std::exception& error) {
    // The cast succeeds only if the thrown object was not sliced on its way through the base class
    // reference.
    const auto* core = dynamic_cast<const CoreError*>(&error);
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->kind(), CoreError::Kind::automationFailed);
    EXPECT_EQ(core->detail(), "the Import Session Data dialog did not open");
    EXPECT_EQ(*core, CoreError::automationFailed("the Import Session Data dialog did not open"));
    // Same detail but another kind, so equality has to compare both.
    EXPECT_FALSE(*core == CoreError::invalidState("the Import Session Data dialog did not open"));
  }
}

}  // namespace
}  // namespace orvin2
