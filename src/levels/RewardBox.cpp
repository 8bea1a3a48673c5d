/*
 * Fills loot containers and shows them closed or open. RegisterTemplate builds the node once per
 * copy, one of the two InitBox overloads then gives it contents, pictures and a place, and OpenBox
 * hands the item list to the backpack panel. Drawn items go through Add, which drops unusable
 * draws, while a dead enemy's list is taken over whole. InitBox has to run before OpenBox, since
 * it loads both pictures.
 */
#include "levels/RewardBox.h"

#include <string>
#include <utility>

#include "combat/CombatLayers.h"
#include "combat/Enemy.h"
#include "combat/SpriteFit.h"
#include "core/items/ItemDicManager.h"
#include "core/panels/PanelManager.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/random/Random.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Node.h"
#include "platform/scene/Templates.h"

namespace {
// Under the characters (bodies draw from 10), over the map.
constexpr int kBoxSortingOrder = 4;
}  // namespace

std::string_view RewardBox::KindName(BoxType type) {
  switch (type) {
    case BoxType::EnemyBox:
      return "敌人箱子";
    case BoxType::KeyBox:
      return "保险箱子";
    case BoxType::HealBox:
      return "医疗箱子";
    case BoxType::KeyBox2:
      return "保险箱子2";
    case BoxType::BulletBox:
      return "弹药箱子";
    case BoxType::SupportBox:
      return "空投箱子";
  }
  // Reached by values outside the enumeration. The switch has no default label, so a compiler can
  // warn when a new kind is left without a name.
  return {};
}

void RewardBox::RegisterTemplate(platform::Templates& templates) {
  templates.Register(std::string(kTemplatePath), [](platform::Node& parent) -> platform::Node& {
    platform::Node& root = parent.CreateChild("RewardBox");
    root.SetLayer(CombatLayers::kReward);
    // The trigger sits on the root and the picture on a child, so the reach (1.9) can be larger
    // than the look (1.1).
    auto* reach = root.AddComponent<platform::BoxCollider>(kReachSize);
    reach->SetTrigger(true);
    reach->SetStatic(true);
    platform::Node& look = root.CreateChild("Look");
    auto* render = look.AddComponent<platform::SpriteRenderer>();
    render->SetSortingOrder(kBoxSortingOrder);
    auto* box = root.AddComponent<RewardBox>();
    box->thisRender = render;
    return root;
  });
}

void RewardBox::Add(ItemPtr item) {
  // A table without rows of a group answers nothing, or an empty-slot placeholder for weapons
  // and armour (the dictionary has logged it): neither is loot.
  if (!item || item->itemIndex == -1) return;
  saveItems.push_back(std::move(item));
}

void RewardBox::AddKeyBoxExtra() {
  const ItemDicManager* dic = ItemDicManager::instance.Get();
  platform::Random& random = platform::Random::Shared();
  // The upper end is left out, so this gives 1 to 4, one for each case. It is drawn before the
  // dictionary is checked, so the shared random sequence moves on by this draw either way.
  const int pick = random.Range(1, 5);
  if (!dic) return;
  switch (pick) {
    case 1:
      Add(dic->RandomGetGun(random));
      break;
    case 2:
      Add(dic->RandomGetHeadArmor(random));
      break;
    case 3:
      Add(dic->RandomGetBodyArmor(random));
      break;
    case 4:
      Add(dic->RandomGetBullet(random));
      break;
    default:
      break;
  }
}

void RewardBox::InitBox(BoxType type, platform::Vec3 insPos) {
  boxType = type;
  // A container that is filled again starts empty and closed, and keeps nothing of its former
  // contents.
  saveItems.clear();
  isOpening = false;
  // Enemy containers need the enemy itself, so this kind belongs to the other overload. The kind
  // and the cleared list are already set when it stops here.
  if (type == BoxType::EnemyBox) {
    platform::Log::Error("重载错误");
    return;
  }

  const ItemDicManager* dic = ItemDicManager::instance.Get();
  platform::Random& random = platform::Random::Shared();
  // Each pass asks the dictionary anew and nothing filters the results, so the same item can turn
  // up twice in one box.
  auto repeat = [](int times, auto&& draw) {
    for (int i = 0; i < times; ++i) draw();
  };
  switch (type) {
    case BoxType::KeyBox:
      if (dic) repeat(4, [&] { Add(dic->RandomGetSell(random)); });
      AddKeyBoxExtra();
      break;
    case BoxType::HealBox:
      if (dic) repeat(6, [&] { Add(dic->RandomGetHeal(random)); });
      break;
    case BoxType::KeyBox2:
      if (dic) repeat(3, [&] { Add(dic->RandomGetSell(random)); });
      AddKeyBoxExtra();
      AddKeyBoxExtra();
      break;
    case BoxType::BulletBox:
      if (dic) repeat(6, [&] { Add(dic->RandomGetBullet(random)); });
      break;
    case BoxType::SupportBox:
      if (dic) {
        repeat(2, [&] { Add(dic->RandomGetGun(random)); });
        repeat(2, [&] { Add(dic->RandomGetBullet(random)); });
      }
      // Gives 1 or 2, so body armour and helmets are equally likely. With the two weapons and two
      // ammunition items above, a full box holds 6.
      repeat(2, [&] {
        const int pick = random.Range(1, 3);
        if (!dic) return;
        if (pick == 1) {
          Add(dic->RandomGetBodyArmor(random));
        } else {
          Add(dic->RandomGetHeadArmor(random));
        }
      });
      break;
    default:
      platform::Log::Error("类型错误");
      break;
  }

  // The pictures must be loaded before Show, which draws the closeImg set here.
  LoadLooks(KindName(type));
  Show(closeImg);
  GetNode().SetPosition(insPos);
  // A container is a fixed trigger: placed again where it now stands.
  if (auto* reach = GetNode().GetComponent<platform::Collider>()) reach->RefreshStatic();
}

void RewardBox::InitBox(Enemy& dieEnemy) {
  isOpening = false;
  boxType = BoxType::EnemyBox;
  LoadLooks(KindName(BoxType::EnemyBox));
  Show(closeImg);
  // The enemy's own records: whatever the player takes out of this container is gone from it.
  saveItems = std::move(dieEnemy.backpackForDie);
  // A list that was moved from has no promised contents; clearing it makes sure the enemy no
  // longer shares any item with the box.
  dieEnemy.backpackForDie.clear();
  GetNode().SetPosition(dieEnemy.GetNode().Position());
  if (auto* reach = GetNode().GetComponent<platform::Collider>()) reach->RefreshStatic();
}

void RewardBox::OpenBox() {
  // The picture changes on the first opening alone, but the panel below opens on each call.
  if (!isOpening) {
    Show(openImg);
    isOpening = true;
  }
  if (PanelManager* panels = PanelManager::instance.Get())
    panels->OpenPanel(saveItems, BP_PanelType::背包和敌方背包, PanelType::BackpackPanel);
}

void RewardBox::LoadLooks(std::string_view kindName) {
  // For a KeyBox the two paths are "物品Icon/箱子/保险箱子开" and "物品Icon/箱子/保险箱子关". Both are loaded now,
  // so opening the box just swaps them.
  const std::string base = std::string(kImgPrefix) + std::string(kindName);
  openImg = platform::Sprite::Load(base + "开");
  closeImg = platform::Sprite::Load(base + "关");
}

void RewardBox::Show(const platform::SpritePtr& sprite) {
  // Without a live renderer the look stays as it is, and the box still works.
  if (platform::SpriteRenderer* render = thisRender.Get()) FitSprite(*render, sprite, kLookSize);
}
