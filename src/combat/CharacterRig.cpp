#include "combat/CharacterRig.h"

#include <string>

#include "combat/CharacterWallCheck.h"
#include "combat/CombatLayers.h"
#include "combat/ShotAnim.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Node.h"

platform::Node& CharacterRig::BuildRoot(platform::Node& parent, std::string_view name,
                                        float bodyRadius) {
  platform::Node& root = parent.CreateChild(std::string(name));
  root.SetLayer(CombatLayers::kBody);
  root.AddComponent<platform::CircleCollider>(bodyRadius)->SetTrigger(true);
  return root;
}

CharacterRig::Body CharacterRig::BuildBody(platform::Node& root) {
  Body b;
  platform::Node& dog = root.CreateChild("Dog");
  b.dog = &dog;
  b.look = dog.AddComponent<platform::SpriteRenderer>();
  b.look->SetSortingOrder(10);
  platform::Node& head = dog.CreateChild("Head");
  head.SetLocalPosition({0, 0.3f, 0});
  b.head = head.AddComponent<platform::SpriteRenderer>();
  b.head->SetSortingOrder(12);
  platform::Node& body = dog.CreateChild("Body");
  body.SetLocalPosition({0, -0.12f, 0});
  b.body = body.AddComponent<platform::SpriteRenderer>();
  b.body->SetSortingOrder(11);
  return b;
}

CharacterRig::Weapon CharacterRig::BuildWeapon(platform::Node& root, std::string_view armName,
                                               std::string_view turnName, platform::Vec3 muzzle) {
  Weapon w;
  w.arm = &root.CreateChild(std::string(armName));
  w.pivot = &w.arm->CreateChild("AnimPivot");
  w.pivot->AddComponent<platform::Animator>(std::string(ShotAnim::kControllerPath));
  w.shotAnim = w.pivot->AddComponent<ShotAnim>();
  w.holder = turnName.empty() ? w.pivot : &w.pivot->CreateChild(std::string(turnName));
  platform::Node& gun = w.holder->CreateChild("Gun");
  gun.SetLocalPosition({0.85f, 0, 0});  // held out along the aim, its tip at the muzzle
  w.gun = gun.AddComponent<platform::SpriteRenderer>();
  w.gun->SetSortingOrder(13);
  w.muzzle = &w.holder->CreateChild("ShotT");
  w.muzzle->SetLocalPosition(muzzle);
  w.muzzle->AddComponent<platform::AudioSource>();
  return w;
}

CharacterWallCheck& CharacterRig::BuildWallCheck(platform::Node& root, float bodyRadius,
                                                 float wallReach) {
  auto* wallCheck = root.AddComponent<CharacterWallCheck>();
  wallCheck->BuildSensors(root, bodyRadius, wallReach);
  return *wallCheck;
}
