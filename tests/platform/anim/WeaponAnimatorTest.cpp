// The weapon animator the game ships (assets/anim/weapon/weapon.controller.json), played with a
// stand-in for the component that drives it: four switches in, completion events out, and a
// reload that ends only through the reload clip's last event.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/AnimTestSupport.h"

namespace {

using platform::Animator;
using platform::LogLevel;
using platform::Vec3;

// What the game's driver does with the switches and events (reduced to what the file needs):
// the starts set a switch, each completion event clears it, and the reload's end returns to
// idle and ends the owner's reloading state.
class WeaponDriver final : public platform::Component {
 public:
  int ownerState = 0;  // 0 free, 1 reloading
  std::vector<std::string> calls;
  Animator* anim = nullptr;

  void GunShotStart() { anim->SetBool("GunShot", true); }
  void KnifeShotStart() { anim->SetBool("KnifeShot", true); }
  void LoadBulletStart() {
    anim->SetBool("LoadBullet", true);
    ownerState = 1;
  }

 protected:
  void Awake() override {
    anim = GetNode().GetComponent<Animator>();
    anim->OnEvent("GunShotComplete", *this, &WeaponDriver::GunShotComplete);
    anim->OnEvent("KnifeShotComplete", *this, &WeaponDriver::KnifeShotComplete);
    anim->OnEvent("LoadBulletComplete", *this, &WeaponDriver::LoadBulletComplete);
    anim->OnEvent("LoadBulletEnd", *this, &WeaponDriver::LoadBulletEnd);
    anim->OnEvent("ResetIdle", *this, &WeaponDriver::ResetIdle);
  }

 private:
  void GunShotComplete() {
    calls.push_back("GunShotComplete");
    anim->SetBool("GunShot", false);
  }
  void KnifeShotComplete() {
    calls.push_back("KnifeShotComplete");
    anim->SetBool("KnifeShot", false);
  }
  void LoadBulletComplete() {
    calls.push_back("LoadBulletComplete");
    anim->SetBool("LoadBullet", false);
  }
  void LoadBulletEnd() {
    calls.push_back("LoadBulletEnd");
    anim->SetBool("ReturnIdle", true);
    if (ownerState == 1) ownerState = 0;
  }
  void ResetIdle() {
    calls.push_back("ResetIdle");
    anim->SetBool("ReturnIdle", false);
  }
};

class WeaponAnimatorTest : public AnimTest {
 public:
  WeaponAnimatorTest() {
    platform::Node& weapon = scene().CreateNode("Weapon");
    pivot = &weapon.CreateChild("Pivot");
    animator = pivot->AddComponent<Animator>("weapon/weapon");
    driver = pivot->AddComponent<WeaponDriver>();
    Step();
  }
  // Frames until the driver has received `call`; -1 when it does not come within `limit`.
  int FramesUntil(const std::string& call, int limit = 600) {
    for (int frames = 1; frames <= limit; ++frames) {
      Step();
      for (const std::string& c : driver->calls)
        if (c == call) return frames;
    }
    return -1;
  }
  void ExpectAtRest() {
    EXPECT_NEAR(pivot->LocalPosition().x, 0, 1e-5);
    EXPECT_NEAR(pivot->LocalPosition().y, 0, 1e-5);
    EXPECT_NEAR(pivot->LocalEuler().z, 0, 1e-4);
  }

