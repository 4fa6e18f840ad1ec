// The boundary records have one layout whichever language a side is written in.
#include <gtest/gtest.h>

#include "VardaAAXPanelKit/AAXPanelBoundary/AAXPanelBoundary.h"

// The number selects a case of the switch on the C side, so both lists must change together. Any
// number outside 0 to 5 gives the view controller's size.
extern "C" size_t AAXPanelBoundarySizeFromC(int record);

TEST(AAXPanelBoundary, CAndCppSeeTheSameLayout) {
  EXPECT_EQ(AAXPanelBoundarySizeFromC(0), sizeof(AAXPanelTaskHandlerContractV1));
  EXPECT_EQ(AAXPanelBoundarySizeFromC(1), sizeof(AAXPanelTaskSinkV1));
  EXPECT_EQ(AAXPanelBoundarySizeFromC(2), sizeof(AAXPanelTaskRequestV1));
  EXPECT_EQ(AAXPanelBoundarySizeFromC(3), sizeof(AAXPanelTaskCompletionV1));
  // Equal sizes can hide fields in a different order, so an offset is compared too.
  EXPECT_EQ(AAXPanelBoundarySizeFromC(4), offsetof(AAXPanelTaskRequestV1, dragData));
  EXPECT_EQ(AAXPanelBoundarySizeFromC(5), offsetof(AAXPanelTaskCompletionV1, failureMessage));
  EXPECT_EQ(AAXPanelBoundarySizeFromC(6), sizeof(AAXPanelViewControllerV1));
}
