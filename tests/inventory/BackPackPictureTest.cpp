// The backpack panel drawn off-screen by the software renderer, written as PNGs next to the
// test binary to be looked at, and checked where it matters: the tiles are drawn inside their
// areas and the scrolled grid never draws outside its viewport.

#include <cstdlib>
#include <filesystem>

#include "core/localization/LocalizationManager.h"
#include "inventory/InventoryFixture.h"
#include "inventory/ItemDetailsTip.h"
#include "platform/ui/PixelProbe.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Snapshot.h"

#ifndef RAIDLINE_PICTURES_DIR
#error "the build gives the folder the pictures are written to"
#endif

namespace inventory_test {
namespace {

namespace ui = platform::ui;

class BackPackPictureTest : public InventoryWorld {
 protected:
  BackPackPictureTest() : shot_(1920, 1080) {}

  void Shoot(const char* file) {
    Step(2);
    shot_.Render(world());
    shot_.SavePng(std::filesystem::path(RAIDLINE_PICTURES_DIR) / file);
  }
  ui::Rect RectOf(const platform::Node& node) const {
    return node.GetComponent<ui::RectTransform>()->WorldRect();
  }
  // How many pixels in `r` differ clearly from `background`.
  int InkIn(const ui::Rect& r, platform::Color background) const {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); y += 3) {
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); x += 3) {
        const platform::Color c = shot_.PixelColor(x, y);
        if (std::abs(c.r - background.r) + std::abs(c.g - background.g) +
                std::abs(c.b - background.b) >
            0.25f)
          ++n;
      }
    }
    return n;
  }
  void FillWarehouse(int n) {
    const int kinds[] = {101,  201,  301,  401,  501, 601,  701,  801,  1101,
                         1201, 1301, 1401, 2101, 104, 1305, 1404, 1207, 309};
    for (int i = 0; i < n; ++i) gm().wareHourseItems.push_back(Item(kinds[i % 18]));
  }
  void FillBackpack() {
    const int kinds[] = {102, 302, 1102, 1202, 1303, 1402, 2101, 402, 1304, 1403, 603, 1108};
    for (int k : kinds) gm().backpackItems.push_back(Item(k));
  }

  ui::Snapshot shot_;
};

TEST_F(BackPackPictureTest, WarehouseOfTwoThousandItemsWithAFullBackpack) {
  ASSERT_TRUE(shot_.Valid());
  FillWarehouse(2000);
  FillBackpack();
  OpenWarehouse();
  Shoot("warehouse_2000.png");
  const ui::Rect viewport = RectOf(*bag().wareHourseObj->Find("Scroll"));
  EXPECT_GT(InkIn(viewport, ui::style::kPanel), 500);
  // Scrolled half-way, the tiles are still drawn, and nothing spills above the viewport.
  bag().wareHourseGrid->ScrollTo(1000);
  Shoot("warehouse_2000_scrolled.png");
  EXPECT_GT(InkIn(viewport, ui::style::kPanel), 500);
  const ui::Rect header{viewport.x, viewport.y - 8, viewport.w, 6};
  EXPECT_EQ(InkIn(header, ui::style::kPanel), 0);
}

TEST_F(BackPackPictureTest, DetailsUnderTheMouse) {
  FillWarehouse(40);
  OpenWarehouse();
  PropItem* tile = bag().wareHourseGrid->Tiles()[7];
  MoveMouse(ScreenCentre(tile->GetNode()));
  Shoot("details_tip.png");
  ASSERT_TRUE(bag().detailsTip->Showing());
  const ui::Rect tip = RectOf(bag().detailsTip->GetNode());
  EXPECT_GT(InkIn(tip, ui::style::kPanelRaised), 200);
  // Inside the screen.
  EXPECT_GE(tip.x, 0);
  EXPECT_LE(tip.x + tip.w, 1920);
}

TEST_F(BackPackPictureTest, EmptyWarehouseInChinese) {
  OpenWarehouse();
  Shoot("warehouse_empty.png");
  EXPECT_EQ(bag().wareHourseCountText->GetText(), "0");
}

TEST_F(BackPackPictureTest, EmptyWarehouseInEnglish) {
  LocalizationManager::GetInstance().setLang(LocalizationManager::english);
  OpenWarehouse();
  Shoot("warehouse_empty_en.png");
  EXPECT_EQ(bag().titleText->GetText(), "Warehouse");
}

