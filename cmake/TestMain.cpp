// The entry of every GoogleTest program that needs no Qt event loop (see orvin_add_test).
#include <gmock/gmock.h>

#include "cmake/TestRunEnd.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleMock(&argc, argv);
  testsupport::TestRunEnd::install();
  return RUN_ALL_TESTS();
}
