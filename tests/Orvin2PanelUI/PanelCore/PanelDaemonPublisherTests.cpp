// The daemon client's state as the views observe it: one signal per change of each value, through
// a handshake with a real helper-side server and through a helper that cannot be started.
#include <memory>
#include <string>
#include <vector>

#include <QVariant>

#include "Orvin2PanelUI/PanelCore/PanelDaemonPublisher.h"
#include "tests/Orvin2PanelUI/PanelCore/DaemonLinkFixture.h"

namespace orvin2::linktest {
namespace {

// Records, as text, each signal a publisher emits together with the property value read at that
// moment, so that one ordered list shows both how often a value was signalled and whether it was
// already current. A test makes the client, wraps it in a publisher, calls observe and only then
// starts a connection; signals emitted before observe are not recorded. The values are mostly read
// through property(), by name, as a view's binding would.
class PanelDaemonPublisherTest : public DaemonLinkTest {
 protected:
  void observe(PanelDaemonPublisher& publisher) {
    // An entry is the status text, the permission suffix if granted, a space and the message. With
    // an empty message the space stays, hence "status starting " in the expectations.
    QObject::connect(&publisher, &PanelDaemonPublisher::statusChanged, [this, &publisher] {
      seen.push_back("status " + publisher.property("status").toString().toStdString() +
                     (publisher.status().axTrusted ? " with the permission" : "") + " " +
                     publisher.property("unavailableMessage").toString().toStdString());
    });
    QObject::connect(&publisher, &PanelDaemonPublisher::axTrustedChanged, [this, &publisher] {
      seen.push_back(std::string("trusted ") + (publisher.property("axTrusted").toBool() ? "yes" : "no"));
    });
    QObject::connect(&publisher, &PanelDaemonPublisher::trustKnownChanged, [this, &publisher] {
      seen.push_back(std::string("trust known ") + (publisher.property("trustKnown").toBool() ? "yes" : "no"));
    });
    QObject::connect(&publisher, &PanelDaemonPublisher::isBusyChanged, [this, &publisher] {
      seen.push_back(std::string("busy ") + (publisher.property("isBusy").toBool() ? "yes" : "no"));
    });
  }

  // What the views saw: each signal with the property's value when it came.
  std::vector<std::string> seen;
};

TEST_F(PanelDaemonPublisherTest, AHandshakeAndTheHelpersStateReachTheViewsOnceEach) {
  KitHelper helper(paths_, "0.8.0", {}, PanelDaemonState{.axTrusted = true, .isBusy = true});
  auto& client = makeClient();
  PanelDaemonPublisher publisher(client);
  EXPECT_EQ(publisher.property("status").toString(), "idle");
  observe(publisher);

  connect();
  // The permission and the busy flag come with the helper's state, after the handshake, so being
  // connected is not enough to wait for.
  drive([&] { return publisher.axTrusted() && publisher.isBusy(); });
  EXPECT_EQ(publisher.status(), PanelDaemonStatus::connected(true));
  // "connected" appears twice because the permission is part of the status: connected(false)
  // becoming connected(true) is a change although the text stays the same.
  EXPECT_THAT(seen, ::testing::ElementsAre("status starting ", "status connected ", "trusted yes", "trust known yes", "busy yes",
                                           "status connected with the permission "))
      << "each value once per change, in the order the client changed them";
}

TEST_F(PanelDaemonPublisherTest, AHelperThatCannotStartIsUnavailableWithItsReasonOnce) {
  auto& client = makeClient();
  auto publisher = std::make_unique<PanelDaemonPublisher>(client);
  observe(*publisher);
  // The second failure ends in the status already shown, so two attempts still leave two entries.
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto done = collect(client.ensureRunning());
    drive([&] { return *done; });
  }
  EXPECT_THAT(seen, ::testing::ElementsAre("status starting ",
                                           "status unavailable Orvin 2 couldn't start its helper. Reinstall the "
                                           "plug-in and try again."));

  // Destroyed before the client, which then goes through another start-up without it.
  publisher.reset();
  auto again = collect(client.ensureRunning());
  drive([&] { return *again; });
  EXPECT_EQ(seen.size(), 2u) << "a publisher that is gone observes nothing";
}

}  // namespace
}  // namespace orvin2::linktest