TEST_F(BackPackPictureTest, ItemWindowOfEachKind) {
  const int kinds[] = {101, 301, 1101, 1201, 1303, 1404, 2101};
  for (int k : kinds) gm().wareHourseItems.push_back(Item(k));
  gm().wareHourseItems[2]->durability = 100;
  OpenWarehouse();
  for (std::size_t i = 0; i < std::size(kinds); ++i) {
    ASSERT_TRUE(TapTile(*TileOf(gm().wareHourseItems[i], ItemPlace::仓库)));
    const std::string name = "item_window_" + std::to_string(kinds[i]) + ".png";
    Shoot(name.c_str());
    if (kinds[i] == 1101) {
      // A fifth of the level bar is drawn, not a sliver of it.
      const ui::Rect bar = RectOf(window().slider1->GetNode());
      const ui::Rect filled{bar.x + 10, bar.y + 4, bar.w * 0.2f - 20, bar.h - 8};
      EXPECT_GT(InkIn(filled, ui::style::kBarTrack), 20);
    }
    const ui::Rect box = RectOf(*window().GetNode().Find("Window"));
    EXPECT_GT(InkIn(box, ui::style::kPanel), 200) << kinds[i];
    ASSERT_TRUE(TapButton(window().closeBtn));
  }
}

// The longest English names in warehouse tiles, in the equipment slots and as the item window's
// title: each shrinks into its box instead of running over the tile's edge.
TEST_F(BackPackPictureTest, LongEnglishNamesStayInsideTheirTiles) {
  LocalizationManager::GetInstance().setLang(LocalizationManager::english);
  const int longest[] = {1101, 1208, 1406, 1405, 2104, 2109, 306, 112, 406, 2112, 2111, 1209};
  for (int k : longest) gm().wareHourseItems.push_back(Item(k));
  gm().nowUseMainWeapon = std::dynamic_pointer_cast<GunItemData>(Item(406));
  gm().nowUseSupWeapon = std::dynamic_pointer_cast<GunItemData>(Item(112));
  gm().nowUseHeadArmor = std::dynamic_pointer_cast<ArmorItemData>(Item(1101));
  gm().nowUseBodyArmor = std::dynamic_pointer_cast<ArmorItemData>(Item(1208));
  OpenWarehouse();
  Shoot("warehouse_long_names_en.png");
  // Pixels of the label's colour in its box, widened by `grow` left and right.
  auto inked = [&](const ui::Text& label, int grow) {
    const ui::Rect r = RectOf(label.GetNode());
    return ui_test::CountNear(shot_, static_cast<int>(r.x) - grow, static_cast<int>(r.y),
                              static_cast<int>(r.x + r.w) + grow, static_cast<int>(r.y + r.h),
                              label.GetColor(), 0.12f);
  };
  // Glyphs that ran out of the box, into the ten pixels either side of it.
  auto spilled = [&](const ui::Text& label) { return inked(label, 10) - inked(label, 0); };
  for (std::size_t i = 0; i < std::size(longest); ++i) {
    PropItem* tile = TileOf(gm().wareHourseItems[i], ItemPlace::仓库);
    ASSERT_NE(tile, nullptr) << longest[i];
    const ui::Text& name = *tile->m_name;
    EXPECT_EQ(name.GetText(),
              LocalizationManager::GetInstance().dic2.at("item." + std::to_string(longest[i])));
    EXPECT_EQ(spilled(name), 0) << name.GetText();
    EXPECT_GT(inked(name, 0), 20) << name.GetText() << " is drawn";
  }
  for (const ui::Text* slot : {bag().mainWeaponText.Get(), bag().supWeaponText.Get(),
                               bag().headArmorText.Get(), bag().bodyArmorText.Get()})
    EXPECT_EQ(spilled(*slot), 0) << slot->GetText();
  EXPECT_EQ(bag().bodyArmorText->GetText(), "Light Plate Carrier");

  ASSERT_TRUE(TapTile(*TileOf(gm().wareHourseItems[1], ItemPlace::仓库)));
  Shoot("item_window_long_name_en.png");
  EXPECT_EQ(window().titleName->GetText(), "Light Plate Carrier");
  EXPECT_EQ(spilled(*window().titleName), 0);
}

TEST_F(BackPackPictureTest, RaidBackpackAndLootInChineseAndEnglish) {
  FillBackpack();
  EnterArena();
  OpenRaidBackpack();
  Shoot("raid_backpack.png");
  std::vector<ItemPtr> box = {Item(2101), Item(1401), Item(106), Item(1305), Item(1206)};
  pm().OpenPanel(box, BP_PanelType::背包和敌方背包, PanelType::BackpackPanel);
  Shoot("raid_loot.png");
  LocalizationManager::GetInstance().setLang(LocalizationManager::english);
  pm().OpenPanel(BP_PanelType::仅背包, PanelType::BackpackPanel);
  Shoot("raid_backpack_en.png");
  pm().OpenPanel(box, BP_PanelType::背包和敌方背包, PanelType::BackpackPanel);
  Shoot("raid_loot_en.png");
  EXPECT_EQ(bag().titleText->GetText(), "Loot");
}

}  // namespace
}  // namespace inventory_test
