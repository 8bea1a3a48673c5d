// The market, its purchase window and the weapon shop drawn by the software renderer off-screen,
// in Chinese and in English. RAIDLINE_SNAPSHOT_DIR, when set, keeps the pictures
// (market-<lang>.png, market-buy-<lang>.png, shop-<lang>.png, shop-reward-<lang>.png) for a look.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "core/localization/LocalizationManager.h"
#include "market/MarketFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Style.h"

namespace market_test {
namespace {

class MarketPictureTest : public MarketWorld, public ::testing::WithParamInterface<const char*> {
 protected:
  MarketPictureTest() : MarketWorld(Start::Later) {
    BuildScene();
    LocalizationManager::GetInstance().setLang(GetParam());
    Step(2);
  }
  ~MarketPictureTest() override {
    LocalizationManager::GetInstance().setLang(LocalizationManager::chinese);
  }

  std::unique_ptr<platform::ui::Snapshot> Draw(const std::string& name) {
    Step(1);
    auto snapshot = std::make_unique<platform::ui::Snapshot>(1920, 1080);
    EXPECT_TRUE(snapshot->Valid());
    snapshot->Render(world());
    if (const char* dir = std::getenv("RAIDLINE_SNAPSHOT_DIR")) {
      snapshot->SavePng(std::filesystem::path(dir) / (name + "-" + GetParam() + ".png"));
    }
    return snapshot;
  }
  std::pair<int, int> At(const platform::Node& node) {
    const platform::Vec2 c = ScreenCentre(node);
    return {static_cast<int>(c.x), static_cast<int>(c.y)};
  }
  static float Brightness(platform::Color c) { return (c.r + c.g + c.b) / 3; }
  static bool Amber(platform::Color c) { return c.r > 0.75f && c.r > c.b + 0.35f; }
};

TEST_P(MarketPictureTest, TheMarketWithACategoryOpenAndThePurchaseWindow) {
  OpenMarket();
  SetCoins(123450);
  ASSERT_TRUE(TapCategory("AR_Btn"));
  auto [ax, ay] = At(market().AR_Btn->GetNode());
  auto [hx, hy] = At(market().HA_Btn->GetNode());
  const auto picture = Draw("market");
  // The selected category is the amber one, the others are not.
  EXPECT_TRUE(Amber(picture->PixelColor(ax, ay - 30)));
  EXPECT_FALSE(Amber(picture->PixelColor(hx, hy - 30)));

  Choose("AR_Btn", 104);
  ASSERT_TRUE(Tap(kAddNumBtn));
  const auto buy = Draw("market-buy");
  auto [bx, by] = At(window().buyBtn->GetNode());
  EXPECT_TRUE(Amber(buy->PixelColor(bx, by - 30)));
  // The goods around the window are dimmed.
  auto [cx, cy] = At(market().HA_Btn->GetNode());
  EXPECT_LT(Brightness(buy->PixelColor(cx, cy - 30)),
            Brightness(picture->PixelColor(cx, cy - 30)) * 0.6f);
}

TEST_P(MarketPictureTest, TheShopAndItsRewardWindow) {
  OpenShop();
  ASSERT_EQ(ShopTiles().size(), 8u);
  auto [vx, vy] = At(ShopTiles()[0]->vedioBtn->GetNode());
  const auto picture = Draw("shop");
  EXPECT_TRUE(Amber(picture->PixelColor(vx, vy - 30)));
  ASSERT_TRUE(Tap(ShopTiles()[2]->vedioBtn->GetNode()));
  ASSERT_TRUE(ShopHintOpen());
  const auto reward = Draw("shop-reward");
  EXPECT_LT(Brightness(reward->PixelColor(vx, vy - 30)),
            Brightness(picture->PixelColor(vx, vy - 30)) * 0.6f);
}

INSTANTIATE_TEST_SUITE_P(Languages, MarketPictureTest, ::testing::Values("zh", "en"),
                         [](const auto& p) { return std::string(p.param); });

}  // namespace
}  // namespace market_test
