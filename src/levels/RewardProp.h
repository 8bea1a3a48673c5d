#pragma once
// An item dropped on the ground during a raid (the player's discard, Player::DiscardProp).
// Taking it puts it into the backpack through the backpack panel, unless the backpack is full;
// then it stays on the ground. It lives until it is taken or its level is unloaded.
//
// Template "Prefabs/GameCore/RewardProp" (RewardTemplates; GameManager::rewardPropPrefab names
// it): the node with this component (thisType 1), a trigger circle of kReachRadius on the reward
// layer, and the sprite "Icon" (gunImg, the item's icon in a kIconSize box). The node sits at
// kDropOffset from its parent when made, so a discard made under the player lands at the feet.

#include <string_view>

#include "core/items/ItemDataBase.h"
#include "levels/RewardBase.h"
#include "platform/scene/Math.h"
#include "platform/scene/Ref.h"

namespace platform {
class SpriteRenderer;
class Templates;
}  // namespace platform

class RewardProp final : public RewardBase {
 public:
  static constexpr std::string_view kTemplatePath = "Prefabs/GameCore/RewardProp";
  static constexpr platform::Vec2 kIconSize{0.75f, 0.75f};  // world units
  static constexpr float kReachRadius = 0.8f;               // world units
  static constexpr platform::Vec3 kDropOffset{0, -0.45f, 0};

  RewardProp() { thisType = RewardType::道具; }

  ItemPtr saveProp;                                // the item on the ground
  platform::Ref<platform::SpriteRenderer> gunImg;  // the template's "Icon"

  // Holds `propData` and shows its icon (nothing for an item without one).
  void InitRewardGun(ItemPtr propData);
  // Asks the backpack panel to take the item; taken, the dropped item's node is destroyed
  // (at the end of the frame); refused (a full backpack, or no backpack panel), it stays.
  // Answers whether it was taken.
  bool GetProp();

  static void RegisterTemplate(platform::Templates& templates);
};
