// The run-event channel: order kept across awaits, the end after close, cancellation, and resumption
// through the event loop rather than inside the producer's call.
#include "VardaAAXPanelKit/AAXPanelClient/PanelClientChannel.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>

#include <gmock/gmock.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using varda::panelkit::PanelClientChannel;

// Shared between the test and the coroutine, so it stays alive as long as either still holds it.
struct ChannelDrained {
  std::vector<int> values;
  bool ended = false;
};

// Takes both arguments by value, so the suspended coroutine owns its copies. A copied channel is
// still the same stream: the tests send on theirs and this one receives. An empty result from
// next() ends the loop.
QCoro::Task<void> drainChannel(PanelClientChannel<int> channel, std::shared_ptr<ChannelDrained> into) {
  while (auto value = co_await channel.next()) into->values.push_back(*value);
  into->ended = true;
}

void pumpEvents() {
  // Several rounds, since handling one event can post another.
  for (int round = 0; round < 5; ++round) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

TEST(PanelClientChannel, DeliversValuesInOrderAcrossAwaitsAndEndsAfterClose) {
  PanelClientChannel<int> channel;
  auto drained = std::make_shared<ChannelDrained>();
  channel.send(1);
  channel.send(2);
  auto consumer = drainChannel(channel, drained);
  EXPECT_THAT(drained->values, testing::ElementsAre(1, 2));  // ready values need no event loop

  channel.send(3);
  EXPECT_THAT(drained->values, testing::ElementsAre(1, 2)) << "resumed inside send()";
  pumpEvents();
  EXPECT_THAT(drained->values, testing::ElementsAre(1, 2, 3));

  std::thread producer([&] {
    for (int value = 4; value <= 40; ++value) channel.send(value);
    channel.close();
  });
  // Joined before the events are pumped, so 4 to 40 and the close are all in the channel by then;
  // with 1 to 3 that makes 40 values.
  producer.join();
  channel.send(99);  // after close: dropped
  pumpEvents();
  EXPECT_TRUE(drained->ended);
  ASSERT_EQ(drained->values.size(), 40u);
  for (int index = 0; index < 40; ++index) EXPECT_EQ(drained->values[index], index + 1);
}

TEST(PanelClientChannel, CancelRunsTheHookOnceDropsWhatIsLeftAndEndsTheWaitingConsumer) {
  PanelClientChannel<int> channel;
  int hookRuns = 0;
  channel.onCancel([&] { ++hookRuns; });
  auto drained = std::make_shared<ChannelDrained>();
  auto consumer = drainChannel(channel, drained);
  // Lets the consumer settle into its wait, so that the cancellation has to wake it.
  pumpEvents();
  EXPECT_FALSE(drained->ended);

  channel.cancel();
  channel.cancel();
  // A value sent after the cancellation must not reach the consumer.
  channel.send(5);
  pumpEvents();
  EXPECT_EQ(hookRuns, 1);
  EXPECT_TRUE(drained->ended);
  EXPECT_TRUE(drained->values.empty());
  EXPECT_TRUE(channel.isCancelled());
}

}  // namespace
