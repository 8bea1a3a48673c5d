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
    // The glowing spot on the ground the item lies on (its picture has the icon's place at
    // (80, 84) of 160 x 160, an icon 96 pixels wide).
    platform::Node& ground = root.CreateChild("Ground");
    auto* spot =
        ground.AddComponent<platform::SpriteRenderer>(platform::Sprite::Load("特效/掉落物"));
    spot->SetSize(kIconSize * (160.0f / 96.0f));
    spot->SetPivot({0.5f, 1.0f - 84.0f / 160.0f});
    spot->SetSortingOrder(kSortingOrder - 1);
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
  PanelManager* panels = PanelManager::instance.Get();
  BackPackPanelBase* backpack = panels ? panels->backPackPanel.Get() : nullptr;
  if (!backpack) {
    platform::Log::Info("拾取: 没有背包面板, " + saveProp->itemName + " 留在原地");
    return false;
  }
  if (!backpack->TryToGetPropItem(saveProp)) return false;  // a full backpack: it stays
  saveProp.reset();  // the backpack holds it now; a second press takes nothing
  GetNode().Destroy();
  return true;
}
