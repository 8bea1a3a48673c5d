/*
 * Checks containers and dropped items from the draw of their contents to the pick-up button.
 * SortOf reduces an item to a sort, and the content tests compare these sorts with what each place
 * in a container may hold, over many containers because the contents vary from one to the next.
 * The reach tests work through real contacts: a contact changes the player's list of rewards, and
 * the first entry of that list decides what the HUD's button says. Frames have to run after
 * something is placed or destroyed, before the list can be checked.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "combat/CombatLayers.h"
#include "core/items/GunItemData.h"
#include "core/items/ItemDicManager.h"
#include "levels/RewardFixture.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/SpriteRenderer.h"

using platform::LogLevel;
using platform::Vec3;

namespace {

// Other stands for whatever fits no place: no slot of the content test accepts it, so a null or
// half-filled item fails there.
enum class Sort { Valuable, Heal, Ammo, Weapon, Helmet, BodyArmour, Other };

Sort SortOf(const ItemDataBase& item) {
  switch (item.itemType) {
    case ItemType::换金道具:
      return Sort::Valuable;
    case ItemType::回复药:
      return Sort::Heal;
    case ItemType::子弹:
      return Sort::Ammo;
    case ItemType::防弹头盔:
      return Sort::Helmet;
    case ItemType::防弹衣:
      return Sort::BodyArmour;
    default: {
      const auto* gun = dynamic_cast<const GunItemData*>(&item);
      const int kind = ToInt(item.itemType);
      // A weapon has to be complete: the right class, a kind from 1 to 8, a bullet type and a
      // positive index. A gun of kind 3 with index 0 therefore comes out as Other.
      if (gun && kind >= 1 && kind <= 8 && gun->bulletType != BulletType::无 && item.itemIndex > 0)
        return Sort::Weapon;
      return Sort::Other;
    }
  }
}

std::vector<Sort> Sorts(const RewardBox& box) {
  std::vector<Sort> out;
  // A null entry is kept as Other and not skipped, so that the number and the places of the
  // entries still match the container.
  for (const ItemPtr& item : box.saveItems) out.push_back(item ? SortOf(*item) : Sort::Other);
  return out;
}

bool IsExtra(Sort s) {
  return s == Sort::Weapon || s == Sort::Helmet || s == Sort::BodyArmour || s == Sort::Ammo;
}
bool IsArmour(Sort s) {
  return s == Sort::Helmet || s == Sort::BodyArmour;
}

class RewardTest : public RewardWorld {};

// ------------------------------------------------------------------------------ contents

TEST_F(RewardTest, EachKindOfContainerHoldsItsContentsInOrder) {
  struct Case {
    BoxType type;
    std::vector<bool (*)(Sort)> slots;  // what each entry may be, in order
  };
  auto valuable = [](Sort s) { return s == Sort::Valuable; };
  auto heal = [](Sort s) { return s == Sort::Heal; };
  auto ammo = [](Sort s) { return s == Sort::Ammo; };
  auto weapon = [](Sort s) { return s == Sort::Weapon; };
  const Case cases[] = {
      {BoxType::KeyBox, {valuable, valuable, valuable, valuable, IsExtra}},
      {BoxType::HealBox, {heal, heal, heal, heal, heal, heal}},
      {BoxType::KeyBox2, {valuable, valuable, valuable, IsExtra, IsExtra}},
      {BoxType::BulletBox, {ammo, ammo, ammo, ammo, ammo, ammo}},
      {BoxType::SupportBox, {weapon, weapon, ammo, ammo, IsArmour, IsArmour}},
  };
  for (const Case& c : cases) {
    // One container would show only one draw; 25 of each kind give a rare wrong sort a chance to
    // appear.
    for (int n = 0; n < 25; ++n) {
      const RewardBox& box = MakeBox(c.type, {0, 0, 0});
      const std::vector<Sort> sorts = Sorts(box);
      ASSERT_EQ(sorts.size(), c.slots.size()) << "kind " << ToInt(c.type);
      for (std::size_t i = 0; i < sorts.size(); ++i)
        EXPECT_TRUE(c.slots[i](sorts[i])) << "kind " << ToInt(c.type) << " entry " << i;
      EXPECT_EQ(box.boxType, c.type);
      EXPECT_FALSE(box.isOpening);
    }
  }
  EXPECT_FALSE(log().Contains(LogLevel::Error, ""));
}

TEST_F(RewardTest, TheExtrasOfKeyBoxesAndTheArmourOfSupportBoxesTakeEverySort) {
  std::map<Sort, int> extras, armour;
  for (int n = 0; n < 120; ++n) {
    const RewardBox& key = MakeBox(BoxType::KeyBox2, {0, 0, 0});
    // The first three places of a KeyBox2 are valuables, so 3 and 4 are its extras: 2 from each of
    // 120 containers.
    for (std::size_t i = 3; i < key.saveItems.size(); ++i) ++extras[SortOf(*key.saveItems[i])];
    const RewardBox& support = MakeBox(BoxType::SupportBox, {0, 0, 0});
    for (std::size_t i = 4; i < support.saveItems.size(); ++i)
      ++armour[SortOf(*support.saveItems[i])];
  }
  // 240 extras, a quarter of each sort expected; 240 armour pieces, half of each.
  for (Sort s : {Sort::Weapon, Sort::Helmet, Sort::BodyArmour, Sort::Ammo}) {
    // 60 of each sort are expected, with a standard deviation of about 6.7 (the root of 240 * 0.25
    // * 0.75). The bounds lie 25 away on either side, so an even draw rarely fails. A sort that
    // never came up reads as 0 from the map and fails the lower bound.
    EXPECT_GT(extras[s], 35) << static_cast<int>(s);
    EXPECT_LT(extras[s], 85) << static_cast<int>(s);
  }
  // 120 are expected, with a deviation of about 7.7. No upper bound is needed: the two sorts share
  // 240 pieces, so more than 90 of one leaves fewer than 150 of the other.
  EXPECT_GT(armour[Sort::Helmet], 90);
  EXPECT_GT(armour[Sort::BodyArmour], 90);
}

TEST_F(RewardTest, EveryDrawIsANewRecordOwnedByTheContainer) {
  const RewardBox& a = MakeBox(BoxType::BulletBox, {0, 0, 0});
  const RewardBox& b = MakeBox(BoxType::BulletBox, {0, 0, 0});
  for (const ItemPtr& x : a.saveItems) {
    // The loop variables are references; a copy would raise the count to 2. The count also catches
    // two places of one container sharing a record, which the comparison with `b` would not.
    EXPECT_EQ(x.use_count(), 1) << "no one else holds the container's records";
    for (const ItemPtr& y : b.saveItems) EXPECT_NE(x.get(), y.get());
  }
}

TEST_F(RewardTest, AContainerIsPlacedAndShowsItsClosedLook) {
  const RewardBox& box = MakeBox(BoxType::HealBox, {4, -2, 0});
  EXPECT_EQ(box.GetNode().Position(), (Vec3{4, -2, 0}));
  // Checked first, because a picture that failed to load could be null on both sides and still
  // compare equal below.
  ASSERT_NE(box.closeImg, nullptr);
  ASSERT_NE(box.openImg, nullptr);
  EXPECT_EQ(box.closeImg, platform::Sprite::Load("物品Icon/箱子/医疗箱子关"));
  EXPECT_EQ(box.openImg, platform::Sprite::Load("物品Icon/箱子/医疗箱子开"));
  EXPECT_EQ(box.thisRender->GetSprite(), box.closeImg);
}

TEST_F(RewardTest, AnEnemyContainerAskedForByKindStaysEmptyWhereItWasMade) {
  // Made as a filled KeyBox first, so the checks show that the second InitBox empties the
  // container but leaves it where it was.
  RewardBox& box = MakeBox(BoxType::KeyBox, {1, 1, 0});
  box.InitBox(BoxType::EnemyBox, {5, 5, 0});
  EXPECT_EQ(log().Count(LogLevel::Error, "重载错误"), 1);
  EXPECT_TRUE(box.saveItems.empty());
  EXPECT_EQ(box.boxType, BoxType::EnemyBox);
  EXPECT_EQ(box.GetNode().Position(), (Vec3{1, 1, 0})) << "not moved";
}

TEST_F(RewardTest, AKindOutsideTheTableLogsAndMovesAnEmptyContainerWithoutALook) {
  RewardBox& box = MakeBox(static_cast<BoxType>(9), {2, 3, 0});
  EXPECT_EQ(log().Count(LogLevel::Error, "类型错误"), 1);
  EXPECT_TRUE(box.saveItems.empty());
  EXPECT_EQ(box.GetNode().Position(), (Vec3{2, 3, 0}));
  EXPECT_EQ(box.closeImg, nullptr);
  EXPECT_EQ(box.thisRender->GetSprite(), nullptr);
}

TEST_F(RewardTest, AnEnemyContainerHoldsTheDeadEnemysOwnRecordsWhereItFell) {
  Enemy& enemy = MakeEnemy({3, 2, 0});
  // Moved off its spawn point, so that the container's place can only come from where the enemy is
  // now.
  enemy.GetNode().SetPosition({3.5f, 2.5f, 0});
  const std::vector<ItemPtr> carried = enemy.backpackForDie;
  ASSERT_GE(carried.size(), 4u);
  platform::Node* node = world().GetTemplates().Instantiate(RewardBox::kTemplatePath, *boxes);
  RewardBox& box = *node->GetComponent<RewardBox>();
  box.InitBox(enemy);
  ASSERT_EQ(box.saveItems.size(), carried.size());
  for (std::size_t i = 0; i < carried.size(); ++i)
    EXPECT_EQ(box.saveItems[i].get(), carried[i].get()) << "the same record, not a copy";
  EXPECT_EQ(box.boxType, BoxType::EnemyBox);
  EXPECT_EQ(box.GetNode().Position(), (Vec3{3.5f, 2.5f, 0}));
  EXPECT_EQ(box.thisRender->GetSprite(), platform::Sprite::Load("物品Icon/箱子/敌人箱子关"));
  EXPECT_FALSE(box.isOpening);
}

// ------------------------------------------------------------------ in reach, the button

TEST_F(RewardTest, ThePickUpButtonFollowsThePlayerWalkingPastAContainerAndADroppedItem) {
  RewardBox& box = MakeBox(BoxType::KeyBox, {3, 0, 0});
  platform::Node* dropped =
      world().GetTemplates().Instantiate(RewardProp::kTemplatePath, *level->propInsT);
  // At 2.0 the container is 1.0 away and the item 2.6; at 3.6 they are 0.6 and 1.0 away; at 4.6
  // the container is 1.6 away and out of reach. The stops work as long as a reach covers 1.0 but
  // not 1.6, so changing a reach or a place means working them out again.
  dropped->SetPosition({4.6f, 0, 0});
  RewardProp& prop = *dropped->GetComponent<RewardProp>();
  Step(2);
  EXPECT_FALSE(GetBtnShown());

  WalkTo(2.0f);  // in reach of the container only
  EXPECT_EQ(InReach(), (std::vector<RewardBase*>{&box}));
  EXPECT_TRUE(GetBtnShown());
  EXPECT_EQ(GetBtnLabel(), "打开");

  WalkTo(3.6f);  // both
  EXPECT_EQ(InReach(), (std::vector<RewardBase*>{&box, &prop}));
  EXPECT_EQ(GetBtnLabel(), "打开") << "the first in reach is still the container";

  WalkTo(4.6f);  // past the container, on the item
  EXPECT_EQ(InReach(), (std::vector<RewardBase*>{&prop}));
  EXPECT_TRUE(GetBtnShown());
  EXPECT_EQ(GetBtnLabel(), "拾取") << "the button says what it will do";

  WalkTo(6.2f);  // past both
  EXPECT_TRUE(InReach().empty());
  EXPECT_FALSE(GetBtnShown());

  WalkTo(4.8f);  // back onto the item first
  EXPECT_EQ(InReach(), (std::vector<RewardBase*>{&prop}));
  EXPECT_EQ(GetBtnLabel(), "拾取");
  WalkTo(3.9f);
  // Coming from the other side the item entered the list first, so it keeps the button although
  // the container is now in reach too. The order is that of arrival: the same two rewards stood
  // the other way round at 3.6.
  EXPECT_EQ(InReach(), (std::vector<RewardBase*>{&prop, &box}));
  EXPECT_EQ(GetBtnLabel(), "拾取");
  EXPECT_FALSE(log().Contains(LogLevel::Error, ""));
}

TEST_F(RewardTest, AChangeWhileTheHudIsHiddenShowsWhenItComesBack) {
  MakeBox(BoxType::HealBox, {0.5f, 0, 0});
  PanelManager::instance->OpenPanel(PanelType::MainMenuPanel);
  Step(2);  // the player stands in reach while another panel is open
  ASSERT_EQ(InReach().size(), 1u);
  PanelManager::instance->OpenPanel(PanelType::ControllerPanel);
  // The contact came while the HUD was hidden, so opening it has to read the player's list afresh
  // and not wait for a next change.
  EXPECT_TRUE(GetBtnShown());
  EXPECT_EQ(GetBtnLabel(), "打开");
}

TEST_F(RewardTest, ARewardThatComesInTwiceOrLeavesWithoutComingInIsLoggedAndIgnored) {
  // A container with a second reach area of its own: its second contact is a second entry.
  RewardBox& box = MakeBox(BoxType::KeyBox, {0.5f, 0, 0});
  box.GetNode().AddComponent<platform::CircleCollider>(0.6f)->SetTrigger(true);
  Step(2);
  EXPECT_EQ(InReach(), (std::vector<RewardBase*>{&box}));
  EXPECT_EQ(log().Count(LogLevel::Error, "重复添加"), 1);
  // Both contacts end on the way out: the first removes the single entry and the second finds
  // nothing to remove, which gives the one error below.
  WalkTo(-3);
  EXPECT_TRUE(InReach().empty());
  EXPECT_EQ(log().Count(LogLevel::Error, "不存在的箱子"), 1);
  EXPECT_FALSE(GetBtnShown());
}

TEST_F(RewardTest, AContainerOpensWithItsOpenLookOnceAndKeepsItsContents) {
  RewardBox& box = MakeBox(BoxType::KeyBox, {0.5f, 0, 0});
  const std::vector<ItemPtr> contents = box.saveItems;
  Step(2);
  ASSERT_TRUE(GetBtnShown());
  ASSERT_TRUE(Tap(hud->getBtn->GetNode()));
  EXPECT_TRUE(box.isOpening);
  EXPECT_EQ(box.thisRender->GetSprite(), box.openImg);
  EXPECT_EQ(box.saveItems, contents) << "opening takes nothing out";
  PanelManager::instance->OpenPanel(PanelType::ControllerPanel);
  Step(2);
  ASSERT_TRUE(Tap(hud->getBtn->GetNode()));
  EXPECT_EQ(box.thisRender->GetSprite(), box.openImg);
  EXPECT_TRUE(box.GetNode().ActiveSelf()) << "never destroyed by opening";
}

TEST_F(RewardTest, TheKeyOfThePickUpButtonOpensTheContainerInReach) {
  RewardBox& box = MakeBox(BoxType::SupportBox, {-0.5f, 0.5f, 0});
  Step(2);
  PressKey(platform::Key::F);
  EXPECT_TRUE(box.isOpening);
  EXPECT_EQ(box.thisRender->GetSprite(), box.openImg);
}

// ------------------------------------------------------------------------ dropped items

TEST_F(RewardTest, ADiscardedItemLandsAtThePlayersFeetUnderTheLevelAndStaysThere) {
  player->GetNode().SetPosition({1, 1, 0});
  ItemPtr gun = ItemDicManager::instance->GetGunByIndex(101);
  platform::Node* node = player->DiscardProp(gun);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->Parent(), level->propInsT.Get());
  const Vec3 at = node->Position();
  EXPECT_NEAR(at.x, 1 + RewardProp::kDropOffset.x, 1e-5f);
  EXPECT_NEAR(at.y, 1 + RewardProp::kDropOffset.y, 1e-5f);
  RewardProp& prop = *node->GetComponent<RewardProp>();
  EXPECT_EQ(prop.saveProp, gun) << "the record itself";
  EXPECT_EQ(prop.thisType, RewardType::道具);
  EXPECT_EQ(prop.gunImg->GetSprite(), ItemDicManager::instance->TryToFindItemImg(101));
  Step(2);
  EXPECT_TRUE(GetBtnShown());
  EXPECT_EQ(GetBtnLabel(), "拾取");
  WalkTo(5);
  EXPECT_EQ(node->Position(), at) << "it does not follow the player";
  EXPECT_FALSE(GetBtnShown());
}

TEST_F(RewardTest, ADroppedItemThatIsDestroyedLeavesTheListAndHidesTheButton) {
  RewardBox& box = MakeBox(BoxType::BulletBox, {0.6f, 0, 0});
  Step(2);
  platform::Node* node = player->DiscardProp(ItemDicManager::instance->GetGunByIndex(101));
  Step(2);
  ASSERT_EQ(InReach().size(), 2u);
  node->Destroy();
  Step();
  // Looks at the list itself, as InReach leaves out dead references and would hide one that stayed
  // behind.
  EXPECT_EQ(player->canActionProps.size(), 1u) << "the dead entry went with the contact";
  EXPECT_EQ(InReach(), (std::vector<RewardBase*>{&box}));
  WalkTo(-3);
  EXPECT_TRUE(player->canActionProps.empty());
  EXPECT_FALSE(GetBtnShown());
  EXPECT_FALSE(log().Contains(LogLevel::Error, ""));
}

TEST_F(RewardTest, BulletsPassContainersBy) {
  const RewardBox& box = MakeBox(BoxType::KeyBox, {0, 0, 0});
  auto& physics = platform::Physics::Of(world());
  const int layer = box.GetNode().Layer();
  EXPECT_EQ(layer, CombatLayers::kReward);
  // Reads the layer table instead of firing a bullet: containers still meet the body layer, while
  // bullets and walls are let through.
  EXPECT_TRUE(physics.GetLayerCollision(layer, CombatLayers::kBody));
  EXPECT_FALSE(physics.GetLayerCollision(layer, CombatLayers::kBullet));
  EXPECT_FALSE(physics.GetLayerCollision(layer, CombatLayers::kWall));
}

}  // namespace
