// The Animator playing controllers in a headless world: switches and transitions, events in game
// time (exactly once per pass, whatever the frame length), time scale 0, handlers whose owner is
// gone, sprite and transform tracks.

#include <gtest/gtest.h>

#include "platform/anim/AnimTestSupport.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/World.h"

namespace {

using platform::Animator;
using platform::LogLevel;
using platform::Node;
using platform::Vec3;

// Lengths are not multiples of the 1/60 s frame, so no event lands on a frame boundary.
constexpr const char* kBasic = R"({
  "parameters": ["Fire", "Reload"],
  "states": [
    { "name": "idle", "clip": { "length": 1, "loop": true } },
    { "name": "fire", "clip": { "length": 0.105, "events": [ { "time": 0.105, "call": "FireDone" } ],
        "tracks": [ { "property": "position",
                      "keys": [ { "time": 0, "value": [0, 0] }, { "time": 0.105, "value": [1.05, 0] } ] } ] } },
    { "name": "reload", "clip": { "length": 0.505, "events": [ { "time": 0.505, "call": "ReloadDone" } ] } },
    { "name": "back", "clip": { "length": 0.205 } }
  ],
  "transitions": [
    { "from": "idle", "to": "fire", "when": { "Fire": true } },
    { "from": "fire", "to": "idle", "when": { "Fire": false } },
    { "from": "*", "to": "reload", "when": { "Reload": true } },
    { "from": "reload", "to": "back", "atEnd": true },
    { "from": "back", "to": "idle", "atEnd": true }
  ]
})";

// Plays small controllers, written as JSON, through an Animator and checks its state, state time,
// events and the node it moves. A test sets switches with SetBool, runs frames with Step or
// world().Frame, and reads the results afterwards; a switch set between frames is acted on in the
// next one. Within a frame the Animator spends the frame's time piece by piece: up to an event or
// a clip's end, through any transition, then on with what is left. Most expected numbers below
// follow from that rule.
class AnimatorTest : public AnimTest {
 public:
  // The basic rig, whose handlers switch the parameters off the way a game component would.
  Rig Basic() {
    // Starts in "idle", the first state, as kBasic names no default.
    Rig rig = MakeRig(Controller(kBasic));
    // The handlers copy these two pointers. Capturing rig by reference would leave them with a
    // dead local once this function returns.
    Animator* a = rig.animator;
    EventRecorder* e = rig.events;
    // The recorder is given as the owner, so the handler lasts only as long as that component.
    a->OnEvent("FireDone", *e, [a, e] {
      e->Record("FireDone");
      // Without this the "fire" state would hold its last pose, since its only way back to "idle"
      // needs Fire to be false.
      a->SetBool("Fire", false);
    });
    a->OnEvent("ReloadDone", *e, [a, e] {
      e->Record("ReloadDone");
      a->SetBool("Reload", false);
    });
    return rig;
  }
  // Frames until `done` holds (at most `limit`); returns how many were run.
  template <class Done>
  int StepUntil(Done done, int limit = 1000) {
    int frames = 0;
    // The condition is tested before the first step, so 0 comes back when it already holds. The
    // limit ends the loop if it never does, and the assertions that follow then fail instead of
    // the test hanging.
    while (!done() && frames < limit) {
      Step();
      ++frames;
    }
    return frames;
  }
};

