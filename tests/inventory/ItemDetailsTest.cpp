// The item tiles and the details of the item window: bars and their divisors, the effect lines,
// the ammunition kind, the tile of an empty slot's placeholder.

#include "inventory/InventoryFixture.h"

namespace inventory_test {
namespace {

using platform::LogLevel;

// Drives the item window from the player's side: a test puts a record in the stock, opens the
// warehouse, taps the tile and reads the widgets back. Fields such as damage or durability are set
// on the record before the tap, so the expected fill or text follows from a known number. Other
// tests look at the tiles and slot images themselves, comparing their size or sprite with the
// icon's. The game manager's item lists are the shared state, and they must be filled before the
// warehouse opens.
class ItemDetailsTest : public InventoryWorld {
 protected:
  // Opens the item window on a warehouse tile of `record`.
  void Show(const ItemPtr& record) {
    // The record goes in first so that the opened warehouse has a tile for TileOf to find. Earlier
    // records stay in the list, which is why the tile is looked up by record and not by position.
    gm().wareHourseItems.push_back(record);
    OpenWarehouse();
    ASSERT_TRUE(TapTile(*TileOf(record, ItemPlace::仓库)));
  }
  // An unset reference counts as not shown, and so does a bar whose parent is inactive.
  bool RowShown(const platform::Ref<platform::ui::Image>& bar) {
    return bar && bar->GetNode().ActiveInHierarchy();
  }
};

TEST_F(ItemDetailsTest, WeaponBarsAreDamageAndRateOverTen) {
  auto gun = std::dynamic_pointer_cast<GunItemData>(Item(101));
  // 5 / 10 gives the 0.5 fill and 7 / 10 the 0.7. The two differ so that swapped bars would fail.
  gun->damage = 5;
  gun->shotSpeed = 7;
  Show(gun);
  EXPECT_EQ(window().titleName->GetText(), gun->itemName);
  EXPECT_TRUE(RowShown(window().slider1));
  EXPECT_EQ(window().slider1Text->GetText(), "伤害");
  EXPECT_EQ(window().slider2Text->GetText(), "射速");
  EXPECT_FLOAT_EQ(window().slider1->FillAmount(), 0.5f);
  EXPECT_FLOAT_EQ(window().slider2->FillAmount(), 0.7f);
  EXPECT_TRUE(window().bulletName->GetNode().ActiveInHierarchy());
  EXPECT_EQ(window().bulletName->GetText(), "7.62子弹");
  EXPECT_FALSE(window().effetText->GetNode().ActiveInHierarchy());
  EXPECT_EQ(window().priceText->GetText(), std::to_string(gun->price));
}

TEST_F(ItemDetailsTest, AStrongWeaponFillsItsBarWhole) {
  auto gun = std::dynamic_pointer_cast<GunItemData>(Item(401));
  // 12 / 10 would be 1.2; the fill stops at 1.
  gun->damage = 12;
  Show(gun);
  EXPECT_FLOAT_EQ(window().slider1->FillAmount(), 1.0f);
  EXPECT_EQ(window().bulletName->GetText(), "狙击枪子弹");
}

// The ammunition line names the weapon's kind: "7.62子弹" and "5.56子弹" for kinds 3 and 5, the
// kind's own name for the others, "无" for a weapon that fires none.
TEST_F(ItemDetailsTest, TheAmmunitionLineNamesEveryKind) {
  const struct {
    BulletType type;
    const char* shown;
  } cases[] = {
      {BulletType::手枪子弹, "手枪子弹"},     {BulletType::霰弹枪子弹, "霰弹枪子弹"},
      {BulletType::七点六二子弹, "7.62子弹"}, {BulletType::狙击枪子弹, "狙击枪子弹"},
      {BulletType::五点五六子弹, "5.56子弹"}, {BulletType::无, "无"},
  };
  for (const auto& c : cases) {
    auto gun = std::dynamic_pointer_cast<GunItemData>(Item(103));
    // The kind is overwritten on the same item number each time, so the line must follow this
    // field and not the item's id.
    gun->bulletType = c.type;
    Show(gun);
    // The line stays visible even for 无, whereas armour hides it.
    EXPECT_TRUE(window().bulletName->GetNode().ActiveInHierarchy()) << c.shown;
    EXPECT_EQ(window().bulletName->GetText(), c.shown);
    // The next case opens the warehouse and its item window afresh, so this one is closed first.
    ASSERT_TRUE(TapButton(window().closeBtn));
  }
}

TEST_F(ItemDetailsTest, ArmourBarsAreLevelOverFiveAndDurabilityOverFourHundred) {
  ItemPtr armor = Item(1102);  // level 2
  // 100 / 400 gives 0.25, and level 2 / 5 gives 0.4.
  armor->durability = 100;
  Show(armor);
  EXPECT_EQ(window().slider1Text->GetText(), "防护等级");
  EXPECT_EQ(window().slider2Text->GetText(), "耐久度");
  EXPECT_FLOAT_EQ(window().slider1->FillAmount(), 0.4f);
  EXPECT_FLOAT_EQ(window().slider2->FillAmount(), 0.25f);
  EXPECT_FALSE(window().bulletName->GetNode().ActiveInHierarchy());
}

TEST_F(ItemDetailsTest, AmmunitionAndHealingShowTheirEffectLineAndNoBars) {
  Show(Item(1305));  // 5.56, 30 rounds
  EXPECT_EQ(window().effetText->GetText(), "使用补充30发子弹");
  EXPECT_TRUE(window().effetText->GetNode().ActiveInHierarchy());
  EXPECT_FALSE(RowShown(window().slider1));
  EXPECT_FALSE(RowShown(window().slider2));
  ASSERT_TRUE(TapButton(window().closeBtn));
  ItemPtr heal = Item(1401);
  // The 5 in the expected line comes from here.
  std::dynamic_pointer_cast<HealItemData>(heal)->healNum = 5;
  gm().wareHourseItems.push_back(heal);
  OpenWarehouse();
  ASSERT_TRUE(TapTile(*TileOf(heal, ItemPlace::仓库)));
  EXPECT_EQ(window().effetText->GetText(), "使用回复生命5点");
}

TEST_F(ItemDetailsTest, ValuablesShowNameIconAndPriceOnly) {
  Show(Item(2101));
  EXPECT_FALSE(RowShown(window().slider1));
  EXPECT_FALSE(window().effetText->GetNode().ActiveInHierarchy());
  EXPECT_FALSE(window().bulletName->GetNode().ActiveInHierarchy());
  EXPECT_EQ(window().priceText->GetText(), "8000");
  ASSERT_TRUE(window().showIcon->GetSprite());
}

TEST_F(ItemDetailsTest, ATileOfThePlaceholderLogsAndKeepsItsIcon) {
  OpenWarehouse();
  PropItem& tile = *bag().mainWeaponItemNow;
  // Held from before the call and checked to be set, so the last comparison cannot pass on two
  // empty sprites.
  const platform::SpritePtr before = tile.m_Img->GetSprite();
  ASSERT_TRUE(before);
  // Emptied so that the error found below can only come from InitItem.
  log().Clear();
  tile.InitItem(std::make_shared<GunItemData>(), ItemPlace::背包, true);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "生成方法错误"));
  EXPECT_EQ(tile.m_name->GetText(), "无武器");
  EXPECT_EQ(tile.placeType, ItemPlace::背包);
  EXPECT_EQ(tile.m_Img->GetSprite(), before);
}

