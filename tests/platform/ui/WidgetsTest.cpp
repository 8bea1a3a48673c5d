// The layout builders that several panels share: the full-screen scrim button, icons that let
// touches through, and a button's label.

#include "platform/ui/UiTestSupport.h"
#include "platform/ui/Widgets.h"

using namespace platform;
using namespace platform::ui;
using ui_test::PointerPhase;
using ui_test::UiTest;

class ScrimButtonTest : public UiTest, public ::testing::WithParamInterface<Vec2> {};

TEST_P(ScrimButtonTest, TakesATapAnywhereAndStaysStillWhileHeld) {
  int clicks = 0;
  Button& scrim = AddScrimButton(root(), "Scrim");
  scrim.OnClick().AddListener([&] { ++clicks; });
  RectTransform* rect = scrim.GetNode().GetComponent<RectTransform>();
  ASSERT_NE(rect, nullptr);

  Frame({{1, PointerPhase::Down, GetParam()}});
  // A box on the scrim would jump if the scrim shrank under the finger.
  EXPECT_EQ(rect->FeedbackScale().x, 1.0f);
  EXPECT_EQ(rect->FeedbackScale().y, 1.0f);
  Frame({{1, PointerPhase::Up, GetParam()}});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(LabelOf(scrim), nullptr) << "a scrim has no label";
}

INSTANTIATE_TEST_SUITE_P(Points, ScrimButtonTest,
                         ::testing::Values(Vec2{960, 540}, Vec2{4, 4}, Vec2{1915, 1075},
                                           Vec2{30, 1060}));

TEST_F(UiTest, AnIconOnAButtonLetsThePressThroughToTheButton) {
  int clicks = 0;
  Button& button = AddButton(root(), "Btn", "Go", anchor::kTopLeft, {100, 100}, {300, 200});
  button.OnClick().AddListener([&] { ++clicks; });
  Image& icon = AddIcon(button.GetNode(), "Icon", "UI/none", anchor::kCenter, {0, 0}, {200, 150});
  EXPECT_TRUE(icon.PreserveAspect());
  EXPECT_FALSE(icon.RaycastTarget());

  Tap({250, 200});  // on the icon
  EXPECT_EQ(clicks, 1);
  Text* label = LabelOf(button);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetText(), "Go");
}
