/* The boundary header compiled as C: its layout checks run in a C compiler too, and the sizes a C
 * side sees are handed to the tests to compare with the C++ side's. */
#include "VardaAAXPanelKit/AAXPanelBoundary/AAXPanelBoundary.h"

size_t AAXPanelBoundarySizeFromC(int record) {
  switch (record) {
    case 0: return sizeof(AAXPanelTaskHandlerContractV1);
    case 1: return sizeof(AAXPanelTaskSinkV1);
    case 2: return sizeof(AAXPanelTaskRequestV1);
    case 3: return sizeof(AAXPanelTaskCompletionV1);
    case 4: return offsetof(AAXPanelTaskRequestV1, dragData);
    case 5: return offsetof(AAXPanelTaskCompletionV1, failureMessage);
    default: return sizeof(AAXPanelViewControllerV1);
  }
}
