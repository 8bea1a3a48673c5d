/*
 * Drives the demo rewarded-video service the way a player would and checks when the reward is
 * granted. Requests go through the globally installed Publisher, while the fixture keeps a raw
 * pointer to the same service to look at its overlay and queue. Time moves only when a test steps
 * frames, and taps are pushed as pointer events between those steps. Outcomes are read from two
 * counters, one raised by the reward callback and one by a full-screen game button that shows
 * whether touches get past the overlay.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/backend/Input.h"
#include "platform/scene/Node.h"
#include "platform/services/DemoPublisher.h"
#include "platform/services/Publisher.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widgets.h"
#include "support/TestWorld.h"

namespace {

namespace ui = platform::ui;
using platform::DemoPublisher;
using platform::Vec2;

class DemoPublisherTest : public TestWorld {
 protected:
  DemoPublisherTest() {
    input().SetScreenSize({1920, 1080});
    Install();
    // The game's own UI under the video, with a button covering the screen.
    platform::Node& gameUi = scene().CreateNode("GameUi");
    gameUi.AddComponent<ui::Canvas>();
    ui::Button& button =
        ui::AddButton(gameUi, "Everything", "", ui::anchor::kTopLeft, {0, 0}, {1920, 1080});
    button.OnClick().AddListener([this] { ++gamePresses; });
  }
  // The world goes first, while the service is still installed; installing null then drops the
  // service, so it does not carry over into the next test.
  ~DemoPublisherTest() override {
    DestroyWorld();
    platform::Publisher::Install(nullptr);
  }

  // Publisher takes ownership, so the raw pointer is read before the move empties the unique_ptr.
  // Calling this again replaces the service and repoints demo; the constructor has already
  // installed one with the defaults.
  void Install(std::string channel = "none", DemoPublisher::Translate translate = {}) {
    auto service = std::make_unique<DemoPublisher>(
        world(), std::move(channel), DemoPublisher::kDefaultSeconds, std::move(translate));
    demo = service.get();
    platform::Publisher::Install(std::move(service));
  }

  platform::Input& input() { return world().Service<platform::Input>(); }

  void Request() {
    platform::Publisher::Get().RequestRewardedVideo([this] { ++rewards; });
  }
  // Null when no overlay is up or the path is not found. Visible accepts that, but CentreOf,
  // CountdownText and BarFill dereference the result, so they need a showing video.
  platform::Node* Part(std::string_view path) const {
    return demo->Overlay() ? demo->Overlay()->Find(path) : nullptr;
  }
  bool Visible(std::string_view path) const {
    platform::Node* node = Part(path);
    return node && node->ActiveInHierarchy();
  }
  Vec2 CentreOf(std::string_view path) const {
    return Part(path)->GetComponent<ui::RectTransform>()->WorldRect().Center();
  }
  // Press and release fall in separate frames, so one tap advances the world by two steps. The
  // last BeginFrame starts a fresh input frame after the release.
  void Tap(Vec2 at) {
    input().BeginFrame();
    input().PushPointer({1, platform::PointerPhase::Down, at});
    Step(1);
    input().BeginFrame();
    input().PushPointer({1, platform::PointerPhase::Up, at});
    Step(1);
    input().BeginFrame();
  }
  std::string CountdownText() const {
    return Part("Video/Countdown/Number")->GetComponent<ui::Text>()->GetText();
  }
  float BarFill() const { return Part("Video/Bar/Fill")->GetComponent<ui::Image>()->FillAmount(); }

  DemoPublisher* demo = nullptr;
  int rewards = 0;
  int gamePresses = 0;
};

TEST_F(DemoPublisherTest, RewardComesOnceWhenTheVideoIsClosedAfterTheCountdown) {
  Request();
  ASSERT_TRUE(demo->Showing());
  Step(1);
  EXPECT_TRUE(Visible("Skip"));
  EXPECT_FALSE(Visible("Close"));
  // Kept now because the overlay is gone by the last tap, when CentreOf would dereference null.
  const Vec2 closeAt = CentreOf("Close");

  // Before the countdown ends there is nothing to close, and the game beneath takes no touch.
  StepSeconds(2.5);
  Tap(closeAt);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(gamePresses, 0);
  EXPECT_TRUE(demo->Showing());

  // Brings the total to just over 3.1 seconds, past the three-second countdown; the tap above came
  // at about 2.5.
  StepSeconds(0.6);
  EXPECT_FALSE(Visible("Skip"));
  ASSERT_TRUE(Visible("Close"));
  EXPECT_EQ(rewards, 0) << "earned, but granted when the player comes back";
  Tap(closeAt);
  EXPECT_EQ(rewards, 1);
  EXPECT_FALSE(demo->Showing());
  EXPECT_EQ(scene().Find("DemoVideo"), nullptr);
  EXPECT_EQ(gamePresses, 0);

  // Nothing lingers: more frames and taps grant nothing more, and the game takes touches again.
  StepSeconds(4);
  Tap(closeAt);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(gamePresses, 1);
}

TEST_F(DemoPublisherTest, SkipGrantsNothingAndRemovesTheOverlay) {
  Request();
  Step(1);
  StepSeconds(1);
  Tap(CentreOf("Skip"));
  EXPECT_FALSE(demo->Showing());
  EXPECT_EQ(scene().Find("DemoVideo"), nullptr);
  StepSeconds(5);
  EXPECT_EQ(rewards, 0);
  EXPECT_FLOAT_EQ(world().GetTime().TimeScale(), 1);
}

TEST_F(DemoPublisherTest, CountdownNumberAndBarFollowRealTime) {
  Request();
  Step(1);
  EXPECT_EQ(CountdownText(), "3");
  StepSeconds(1.0);
  EXPECT_EQ(CountdownText(), "2");
  // One of three seconds has passed. The tolerance of 0.03 is about 0.09 seconds of video, which
  // leaves room for the extra frame stepped at the start.
  EXPECT_NEAR(BarFill(), 1.0f / 3, 0.03f);
  StepSeconds(1.0);
  EXPECT_EQ(CountdownText(), "1");
  EXPECT_NEAR(BarFill(), 2.0f / 3, 0.03f);
  StepSeconds(1.1);
  EXPECT_EQ(CountdownText(), "0");
  EXPECT_FLOAT_EQ(BarFill(), 1);
}

// A video asked for on a paused panel (time scale 0) still counts down; the game stays paused
// while it shows, and the scale is what it was when the reward runs.

class DemoTimeScaleTest : public DemoPublisherTest, public ::testing::WithParamInterface<float> {};

TEST_P(DemoTimeScaleTest, RunsAtAnyTimeScaleAndGivesTheScaleBackBeforeTheReward) {
  const float before = GetParam();
  world().GetTime().SetTimeScale(before);
  // Matches neither tested scale, so the check below also fails if the reward never runs. Reading
  // the scale inside the callback is what proves it was restored beforehand.
  float scaleInReward = -1;
  platform::Publisher::Get().RequestRewardedVideo([&] {
    ++rewards;
    scaleInReward = world().GetTime().TimeScale();
  });
  Step(1);
  EXPECT_FLOAT_EQ(world().GetTime().TimeScale(), 0);
  // Read after the first step, once the video has already stopped game time.
  const double gameTime = world().GetTime().GameTime();
  StepSeconds(3.1);
  EXPECT_DOUBLE_EQ(world().GetTime().GameTime(), gameTime) << "the game stood still";
  ASSERT_TRUE(Visible("Close"));
  Tap(CentreOf("Close"));
  EXPECT_EQ(rewards, 1);
  EXPECT_FLOAT_EQ(scaleInReward, before);
  EXPECT_FLOAT_EQ(world().GetTime().TimeScale(), before);
}

// Starting from 0 catches a restore that always sets 1; starting from 1 catches a scale left at 0.
INSTANTIATE_TEST_SUITE_P(Scales, DemoTimeScaleTest, ::testing::Values(0.0f, 1.0f));

TEST_F(DemoPublisherTest, VideosAskedForWhileOneShowsComeOneAfterAnother) {
  int first = 0, second = 0;
  platform::Publisher::Get().RequestRewardedVideo([&first] { ++first; });
  platform::Publisher::Get().RequestRewardedVideo([&second] { ++second; });
  // The showing video counts as waiting until it is finished, hence 2 and not 1.
  EXPECT_EQ(demo->Waiting(), 2u);
  Step(1);
  StepSeconds(3.1);
  Tap(CentreOf("Close"));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  ASSERT_TRUE(demo->Showing()) << "the second video follows";
  Step(1);
  EXPECT_TRUE(Visible("Skip"));
  Tap(CentreOf("Skip"));
  EXPECT_EQ(second, 0);
  EXPECT_FALSE(demo->Showing());
  EXPECT_EQ(demo->Waiting(), 0u);
}

TEST_F(DemoPublisherTest, ARewardThatAsksForAnotherVideoShowsItOnce) {
  int chained = 0;
  platform::Publisher::Get().RequestRewardedVideo([&] {
    ++rewards;
    platform::Publisher::Get().RequestRewardedVideo([&chained] { ++chained; });
  });
  Step(1);
  StepSeconds(3.1);
  Tap(CentreOf("Close"));
  EXPECT_EQ(rewards, 1);
  ASSERT_TRUE(demo->Showing());
  EXPECT_EQ(demo->Waiting(), 1u);
  // Counted by hand because a lookup by name yields a single node and would hide a duplicate
  // overlay.
  int overlays = 0;
  for (const auto& node : scene().Root().Children())
    if (node->Name() == "DemoVideo") ++overlays;
  EXPECT_EQ(overlays, 1);
  Step(1);
  StepSeconds(3.1);
  Tap(CentreOf("Close"));
  EXPECT_EQ(chained, 1);
  EXPECT_FALSE(demo->Showing());
}

TEST_F(DemoPublisherTest, ChannelAndLabelsAreConfigurable) {
  EXPECT_EQ(platform::Publisher::Get().ChannelName(), "none");
  Install("taptap", [](std::string_view key) -> std::string {
    if (key == "demoVideo.skip") return "跳过";
    if (key == "demoVideo.title") return "演示广告";
    // An empty translation makes the service fall back to its built-in label, as the Close text
    // below shows.
    return {};
  });
  EXPECT_EQ(platform::Publisher::Get().ChannelName(), "taptap");
  Request();
  EXPECT_EQ(Part("Skip/Text")->GetComponent<ui::Text>()->GetText(), "跳过");
  EXPECT_EQ(Part("Video/Title")->GetComponent<ui::Text>()->GetText(), "演示广告");
  EXPECT_EQ(Part("Close/Text")->GetComponent<ui::Text>()->GetText(), "Claim reward");
  platform::Publisher::Get().ReportState(4);
  EXPECT_EQ(demo->Reports(), std::vector<int>{4});
}

TEST_F(DemoPublisherTest, TouchTargetsAreLargeEnough) {
  Request();
  Step(1);
  // Close is still hidden this early, but its node already exists and can be measured.
  for (const char* path : {"Skip", "Close"}) {
    const ui::Rect r = Part(path)->GetComponent<ui::RectTransform>()->WorldRect();
    EXPECT_GE(r.w, ui::style::kMinTouch) << path;
    EXPECT_GE(r.h, ui::style::kMinTouch) << path;
  }
}

TEST_F(DemoPublisherTest, AVideoLeftShowingWhenTheGameEndsGrantsNothing) {
  Request();
  Step(1);
  // The service belongs to Publisher, not to the world, so demo stays valid across the restart.
  RestartWorld();
  input().SetScreenSize({1920, 1080});
  EXPECT_FALSE(demo->Showing());
  // Its world is gone: the lost request is dropped, and a new one shows nothing and grants
  // nothing (it says so), rather than reaching into a dead world.
  Request();
  EXPECT_FALSE(demo->Showing());
  EXPECT_EQ(demo->Waiting(), 0u);
  EXPECT_TRUE(log().Contains(platform::LogLevel::Error, "its world is gone"));
  EXPECT_EQ(rewards, 0);
  // The next run's service shows in the next run's world.
  Install();
  Request();
  EXPECT_EQ(demo->Waiting(), 1u);
  Step(1);
  StepSeconds(3.1);
  Tap(CentreOf("Close"));
  // Exactly one across both runs: neither the lost request nor the refused one is paid out later.
  EXPECT_EQ(rewards, 1);
}

}  // namespace
