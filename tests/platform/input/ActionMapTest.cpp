// The action map: what keys, mouse and pad do by default, edges, sticks and the last-device
// rule, rebinding, the data file (the shipped one and bad ones), replay and the UI's swallowing.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/backend/Input.h"
#include "platform/input/ActionMap.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// Runs the action map inside a test world. Most tests go through Frame and look at the ActionState
// it returns. Keys, buttons and sticks keep their position from one frame to the next, so an input
// stays down until the test lets go of it, and a test with several cases has to clean up after
// each one.
class ActionMapTest : public TestWorld {
 protected:
  Input& input() { return world().Service<Input>(); }
  ActionMap& actions() { return ActionMap::Of(world()); }
  // One frame in which `act` changes the devices; returns that frame's actions.
  ActionState Frame(const std::function<void(Input&)>& act = {}) {
    // The order matters: BeginFrame opens the input frame, the changes made by act belong to it,
    // and the step then turns the devices into actions. State read before the step would still be
    // that of the previous frame.
    input().BeginFrame();
    if (act) act(input());
    Step(1);
    return actions().State();
  }
  // The button actions pressed in `s`, by name.
  static std::string Pressed(const ActionState& s) {
    // Names are joined by single spaces in enum order. An empty string means that no button action
    // was pressed, and comparing the whole string also catches an extra action that should not
    // have fired.
    std::string names;
    for (int i = 0; i < kActionCount; ++i) {
      const auto a = static_cast<Action>(i);
      // The mouse always aims somewhere: only the button actions are listed.
      if (IsStickAction(a) || !s.Pressed(a)) continue;
      if (!names.empty()) names += ' ';
      names += ActionName(a);
    }
    return names;
  }
};

TEST_F(ActionMapTest, EveryDefaultButtonPressesItsAction) {
  struct Case {
    const char* what;
    std::function<void(Input&, bool)> device;
    const char* expect;
  };
  // These helpers capture the key or button by value, since the function they return runs long
  // after their own parameter is gone.
  auto key = [](Key k) { return [k](Input& in, bool down) { in.SetKey(k, down); }; };
  auto pad = [](PadButton b) { return [b](Input& in, bool down) { in.SetPadButton(b, down); }; };
  auto mouse = [](MouseButton b) {
    return [b](Input& in, bool down) { in.SetMouseButton(b, down); };
  };
  // An empty expectation marks an input that presses nothing by default. A trigger is analog and
  // needs a threshold: 0.3 is no press while 0.8 is one, so the threshold lies between the two.
  const Case cases[] = {
      {"R", key(Key::R), "reload"},
      {"F", key(Key::F), "pickUp"},
      {"E", key(Key::E), "pickUp"},
      {"Tab", key(Key::Tab), "backpack"},
      {"M", key(Key::M), "smallMap"},
      {"Escape", key(Key::Escape), "home"},
      {"1", key(Key::Num1), "slot1"},
      {"2", key(Key::Num2), "slot2"},
      {"3", key(Key::Num3), "slot3"},
      {"4", key(Key::Num4), "slot4"},
      {"left button", mouse(MouseButton::Left), "fire"},
      {"right button", mouse(MouseButton::Right), "aimZoom"},
      {"middle button", mouse(MouseButton::Middle), ""},
      {"Q", key(Key::Q), "skill"},
      {"G", key(Key::G), "summon"},
      {"Z", key(Key::Z), ""},
      {"pad X", pad(PadButton::X), "reload"},
      {"pad A", pad(PadButton::A), "pickUp"},
      {"pad Y", pad(PadButton::Y), "backpack"},
      {"pad Back", pad(PadButton::Back), "smallMap"},
      {"pad Start", pad(PadButton::Start), "home"},
      {"right shoulder", pad(PadButton::RightShoulder), "slotNext"},
      {"left shoulder", pad(PadButton::LeftShoulder), "slotPrevious"},
      {"pad B", pad(PadButton::B), "skill"},
      {"pad D-Up", pad(PadButton::DpadUp), "summon"},
      {"pad D-Left", pad(PadButton::DpadLeft), ""},
      {"right trigger", [](Input& in, bool d) { in.SetPadTriggers(0, d ? 0.8f : 0); }, "fire"},
      {"left trigger", [](Input& in, bool d) { in.SetPadTriggers(d ? 0.9f : 0, 0); }, "aimZoom"},
      {"trigger a little", [](Input& in, bool d) { in.SetPadTriggers(0, d ? 0.3f : 0); }, ""},
  };
  for (const Case& c : cases) {
    const ActionState down = Frame([&](Input& in) { c.device(in, true); });
    EXPECT_EQ(Pressed(down), c.expect) << c.what;
    const ActionState still = Frame();
    EXPECT_EQ(Pressed(still), "") << c.what << ": pressed only in the frame it went down";
    // An empty name has no action to look up. The dereference relies on each other name in the
    // table being known to ActionFromName.
    if (*c.expect) {
      const Action a = *ActionFromName(c.expect);
      EXPECT_TRUE(still.Held(a)) << c.what;
      // Letting go is an edge too: Released is true in the very frame the input goes up, and Held
      // is already false there.
      const ActionState up = Frame([&](Input& in) { c.device(in, false); });
      EXPECT_TRUE(up.Released(a)) << c.what;
      EXPECT_FALSE(up.Held(a)) << c.what;
    } else {
      // The cases share one world, so an input without an action is let go as well and no case
      // starts with a device still down.
      Frame([&](Input& in) { c.device(in, false); });
    }
  }
}