TEST_F(AnimatorTest, SwitchesTakeTransitionsAndAtEndChainsCarryTheRestOfTheFrame) {
  Rig rig = Basic();
  Animator& a = *rig.animator;
  // The default state is current as soon as the controller is set, before any frame has run.
  EXPECT_EQ(a.CurrentState(), "idle");
  Step();
  EXPECT_EQ(a.CurrentState(), "idle");
  EXPECT_NEAR(a.StateTime(), kStep, 1e-6);

  a.SetBool("Fire", true);
  EXPECT_TRUE(a.GetBool("Fire"));
  Step();
  EXPECT_EQ(a.CurrentState(), "fire");
  EXPECT_NEAR(a.StateTime(), kStep, 1e-6);  // the new state had the whole frame
  StepUntil([&] { return rig.events->Count("FireDone") > 0; });
  EXPECT_EQ(a.CurrentState(), "idle");  // the handler's switch took effect at the event
  EXPECT_FALSE(a.GetBool("Fire"));

  // From any state; reload (0.505 s) then back (0.205 s) then idle, time carried across ends.
  a.SetBool("Reload", true);
  // Reload leaves from "*", so it would be taken from any state, and at the start of the frame:
  // "reload" gets all of it.
  Step();
  EXPECT_EQ(a.CurrentState(), "reload");
  Step(30);  // 31 frames = 0.5167 s: reload ended at 0.505, back has 0.0117 s
  EXPECT_EQ(a.CurrentState(), "back");
  // 31 / 60 - 0.505 = 0.0117 s. Starting "back" at 0 in the next frame instead would lose this
  // time at each change of state.
  EXPECT_NEAR(a.StateTime(), 31 * kStep - 0.505f, 1e-4);
  EXPECT_EQ(rig.events->Count("ReloadDone"), 1);
  Step(11);  // 42 frames = 0.7 s < 0.71 s
  EXPECT_EQ(a.CurrentState(), "back");
  Step();  // 43 frames = 0.7167 s
  EXPECT_EQ(a.CurrentState(), "idle");
  // 43 / 60 - (0.505 + 0.205) = 0.0067 s, carried over two ends.
  EXPECT_NEAR(a.StateTime(), 43 * kStep - 0.71f, 1e-4);
  EXPECT_FALSE(log().Contains(LogLevel::Error, ""));
}

TEST_F(AnimatorTest, AClipThatDoesNotLoopHoldsItsEndUntilATransitionLetsItGo) {
  Rig rig = MakeRig(Controller(kBasic));  // no handler switches Fire off
  rig.events->Listen(*rig.animator, {"FireDone"});
  rig.animator->SetBool("Fire", true);
  // 60 frames are 1 s, far past the clip's 0.105 s.
  Step(60);
  EXPECT_EQ(rig.animator->CurrentState(), "fire");
  // The time stops at the length itself and does not run on while the state is held.
  EXPECT_FLOAT_EQ(rig.animator->StateTime(), 0.105f);
  EXPECT_EQ(rig.animator->CompletedPasses(), 1);
  EXPECT_EQ(rig.events->Count("FireDone"), 1);  // once, not every frame it holds
  EXPECT_NEAR(rig.node->LocalPosition().x, 1.05f, 1e-5);
  rig.animator->SetBool("Fire", false);
  // The held state still looks at its transitions each frame, so switching Fire off frees it in
  // the next one.
  Step();
  EXPECT_EQ(rig.animator->CurrentState(), "idle");
}

TEST_F(AnimatorTest, EventsFireInGameTime) {
  struct Case {
    float timeScale;
    int frame;  // the frame after setting Fire in which FireDone comes
  };
  // 0.105 s of game time: 7 frames of 1/60 s (6 make 0.1), 13 of 1/120 s (12 make 0.1).
  for (Case c : {Case{1.0f, 7}, Case{0.5f, 13}, Case{2.0f, 4}}) {
    SCOPED_TRACE(c.timeScale);
    Rig rig = Basic();
    // Puts the rig one frame into "idle" at normal speed, so the count that follows starts from a
    // running animator.
    Step();
    world().GetTime().SetTimeScale(c.timeScale);
    // The first frame after this counts as 1. At scale 2 a frame is 1/30 s of game time: three
    // make 0.1 s, short of 0.105, so the event comes in the fourth.
    const long long before = world().GetTime().FrameCount();
    const double gameBefore = world().GetTime().GameTime();
    rig.animator->SetBool("Fire", true);
    // The five extra frames would show a second, unwanted call.
    Step(c.frame + 5);
    ASSERT_EQ(rig.events->calls.size(), 1u);
    EXPECT_EQ(rig.events->calls[0].frame - before, c.frame);
    // The event may come late by part of a frame, but not before its game time has passed.
    EXPECT_GE(rig.events->calls[0].gameTime - gameBefore, 0.105 - 1e-6);
    // The world is shared by all the cases, so the scale is put back and the rig removed before
    // the next one starts.
    world().GetTime().SetTimeScale(1);
    rig.node->Destroy();
    Step();
  }
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesEverything) {
  Rig rig = Basic();
  Animator& a = *rig.animator;
  a.SetBool("Fire", true);
  // Three frames are 0.05 s, about the middle of the 0.105 s clip, so both the time and the
  // position would visibly change if anything ran.
  Step(3);
  ASSERT_EQ(a.CurrentState(), "fire");
  const float clipTime = a.StateTime();
  const Vec3 pose = rig.node->LocalPosition();

  world().GetTime().SetTimeScale(0);
  a.SetBool("Reload", true);  // would switch at once if time ran
  Step(600);
  EXPECT_EQ(a.CurrentState(), "fire");
  // Compared exactly, because a frame of zero length must not touch the time at all.
  EXPECT_EQ(a.StateTime(), clipTime);
  EXPECT_EQ(rig.node->LocalPosition(), pose);
  EXPECT_TRUE(rig.events->calls.empty());

  world().GetTime().SetTimeScale(1);
  // The switch set while time stood still was kept, and is acted on in the first frame with time
  // in it.
  Step();
  EXPECT_EQ(a.CurrentState(), "reload");
}

