// The notice of files that could not be added: its title counts them, its message names each file
// with its reason, in the addition's order.
#include <gtest/gtest.h>

#include "Orvin2PanelUI/Screens/Editor/EditorLoadNotice.h"

namespace orvin2 {
namespace {

using orvin::editor::LoadFailure;

TEST(EditorLoadNoticeTest, NamesEveryFileThatCouldNotBeAddedWithItsReason) {
  const LoadFailure corrupt{"/stems/03 Corrupt.wav", "\"/stems/03 Corrupt.wav\" has no readable audio format (status 1)"};
  const LoadFailure empty{"/stems/empty.aif", "The file \"empty.aif\" holds no audio."};
  const LoadFailure unnamed{"/", ""};
  const struct {
    std::vector<LoadFailure> failures;
    std::string title;
    std::string message;
  } cases[] = {
      {{}, "", ""},
      {{corrupt}, "Couldn’t add 1 file",
       "03 Corrupt.wav — \"/stems/03 Corrupt.wav\" has no readable audio format (status 1)"},
      {{corrupt, empty}, "Couldn’t add 2 files",
       "03 Corrupt.wav — \"/stems/03 Corrupt.wav\" has no readable audio format (status 1)\n"
       "empty.aif — The file \"empty.aif\" holds no audio."},
      {{unnamed}, "Couldn’t add 1 file", "/ — The file could not be read."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EditorLoadNotice::title(c.failures), c.title);
    EXPECT_EQ(EditorLoadNotice::message(c.failures), c.message);
  }
}

}  // namespace
}  // namespace orvin2