TEST_F(ActionMapTest, WheelNotchesStepThroughTheSlotsAndLetGoAtOnce) {
  // A notch cannot be held down, so it lasts one frame: pressed here and released in the next,
  // with no device call to end it. A negative amount steps to the next slot, a positive one to the
  // previous.
  const ActionState down = Frame([](Input& in) { in.AddWheel(-1); });
  EXPECT_EQ(Pressed(down), "slotNext");
  const ActionState after = Frame();
  EXPECT_TRUE(after.Released(Action::SlotNext));
  EXPECT_FALSE(after.Held(Action::SlotNext));
  // Both notches fall into one frame and share one pressed bit, so the name appears once.
  EXPECT_EQ(Pressed(Frame([](Input& in) { in.AddWheel(2); })), "slotPrevious");
}

TEST_F(ActionMapTest, TwoBindingsOfOneActionCountAsOneHold) {
  Frame([](Input& in) { in.SetKey(Key::F, true); });
  // An action is held while at least one of its inputs is down, and its edges come from that
  // combined state. F went down first, so E adds no press; F going up then releases nothing
  // because E still holds, and only the last let-go is a release.
  const ActionState both = Frame([](Input& in) { in.SetKey(Key::E, true); });
  EXPECT_FALSE(both.Pressed(Action::PickUp)) << "already held by F";
  const ActionState one = Frame([](Input& in) { in.SetKey(Key::F, false); });
  EXPECT_TRUE(one.Held(Action::PickUp));
  EXPECT_FALSE(one.Released(Action::PickUp));
  EXPECT_TRUE(Frame([](Input& in) { in.SetKey(Key::E, false); }).Released(Action::PickUp));
}

TEST_F(ActionMapTest, FireByTheMouseIsMarkedSoTheUiCanKeepItsPresses) {
  const ActionState mouse = Frame([](Input& in) { in.SetMouseLeft(true); });
  EXPECT_TRUE(mouse.Held(Action::Fire));
  EXPECT_TRUE(mouse.HeldOnlyByMouse(Action::Fire));
  // The left button is still down from the frame before. The trigger gives Fire a second source,
  // which is enough to clear the mouse-only mark although the mouse has not changed.
  const ActionState both = Frame([](Input& in) { in.SetPadTriggers(0, 1); });
  EXPECT_TRUE(both.Held(Action::Fire));
  EXPECT_FALSE(both.HeldOnlyByMouse(Action::Fire));
}

