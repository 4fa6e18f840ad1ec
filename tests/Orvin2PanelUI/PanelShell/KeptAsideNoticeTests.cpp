// The card about kept-aside copies: what it names from the stores' reports, the copies' places one
// per line, reports made on another thread joining it, and nothing left once it is dismissed.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <thread>

#include "Orvin2PanelUI/PanelShell/KeptAsideNotice.h"

namespace orvin2 {
namespace {

using platform::KeptAside;

TEST(KeptAsideNoticeTest, NamesWhatCouldNotBeReadAndWhereEachCopyIsUntilDismissed) {
  (void)KeptAside::takeReported();
  KeptAsideNotice notice("com.example.suite");
  EXPECT_FALSE(notice.isPresented());
  EXPECT_TRUE(notice.title().isEmpty());

  KeptAside::report({.original = "/c/com.example.suite.json", .copy = "/c/com.example.suite.json.unreadable-2"});
  QCoreApplication::processEvents();
  ASSERT_TRUE(notice.isPresented());
  EXPECT_EQ(notice.title().toStdString(), "Orvin 2 couldn't read your settings");
  EXPECT_EQ(notice.message().toStdString(),
            "Orvin 2 went on with its defaults and kept the damaged copy here:");
  EXPECT_EQ(notice.detail().toStdString(), "/c/com.example.suite.json.unreadable-2");

  // Reports from other threads join the card that shows; a value kept inside the settings file is
  // named by its key and that file, another domain as the panel's preferences.
  std::thread([] {
    KeptAside::report({.subject = "your recent sessions", .original = "/d/recents", .copy = "/d/recents.unreadable"});
    KeptAside::report({.subject = "your import settings",
                       .original = "/c/com.example.suite.json",
                       .copy = "/c/com.example.suite.json",
                       .key = "Orvin2.panel.importDefaults.unreadable"});
    KeptAside::report({.original = "/c/plugin-host.json", .copy = "/c/plugin-host.json.unreadable"});
  }).join();
  QCoreApplication::processEvents();
  EXPECT_EQ(notice.title().toStdString(),
            "Orvin 2 couldn't read your settings, your recent sessions, your import settings and the panel's "
            "preferences");
  EXPECT_EQ(notice.message().toStdString(),
            "Orvin 2 went on with its defaults and kept the damaged copies here:");
  EXPECT_EQ(notice.detail().toStdString(),
            "/c/com.example.suite.json.unreadable-2\n/d/recents.unreadable\n"
            "\u201cOrvin2.panel.importDefaults.unreadable\u201d in /c/com.example.suite.json\n"
            "/c/plugin-host.json.unreadable");

  notice.dismiss();
  EXPECT_FALSE(notice.isPresented());
  EXPECT_TRUE(notice.detail().isEmpty());
  QCoreApplication::processEvents();
  EXPECT_FALSE(notice.isPresented()) << "what was shown is not shown again";
}

}  // namespace
}  // namespace orvin2
