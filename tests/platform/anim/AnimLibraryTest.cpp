// Animation files through the resource loader: loaded once and shared, and every kind of bad
// file (malformed, a missing clip, a missing frame, a missing file) logged with the file and the
// place while the rest keeps running.

#include <gtest/gtest.h>

#include <memory>

#include "platform/anim/AnimTestSupport.h"
#include "platform/assets/Resources.h"
#include "platform/render/SpriteRenderer.h"

namespace {

using platform::AnimClipPtr;
using platform::LogLevel;

// Runs the animation library on the fixture files, with sprites and sheets supplied by the loaders
// that AnimTest installs, so no picture files are needed. The tests ask library() for clips and
// controllers, check the returned pointers and what was resolved inside them, and look in log()
// for the refusals. Several then play the result through an Animator to see that frames still run.
// The root member sets the resource root after the base fixture is built and restores it before
// that fixture is torn down.
class AnimLibraryTest : public AnimTest {
 public:
  ScopedAnimRoot root{AnimTestData()};
};

TEST_F(AnimLibraryTest, LoadsFilesOnceAndSharesThem) {
  AnimClipPtr blink = library().Clip("test/blink");
  ASSERT_NE(blink, nullptr);
  EXPECT_EQ(library().Clip("test/blink"), blink);
  EXPECT_NE(blink->file.find("blink.clip.json"), std::string::npos);
  ASSERT_EQ(blink->tracks.size(), 1u);
  // The reader leaves frames null, so a frame here shows that the library resolved the key through
  // the sprite loader.
  ASSERT_NE(blink->tracks[0].sprites[1].frame, nullptr);
  EXPECT_EQ(blink->tracks[0].sprites[1].frame->Path(), "fx/b");

  auto hero = library().Controller("test/hero");
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(library().Controller("test/hero"), hero);
  EXPECT_EQ(hero->states[0].clip, blink);  // the clip cache is shared with the controllers

  // Through an Animator, by path.
  Rig rig = MakeRig(nullptr);
  auto* renderer = rig.node->AddComponent<platform::SpriteRenderer>();
  EXPECT_TRUE(rig.animator->SetController("test/hero"));
  EXPECT_EQ(rig.animator->Controller(), hero);
  // One frame of 0.15 s is enough to reach the second key, whose frame is "fx/b".
  world().Frame(0.15f);
  ASSERT_NE(renderer->GetSprite(), nullptr);
  EXPECT_EQ(renderer->GetSprite()->Path(), "fx/b");
}

TEST_F(AnimLibraryTest, AStateWhoseClipIsMissingPlaysAnEmptyClip) {
  // One bad state does not refuse the whole controller: it still loads, and the failed clip is
  // replaced by an empty one of length 0, so the state's clip pointer is not null.
  auto hero = library().Controller("test/hero");
  ASSERT_NE(hero, nullptr);
  EXPECT_TRUE(log().Contains(LogLevel::Error,
                             "hero.controller.json: states[1] \"broken\": clip "
                             "\"test/nope\" cannot be loaded"));
  EXPECT_TRUE(log().Contains(LogLevel::Error, "nope.clip.json"));  // the file looked for
  ASSERT_NE(hero->states[1].clip, nullptr);
  EXPECT_EQ(hero->states[1].clip->length, 0);

  Rig rig = MakeRig(hero);
  rig.animator->SetBool("Hurt", true);
  Step(10);
  EXPECT_EQ(rig.animator->CurrentState(), "broken");
  // A clip of length 0 ends as soon as it is entered. The pass is counted once, not once for each
  // of the ten frames.
  EXPECT_EQ(rig.animator->CompletedPasses(), 1);
}

TEST_F(AnimLibraryTest, AMissingFrameDrawsNothingAndIsNamed) {
  AnimClipPtr clip = library().Clip("test/missing_frame");
  ASSERT_NE(clip, nullptr);
  EXPECT_TRUE(log().Contains(LogLevel::Error,
                             "missing_frame.clip.json: tracks[0].keys[0]: sprite "
                             "\"missing/gone\" cannot be loaded"));
  // The key stays in the track with a null frame, so the keys after it keep their indices and
  // times.
  EXPECT_EQ(clip->tracks[0].sprites[0].frame, nullptr);
  ASSERT_NE(clip->tracks[0].sprites[1].frame, nullptr);

  Rig rig = MakeRig(library().Controller("test/hero"));
  auto* renderer = rig.node->AddComponent<platform::SpriteRenderer>();
  rig.animator->Play("gap");
  // At 0.05 s the first key is in force and clears the renderer's sprite; the next frame brings
  // the time to 0.15 s, where the second key shows "fx/b".
  world().Frame(0.05f);
  EXPECT_EQ(renderer->GetSprite(), nullptr);
  world().Frame(0.1f);
  ASSERT_NE(renderer->GetSprite(), nullptr);
  EXPECT_EQ(renderer->GetSprite()->Path(), "fx/b");
}

TEST_F(AnimLibraryTest, MissingSheetsAndSheetFramesAreNamed) {
  // A clip from text has its frames resolved as a clip from a file does, and the second argument
  // stands in for the file in messages. The fixture's sheet has frames 0 to 3 from the grid plus
  // "wide", five in all, so index 9 is out of range.
  AnimClipPtr clip = library().ClipFromText(
      R"({ "tracks": [ { "property": "sprite", "sheet": "fx/sheet", "keys": [
          { "time": 0, "frame": 9 }, { "time": 0.1, "frame": "cold" }, { "time": 0.2, "frame": 1 },
          { "time": 0.3, "sheet": "missing/sheet", "frame": 0 } ] } ] })",
      "frames.clip.json");
  ASSERT_NE(clip, nullptr);
  const auto& keys = clip->tracks[0].sprites;
  EXPECT_EQ(keys[0].frame, nullptr);
  EXPECT_EQ(keys[1].frame, nullptr);
  // A good key between bad ones still resolves, and to the sheet's own frame object.
  EXPECT_EQ(keys[2].frame, sheet()->Frame(1));
  EXPECT_EQ(keys[3].frame, nullptr);
  EXPECT_TRUE(log().Contains(LogLevel::Error,
                             "frames.clip.json: tracks[0].keys[0]: sprite sheet "
                             "\"fx/sheet\" has no frame 9 (it has 5)"));
  EXPECT_TRUE(log().Contains(LogLevel::Error,
                             "frames.clip.json: tracks[0].keys[1]: sprite sheet "
                             "\"fx/sheet\" has no frame \"cold\""));
  EXPECT_TRUE(log().Contains(LogLevel::Error,
                             "frames.clip.json: tracks[0].keys[3]: sprite sheet "
                             "\"missing/sheet\" cannot be loaded"));
}

