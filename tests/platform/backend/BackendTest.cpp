/*
 * Tests the path from SDL events and clock readings to a running world. The first part feeds
 * made-up times to the frame clock and made-up events to the SDL translator, and reads the results
 * from an Input object. The headless tests go one level up: they push events into SDL's queue,
 * step the backend and look at the world, the preference store on disk and the audio output. SDL's
 * queue, the shared store and the video driver setting belong to the whole process, so the
 * fixtures and tests set them up and clean them again. The last tests create backends directly,
 * including a real window with a minimum size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/backend/Backend.h"
#include "platform/backend/FrameClock.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/backend/Input.h"
#include "platform/backend/SdlBackend.h"
#include "platform/backend/SdlInput.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TestImages.h"
#include "platform/scene/World.h"
#include "platform/store/PrefStore.h"

using namespace platform;
using namespace testing_images;

namespace {

// --- frame clock ---

TEST(FrameClock, StepsAreMeasuredAndClamped) {
  struct Case {
    const char* name;
    double gap;
    double step;
  };
  const Case cases[] = {
      {"normal_frame", 1.0 / 60, 1.0 / 60},
      {"slow_frame", 0.05, 0.05},
      {"stall_one_second", 1.0, FrameClock::kDefaultMaxStep},
      {"stall_a_minute", 60.0, FrameClock::kDefaultMaxStep},
      {"clock_went_back", -0.5, 0.0},
  };
  for (const Case& c : cases) {
    FrameClock clock;
    // The first tick has no earlier reading to measure from, so it returns a fixed step whatever
    // the time is.
    EXPECT_DOUBLE_EQ(clock.Tick(100.0), FrameClock::kFirstStep) << c.name;
    // Compared with a tolerance, because adding the gap to 100 and subtracting again loses the
    // lowest bits.
    EXPECT_NEAR(clock.Tick(100.0 + c.gap), c.step, 1e-12) << c.name;
  }
}

TEST(FrameClock, SleepsOnlyForWhatIsLeftOfTheFrame) {
  FrameClock clock;
  clock.SetTargetRate(60);
  const double p = 1.0 / 60;
  clock.Tick(10.0);
  // With a period of about 16.67 ms and 4 ms used, about 12.67 ms are left.
  EXPECT_NEAR(clock.SleepNeeded(10.004), p - 0.004, 1e-9);  // fast frame: sleep the rest
  clock.Tick(10.0 + p);
  // The frame that began at one period was due to end at two, so at three and a half nothing is
  // left and the result is held at 0.
  EXPECT_DOUBLE_EQ(clock.SleepNeeded(10.0 + 3.5 * p), 0);  // late: no sleep...
  clock.Tick(10.0 + 3.5 * p);
  // ...and no rush to catch up: the next frame gets a full period again.
  EXPECT_NEAR(clock.SleepNeeded(10.0 + 3.5 * p + 0.001), p - 0.001, 1e-9);
  FrameClock unlimited;
  // A target rate of 0 means no limit, so no sleep is asked for even right after a tick.
  unlimited.SetTargetRate(0);
  unlimited.Tick(1);
  EXPECT_DOUBLE_EQ(unlimited.SleepNeeded(1.0001), 0);
}

// --- SDL events to Input ---

class SdlInputTest : public ::testing::Test {
 protected:
  // Sets an output of 1000 by 500 pixels with two pixels to each window unit. Touches are
  // multiplied by the size and mouse positions by the scale, so the expected positions below
  // follow from these numbers.
  SdlInputTest() : input_(world_) { translator_.SetOutput({1000, 500}, {2, 2}); }
  // Builds a touch event with its position as a fraction of the output, from 0 to 1. The rest of
  // the event is zeroed.
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  // The position is in window units. The last argument names the mouse; SDL_TOUCH_MOUSEID there
  // marks an event SDL made up from a touch.
  static SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  // Must stay ahead of input_, which is constructed from it.
  World world_;
  Input input_;
  SdlInput translator_;
};

TEST_F(SdlInputTest, EachFingerIsItsOwnPointer) {
  translator_.Apply(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f), input_);
  translator_.Apply(Finger(SDL_FINGERDOWN, 12, 0.1f, 0.2f), input_);
  translator_.Apply(Finger(SDL_FINGERMOTION, 77, 0.6f, 0.5f), input_);
  translator_.Apply(Finger(SDL_FINGERUP, 77, 0.6f, 0.5f), input_);
  translator_.Apply(Finger(SDL_FINGERDOWN, 99, 0.9f, 0.9f), input_);  // reuses the freed id
  const auto& ev = input_.PointerEvents();
  ASSERT_EQ(ev.size(), 5u);
  // SDL's finger ids 77 and 12 become the small ids 0 and 1 in order of arrival. Lifting 77 frees
  // 0, which the finger with id 99 then gets while 12 still holds 1.
  EXPECT_EQ(ev[0].id, 0);
  EXPECT_EQ(ev[1].id, 1);
  EXPECT_EQ(ev[2].id, 0);
  EXPECT_EQ(ev[2].phase, PointerPhase::Move);
  EXPECT_FLOAT_EQ(ev[2].position.x, 600);  // normalised touch * output pixels
  EXPECT_FLOAT_EQ(ev[2].position.y, 250);
  EXPECT_EQ(ev[3].phase, PointerPhase::Up);
  EXPECT_EQ(ev[4].id, 0);
  for (const auto& e : ev) EXPECT_FALSE(e.fromMouse);
  // Fingers 12 and 99 are still down; 77 was lifted.
  EXPECT_EQ(translator_.HeldFingers(), 2);
}

TEST_F(SdlInputTest, TouchIsNotDuplicatedAsMouse) {
  translator_.Apply(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f), input_);
  // What SDL would synthesise from that touch if the hint were not set.
  translator_.Apply(MouseButton(SDL_MOUSEBUTTONDOWN, 250, 125, SDL_TOUCH_MOUSEID), input_);
  // Movement is tried as well as the button, since both kinds of made-up mouse event have to be
  // dropped.
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.which = SDL_TOUCH_MOUSEID;
  translator_.Apply(motion, input_);
  ASSERT_EQ(input_.PointerEvents().size(), 1u);
  EXPECT_FALSE(input_.PointerEvents()[0].fromMouse);
  EXPECT_FALSE(input_.MouseLeftHeld());
}

TEST_F(SdlInputTest, MouseIsPointerMinusOneInOutputPixels) {
  translator_.Apply(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 50), input_);
  translator_.Apply(MouseButton(SDL_MOUSEBUTTONUP, 110, 60), input_);
  translator_.Apply(MouseButton(SDL_MOUSEBUTTONUP, 110, 60), input_);  // stray release
  const auto& ev = input_.PointerEvents();
  // Three events go in and two come out: a release with no press before it adds nothing.
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].id, Input::kMousePointer);
  EXPECT_TRUE(ev[0].fromMouse);
  EXPECT_EQ(ev[0].phase, PointerPhase::Down);
  EXPECT_FLOAT_EQ(ev[0].position.x, 200);  // window units * 2 (high DPI)
  EXPECT_EQ(ev[1].phase, PointerPhase::Up);
  EXPECT_FALSE(input_.MouseLeftHeld());
  EXPECT_EQ(input_.LastDevice(), InputDevice::MouseKeyboard);
}

TEST_F(SdlInputTest, KeysWheelAndGamepad) {
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_W;
  translator_.Apply(key, input_);
  EXPECT_TRUE(input_.KeyHeld(Key::W));
  EXPECT_TRUE(input_.KeyPressed(Key::W));
  // The same event is reused, so the release carries the scancode of W as well.
  key.type = SDL_KEYUP;
  translator_.Apply(key, input_);
  EXPECT_FALSE(input_.KeyHeld(Key::W));

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 2;
  translator_.Apply(wheel, input_);
  // A flipped wheel reports the opposite sign, so its 1 counts as -1 and the frame's sum is 2 - 1
  // = 1.
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  wheel.wheel.y = 1;
  translator_.Apply(wheel, input_);
  EXPECT_FLOAT_EQ(input_.Wheel(), 1);

  SDL_Event axis{};
  axis.type = SDL_CONTROLLERAXISMOTION;
  axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  axis.caxis.value = 32767;  // stick pulled towards the player
  translator_.Apply(axis, input_);
  axis.caxis.axis = SDL_CONTROLLER_AXIS_RIGHTX;
  axis.caxis.value = -32768;
  translator_.Apply(axis, input_);
  // Called before the sticks are read, as at the end of a frame's events.
  translator_.EndEvents(input_);
  EXPECT_FLOAT_EQ(input_.GamepadLeft().y, -1);  // ours grows upwards
  // SDL's axis range is uneven, -32768 to 32767, yet both ends have to come out as exactly one in
  // size.
  EXPECT_FLOAT_EQ(input_.GamepadRight().x, -1);
  EXPECT_EQ(input_.LastDevice(), InputDevice::Gamepad);
  EXPECT_FLOAT_EQ(input_.ScreenSize().x, 1000);
}

TEST_F(SdlInputTest, CancelAllReleasesEverythingHeld) {
  translator_.Apply(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), input_);
  translator_.Apply(MouseButton(SDL_MOUSEBUTTONDOWN, 1, 1), input_);
  input_.SetKey(Key::A, true);
  // Clears the two presses from the event list but leaves the pointers held, so the list
  // afterwards holds just the two cancels.
  input_.BeginFrame();
  translator_.CancelAll(input_);
  const auto& ev = input_.PointerEvents();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].phase, PointerPhase::Cancel);
  EXPECT_EQ(ev[1].phase, PointerPhase::Cancel);
  EXPECT_FALSE(input_.MouseLeftHeld());
  EXPECT_FALSE(input_.KeyHeld(Key::A));
  EXPECT_EQ(translator_.HeldFingers(), 0);
}

// A controller plugged in while the game runs: SDL's virtual joystick stands in for the device,
// so the whole path runs for real (device added, opened as a game controller, its sticks read,
// unplugged).
class HotPlugTest : public SdlInputTest {
 protected:
  // A failed assertion leaves SetUp at once, so inited_ is set only after the subsystem has
  // started and TearDown quits only what was begun.
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    inited_ = true;
    // Works off the events queued by starting the subsystem, so that a test begins with an empty
    // queue.
    Drain();
  }
  void TearDown() override {
    // Pads still plugged in, for instance after a failed assertion, are removed while the
    // subsystem is still running.
    for (int index : attached_) SDL_JoystickDetachVirtual(index);
    if (inited_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  // Plugs in a pad with two sticks and a few buttons; returns its device index.
  int Plug() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // The pad has as many raw axes as a game controller has named ones, which lets SetAxis pass a
    // controller axis number straight on as a raw one.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    // An ASSERT can only stand in a function returning void, so this one just reports the failure.
    // Callers must check the returned index themselves.
    EXPECT_GE(index, 0) << SDL_GetError();
    if (index >= 0) attached_.push_back(index);
    return index;
  }
  void Unplug(int index) {
    SDL_JoystickDetachVirtual(index);
    // Forgetting the index keeps TearDown from detaching the same pad twice.
    attached_.erase(std::remove(attached_.begin(), attached_.end(), index), attached_.end());
  }
  // The frame's events as the backend would apply them.
  void Drain() {
    // Reads the joysticks first, so that values set with SetAxis are queued as events before the
    // loop below empties the queue.
    SDL_GameControllerUpdate();
    SDL_Event e;
    while (SDL_PollEvent(&e)) translator_.Apply(e, input_);
    translator_.EndEvents(input_);
  }
  // Moves a stick axis of the opened pad at `index` (SDL's raw joystick axes).
  static void SetAxis(int index, SDL_GameControllerAxis axis, Sint16 value) {
    // SDL finds a joystick by instance id only once it is open. A Drain therefore has to run
    // between Plug and SetAxis, so that the translator has opened the pad.
    SDL_Joystick* j = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(j, nullptr) << "the pad was not opened";
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(j, axis, value), 0) << SDL_GetError();
  }
  bool inited_ = false;
  std::vector<int> attached_;
};

TEST_F(HotPlugTest, APadPluggedInLaterIsPickedUpAndLetGoWhenUnplugged) {
  EXPECT_FALSE(input_.GamepadConnected());
  const int pad = Plug();
  ASSERT_GE(pad, 0);
  ASSERT_TRUE(SDL_IsGameController(pad)) << "the stand-in pad is no game controller";
  Drain();
  EXPECT_TRUE(input_.GamepadConnected());

  SetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  SetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY, -32768);  // pushed away from the player
  Drain();
  EXPECT_NEAR(input_.GamepadLeft().x, 1, 1e-3f);
  // SDL counts up as negative, so the raw -32768 arrives as +1.
  EXPECT_NEAR(input_.GamepadRight().y, 1, 1e-3f);
  EXPECT_EQ(input_.LastDevice(), InputDevice::Gamepad);

  Unplug(pad);
  Drain();
  EXPECT_FALSE(input_.GamepadConnected());
  EXPECT_EQ(input_.GamepadLeft(), Vec2{}) << "an unplugged pad keeps nothing pushed";
  EXPECT_EQ(input_.GamepadRight(), Vec2{});
}

// Each pad pushes a different stick, so after the first is unplugged it shows which push was
// dropped and which was kept.
TEST_F(HotPlugTest, UnpluggingOnePadOfTwoDropsWhatThatPadHeld) {
  const int first = Plug();
  ASSERT_GE(first, 0);
  Drain();
  SetAxis(first, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  Drain();
  ASSERT_NEAR(input_.GamepadLeft().x, 1, 1e-3f);
  const int second = Plug();
  ASSERT_GE(second, 0);
  Drain();
  SetAxis(second, SDL_CONTROLLER_AXIS_RIGHTX, -32768);
  Drain();
  EXPECT_NEAR(input_.GamepadRight().x, -1, 1e-3f);

  Unplug(first);
  Drain();
  EXPECT_TRUE(input_.GamepadConnected());
  EXPECT_NEAR(input_.GamepadLeft().x, 0, 1e-3f) << "the unplugged pad's push stays behind";
  EXPECT_NEAR(input_.GamepadRight().x, -1, 1e-3f) << "the pad still there keeps its push";
}

// --- the headless backend driving a world ---

class HeadlessTest : public ::testing::Test {
 protected:
  // Builds a 640 by 360 headless backend around a world with a camera. The store lives in a
  // temporary folder and is made the shared one, so nothing is written to real preferences.
  void SetUp() override {
    Log::SetEcho(false);
    storeDir_ = assets_.Root() / "data";
    store_ = std::make_unique<PrefStore>(storeDir_);
    PrefStore::SetShared(store_.get());
    BackendOptions options;
    options.headless = true;
    options.width = 640;
    options.height = 360;
    backend_ = std::make_unique<HeadlessBackend>(options);
    backend_->Attach(world_);
    Node& cam = world_.FirstScene().CreateNode("Camera");
    cam.SetLocalPosition({0, 0, -10});
    cam.AddComponent<Camera>();
    // The queue outlives each test, so events left by an earlier one would otherwise arrive in
    // this test's first step.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  // The backend goes first, while the world and the store are still alive. The shared pointer is
  // then cleared before the store is destroyed with the fixture, so it never dangles.
  void TearDown() override {
    backend_.reset();
    PrefStore::SetShared(nullptr);
    AudioOutput::Of(world_).SetMuted(false);
  }
  // SDL copies the event into its queue, so a local one may be passed. A result of 0 would mean
  // the event was filtered out, which is why exactly 1 is required.
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  static SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  }

  LogCapture log_;
  TempAssets assets_;
  std::filesystem::path storeDir_;
  std::unique_ptr<PrefStore> store_;
  World world_;
  std::unique_ptr<HeadlessBackend> backend_;
};

TEST_F(HeadlessTest, FixedStepAndNoPixelsUnlessAsked) {
  EXPECT_TRUE(backend_->IsHeadless());
  EXPECT_TRUE(backend_->Step());
  EXPECT_FLOAT_EQ(world_.GetTime().UnscaledDeltaTime(), 1.0f / 60);
  EXPECT_EQ(backend_->OffscreenSurface(), nullptr);
  EXPECT_EQ(backend_->Run(10), 10);
  // One frame from Step and ten from Run.
  EXPECT_EQ(world_.GetTime().FrameCount(), 11);
}

TEST_F(HeadlessTest, ScreenshotIsWrittenWithoutADisplay) {
  assets_.WritePng("Test/red", 20, 20, kRed, kRed);
  Node& n = world_.FirstScene().CreateNode("Red");
  n.SetLocalPosition({1, 1, 0});
  n.AddComponent<SpriteRenderer>(Sprite::Load("Test/red"));
  const auto file = assets_.Root() / "shot.png";
  // Only records the wish; the picture is written by the next step.
  backend_->RequestScreenshot(file.string());
  backend_->Step();
  ASSERT_TRUE(backend_->LastScreenshotWritten());
  SDL_Surface* png = IMG_Load(file.string().c_str());
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->w, 640);
  EXPECT_EQ(png->h, 360);
  // 360 px over 10.8 units: 33.3 px per unit, so (1, 1) is at (353, 147).
  EXPECT_TRUE(IsColor(PixelAt(png, 353, 147), kRed));
  EXPECT_TRUE(IsColor(PixelAt(png, 320, 180), kBlack));
  SDL_FreeSurface(png);
  // Only that frame: the next one is not written again.
  std::filesystem::remove(file);
  backend_->Step();
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(HeadlessTest, ScreenshotToAnUnwritablePlaceFailsLoudly) {
  backend_->RequestScreenshot((assets_.Root() / "no" / "such" / "dir" / "x.png").string());
  backend_->Step();
  // The step itself completes, and the failure shows up in this flag and in a log line naming the
  // file.
  EXPECT_FALSE(backend_->LastScreenshotWritten());
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "x.png"));
}

TEST_F(HeadlessTest, SynthesisedEventsReachTheInputService) {
  SDL_Event down{};
  down.type = SDL_FINGERDOWN;
  down.tfinger.fingerId = 3;
  down.tfinger.x = 0.5f;
  down.tfinger.y = 0.25f;
  Push(down);
  SDL_Event mouse{};
  mouse.type = SDL_MOUSEBUTTONDOWN;
  mouse.button.which = SDL_TOUCH_MOUSEID;
  mouse.button.button = SDL_BUTTON_LEFT;
  Push(mouse);
  backend_->Step();
  const auto& ev = world_.Service<Input>().PointerEvents();
  // Two events were pushed but one arrives, because the mouse press is marked as coming from a
  // touch. The touch lands at 0.5 * 640 = 320 and 0.25 * 360 = 90.
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_FLOAT_EQ(ev[0].position.x, 320);
  EXPECT_FLOAT_EQ(ev[0].position.y, 90);
  backend_->Step();  // events are per frame
  EXPECT_TRUE(world_.Service<Input>().PointerEvents().empty());
}

TEST_F(HeadlessTest, QuitEventEndsTheLoop) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  // The limit is well under the 100 frames asked for, without fixing in which frame the loop
  // notices the event.
  EXPECT_LT(backend_->Run(100), 5);
  EXPECT_TRUE(backend_->QuitRequested());
}

TEST_F(HeadlessTest, StoreIsWrittenInTheFrameItChanged) {
  store_->SetInt("coinNum", 42);
  // Setting a value changes only the memory; the file appears with the next step.
  EXPECT_FALSE(std::filesystem::exists(store_->FilePath()));
  backend_->Step();
  EXPECT_FALSE(store_->Dirty());
  // A second store on the same folder has to read the file, so it shows what is on disk rather
  // than what the first one holds.
  PrefStore reread(storeDir_);
  EXPECT_EQ(reread.GetInt("coinNum"), 42);
}

TEST_F(HeadlessTest, FocusLossPausesMutesAndFlushes) {
  // A scale other than 1 tells restoring the old value apart from simply setting it back to
  // normal.
  world_.GetTime().SetTimeScale(0.5f);
  store_->SetInt("voiceSwtich", 1);
  Push(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  backend_->Step();
  EXPECT_FLOAT_EQ(world_.GetTime().TimeScale(), 0);
  EXPECT_TRUE(AudioOutput::Of(world_).Muted());
  EXPECT_FALSE(backend_->Focused());
  EXPECT_EQ(PrefStore(storeDir_).GetInt("voiceSwtich"), 1);
  Push(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
  backend_->Step();
  EXPECT_FLOAT_EQ(world_.GetTime().TimeScale(), 0.5f);  // restored as it was
  EXPECT_FALSE(AudioOutput::Of(world_).Muted());
}

TEST_F(HeadlessTest, AppGoingToTheBackgroundPausesToo) {
  SDL_Event bg{};
  bg.type = SDL_APP_WILLENTERBACKGROUND;
  Push(bg);
  backend_->Step();
  EXPECT_FLOAT_EQ(world_.GetTime().TimeScale(), 0);
  SDL_Event fg{};
  fg.type = SDL_APP_DIDENTERFOREGROUND;
  Push(fg);
  backend_->Step();
  EXPECT_FLOAT_EQ(world_.GetTime().TimeScale(), 1);
}

// A game system that writes its state into the store when told the app is going away.
class SavesOnSuspend final : public WorldSystem {
 public:
  explicit SavesOnSuspend(PrefStore& store) : store_(store) {}
  // Stores the number of the call as the value, so the number found on disk tells which call was
  // saved.
  void Suspend() override { store_.SetInt("coinNum", ++calls); }
  int calls = 0;

 private:
  // Borrowed: the store must outlive this system.
  PrefStore& store_;
};

// One way the app can go away. For window events the second number says which one; for other types
// it is ignored.
struct SuspendCase {
  const char* name;
  Uint32 type;
  Uint8 windowEvent;  // for SDL_WINDOWEVENT
};

class SuspendTest : public HeadlessTest, public ::testing::WithParamInterface<SuspendCase> {};

TEST_P(SuspendTest, TheGameWritesItsStateBeforeTheStoreGoesToDisk) {
  SavesOnSuspend game(*store_);
  world_.AddSystem(&game);
  SDL_Event e{};
  e.type = GetParam().type;
  // Window builds a complete event, so it replaces the one started above.
  if (e.type == SDL_WINDOWEVENT) e = Window(GetParam().windowEvent);
  Push(e);
  backend_->Step();
  // Suspend has to run before the store is flushed within the same step; in the other order the
  // file would lack the value checked next.
  EXPECT_EQ(game.calls, 1);
  // On disk at once, not only at the end of a later frame that may never come.
  EXPECT_EQ(PrefStore(storeDir_).GetInt("coinNum"), 1);
  Push(e);  // still away, or already quitting: nothing new to say
  backend_->Step();
  // A repeat of the event may tell the game once more or not at all; both are accepted.
  EXPECT_LE(game.calls, 2);
  // The system is a local object and the world belongs to the fixture, so it must be taken out
  // before the test body ends.
  world_.RemoveSystem(&game);
}

INSTANTIATE_TEST_SUITE_P(
    AppGoesAway, SuspendTest,
    ::testing::Values(SuspendCase{"focus_lost", SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST},
                      SuspendCase{"background", SDL_APP_WILLENTERBACKGROUND, 0},
                      SuspendCase{"terminating", SDL_APP_TERMINATING, 0}),
    [](const auto& suspendCase) { return std::string(suspendCase.param.name); });

TEST(WorldSuspend, EverySystemHearsItAlsoWhenOneLeavesMeanwhile) {
  World world;
  struct Leaver final : WorldSystem {
    World* w = nullptr;
    int calls = 0;
    void Suspend() override {
      ++calls;
      // Removes itself while the world is going through its systems, the moment at which a plain
      // loop over the list could skip the next one.
      w->RemoveSystem(this);
    }
  };
  struct Counter final : WorldSystem {
    int calls = 0;
    void Suspend() override { ++calls; }
  };
  Leaver leaver;
  leaver.w = &world;
  Counter after;
  world.AddSystem(&leaver);
  world.AddSystem(&after);
  world.Suspend();
  EXPECT_EQ(leaver.calls, 1);
  EXPECT_EQ(after.calls, 1) << "the system after the one that left was skipped";
  // The second round shows that the removal lasted: the leaver stays at 1 while the other goes to
  // 2.
  world.Suspend();
  EXPECT_EQ(leaver.calls, 1);
  EXPECT_EQ(after.calls, 2);
  // The counter was declared after the world and is destroyed before it, so it has to be
  // unregistered by hand. The leaver has already removed itself.
  world.RemoveSystem(&after);
}

TEST_F(HeadlessTest, TimeScaleChangedWhileAwayIsKept) {
  backend_->OnFocusChanged(false);
  world_.GetTime().SetTimeScale(2);  // a panel closed meanwhile and set its own scale
  // The old scale is put back only if the scale is still the 0 set on leaving; here it is 2, and
  // that stays.
  backend_->OnFocusChanged(true);
  EXPECT_FLOAT_EQ(world_.GetTime().TimeScale(), 2);
  // A game already paused stays paused after the round trip.
  world_.GetTime().SetTimeScale(0);
  // The scale found on leaving is already 0, so coming back has to give 0 and not 1.
  backend_->OnFocusChanged(false);
  backend_->OnFocusChanged(true);
  EXPECT_FLOAT_EQ(world_.GetTime().TimeScale(), 0);
}

TEST_F(HeadlessTest, FocusLossReleasesHeldTouches) {
  SDL_Event down{};
  down.type = SDL_FINGERDOWN;
  down.tfinger.fingerId = 8;
  Push(down);
  // Runs one frame with the finger down, so the press is no longer in the list when the cancel
  // arrives.
  backend_->Step();
  Push(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  backend_->Step();
  const auto& ev = world_.Service<Input>().PointerEvents();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].phase, PointerPhase::Cancel);
}

TEST(BackendCreate, HeadlessWhenAskedAndFallsBackWithoutADisplay) {
  BackendOptions options;
  options.headless = true;
  std::string message;
  // Starts as true, so the check below proves that Create writes the flag also when it does not
  // fall back.
  bool fellBack = true;
  auto headless = Backend::Create(options, &message, &fellBack);
  ASSERT_NE(headless, nullptr);
  EXPECT_TRUE(headless->IsHeadless());
  EXPECT_FALSE(fellBack);
  headless.reset();
  // Under the dummy video driver a window can be made; under no driver at all it cannot, and
  // Create says why and hands back the headless backend.
  setenv("SDL_VIDEODRIVER", "no-such-video-driver", 1);
  options.headless = false;
  auto fallback = Backend::Create(options, &message, &fellBack);
  // Set back before the assertions, so that a failure here does not leave later tests with a
  // driver that does not exist.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_NE(fallback, nullptr);
  EXPECT_TRUE(fallback->IsHeadless());
  EXPECT_TRUE(fellBack);
  EXPECT_FALSE(message.empty());
}

TEST(BackendCreate, AWindowIsNeverSmallerThanTheMinimum) {
  BackendOptions options;
  options.width = 640;
  options.height = 360;
  // The test needs neither sound nor a graphics card, so audio is off and the software renderer is
  // chosen.
  options.audio = false;
  options.renderer = "software";
  SdlBackend backend(options);
  ASSERT_TRUE(backend.Ok()) << backend.Error();
  int w = 0, h = 0;
  backend.WindowSize(&w, &h);
  EXPECT_EQ(w, BackendOptions::kMinWindowWidth);
  EXPECT_EQ(h, BackendOptions::kMinWindowHeight);
  // Width and height are held to their minimums separately: 400 is too narrow and is raised, while
  // the height of 1000 is taken as asked.
  backend.ResizeWindow(400, 1000);
  backend.WindowSize(&w, &h);
  EXPECT_EQ(w, BackendOptions::kMinWindowWidth) << "a narrower window is refused";
  EXPECT_EQ(h, 1000);
  backend.ResizeWindow(1280, 720);
  backend.WindowSize(&w, &h);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
}

}  // namespace
