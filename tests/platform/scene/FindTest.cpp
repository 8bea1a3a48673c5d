/*
 * Checks the lookup of nodes by slash-separated path, from a node and from the scene, and the
 * name, tag and layer that a node carries. Each test builds a small tree in the fixture's world
 * and compares returned pointers with the nodes it made.
 */
#include <gtest/gtest.h>

#include "platform/scene/World.h"
#include "support/TestWorld.h"

using platform::Node;

namespace {

class FindTest : public TestWorld {};

TEST_F(FindTest, FindsDescendantsByPath) {
  Node& canvas = scene().CreateNode("Canvas");
  Node& panels = canvas.CreateChild("Panels");
  Node& menu = panels.CreateChild("Menu");
  Node& button = menu.CreateChild("开始");
  EXPECT_EQ(canvas.Find("Panels"), &panels);
  EXPECT_EQ(canvas.Find("Panels/Menu"), &menu);
  EXPECT_EQ(canvas.Find("Panels/Menu/开始"), &button);
  // From the scene the path starts with a top-level node, so Canvas is named; canvas.Find leaves
  // it out.
  EXPECT_EQ(scene().Find("Canvas/Panels/Menu"), &menu);
  EXPECT_EQ(panels.Find("Menu/开始"), &button);
}

TEST_F(FindTest, MissingOrMalformedPathsGiveNull) {
  Node& a = scene().CreateNode("A");
  a.CreateChild("B").CreateChild("C");
  EXPECT_EQ(a.Find("C"), nullptr);  // one level per part
  EXPECT_EQ(a.Find("B/X"), nullptr);
  // An empty part matches no child, whether alone, between two slashes or after the last one.
  EXPECT_EQ(a.Find(""), nullptr);
  EXPECT_EQ(a.Find("B//C"), nullptr);
  EXPECT_EQ(a.Find("B/"), nullptr);
  EXPECT_EQ(scene().Find("B"), nullptr);
}

TEST_F(FindTest, FirstChildOfTheNameWinsAndDestroyedOnesAreGone) {
  Node& a = scene().CreateNode("A");
  Node& first = a.CreateChild("Same");
  Node& second = a.CreateChild("Same");
  EXPECT_EQ(a.Find("Same"), &first);
  // Takes effect at once, without a Step.
  world().DestroyImmediate(first);
  EXPECT_EQ(a.Find("Same"), &second);
  second.SetName("Other");
  EXPECT_EQ(a.Find("Same"), nullptr);
  EXPECT_EQ(a.Find("Other"), &second);
}

TEST_F(FindTest, NameTagAndLayer) {
  Node& a = scene().CreateNode("A");
  EXPECT_EQ(a.Name(), "A");
  EXPECT_EQ(a.Tag(), "Untagged");
  EXPECT_TRUE(a.CompareTag("Untagged"));
  a.SetTag("Wall");
  EXPECT_TRUE(a.CompareTag("Wall"));
  EXPECT_FALSE(a.CompareTag("LeavePoint"));
  EXPECT_EQ(a.Layer(), 0);
  a.SetLayer(8);
  EXPECT_EQ(a.Layer(), 8);
}

}  // namespace