TEST_F(AnimLibraryTest, AMalformedFileIsRefusedOnceWithItsPlace) {
  EXPECT_EQ(library().Clip("test/malformed"), nullptr);
  // Asking again gives null again but adds no second message, as the count of 1 below checks.
  EXPECT_EQ(library().Clip("test/malformed"), nullptr);
  EXPECT_EQ(log().Count(LogLevel::Error,
                        "malformed.clip.json: tracks[0].keys[0].value: is an array of 1"),
            1);

  // A refused controller: the animator has none, says so once, and the world keeps running.
  Rig rig = MakeRig(nullptr);
  EXPECT_FALSE(rig.animator->SetController("test/broken"));
  EXPECT_TRUE(log().Contains(
      LogLevel::Error, "broken.controller.json: transitions[0].to: there is no state \"run\""));
  // With no controller there are no parameters at all. Both calls are ignored and share one
  // message.
  rig.animator->SetBool("Hurt", true);
  rig.animator->SetBool("Hurt", true);
  Step(10);
  EXPECT_EQ(rig.animator->CurrentState(), "");
  EXPECT_EQ(log().Count(LogLevel::Error, "no parameter \"Hurt\" (no controller)"), 1);
}

TEST_F(AnimLibraryTest, MissingAndUnsafePathsAreRefused) {
  EXPECT_EQ(library().Controller("test/absent"), nullptr);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "absent.controller.json"));
  // A path with ".." is refused for its form, with a message of its own.
  EXPECT_EQ(library().Clip("../anim/test/blink"), nullptr);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "refused path"));

  // An Animator made with a missing path: logged, and nothing else happens.
  platform::Node& node = scene().CreateNode("N");
  // The path goes to the Animator's constructor, so the failed load must leave a component that
  // can still be stepped.
  auto* animator = node.AddComponent<platform::Animator>("test/absent2");
  Step(3);
  EXPECT_EQ(animator->Controller(), nullptr);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "absent2.controller.json"));
}

TEST_F(AnimLibraryTest, UnusedFilesAreReleased) {
  // Weak pointers keep the test from being an owner. The returned shared pointers die with these
  // statements, so only the library and the controller's own states still hold the files.
  std::weak_ptr<const platform::AnimController> weak = library().Controller("test/hero");
  std::weak_ptr<const platform::AnimClip> clip = library().Clip("test/blink");
  EXPECT_FALSE(weak.expired());
  // The controller holds the blink clip through states[0], so the clip becomes unused only once
  // the controller is gone. One call must release both, hence at least 2.
  EXPECT_GE(platform::Resources::UnloadUnusedAssets(), 2);
  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(clip.expired());

  // Held ones stay.
  AnimClipPtr held = library().Clip("test/blink");
  // The held pointer makes the clip used, so the cache must keep it and hand out the same object.
  library().ReleaseUnused();
  EXPECT_EQ(library().Clip("test/blink"), held);
}

}  // namespace
