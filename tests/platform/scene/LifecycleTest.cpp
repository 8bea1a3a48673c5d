#include <gtest/gtest.h>

#include "RecorderComponent.h"
#include "platform/scene/World.h"
#include "support/TestWorld.h"

using platform::Node;
using platform::Ref;
using scenetest::Journal;
using scenetest::Recorder;

namespace {

class LifecycleTest : public TestWorld {
 protected:
  Journal journal;
};

TEST_F(LifecycleTest, AwakeAndOnEnableAtCreationStartBeforeFirstUpdate) {
  Node& n = scene().CreateNode("N");
  n.AddComponent<Recorder>("A", journal);
  EXPECT_EQ(journal, (Journal{"A.Awake", "A.OnEnable"}));
  Step(2);
  EXPECT_EQ(journal, (Journal{"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.Update"}));
}

}  // namespace