TEST_F(ActionMapTest, MoveFromKeysIsAUnitDirection) {
  // Keys add up per axis and the sum is scaled to length 1. W and D give (1, 1) with length 1.414,
  // so each part becomes 0.7071; A and D cancel to zero and must stay zero, not be divided by a
  // zero length.
  const struct {
    std::initializer_list<Key> keys;
    Vec2 expect;
  } cases[] = {
      {{Key::W}, {0, 1}},
      {{Key::S}, {0, -1}},
      {{Key::A}, {-1, 0}},
      {{Key::D}, {1, 0}},
      {{Key::W, Key::D}, {0.70710678f, 0.70710678f}},
      {{Key::Up, Key::Left}, {-0.70710678f, 0.70710678f}},
      {{Key::W, Key::Up}, {0, 1}},  // both bindings at once are no faster
      {{Key::A, Key::D}, {0, 0}},
  };
  for (const auto& c : cases) {
    const ActionState s = Frame([&](Input& in) {
      for (Key k : c.keys) in.SetKey(k, true);
    });
    EXPECT_NEAR(s.move.x, c.expect.x, 1e-5f);
    EXPECT_NEAR(s.move.y, c.expect.y, 1e-5f);
    // Move counts as held when its vector is not zero, so A with D is not a hold even though both
    // keys are down.
    EXPECT_EQ(s.Held(Action::Move), c.expect.SqrLength() > 0);
    // Without this let-go, W from the first case would cancel S in the second.
    Frame([&](Input& in) {
      for (Key k : c.keys) in.SetKey(k, false);
    });
  }
}

TEST_F(ActionMapTest, PadSticksCountPastTheDeadZoneRescaled) {
  // The stick's length is rescaled so that it starts from 0 at the edge of the dead zone and still
  // reaches 1 at full push. The rows fit a zone of 0.25: (0.625 - 0.25) / (1 - 0.25) = 0.5, while
  // 0.2 falls inside and gives zero. The diagonal has length 1 and comes through unchanged, which
  // shows that the zone applies to the length and not to each axis; per axis, 0.7071 would shrink
  // to about 0.61.
  const struct {
    Vec2 raw;
    Vec2 expect;
  } cases[] = {
      {{0.2f, 0}, {0, 0}},
      {{1, 0}, {1, 0}},
      {{0.625f, 0}, {0.5f, 0}},
      {{0, -1}, {0, -1}},
      {{0.7071f, 0.7071f}, {0.7071f, 0.7071f}},
  };
  for (const auto& c : cases) {
    // A big right stick keeps the pad the last device while the left one is tested.
    const ActionState s = Frame([&](Input& in) { in.SetGamepadSticks(c.raw, {0, 1}); });
    EXPECT_NEAR(s.move.x, c.expect.x, 1e-3f) << c.raw.x << "," << c.raw.y;
    EXPECT_NEAR(s.move.y, c.expect.y, 1e-3f) << c.raw.x << "," << c.raw.y;
    EXPECT_NEAR(s.aim.y, 1, 1e-4f);
  }
  // 0.45 got past the zone used in the rows above but lies inside 0.5, so a zero move shows that
  // the new setting applies from the next frame.
  actions().SetPadDeadZone(0.5f);
  EXPECT_EQ(Frame([](Input& in) { in.SetGamepadSticks({0.45f, 0}, {0, 1}); }).move, Vec2{});
}

TEST_F(ActionMapTest, OnlyTheDeviceUsedLastMovesTheSticks) {
  Frame([](Input& in) { in.SetGamepadSticks({1, 0}, {}); });
  EXPECT_NEAR(actions().Stick(Action::Move).x, 1, 1e-4f);
  // A key after the pad: the keyboard drives now, though the pad is still pushed.
  const ActionState keys = Frame([](Input& in) { in.SetKey(Key::W, true); });
  // The pad still pushes fully to the right, so an x of 0 shows that its stick is ignored outright
  // and not blended with the key.
  EXPECT_NEAR(keys.move.x, 0, 1e-4f);
  EXPECT_NEAR(keys.move.y, 1, 1e-4f);
  // A touch: the on-screen sticks do the moving, the held key counts for nothing.
  const ActionState touch = Frame([](Input& in) {
    in.PushPointer({1, PointerPhase::Down, {900, 100}, false});
  });
  EXPECT_EQ(touch.move, Vec2{});
  EXPECT_FALSE(touch.Held(Action::Move));
  // Losing the sticks to another device counts as letting go, so code that waits for the end of a
  // move gets its edge although W is still down.
  EXPECT_TRUE(touch.Released(Action::Move));
}

