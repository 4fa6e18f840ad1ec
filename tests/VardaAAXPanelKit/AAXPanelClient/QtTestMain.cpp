// The test program's entry: the daemon client needs a Qt application object and runs its
// coroutines on the event loop of this, the main thread.
#include <gmock/gmock.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
