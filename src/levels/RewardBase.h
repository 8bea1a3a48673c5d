#pragma once
// What the player can interact with on a map: loot containers (RewardBox) and dropped items
// (RewardProp), both on the same base so the player keeps one list of the rewards in reach
// (Player::canActionProps, filled and emptied by trigger contacts) and the HUD's pick-up button
// acts on the first of them.
//
// A reward's node carries a trigger collider on CombatLayers::kReward, which meets only the
// characters' bodies; the templates in RewardTemplates build it.

#include "core/Enums.h"
#include "platform/scene/Component.h"

class RewardBase : public platform::Component {
 public:
  // Set by the template: 0 箱子 on a container, 1 道具 on a dropped item.
  RewardType thisType = RewardType::箱子;

  // The player interacts (the HUD's pick-up button): a dropped item (thisType 1) is taken with
  // the RewardProp's GetProp, a container (0) is opened with the RewardBox's OpenBox, both found
  // on this node. Any other value, or the component missing, does nothing.
  void Interaction();
};