TEST_F(ActionMapTest, TheMouseAimsFromTheAimOrigin) {
  EXPECT_EQ(actions().AimOrigin(), (Vec2{960, 540})) << "the screen's centre until set";
  actions().SetAimOrigin({500, 500});
  // The aim is the direction from the origin to the pointer, scaled to length 1. Here (800, 500) -
  // (500, 500) = (300, 0) becomes (1, 0). The next pointer gives (0, -400), which is flipped in y
  // and scaled to (0, 1).
  const ActionState right = Frame([](Input& in) {
    in.PushPointer({Input::kMousePointer, PointerPhase::Move, {800, 500}, true});
  });
  EXPECT_NEAR(right.aim.x, 1, 1e-5f);
  EXPECT_NEAR(right.aim.y, 0, 1e-5f);
  const ActionState up = Frame([](Input& in) {
    in.PushPointer({Input::kMousePointer, PointerPhase::Move, {500, 100}, true});
  });
  EXPECT_NEAR(up.aim.y, 1, 1e-5f) << "screen y grows downwards, aim y upwards";
  EXPECT_EQ(up.move, Vec2{});
}

TEST_F(ActionMapTest, RebindingTakesEffectAndRefusesTheWrongKind) {
  ASSERT_TRUE(actions().SetBindings(Action::Reload, {Binding::OfKey(Key::T)}));
  // SetBindings replaces the whole list, so the default R is gone. R stays down for the rest of
  // the test, which does no harm while nothing is bound to it.
  EXPECT_EQ(Pressed(Frame([](Input& in) { in.SetKey(Key::R, true); })), "");
  EXPECT_EQ(Pressed(Frame([](Input& in) { in.SetKey(Key::T, true); })), "reload");
  // T has to go up first: while it holds Reload, the second binding tried below would add no new
  // press.
  Frame([](Input& in) { in.SetKey(Key::T, false); });

  // A second binding, then the first replaced.
  ASSERT_TRUE(actions().Rebind(Action::Reload, 1, Binding::OfPad(PadButton::DpadLeft)));
  EXPECT_EQ(Pressed(Frame([](Input& in) { in.SetPadButton(PadButton::DpadLeft, true); })),
            "reload");
  EXPECT_EQ(actions().Bindings(Action::Reload).size(), 2u);
  ASSERT_TRUE(actions().Rebind(Action::Home, 0, Binding::OfKey(Key::P)));
  EXPECT_EQ(Pressed(Frame([](Input& in) { in.SetKey(Key::P, true); })), "home");
  EXPECT_EQ(Pressed(Frame([](Input& in) { in.SetKey(Key::Escape, true); })), "");

  // The move keys rebound to the right hand.
  ASSERT_TRUE(
      actions().SetBindings(Action::Move, {Binding::OfKeys(Key::I, Key::J, Key::K, Key::L)}));
  // OfKeys takes its keys in the order up, left, down, right, so L as the fourth one pushes x to
  // +1.
  EXPECT_NEAR(Frame([](Input& in) { in.SetKey(Key::L, true); }).move.x, 1, 1e-5f);

  // Taken before the refused calls, to show afterwards that a failed change leaves the list as it
  // was.
  const auto before = actions().Bindings(Action::Fire);
  // A button action takes no stick and a stick action takes no single key. The third call offers a
  // binding of the right kind and fails on its index alone.
  EXPECT_FALSE(actions().SetBindings(Action::Fire, {Binding::OfPadStick(true)}));
  EXPECT_FALSE(actions().SetBindings(Action::Move, {Binding::OfKey(Key::W)}));
  EXPECT_FALSE(actions().Rebind(Action::Fire, 5, Binding::OfKey(Key::G))) << "past the end";
  EXPECT_EQ(actions().Bindings(Action::Fire), before);

  actions().ResetToDefaults();
  EXPECT_EQ(actions().Bindings(Action::Reload), ActionMap::DefaultBindings(Action::Reload));
}

