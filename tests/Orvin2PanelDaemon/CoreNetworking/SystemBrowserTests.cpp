#include "Orvin2PanelDaemon/CoreNetworking/SystemBrowser.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;

// The helper blocks SIGTERM and SIGINT in all its threads; the browser it starts must not inherit
// that, or it would ignore the session's request to end. A stand-in "xdg-open" on PATH writes the
// signal mask it started with and the arguments it was given.
TEST(SystemBrowserTest, TheOpenerGetsTheAddressAsOneArgumentAndNoBlockedSignals) {
  testsupport::TemporaryFolder folder;
  const fs::path report = folder.path() / "opened.txt";
  const fs::path opener = folder.path() / "xdg-open";
  // Perl (Debian's essential perl-base), not a shell: the shell clears its signal mask at start.
  std::ofstream(opener) << "#!/usr/bin/perl\n"
                        << "open(my $in, '<', '/proc/self/status'); my $blocked = join('', grep { /^SigBlk:/ } <$in>);\n"
                        << "open(my $out, '>', '" << report.string() << ".part');\n"
                        << "print $out $blocked, scalar(@ARGV), ':', $ARGV[0], \"\\n\"; close($out);\n"
                        << "rename('" << report.string() << ".part', '" << report.string() << "');\n";
  fs::permissions(opener, fs::perms::owner_all);
  const char* path = ::getenv("PATH");
  const std::string savedPath = path ? path : "";
  ::setenv("PATH", (folder.path().string() + ":" + savedPath).c_str(), 1);
  sigset_t shutdown;
  sigset_t previous;
  sigemptyset(&shutdown);
  sigaddset(&shutdown, SIGTERM);
  sigaddset(&shutdown, SIGINT);
  ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &shutdown, &previous), 0);

  SystemBrowser browser;
  const bool opened = browser.open("https://example.com/sign in?a=1;b=2");

  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  ::setenv("PATH", savedPath.c_str(), 1);
  ASSERT_TRUE(opened);
  // Bounds a hung test only.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!fs::exists(report) && std::chrono::steady_clock::now() < deadline) ::poll(nullptr, 0, 5);
  std::ifstream in(report);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "SigBlk:\t0000000000000000\n1:https://example.com/sign in?a=1;b=2\n");
}

}  // namespace
}  // namespace orvin2
