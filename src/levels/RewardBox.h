#pragma once
// A loot container. The level fills the map's containers by kind when it populates the map
// (InitBox(type, position)); a dead enemy becomes an enemy container holding the enemy's own
// items (InitBox(enemy)). Opening shows the backpack panel's loot view on the container's own
// list, so what the player takes out is gone from it and a reopening shows what is left. A
// container is never emptied or destroyed by opening it; it lives as long as its level.
//
// Contents by kind (each entry one draw of the item dictionary, appended in this order):
//   KeyBox      4 valuables, then one extra: a weapon, helmet, body armour or ammunition (1/4 each)
//   HealBox     6 healing items
//   KeyBox2     3 valuables, then two extras, each drawn as the KeyBox's
//   BulletBox   6 ammunition items
//   SupportBox  2 weapons, 2 ammunition items, then two armour pieces (body armour or helmet,
//               1/2 each)
// A draw the item table cannot answer (no row of that group) adds nothing.
//
// Looks: "物品Icon/箱子/<kind name>开" when opened (kept from the first opening on), "…关" before.
//
// Template "Prefabs/GameCore/RewardBox" (RewardTemplates): the node with this component
// (thisType 0), a trigger box of kReachSize on the reward layer and the sprite "Look" (thisRender,
// drawn in a kLookSize box under the characters).

#include <string>
#include <string_view>
#include <vector>

#include "core/Enums.h"
#include "core/items/ItemDataBase.h"
#include "levels/RewardBase.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Math.h"
#include "platform/scene/Ref.h"

namespace platform {
class SpriteRenderer;
class Templates;
}  // namespace platform
class Enemy;

class RewardBox final : public RewardBase {
 public:
  static constexpr std::string_view kTemplatePath = "Prefabs/GameCore/RewardBox";
  static constexpr std::string_view kImgPrefix = "物品Icon/箱子/";
  // World units: the picture, and the area in which the player can open it.
  static constexpr platform::Vec2 kLookSize{1.1f, 1.1f};
  static constexpr platform::Vec2 kReachSize{1.9f, 1.9f};

  RewardBox() { thisType = RewardType::箱子; }

  BoxType boxType = BoxType::EnemyBox;
  platform::Ref<platform::SpriteRenderer> thisRender;  // the template's "Look"
  platform::SpritePtr closeImg, openImg;
  // The contents, owned by the container until the player takes them (through the loot view,
  // which edits this very list).
  std::vector<ItemPtr> saveItems;
  bool isOpening = false;  // opened at least once: keeps the open look

  // The kind name in the sprite paths ("保险箱子" ...); empty for a value outside 0-5.
  static std::string_view KindName(BoxType type);

  // Fills a container of `type` and moves it to `insPos` (world). EnemyBox logs "重载错误" and
  // stops (empty, no look, not moved); a value outside 0-5 logs "类型错误", adds nothing, and
  // still looks up the bare "物品Icon/箱子/开" / "关" (no such sprite) and moves.
  void InitBox(BoxType type, platform::Vec3 insPos);
  // The container of a dead enemy, at the enemy's position. It takes over the enemy's item list
  // (the same records, not copies; the enemy's list is left empty, the enemy goes right after).
  void InitBox(Enemy& dieEnemy);
  // Shows the open look the first time, then opens the backpack panel's loot view on saveItems
  // (every time, also when nothing is left).
  void OpenBox();

  static void RegisterTemplate(platform::Templates& templates);

 private:
  // One extra item of a KeyBox or KeyBox2.
  void AddKeyBoxExtra();
  void Add(ItemPtr item);
  void LoadLooks(std::string_view kindName);
  void Show(const platform::SpritePtr& sprite);
};