TEST_F(ActionMapTest, BindingsWriteOutAndReadBackTheSame) {
  actions().SetBindings(Action::Fire,
                        {Binding::OfKey(Key::Space), Binding::OfMouse(MouseButton::X1)});
  actions().SetBindings(Action::Aim, {Binding::OfKeys(Key::Up, Key::Left, Key::Down, Key::Right)});
  actions().SetPadDeadZone(0.3f);
  const std::string json = actions().ToJson();
  // The reset is what gives the test its meaning: without it, a Load that did nothing would still
  // leave the expected values in place.
  actions().ResetToDefaults();
  ASSERT_TRUE(actions().Load(json, "saved.json"));
  EXPECT_EQ(actions().Bindings(Action::Fire)[1].ToString(), "Mouse:X1");
  EXPECT_EQ(actions().Bindings(Action::Aim)[0].ToString(), "Keys:Up,Left,Down,Right");
  EXPECT_NEAR(actions().PadDeadZone(), 0.3f, 1e-6f);
  // Writing the map out once more and comparing the text also covers the actions that are not
  // checked one by one above.
  EXPECT_EQ(actions().ToJson(), json);
}

TEST_F(ActionMapTest, TheShippedFileHoldsTheDefaults) {
  // The map of the world read assets/config/input.json when it was made.
  EXPECT_FALSE(log().Contains(LogLevel::Error, "input.json"));
  // An entry with an error falls back to its defaults as well, so this comparison says little
  // without the error check above.
  for (int i = 0; i < kActionCount; ++i) {
    const auto a = static_cast<Action>(i);
    EXPECT_EQ(actions().Bindings(a), ActionMap::DefaultBindings(a)) << ActionName(a);
  }
}

TEST_F(ActionMapTest, ABadFileIsReportedWithFileAndEntryAndThatEntryKeepsItsDefaults) {
  // Each message is searched for as part of a log line. From the third row on, the text also binds
  // home to P, a good entry beside the bad one that shows whether the rest of the file was
  // applied.
  const struct {
    const char* text;
    const char* message;  // expected in the error
    const char* kept;     // action that keeps its defaults ("" when all do)
  } cases[] = {
      {"{ not json", "bad.json: not a JSON object", ""},
      {"[1, 2]", "bad.json: not a JSON object", ""},
      {R"({"actions": {"reload": ["Key:Foo"], "home": ["Key:P"]}})",
       "bad.json: action \"reload\": binding \"Key:Foo\": \"Foo\" is not a key name", "reload"},
      {R"({"actions": {"reload": ["R"], "home": ["Key:P"]}})",
       "bad.json: action \"reload\": binding \"R\": expected \"Device:Name\"", "reload"},
      {R"({"actions": {"reload": ["Pad:Z"], "home": ["Key:P"]}})",
       "bad.json: action \"reload\": binding \"Pad:Z\"", "reload"},
      {R"({"actions": {"move": ["Key:W"], "home": ["Key:P"]}})",
       "bad.json: action \"move\": binding \"Key:W\" is a button but the action is a stick",
       "move"},
      {R"({"actions": {"move": ["Keys:W,A,S"], "home": ["Key:P"]}})",
       "bad.json: action \"move\": binding \"Keys:W,A,S\": expected four keys", "move"},
      {R"({"actions": {"fire": "Mouse:Left", "home": ["Key:P"]}})",
       "bad.json: action \"fire\": expected a list of bindings", "fire"},
      {R"({"actions": {"fire": [3], "home": ["Key:P"]}})",
       "bad.json: action \"fire\": a binding must be a string", "fire"},
      {R"({"actions": {"jump": ["Key:Space"], "home": ["Key:P"]}})",
       "bad.json: unknown action \"jump\"", ""},
      {R"({"padDeadZone": "big", "actions": {"home": ["Key:P"]}})",
       "bad.json: \"padDeadZone\" must be a number", ""},
  };
  for (const auto& c : cases) {
    // Bindings and log lines carry over between rows. A Key:P left by an earlier row would hide a
    // good entry that was not applied, and an old message could satisfy the search below.
    actions().ResetToDefaults();
    log().Clear();
    // False does not mean that nothing changed: a partly bad file returns false too, after its
    // good entries have taken effect.
    EXPECT_FALSE(actions().Load(c.text, "bad.json")) << c.text;
    EXPECT_TRUE(log().Contains(LogLevel::Error, c.message))
        << c.text << "\n  got: "
        << (log().Records().empty() ? std::string("nothing") : log().Records().back().message);
    if (*c.kept) {
      const Action a = *ActionFromName(c.kept);
      EXPECT_EQ(actions().Bindings(a), ActionMap::DefaultBindings(a)) << c.text;
    }
    // The good entries of a readable file still apply.
    const bool readable = std::string(c.message).find("not a JSON") == std::string::npos;
    // The first two texts fail as a whole, so Home is still on Escape from the reset; in the other
    // rows it has moved to P.
    EXPECT_EQ(actions().Bindings(Action::Home)[0].ToString(), readable ? "Key:P" : "Key:Escape")
        << c.text;
  }
  // The last row offers a string as the dead zone, so this shows that the rejected value left the
  // default standing.
  EXPECT_FLOAT_EQ(actions().PadDeadZone(), ActionMap::kDefaultPadDeadZone);
}