TEST_F(ItemDetailsTest, GridTilesShowIconsAtOneSizeAndSlotTilesAtTheSpritesOwn) {
  gm().backpackItems.push_back(Item(1401));
  OpenWarehouse();
  PropItem& tile = *bag().backpackGrid->Tiles().front();
  EXPECT_FLOAT_EQ(tile.m_Img->GetRectTransform()->Size().x, 128);
  const platform::SpritePtr& icon = bag().mainWeaponImg->GetSprite();
  ASSERT_TRUE(icon);
  // The expected width is read from the sprite, so the check holds for whatever icon the slot
  // shows.
  EXPECT_FLOAT_EQ(bag().mainWeaponImg->GetRectTransform()->Size().x,
                  static_cast<float>(icon->Width()));
}

// An empty slot's image has the slot's empty size; equipping fills it at the slot's filled size:
// the secondary weapon and the body armour at their icon's own size, the handgun and the helmet
// at 128 x 128.
TEST_F(ItemDetailsTest, EquippingAnEmptySlotGivesItsImageTheFilledSize) {
  const struct {
    const char* name;
    int item;
    bool sup;
    // A pointer to member lets one loop read a different slot's image in each case.
    platform::Ref<platform::ui::Image> BackPackPanel::*image;
    platform::Vec2 empty;
    bool ownSize;
  } cases[] = {
      {"secondary", 601, true, &BackPackPanel::supWeaponImg, {366, 108}, true},
      {"body armour", 1203, false, &BackPackPanel::bodyArmorImg, {192, 192}, true},
      {"handgun", 301, false, &BackPackPanel::handGunImg, {153.6f, 153.6f}, false},
      {"helmet", 1103, false, &BackPackPanel::headArmorImg, {134.4f, 134.4f}, false},
  };
  // Each case uses a different slot, so what earlier cases equipped does not fill the one measured
  // here.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ItemPtr record = Item(c.item);
    gm().wareHourseItems.push_back(record);
    OpenWarehouse();
    // The same image is measured before and after equipping: the handgun's must go from 153.6 down
    // to 128.
    const platform::ui::Image& image = *(bag().*c.image);
    EXPECT_FLOAT_EQ(image.GetRectTransform()->Size().x, c.empty.x) << "empty";
    EXPECT_FLOAT_EQ(image.GetRectTransform()->Size().y, c.empty.y) << "empty";
    ASSERT_TRUE(TapTile(*TileOf(record, ItemPlace::仓库)));
    ASSERT_TRUE(TapButton(c.sup ? window().equipOrChangeSup : window().equipOrChangeMain));
    ASSERT_TRUE(image.GetSprite());
    const platform::Vec2 want =
        c.ownSize ? platform::Vec2{static_cast<float>(image.GetSprite()->Width()),
                                   static_cast<float>(image.GetSprite()->Height())}
                  : platform::Vec2{128, 128};
    EXPECT_FLOAT_EQ(image.GetRectTransform()->Size().x, want.x);
    EXPECT_FLOAT_EQ(image.GetRectTransform()->Size().y, want.y);
  }
}

}  // namespace
}  // namespace inventory_test