TEST_F(AnimatorTest, ADisabledAnimatorOrAnInactiveNodeStandsStill) {
  Rig rig = Basic();
  Step();
  const float t = rig.animator->StateTime();
  rig.animator->SetEnabled(false);
  Step(10);
  EXPECT_EQ(rig.animator->StateTime(), t);
  rig.animator->SetEnabled(true);
  rig.node->SetActive(false);
  Step(10);
  EXPECT_EQ(rig.animator->StateTime(), t);
  rig.node->SetActive(true);
  Step();
  // Only the new frame is added; the twenty frames spent disabled or inactive are not made up for.
  EXPECT_NEAR(rig.animator->StateTime(), t + kStep, 1e-6);
}

TEST_F(AnimatorTest, EventsFireExactlyOncePerPassInLongFrames) {
  Rig rig = MakeRig(Controller(R"({
    "parameters": ["Go"],
    "states": [
      { "name": "spin", "clip": { "length": 0.1, "loop": true, "events": [ { "time": 0.05, "call": "Tick" } ] } },
      { "name": "shot", "clip": { "length": 0.105, "events": [ { "time": 0, "call": "Start" }, { "time": 0.105, "call": "End" } ] } }
    ],
    "transitions": [
      { "from": "spin", "to": "shot", "when": { "Go": true } },
      { "from": "shot", "to": "spin", "when": { "Go": false } }
    ]
  })"));
  Animator& a = *rig.animator;
  rig.events->Listen(a, {"Tick", "Start"});
  a.OnEvent("End", *rig.events, [&] {
    rig.events->Record("End");
    a.SetBool("Go", false);
  });

  // Ticks fall at 0.05, 0.15 and so on to 0.95, ten in all. The next would be at 1.05, after the
  // frame's end.
  world().Frame(1.02f);  // ten passes of 0.1 s
  EXPECT_EQ(rig.events->Count("Tick"), 10);
  EXPECT_EQ(a.CompletedPasses(), 10);
  EXPECT_NEAR(a.StateTime(), 0.02f, 1e-4);

  // One frame through a whole one-shot and back: its events once each, in order.
  rig.events->calls.clear();
  a.SetBool("Go", true);
  // "shot" is entered at the start of the frame, so Start, at time 0, must fire on entry. End at
  // 0.105 switches Go off, and the remaining 0.395 s go to "spin": two calls and four ticks make
  // the six.
  world().Frame(0.5f);
  ASSERT_EQ(rig.events->calls.size(), 6u);
  EXPECT_EQ(rig.events->calls[0].name, "Start");
  EXPECT_EQ(rig.events->calls[1].name, "End");
  EXPECT_EQ(rig.events->Count("Tick"), 4);  // 0.395 s of spin after it: 0.05, 0.15, 0.25, 0.35
  EXPECT_EQ(a.CurrentState(), "spin");

  // The same run in small frames gives the same calls.
  Rig small = MakeRig(a.Controller(), "Small");
  Animator& b = *small.animator;
  small.events->Listen(b, {"Tick", "Start"});
  b.OnEvent("End", *small.events, [&] {
    small.events->Record("End");
    b.SetBool("Go", false);
  });
  Step();  // starts it
  // Drops what the starting frame may have recorded, and Play then sets "spin" back to time 0, so
  // the run is comparable with the long frame.
  small.events->calls.clear();
  b.Play("spin");
  b.SetBool("Go", true);
  // 50 frames of 0.01 s add up to the same 0.5 s. The last Tick is due at 0.105 + 0.35 = 0.455 s.
  for (int i = 0; i < 50; ++i) world().Frame(0.01f);
  ASSERT_EQ(small.events->calls.size(), 6u);
  EXPECT_EQ(small.events->calls[0].name, "Start");
  EXPECT_EQ(small.events->calls[1].name, "End");
}