TEST_F(ActionMapTest, EveryNameReadsBackAsItsValue) {
  int named = 0;
  // Value 0 is left out, and values without a name are skipped. A named key has to survive the way
  // to its name and back, both alone and inside a binding text.
  for (int v = 1; v < kKeyCount; ++v) {
    const auto key = static_cast<Key>(v);
    const std::string_view name = KeyName(key);
    if (name.empty()) continue;
    ++named;
    EXPECT_EQ(KeyFromName(name), key) << name;
    auto b = Binding::Parse("Key:" + std::string(name));
    // Fatal because b is dereferenced right after it.
    ASSERT_TRUE(b) << name;
    EXPECT_EQ(b->key, key);
  }
  // Without this floor, the loop would pass even if KeyName returned an empty name for every
  // value.
  EXPECT_GE(named, 80);
  EXPECT_EQ(KeyFromName("1"), Key::Num1);
  EXPECT_EQ(KeyFromName("0"), Key::Num0);
  for (int v = 0; v < kPadButtonCount; ++v) {
    const auto b = static_cast<PadButton>(v);
    EXPECT_EQ(PadButtonFromName(PadButtonName(b)), b);
  }
  for (int v = 0; v < kActionCount; ++v) {
    const auto a = static_cast<Action>(v);
    EXPECT_EQ(ActionFromName(ActionName(a)), a);
  }
  // A name that matches no key gives an empty result and not some default key, so a caller can
  // tell a bad name from a real one.
  EXPECT_FALSE(KeyFromName(""));
  EXPECT_FALSE(KeyFromName("Num11"));
}

TEST_F(ActionMapTest, APlayedFrameReplacesTheDevicesForThatFrame) {
  ActionState recorded;
  // Both masks are set, as in the first frame of a live press: an action that has just been
  // pressed is also held.
  recorded.held = recorded.pressed = ActionState::Bit(Action::Reload);
  recorded.move = {0, -1};
  // Play has to come before the frame it should fill. It lasts for that one frame only, and the M
  // key pressed during it leaves no trace in the result.
  actions().Play(recorded);
  const ActionState played = Frame([](Input& in) { in.SetKey(Key::M, true); });
  EXPECT_EQ(played, recorded);
  // The next frame is the devices' again: M held (its press was never seen), reload let go.
  const ActionState live = Frame();
  // Edges compare with the state last given out, which was the played one. It held Reload but not
  // SmallMap, so M counts as a press one frame after the key went down, and Reload is released
  // although its own key was never touched.
  EXPECT_TRUE(live.Held(Action::SmallMap));
  EXPECT_TRUE(live.Pressed(Action::SmallMap));
  EXPECT_TRUE(live.Released(Action::Reload));
}

