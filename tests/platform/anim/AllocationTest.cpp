// Animators in steady play allocate nothing per frame: many weapons firing, thrusting and
// reloading through the game's weapon animator, and sprite-frame effects looping, counted by
// the counting operator new (support/AllocationCounter.h).

#include <gtest/gtest.h>

#include "platform/anim/AnimTestSupport.h"
#include "platform/render/SpriteRenderer.h"
#include "support/AllocationCounter.h"

namespace {

using platform::Animator;

// Fires every 0.15 s, thrusts now and then, reloads every 2 s; clears each switch on its event.
class Shooter final : public platform::Component {
 public:
  explicit Shooter(int phase) : frame_(phase) {}
  int cycles = 0;

 protected:
  void Awake() override {
    anim_ = GetNode().GetComponent<Animator>();
    gun_ = anim_->Controller()->FindParameter("GunShot");
    knife_ = anim_->Controller()->FindParameter("KnifeShot");
    load_ = anim_->Controller()->FindParameter("LoadBullet");
    back_ = anim_->Controller()->FindParameter("ReturnIdle");
    anim_->OnEvent("GunShotComplete", *this, &Shooter::GunDone);
    anim_->OnEvent("KnifeShotComplete", *this, &Shooter::KnifeDone);
    anim_->OnEvent("LoadBulletComplete", *this, &Shooter::LoadDone);
    anim_->OnEvent("LoadBulletEnd", *this, &Shooter::LoadEnd);
    anim_->OnEvent("ResetIdle", *this, &Shooter::ResetIdle);
  }
  void Update() override {
    ++frame_;
    if (frame_ % 9 == 0) anim_->SetBool(gun_, true);
    if (frame_ % 50 == 0) anim_->SetBool(knife_, true);
    if (frame_ % 120 == 0) anim_->SetBool(load_, true);
  }

 private:
  void GunDone() { anim_->SetBool(gun_, false); }
  void KnifeDone() { anim_->SetBool(knife_, false); }
  void LoadDone() { anim_->SetBool(load_, false); }
  void LoadEnd() {
    anim_->SetBool(back_, true);
    ++cycles;
  }
  void ResetIdle() { anim_->SetBool(back_, false); }

  Animator* anim_ = nullptr;
  int frame_;
  int gun_ = -1, knife_ = -1, load_ = -1, back_ = -1;
};

class AnimAllocationTest : public AnimTest {};

TEST_F(AnimAllocationTest, SteadyPlayAllocatesNothing) {
  std::vector<Shooter*> shooters;
  for (int i = 0; i < 40; ++i) {
    platform::Node& pivot = scene().CreateNode("Weapon").CreateChild("Pivot");
    pivot.AddComponent<Animator>("weapon/weapon");
    shooters.push_back(pivot.AddComponent<Shooter>(i * 7));
  }
  auto flash = Controller(R"({ "states": [ { "name": "s", "clip": { "length": 0.2, "loop": true,
      "tracks": [ { "property": "sprite", "keys": [ { "time": 0, "sprite": "fx/0" },
                    { "time": 0.05, "sprite": "fx/1" }, { "time": 0.1, "sprite": "fx/2" } ] },
                  { "property": "scale", "keys": [ { "time": 0, "value": 0.8 }, { "time": 0.2, "value": 1 } ] } ],
      "events": [ { "time": 0.1, "call": "Half" } ] } } ] })");
  for (int i = 0; i < 20; ++i) {
    Rig rig = MakeRig(flash, "Flash");
    rig.node->AddComponent<platform::SpriteRenderer>();
    rig.events->calls.reserve(4000);
    rig.events->Listen(*rig.animator, {"Half"});
  }
  Step(300);  // warm-up: every state entered, every target found
  AllocationCounter count;
  Step(1200);
  EXPECT_EQ(count.Stop(), 0);
  for (Shooter* s : shooters) EXPECT_GE(s->cycles, 5);  // they really reloaded meanwhile
  EXPECT_FALSE(log().Contains(platform::LogLevel::Error, ""));
}

}  // namespace
