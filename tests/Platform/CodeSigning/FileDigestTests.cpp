#include "Platform/CodeSigning/FileDigest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/Support/TemporaryFolder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(FileDigestTests, AFilesDigestIsItsSha256AndALinkIsRefusedWhenAsked) {
  testsupport::TemporaryFolder folder("file-digest");
  const fs::path file = folder.path() / "abc";
  std::ofstream(file, std::ios::binary) << "abc";
  std::error_code error;
  const auto digest = sha256OfFile(file, LinkHandling::refuse, error);
  ASSERT_TRUE(digest.has_value()) << error.message();
  const Sha256Digest expected = {0xba, 0x78, 0x16, 0xbf, 0x8f, 0x01, 0xcf, 0xea, 0x41, 0x41, 0x40,
                                 0xde, 0x5d, 0xae, 0x22, 0x23, 0xb0, 0x03, 0x61, 0xa3, 0x96, 0x17,
                                 0x7a, 0x9c, 0xb4, 0x10, 0xff, 0x61, 0xf2, 0x00, 0x15, 0xad};
  EXPECT_EQ(*digest, expected);

  const fs::path link = folder.path() / "link";
  fs::create_symlink(file, link);
  EXPECT_FALSE(sha256OfFile(link, LinkHandling::refuse, error).has_value());
  EXPECT_EQ(error, std::errc::too_many_symbolic_link_levels);
  EXPECT_EQ(sha256OfFile(link, LinkHandling::follow, error), expected);
  EXPECT_FALSE(sha256OfFile(folder.path() / "absent", LinkHandling::follow, error).has_value());
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);
}

// A static object whose destructor stops and joins a thread that hashes a file over and over, as
// the panel library's lingering workers join a helper start at exit; the thread takes a while to
// end, as a start in the middle of an install does.
struct HashingUntilExit {
  std::atomic<bool> stop = false;
  std::atomic<int> hashed = 0;
  std::thread thread;
  ~HashingUntilExit() {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop = true;
    if (thread.joinable()) thread.join();
  }
};

TEST(FileDigestTests, AHashRunningWhileTheProcessExitsEndsBeforeTheCryptoLibraryGoes) {
  testsupport::TemporaryFolder folder("file-digest-exit");
  const fs::path file = folder.path() / "helper";
  std::ofstream(file, std::ios::binary) << "helper";
  // A process of its own, in which nothing has hashed yet.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static HashingUntilExit hashing;  // made before the thread's first digest
        hashing.thread = std::thread([&] {
          while (!hashing.stop) {
            std::error_code error;
            if (sha256OfFile(file, LinkHandling::follow, error)) ++hashing.hashed;
          }
        });
        while (hashing.hashed < 3) std::this_thread::yield();
        std::exit(0);  // runs the exit handlers and static destructors with the thread hashing
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