TEST_F(ActionMapTest, KeysTheUiSwallowedPressNothing) {
  input().BeginFrame();
  input().SetKey(Key::Escape, true);
  input().SetPadButton(PadButton::A, true);
  Step(1);
  // What the UI does inside frame step 1, here after it.
  EXPECT_TRUE(actions().Pressed(Action::Home));
  // Swallow works on the state already computed for this frame: Home was pressed a line ago and is
  // neither held nor pressed afterwards. It is given the physical key or button, not the action.
  actions().Swallow(Key::Escape);
  actions().Swallow(PadButton::A);
  EXPECT_FALSE(actions().Held(Action::Home));
  EXPECT_FALSE(actions().Pressed(Action::PickUp));
  // Swallowed until let go: held on, it never becomes the action's.
  const ActionState held = Frame();
  EXPECT_FALSE(held.Held(Action::Home));
  EXPECT_FALSE(held.Pressed(Action::Home)) << "no late press a frame after the UI took it";
  // This let-go is what ends the swallowing. Without it, the presses below would only continue the
  // old hold and stay hidden.
  Frame([](Input& in) {
    in.SetKey(Key::Escape, false);
    in.SetPadButton(PadButton::A, false);
  });
  // Pressed again with no UI taking it: the actions' again.
  const ActionState again = Frame([](Input& in) {
    in.SetKey(Key::Escape, true);
    in.SetPadButton(PadButton::A, true);
  });
  EXPECT_TRUE(again.Pressed(Action::Home));
  EXPECT_TRUE(again.Pressed(Action::PickUp));
}

TEST_F(ActionMapTest, AScreenHoldingTheGameBackLeavesWhatWasHeldThenUntilItIsLetGo) {
  // Works like Frame, but calls HoldBack between the step and the reading of the state. By then
  // the step has already computed the actions, so HoldBack has to blank them before they are
  // returned.
  auto hold = [&](const std::function<void(Input&)>& act) {
    input().BeginFrame();
    if (act) act(input());
    Step(1);
    // What the UI does inside frame step 1, here after it: asked already, answered again.
    actions().HoldBack();
    return actions().State();
  };
  // Held back: nothing at all, walking included.
  const ActionState under = hold([](Input& in) {
    in.SetPadTriggers(0, 1);
    in.SetGamepadSticks({1, 0}, {0, 1});
    in.SetPadButton(PadButton::X, true);
  });
  // The masks are compared as a whole, so an action that was not touched here cannot slip through
  // either.
  EXPECT_EQ(under.held, 0u);
  EXPECT_EQ(under.pressed, 0u);
  EXPECT_EQ(under.move, Vec2{});
  EXPECT_EQ(under.aim, Vec2{});
  // The screen is gone, all still held: walking goes on, fire, aim and reload wait for a let-go.
  const ActionState after = Frame();
  EXPECT_TRUE(after.Held(Action::Move));
  EXPECT_EQ(after.move, (Vec2{1, 0}));
  EXPECT_FALSE(after.Held(Action::Fire));
  EXPECT_FALSE(after.Held(Action::Aim));
  EXPECT_EQ(after.aim, Vec2{});
  EXPECT_FALSE(after.Held(Action::Reload));
  // Move may show an edge here, because the frame before reported it as not held. Its bit is
  // masked out, and no other action may have one.
  EXPECT_EQ(after.pressed & ~ActionState::Bit(Action::Move), 0u);
  EXPECT_FALSE(Frame().Held(Action::Fire)) << "held on, it stays held back";
  // Let go, pressed again: the game's.
  Frame([](Input& in) {
    in.SetPadTriggers(0, 0);
    // A right stick back at the centre is the let-go that Aim waits for. The left one stays
    // pushed, since Move has nothing to wait for.
    in.SetGamepadSticks({1, 0}, {});
    in.SetPadButton(PadButton::X, false);
  });
  const ActionState again = Frame([](Input& in) {
    in.SetPadTriggers(0, 1);
    in.SetGamepadSticks({1, 0}, {0, 1});
    in.SetPadButton(PadButton::X, true);
  });
  // After a real let-go the new push is a fresh edge, so Pressed is expected and not merely Held.
  EXPECT_TRUE(again.Pressed(Action::Fire));
  EXPECT_TRUE(again.Pressed(Action::Aim));
  EXPECT_TRUE(again.Pressed(Action::Reload));
  // A mouse button and a key the same way; a key pressed only after the screen is the game's.
  hold([](Input& in) {
    in.SetMouseButton(MouseButton::Left, true);
    in.SetKey(Key::Tab, true);
  });
  const ActionState keys = Frame([](Input& in) { in.SetKey(Key::M, true); });
  // Fire has two inputs waiting by now, the mouse button and the trigger still pulled from before,
  // and neither may bring it back.
  EXPECT_FALSE(keys.Held(Action::Fire));
  EXPECT_FALSE(keys.Held(Action::Backpack));
  EXPECT_TRUE(keys.Pressed(Action::SmallMap));
}