  platform::Node* pivot = nullptr;
  Animator* animator = nullptr;
  WeaponDriver* driver = nullptr;
};

TEST_F(WeaponAnimatorTest, TheFileHasTheFourSwitchesAndItsStates) {
  const auto& c = animator->Controller();
  ASSERT_NE(c, nullptr) << (log().Records().empty() ? "" : log().Records().front().message);
  ASSERT_EQ(c->parameters.size(), 4u);
  for (const char* name : {"GunShot", "KnifeShot", "LoadBullet", "ReturnIdle"}) {
    EXPECT_GE(c->FindParameter(name), 0) << name;
  }
  for (const char* name : {"idle", "gun_shot", "knife_shot", "reload", "return_idle"}) {
    EXPECT_GE(c->FindState(name), 0) << name;
  }
  EXPECT_EQ(animator->CurrentState(), "idle");
  ExpectAtRest();
  EXPECT_FALSE(log().Contains(LogLevel::Error, ""));
}

TEST_F(WeaponAnimatorTest, AShotAndAKnifeThrustReportTheirEnds) {
  driver->GunShotStart();
  Step();
  EXPECT_EQ(animator->CurrentState(), "gun_shot");
  Step(2);
  EXPECT_LT(pivot->LocalPosition().x, 0);  // the kick back
  const int shot = FramesUntil("GunShotComplete");
  EXPECT_GE(shot, 3);  // 0.1 s from its start, 3 frames were already run
  EXPECT_LE(shot, 4);
  EXPECT_FALSE(animator->GetBool("GunShot"));
  EXPECT_EQ(animator->CurrentState(), "idle");
  Step();
  ExpectAtRest();

  driver->KnifeShotStart();
  Step(5);
  EXPECT_EQ(animator->CurrentState(), "knife_shot");
  EXPECT_GT(pivot->LocalPosition().x, 0);  // the thrust
  EXPECT_GT(FramesUntil("KnifeShotComplete"), 0);
  EXPECT_FALSE(animator->GetBool("KnifeShot"));
  Step();
  EXPECT_EQ(animator->CurrentState(), "idle");
  ExpectAtRest();
  EXPECT_FALSE(log().Contains(LogLevel::Error, ""));
}

TEST_F(WeaponAnimatorTest, TheReloadEndsOnlyThroughItsLastEvent) {
  driver->LoadBulletStart();
  EXPECT_EQ(driver->ownerState, 1);
  Step();
  EXPECT_EQ(animator->CurrentState(), "reload");
  Step(70);  // 71 frames: 1.183 s of the 1.2 s reload
  EXPECT_EQ(driver->ownerState, 1);
  EXPECT_TRUE(driver->calls.empty());
  EXPECT_LT(pivot->LocalEuler().z, -30);  // tilted

  Step(2);  // 73 frames: past 1.2 s
  EXPECT_EQ(driver->ownerState, 0);
  ASSERT_EQ(driver->calls.size(), 2u);
  EXPECT_EQ(driver->calls[0], "LoadBulletComplete");
  EXPECT_EQ(driver->calls[1], "LoadBulletEnd");
  EXPECT_FALSE(animator->GetBool("LoadBullet"));
  EXPECT_EQ(animator->CurrentState(), "return_idle");

  EXPECT_GT(FramesUntil("ResetIdle"), 0);
  EXPECT_FALSE(animator->GetBool("ReturnIdle"));
  EXPECT_EQ(animator->CurrentState(), "idle");
  Step();
  ExpectAtRest();
  EXPECT_FALSE(log().Contains(LogLevel::Error, ""));
}

TEST_F(WeaponAnimatorTest, AShotAndAReloadInOneFramePlayBothAndTheReloadEnds) {
  driver->GunShotStart();
  driver->LoadBulletStart();
  Step();
  EXPECT_EQ(animator->CurrentState(), "gun_shot");
  const int frames = FramesUntil("LoadBulletEnd");
  // 0.1 s of shot, then 1.2 s of reload: 78 frames, the first of them already run.
  EXPECT_GE(frames, 76);
  EXPECT_LE(frames, 78);
  EXPECT_EQ(driver->ownerState, 0);
  EXPECT_EQ(driver->calls.front(), "GunShotComplete");
}

TEST_F(WeaponAnimatorTest, TheReloadStandsStillAtTimeScaleZero) {
  driver->LoadBulletStart();
  Step(30);
  world().GetTime().SetTimeScale(0);
  Step(600);
  EXPECT_EQ(driver->ownerState, 1);
  EXPECT_EQ(animator->CurrentState(), "reload");
  world().GetTime().SetTimeScale(1);
  EXPECT_GT(FramesUntil("LoadBulletEnd", 60), 0);
  EXPECT_EQ(driver->ownerState, 0);
}

}  // namespace
