#include <gtest/gtest.h>

#include "platform/time/Task.h"
#include "support/TestWorld.h"

namespace {

class Owner final : public platform::Component {};

class TaskTest : public TestWorld {};

platform::Task CountFrames(int& counter) {
  while (true) {
    ++counter;
    co_await platform::NextFrame{};
  }
}

TEST_F(TaskTest, RunsAtOnceThenOncePerFrame) {
  auto* owner = scene().CreateNode("N").AddComponent<Owner>();
  int counter = 0;
  owner->StartTask(CountFrames(counter));
  EXPECT_EQ(counter, 1);
  Step(3);
  EXPECT_EQ(counter, 4);
}

}  // namespace