TEST_F(AnimatorTest, AnEventThatSetsASwitchChangesStateAtItsTime) {
  Rig rig = MakeRig(Controller(R"({
    "parameters": ["Go"],
    "states": [
      { "name": "a", "clip": { "length": 1, "loop": true, "events": [ { "time": 0.05, "call": "Go" } ] } },
      { "name": "b", "clip": { "length": 1 } }
    ],
    "transitions": [ { "from": "a", "to": "b", "when": { "Go": true } } ]
  })"));
  Animator& a = *rig.animator;
  a.OnEvent("Go", *rig.events, [&] { a.SetBool("Go", true); });
  // The event comes 0.05 s into the frame. Its handler sets Go, the transition is taken there, and
  // "b" receives the other 0.03 s.
  world().Frame(0.08f);
  EXPECT_EQ(a.CurrentState(), "b");
  EXPECT_NEAR(a.StateTime(), 0.03f, 1e-5);
}

// A global, because it has to be read after the components that count in it are gone. The test
// sets it to 0 first.
int g_doomedCalls = 0;

class Doomed final : public platform::Component {
 public:
  void Hit() { ++g_doomedCalls; }
};

TEST_F(AnimatorTest, AnEventWhoseComponentWasDestroyedDoesNothing) {
  g_doomedCalls = 0;
  Rig rig = Basic();
  Node& other = scene().CreateNode("Other");
  auto* later = other.AddComponent<Doomed>();   // destroyed at the end of a frame
  auto* atOnce = other.AddComponent<Doomed>();  // destroyed by a handler during the event
  auto* alone = other.AddComponent<Doomed>();   // the only handler of its event
  Animator& a = *rig.animator;
  // Registered before the handler of atOnce, and must run before it: the component then dies while
  // the event is being handed out, and its own handler has to be skipped.
  a.OnEvent("FireDone", *rig.events,
            [&] { world().DestroyImmediate(*static_cast<platform::Component*>(atOnce)); });
  a.OnEvent("FireDone", *later, &Doomed::Hit);
  a.OnEvent("FireDone", *atOnce, &Doomed::Hit);
  a.OnEvent("Lonely", *alone, &Doomed::Hit);
  // This destruction waits for the end of a frame, so the Step below is needed to complete it; the
  // next line acts at once.
  later->Destroy();
  world().DestroyImmediate(*static_cast<platform::Component*>(alone));
  Step();

  a.SetBool("Fire", true);
  Step(20);
  EXPECT_EQ(rig.events->Count("FireDone"), 1);  // the live handler was called
  EXPECT_EQ(g_doomedCalls, 0);
  // The handler from Basic still ran and switched Fire off, so a dead component among the owners
  // does not stop the others.
  EXPECT_EQ(a.CurrentState(), "idle");

  // A clip event whose only handler belonged to a destroyed component: nothing, and nothing
  // logged (it had a handler).
  auto c = Controller(R"({ "states": [ { "name": "s", "clip": { "length": 0.1, "loop": true,
      "events": [ { "time": 0.01, "call": "Lonely" } ] } } ] })");
  // Handlers are kept by the Animator under the event's name and outlast a change of controller,
  // so the entry for "Lonely" made above applies to this clip too.
  a.SetController(c);
  // 30 frames are 0.5 s, five passes of the clip, so the event comes up several times.
  Step(30);
  EXPECT_EQ(g_doomedCalls, 0);
  EXPECT_FALSE(log().Contains(LogLevel::Error, ""));
}