TEST_F(ActionMapTest, KeyHintsComeFromTheFirstBindingOfTheDevice) {
  // The order of the bindings matters to what a player is shown: F and E both pick up, and the
  // hint names F because it comes first among the keyboard's bindings.
  EXPECT_EQ(actions().HintFor(Action::PickUp, InputDevice::MouseKeyboard)->ToString(), "Key:F");
  EXPECT_EQ(actions().HintFor(Action::PickUp, InputDevice::Gamepad)->ToString(), "Pad:A");
  // An action without a binding on that device gives an empty result, so a caller has to test it
  // before using it as the two lines above do.
  EXPECT_FALSE(actions().HintFor(Action::Slot1, InputDevice::Gamepad));
  EXPECT_FALSE(actions().HintFor(Action::Reload, InputDevice::Touch));
}

}  // namespace

namespace {

TEST(BindingLabelTest, HintsAreShortNamesOfTheKeyOrButton) {
  using platform::Binding;
  using platform::MouseButton;
  using platform::PadTrigger;
  // Label is the short text for a player, ToString the form used in the data file. A label drops
  // the device and sometimes the side, as LeftShift becomes "Shift", so it cannot be parsed back
  // into a binding. OfPadStick picks the stick by its flag, and false is the right one.
  const std::pair<Binding, const char*> cases[] = {
      {Binding::OfKey(Key::R), "R"},
      {Binding::OfKey(Key::Num1), "1"},
      {Binding::OfKey(Key::Num9), "9"},
      {Binding::OfKey(Key::Num0), "0"},
      {Binding::OfKey(Key::Escape), "Esc"},
      {Binding::OfKey(Key::Tab), "Tab"},
      {Binding::OfKey(Key::LeftShift), "Shift"},
      {Binding::OfMouse(MouseButton::Right), "Mouse R"},
      {Binding::OfWheel(true), "Wheel"},
      {Binding::OfPad(PadButton::X), "X"},
      {Binding::OfPad(PadButton::LeftShoulder), "LB"},
      {Binding::OfPad(PadButton::RightShoulder), "RB"},
      {Binding::OfPad(PadButton::Start), "Start"},
      {Binding::OfTrigger(PadTrigger::Right), "RT"},
      {Binding::OfKeys(Key::W, Key::A, Key::S, Key::D), "WASD"},
      {Binding::OfPadStick(false), "RS"},
  };
  // A failure is reported with ToString, since the label itself is what is in doubt.
  for (const auto& [binding, label] : cases)
    EXPECT_EQ(binding.Label(), label) << binding.ToString();
}

}  // namespace
