// The template reader in a process without a Qt application object, where nothing could ever run
// its request: it answers at once instead of waiting for ever.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>
#include <vector>

#include "Orvin2PanelUI/PanelCore/DaemonTemplateReader.h"
#include "Orvin2Shared/Models/Templates/SessionTemplateReadError.h"

namespace orvin2 {
namespace {

TEST(DaemonTemplateReaderWithoutApplicationTest, AReadIsProToolsUnavailableAtOnce) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  DaemonTemplateReader reader{std::weak_ptr<PanelDaemonClient>()};
  std::vector<SessionTemplateReadPhase> phases;
  try {
    (void)reader.readCurrentSession([&](SessionTemplateReadPhase phase) { phases.push_back(phase); }, {});
    ADD_FAILURE() << "the read succeeded";
  } catch (const SessionTemplateReadError& error) {
    EXPECT_EQ(error.kind(), SessionTemplateReadError::Kind::proToolsUnavailable);
  }
  EXPECT_THAT(phases, ::testing::ElementsAre(SessionTemplateReadPhase::waitingForProTools));
}

}  // namespace
}  // namespace orvin2