TEST_F(AnimatorTest, AHandlerMayDestroyTheAnimatorAtOnce) {
  Rig rig = MakeRig(Controller(R"({ "states": [ { "name": "s", "clip": { "length": 1,
      "events": [ { "time": 0.05, "call": "Kill" }, { "time": 0.05, "call": "After" },
                  { "time": 0.5, "call": "After" } ] } } ] })"));
  // The recorder sits on a node of its own, as it must outlive the rig to show that nothing more
  // was called.
  Node& watcher = scene().CreateNode("Watcher");
  auto* recorder = watcher.AddComponent<EventRecorder>();
  recorder->Listen(*rig.animator, {"After"});
  rig.animator->OnEvent("Kill", *recorder, [&] { world().DestroyImmediate(*rig.node); });
  // One frame of 1 s covers all three events. Kill comes first and destroys the Animator in the
  // middle of its own update, so neither the event at the same time nor the one at 0.5 may follow.
  // After each handler the Animator has to find out whether it still exists before it touches
  // anything.
  world().Frame(1.0f);
  EXPECT_TRUE(recorder->calls.empty());
  Step(5);
  EXPECT_EQ(scene().Find("Rig"), nullptr);
  EXPECT_NE(scene().Find("Watcher"), nullptr);
}

TEST_F(AnimatorTest, SpriteTracksShowTheirFramesInTurn) {
  Rig rig =
      MakeRig(Controller(R"({ "states": [ { "name": "s", "clip": { "length": 0.3, "loop": true,
      "tracks": [ { "property": "sprite", "keys": [ { "time": 0, "sprite": "fx/a" },
                    { "time": 0.1, "sprite": "fx/b" }, { "time": 0.2, "sprite": "fx/c" } ] } ] } } ] })"));
  // Added after the controller was set, but before the first frame, which is early enough for the
  // sprite track to find it.
  auto* renderer = rig.node->AddComponent<platform::SpriteRenderer>();
  auto shown = [&] {
    // Returns "-" when no sprite is shown, so a failure prints a text instead of reading through a
    // null pointer.
    return renderer->GetSprite() ? renderer->GetSprite()->Path() : std::string("-");
  };
  world().Frame(0.05f);
  EXPECT_EQ(shown(), "fx/a");
  // The frames end at 0.05, 0.15, 0.25 and 0.35 s, each well inside a key's span of 0.1 s.
  world().Frame(0.1f);
  EXPECT_EQ(shown(), "fx/b");
  world().Frame(0.1f);
  EXPECT_EQ(shown(), "fx/c");
  world().Frame(0.1f);  // 0.35: the second pass
  EXPECT_EQ(shown(), "fx/a");
  EXPECT_FALSE(log().Contains(LogLevel::Error, ""));
}

TEST_F(AnimatorTest, SpriteTracksShowSheetFramesByIndexAndName) {
  Rig rig = MakeRig(Controller(R"({ "states": [ { "name": "s", "clip": { "length": 0.3,
      "tracks": [ { "property": "sprite", "sheet": "fx/sheet", "keys": [ { "time": 0, "frame": 2 },
                    { "time": 0.1, "frame": "wide" }, { "time": 0.2, "sprite": "fx/whole" } ] } ] } } ] })"));
  auto* renderer = rig.node->AddComponent<platform::SpriteRenderer>();
  world().Frame(0.05f);
  EXPECT_EQ(renderer->GetSprite(), sheet()->Frame(2));
  EXPECT_TRUE(renderer->GetSprite()->IsRegion());
  // Frames of the grid are 4 wide, so index 2 starts at x = 8.
  EXPECT_EQ(renderer->GetSprite()->Region(), (platform::PixelRect{8, 0, 4, 4}));
  world().Frame(0.1f);
  EXPECT_EQ(renderer->GetSprite(), sheet()->Find("wide"));
  world().Frame(0.1f);
  // A key with its own "sprite" shows that whole picture, although the track names a sheet.
  EXPECT_EQ(renderer->GetSprite()->Path(), "fx/whole");
  EXPECT_FALSE(log().Contains(LogLevel::Error, ""));
}

