// RecognitionProgress: what a caller of RecognitionManager::recognize() hears while its call runs,
// so that it can act before the last verdict: `namesSettled` once the file names' verdicts are
// stored (or the call has nothing to do, or ends early), exactly once; `verdictArrived` after each
// verdict of the helper's sound classifier is stored. Both run on the GUI thread; either may be
// empty.
#pragma once

#include <functional>

namespace orvin2 {

struct RecognitionProgress {
  std::function<void()> namesSettled;
  std::function<void()> verdictArrived;
};

}  // namespace orvin2
