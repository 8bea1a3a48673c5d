#include "levels/RewardProp.h"

#include <string>
#include <utility>

#include "combat/CombatLayers.h"
#include "combat/SpriteFit.h"
#include "core/items/ItemDicManager.h"
#include "core/panels/PanelManager.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Node.h"
#include "platform/scene/Templates.h"

namespace {
// Over the containers, under the characters.
constexpr int kSortingOrder = 5;
}  // namespace

void RewardProp::RegisterTemplate(platform::Templates& templates) {
  templates.Register(std::string(kTemplatePath), [](platform::Node& parent) -> platform::Node& {
    platform::Node& root = parent.CreateChild("RewardProp");
    root.SetLayer(CombatLayers::kReward);
    root.SetLocalPosition(kDropOffset);
    root.AddComponent<platform::CircleCollider>(kReachRadius)->SetTrigger(true);
    platform::Node& icon = root.CreateChild("Icon");
    auto* render = icon.AddComponent<platform::SpriteRenderer>();
    render->SetSortingOrder(kSortingOrder);
    auto* prop = root.AddComponent<RewardProp>();
    prop->gunImg = render;
    return root;
  });
}

void RewardProp::InitRewardGun(ItemPtr propData) {
  saveProp = std::move(propData);
  platform::SpritePtr icon;
  if (saveProp) {
    if (const ItemDicManager* dic = ItemDicManager::instance.Get())
      icon = dic->TryToFindItemImg(saveProp->itemIndex);
  }
  if (platform::SpriteRenderer* render = gunImg.Get()) FitSprite(*render, icon, kIconSize);
}

bool RewardProp::GetProp() {
  if (!saveProp) return false;
  // The backpack panel takes dropped items once it is part of the game; until then the item
  // stays where it lies.
  platform::Log::Info("拾取: 背包面板尚未加入游戏, " + saveProp->itemName + " 留在原地");
  return false;
}