TEST_F(AnimatorTest, TransformTracksInterpolateTheirTargets) {
  Rig rig = MakeRig(Controller(R"({ "states": [ { "name": "s", "clip": { "length": 1,
      "tracks": [
        { "property": "position", "node": "Arm/Hand",
          "keys": [ { "time": 0, "value": [0, 0] }, { "time": 1, "value": [1, 2] } ] },
        { "property": "rotation", "node": "Arm/Hand",
          "keys": [ { "time": 0, "value": 0 }, { "time": 1, "value": 90 } ] },
        { "property": "scale", "node": "Arm/Hand",
          "keys": [ { "time": 0, "value": 1 }, { "time": 1, "value": 3 } ] },
        { "property": "position", "interpolation": "step",
          "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 0.5, "value": [10, 10, 10] } ] }
      ] } } ] })"));
  // "Arm/Hand" is a path from the Animator's node down through its children, so both must exist
  // before the first frame.
  Node& hand = rig.node->CreateChild("Arm").CreateChild("Hand");
  // z of the position, and x and y of the angles, are set to values that no track writes, to show
  // that they are kept.
  hand.SetLocalPosition({0, 0, 5});
  hand.SetLocalEuler({7, 8, 0});
  world().Frame(0.25f);
  // A quarter of the way: x = 0.25, y = 0.5, angle 90 / 4 = 22.5 and scale 1 + 2 / 4 = 1.5.
  EXPECT_NEAR(hand.LocalPosition().x, 0.25f, 1e-5);
  EXPECT_NEAR(hand.LocalPosition().y, 0.5f, 1e-5);
  EXPECT_EQ(hand.LocalPosition().z, 5);  // two components: z left alone
  EXPECT_NEAR(hand.LocalEuler().z, 22.5f, 1e-4);
  EXPECT_EQ(hand.LocalEuler().x, 7);
  EXPECT_EQ(hand.LocalEuler().y, 8);
  EXPECT_NEAR(hand.LocalScale().x, 1.5f, 1e-5);
  // The scale was written as one number, so z follows as well.
  EXPECT_NEAR(hand.LocalScale().z, 1.5f, 1e-5);
  EXPECT_EQ(rig.node->LocalPosition(), Vec3(0, 0, 0));  // step: the first key until 0.5
  // The time is now 0.55 s, past the key at 0.5, and a step track takes the whole new value at
  // once.
  world().Frame(0.3f);
  EXPECT_EQ(rig.node->LocalPosition(), Vec3(10, 10, 10));
  world().Frame(5.0f);  // past the end: the last keys hold
  EXPECT_NEAR(hand.LocalPosition().y, 2.0f, 1e-5);
  EXPECT_NEAR(hand.LocalEuler().z, 90.0f, 1e-4);
}

TEST_F(AnimatorTest, MissingTargetsAreLoggedOnceAndTheRestPlays) {
  Rig rig = MakeRig(Controller(R"({ "states": [ { "name": "s", "clip": { "length": 1, "loop": true,
      "tracks": [
        { "property": "position", "node": "Nope", "keys": [ { "time": 0, "value": [3, 3] } ] },
        { "property": "sprite", "keys": [ { "time": 0, "sprite": "fx/a" } ] },
        { "property": "rotation", "keys": [ { "time": 0, "value": 45 } ] }
      ] } } ] })",
                               "rig.controller.json"));
  // Two of the three tracks have no target for 30 frames. Each is logged once and skipped, while
  // the rotation goes on.
  Step(30);
  EXPECT_EQ(log().Count(LogLevel::Error, "no node \"Nope\""), 1);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "rig.controller.json states[0] \"s\": tracks[0]"));
  EXPECT_EQ(log().Count(LogLevel::Error, "has no sprite renderer"), 1);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "tracks[1]"));
  EXPECT_EQ(rig.node->LocalEuler().z, 45);

  // Rebind finds what has been added since.
  rig.node->CreateChild("Nope");
  rig.node->AddComponent<platform::SpriteRenderer>();
  // Has the tracks look for their targets again, now that the node and the renderer exist.
  rig.animator->Rebind();
  Step();
  EXPECT_EQ(rig.node->Find("Nope")->LocalPosition(), Vec3(3, 3, 0));
  EXPECT_EQ(rig.node->GetComponent<platform::SpriteRenderer>()->GetSprite()->Path(), "fx/a");
}

TEST_F(AnimatorTest, UnknownNamesAndEventsWithoutHandlersAreLoggedOnce) {
  Rig rig = MakeRig(Controller(R"({ "parameters": ["A"], "states": [ { "name": "s",
      "clip": { "length": 0.1, "loop": true, "events": [ { "time": 0.05, "call": "Nobody" } ] } } ] })",
                               "names.controller.json"));
  Animator& a = *rig.animator;
  // Each unknown name is used three times, but logged only once. The getter answers false and Play
  // refuses.
  for (int i = 0; i < 3; ++i) {
    a.SetBool("Missing", true);
    EXPECT_FALSE(a.GetBool("Missing"));
    EXPECT_FALSE(a.Play("nowhere"));
  }
  // 60 frames are ten passes of 0.1 s, so the event without a handler comes up again and again for
  // its single message.
  Step(60);
  EXPECT_EQ(log().Count(LogLevel::Error, "no parameter \"Missing\" in names.controller.json"), 1);
  EXPECT_EQ(log().Count(LogLevel::Error, "no state \"nowhere\""), 1);
  EXPECT_EQ(log().Count(LogLevel::Error, "event \"Nobody\" has no handler"), 1);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "names.controller.json states[0] \"s\""));
  // The refused Play calls left the current state alone.
  EXPECT_EQ(a.CurrentState(), "s");
}

TEST_F(AnimatorTest, AtEndOnALoopLeavesAtTheEndOfAPass) {
  Rig rig = MakeRig(Controller(R"({ "states": [
      { "name": "loop", "clip": { "length": 0.105, "loop": true } }, { "name": "next" } ],
    "transitions": [ { "from": "loop", "to": "next", "atEnd": true } ] })"));
  // Six frames make 0.1 s, still inside the first pass; the seventh reaches 0.1167 s, past the end
  // at 0.105, and the state is left instead of looping.
  Step(6);
  EXPECT_EQ(rig.animator->CurrentState(), "loop");
  Step();
  EXPECT_EQ(rig.animator->CurrentState(), "next");
}

TEST_F(AnimatorTest, PlayRestartAndAControllerCycleGuard) {
  Rig rig = Basic();
  Animator& a = *rig.animator;
  a.SetBool("Reload", true);
  Step();
  EXPECT_EQ(a.CurrentState(), "reload");
  // Takes effect at once, without a frame: back to the default state with the switches off. Had
  // Reload stayed on, the next frame would go straight to "reload" again.
  a.Restart();
  EXPECT_EQ(a.CurrentState(), "idle");
  EXPECT_FALSE(a.GetBool("Reload"));
  // Enters the state directly, though no transition leads there from "idle".
  EXPECT_TRUE(a.Play("back"));
  EXPECT_EQ(a.StateTime(), 0);
  // 20 frames are 0.333 s, more than the 0.205 s of "back", so its transition at the end has been
  // taken.
  Step(20);
  EXPECT_EQ(a.CurrentState(), "idle");

  // Two states that hand over to each other while a switch holds: guarded, logged once.
  a.SetController(
      Controller(R"({ "parameters": ["X"], "states": [ { "name": "p" }, { "name": "q" } ],
      "transitions": [ { "from": "p", "to": "q", "when": { "X": true } },
                       { "from": "q", "to": "p", "when": { "X": true } } ] })"));
  // With X on, "p" leads to "q" and "q" back to "p" without using any time, so a frame would never
  // finish. A limit on transitions per frame ends it, and ten such frames give one message.
  a.SetBool("X", true);
  Step(10);
  EXPECT_EQ(log().Count(LogLevel::Error, "transitions in one frame"), 1);

  // Typed as a pointer because SetController also accepts a path. With no controller the state
  // name is empty and frames still run.
  a.SetController(platform::AnimControllerPtr{});
  Step();
  EXPECT_EQ(a.CurrentState(), "");
}

}  // namespace
