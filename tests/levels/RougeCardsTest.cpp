// The rogue run's buff cards: the card table by kind and skin, the draw, each card's effect on
// the run values and on the live player, and the choice panel as a player meets it (the free
// card, the masks, the video unlocks, the confirm).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "combat/PlayerFixture.h"
#include "core/localization/LocalizationManager.h"
#include "levels/rouge/RougeManager.h"
#include "levels/rouge/RougeRewardPanel.h"
#include "platform/assets/SceneLoader.h"
#include "platform/random/Random.h"
#include "platform/services/Publisher.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Snapshot.h"
#include "support/PictureTest.h"

using platform::LogLevel;

namespace {

struct KindRow {
  RougeRewardType type;
  float amount;
  const char* clone;  // the text with the first skin
  const char* mate;   // the text with the other skins
};
// One row for each of the nine kinds a draw can deal. The player's rows and the weapon, life and
// heal texts for the player repeat the same string in both columns, because the skin changes the
// wording for teammates alone.
const KindRow kTable[] = {
    {RougeRewardType::角色生命上限提升, 100, "玩家生命上限提升", "玩家生命上限提升"},
    {RougeRewardType::队友生命上限提升, 100, "分身生命上限提升", "队友生命上限提升"},
    {RougeRewardType::角色武器射速提高, 0.05f, "玩家武器射速提高", "玩家武器射速提高"},
    {RougeRewardType::队友武器射速提高, 0.05f, "分身武器射速提高", "队友武器射速提高"},
    {RougeRewardType::角色武器伤害提升, 10, "玩家武器伤害提升", "玩家武器伤害提升"},
    {RougeRewardType::队友武器伤害提升, 10, "分身武器伤害提升", "队友武器伤害提升"},
    {RougeRewardType::角色生命回复, 0.2f, "玩家生命恢复20%", "玩家生命恢复20%"},
    {RougeRewardType::队友生命回复, 0.2f, "分身生命恢复20%", "队友生命恢复20%"},
    {RougeRewardType::召唤队友, 3, "召唤3个分身", "召唤3个队友"},
};

class RougeCardsTest : public GameWorld {
 protected:
  // Dereferences the shared instance, so a test needs a live manager before it calls this.
  RougeManager& rouge() { return *RougeManager::instance; }
};

TEST_F(RougeCardsTest, EveryKindHasItsAmountTextAndPictureForBothSkinGroups) {
  ASSERT_TRUE(RougeManager::instance);
  for (PlayerSkin skin : {PlayerSkin::悟空, PlayerSkin::卡嘉}) {
    // The skin is read while the card is made, so it has to be set before the lookup below.
    GameManager::instance->nowSkin = skin;
    for (const KindRow& row : kTable) {
      // Eighteen combinations share the same expectations; the trace tells which kind and skin
      // failed.
      SCOPED_TRACE(std::string(EnumName(row.type)) + " skin " + std::to_string(ToInt(skin)));
      const RougeRewardCard card = RougeManager::GetRougeCardByType(row.type);
      EXPECT_EQ(card.rewardType, row.type);
      EXPECT_FLOAT_EQ(card.rewardNum, row.amount);
      EXPECT_EQ(card.buffName, skin == PlayerSkin::悟空 ? row.clone : row.mate);
      EXPECT_TRUE(RougeManager::GetCardSprite(row.type)) << RougeManager::CardSpritePath(row.type);
    }
  }
  EXPECT_FALSE(log().Contains(LogLevel::Error, ""));
}

TEST_F(RougeCardsTest, AnUnknownKindOrSkinIsLoggedAndLeavesTheCardEmpty) {
  // The cast makes a value that matches no kind. The lookup still returns a card, with amount 0
  // and no text, so a caller has to cope with an empty one.
  const RougeRewardCard odd = RougeManager::GetRougeCardByType(static_cast<RougeRewardType>(9));
  EXPECT_EQ(odd.rewardNum, 0);
  EXPECT_TRUE(odd.buffName.empty());
  // The log is not cleared during this test, so the expected counts are running totals: 1 here,
  // then 2, still 2 after a good lookup, and 3 at the end.
  EXPECT_EQ(log().Count(LogLevel::Error, "类型错误"), 1);

  GameManager::instance->nowSkin = static_cast<PlayerSkin>(7);
  // A teammate kind is needed here: its text is chosen by skin, which is what brings the bad skin
  // to the error.
  const RougeRewardCard mate = RougeManager::GetRougeCardByType(RougeRewardType::队友生命回复);
  EXPECT_TRUE(mate.buffName.empty());
  EXPECT_EQ(log().Count(LogLevel::Error, "类型错误"), 2);
  // The player's cards do not depend on the skin.
  EXPECT_EQ(RougeManager::GetRougeCardByType(RougeRewardType::角色生命回复).buffName,
            "玩家生命恢复20%");
  EXPECT_EQ(log().Count(LogLevel::Error, "类型错误"), 2);

  // An unknown kind has no effect on the run.
  rouge().UseBuffCard(odd);
  // Applying the card reports the unknown kind again, separately from the lookup that made it.
  EXPECT_EQ(log().Count(LogLevel::Error, "类型错误"), 3);
  EXPECT_EQ(rouge().playerHPMaxUp, 0);
}

// A second manager (a scene that brings its own) says so and removes itself: the run keeps its
// values, and combat keeps reading them.
TEST_F(RougeCardsTest, ASecondManagerDestroysItselfAndTheRunKeepsItsValues) {
  RougeManager& first = rouge();
  first.mapLevel = 2;
  first.playerFinalDamageUp = 20;
  platform::Node& other = world().FirstScene().CreateNode("OtherRougeManager");
  other.AddComponent<RougeManager>();
  // The error is expected right after the component is added, before any step has run.
  EXPECT_EQ(log().Count(LogLevel::Error, "双重管理器"), 1);
  // The node is looked for only after a step, which lets its destruction take effect.
  Step();
  EXPECT_EQ(world().FirstScene().Find("OtherRougeManager"), nullptr);
  EXPECT_EQ(RougeManager::instance.Get(), &first);
  // Current() is the view that combat reads. Had the second manager taken over the instance, its
  // own fresh values would show here instead of 2 and 20.
  EXPECT_EQ(RougeRunValues::Current().mapLevel, 2);
  EXPECT_EQ(RougeRunValues::Current().playerFinalDamageUp, 20);
}

TEST_F(RougeCardsTest, ADrawHasDistinctKindsAndOffersEveryKindTheSummonIncluded) {
  std::set<int> seen;
  // No seed is set here, so finding all nine kinds rests on odds. With an even draw a kind is
  // absent from one deal with chance 2/3, and from 200 deals with about 1 in 10^35.
  for (int draw = 0; draw < 200; ++draw) {
    const std::vector<RougeRewardCard> cards = rouge().RandomCards(3);
    ASSERT_EQ(cards.size(), 3u);
    std::set<int> kinds;
    for (const RougeRewardCard& c : cards) kinds.insert(ToInt(c.rewardType));
    // The set drops duplicates, so three entries from three cards mean three different kinds.
    EXPECT_EQ(kinds.size(), 3u) << "draw " << draw;
    seen.insert(kinds.begin(), kinds.end());
  }
  EXPECT_EQ(seen.size(), 9u);
  // Eight is the largest hand the draw accepts, one fewer than the number of kinds.
  EXPECT_EQ(rouge().RandomCards(8).size(), 8u);
  EXPECT_TRUE(rouge().RandomCards(0).empty());

  // Asking for all nine is already refused with an empty hand and one error. The count of 1 below
  // also shows that the requests for 8 and 0 logged nothing.
  EXPECT_TRUE(rouge().RandomCards(9).empty());
  EXPECT_EQ(log().Count(LogLevel::Error, "引用超出"), 1);
  EXPECT_TRUE(rouge().RandomCards(12).empty());
  EXPECT_EQ(log().Count(LogLevel::Error, "引用超出"), 2);
}

TEST_F(RougeCardsTest, TheSameSeedDealsTheSameCards) {
  // Seeds the shared generator again on each call, so both deals start from the same state
  // whatever was drawn before.
  auto deal = [this] {
    platform::Random::Shared().Seed(42);
    std::vector<int> kinds;
    for (int i = 0; i < 5; ++i)
      for (const RougeRewardCard& c : rouge().RandomCards(3)) kinds.push_back(ToInt(c.rewardType));
    return kinds;
  };
  // The fifteen kinds are compared as a list, so the order within each hand has to repeat too.
  EXPECT_EQ(deal(), deal());
}

TEST_F(RougeCardsTest, RunValueCardsAddUpAndAmountsRoundHalfToEven) {
  rouge().UseBuffCard(RougeManager::GetRougeCardByType(RougeRewardType::角色武器射速提高));
  rouge().UseBuffCard(RougeManager::GetRougeCardByType(RougeRewardType::角色武器射速提高));
  // The two cards add: 1 + 0.05 + 0.05 = 1.1. Multiplying would give 1.1025, well outside the
  // tolerance, which only allows for float error.
  EXPECT_NEAR(rouge().playerShotSpeedRatio, 1.1f, 1e-6);
  EXPECT_NEAR(RougeRunValues::Current().playerShotSpeedRatio, 1.1f, 1e-6) << "combat reads it";
  rouge().UseBuffCard(RougeManager::GetRougeCardByType(RougeRewardType::队友武器射速提高));
  EXPECT_NEAR(rouge().teammateShotSpeedRatio, 1.05f, 1e-6);
  rouge().UseBuffCard(RougeManager::GetRougeCardByType(RougeRewardType::角色武器伤害提升));
  rouge().UseBuffCard(RougeManager::GetRougeCardByType(RougeRewardType::队友武器伤害提升));
  rouge().UseBuffCard(RougeManager::GetRougeCardByType(RougeRewardType::队友生命上限提升));
  EXPECT_EQ(rouge().playerFinalDamageUp, 10);
  EXPECT_EQ(rouge().teammateFinalDamageUp, 10);
  EXPECT_EQ(rouge().teammateHPMaxUp, 100);

  const struct {
    float amount;
    int expect;
  } rounding[] = {{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {0.49f, 0}, {10.5f, 10}, {11.5f, 12}};
  for (const auto& r : rounding) {
    SCOPED_TRACE(r.amount);
    // The bonus keeps growing from row to row, so only the difference is checked. It starts at 10
    // from the card above and runs 12, 16, 14, 14, 24, 36.
    const int before = rouge().playerFinalDamageUp;
    rouge().UseBuffCard(RougeRewardCard(RougeRewardType::角色武器伤害提升, r.amount));
    EXPECT_EQ(rouge().playerFinalDamageUp - before, r.expect);
  }

  rouge().mapLevel = 4;
  // Ratios return to 1, the factor without effect, while added bonuses and the map count return to
  // 0.
  rouge().ResetRougeData();
  EXPECT_EQ(rouge().playerShotSpeedRatio, 1);
  EXPECT_EQ(rouge().teammateShotSpeedRatio, 1);
  EXPECT_EQ(rouge().playerFinalDamageUp, 0);
  EXPECT_EQ(rouge().teammateHPMaxUp, 0);
  EXPECT_EQ(rouge().mapLevel, 0);
}

// A rogue level that records what the cards ask of its teammates.
class TeamLevel final : public LevelBase {
 public:
  std::optional<MagazineCounts> PlayerMagazines() const override { return std::nullopt; }
  // Counts the calls instead of creating anyone, so a test can see how often a card asked for a
  // teammate.
  int summoned = 0;
  // Parallel to teammateMax: the same index is the same teammate, so both lists must keep the same
  // length.
  std::vector<int> teammateHP{500, 1000};  // two live teammates
  std::vector<int> teammateMax{1000, 1000};
  void InsTeammate() override { ++summoned; }
  // The card passes in a rule from maximum to gain, and the level applies it to each teammate. The
  // maximum given here is the plain 1000, without the run's bonus.
  void AddTeammatesHP(const std::function<int(int)>& gain) override {
    for (std::size_t i = 0; i < teammateHP.size(); ++i) teammateHP[i] += gain(teammateMax[i]);
  }
};

TEST_F(RougeCardsTest, TeammateCardsReachEveryLiveTeammateAndTheSummonCallsTheLevelThrice) {
  platform::Scene& scene = world().CreateScene("RougeMap1");
  auto* level = scene.CreateNode("Level").AddComponent<TeamLevel>();
  level->thisMapType = MapType::RougeZone;
  // The cards reach the level through the game manager, so it has to be set before the first one
  // is used.
  GameManager::instance->nowPlayLevel = level;

  rouge().UseBuffCard(RougeManager::GetRougeCardByType(RougeRewardType::召唤队友));
  EXPECT_EQ(level->summoned, 3);
  rouge().UseBuffCard(RougeManager::GetRougeCardByType(RougeRewardType::队友生命上限提升));
  // The gain is 100 for each teammate whatever its maximum: 500 + 100 and 1000 + 100. The run's
  // bonus is raised as well, which the next card depends on.
  EXPECT_EQ(level->teammateHP, (std::vector<int>{600, 1100}));
  // 20% of the maximum with the run's bonus (1000 + 100), uncapped.
  rouge().UseBuffCard(RougeManager::GetRougeCardByType(RougeRewardType::队友生命回复));
  // Each gains 0.2 * 1100 = 220, so 600 becomes 820 and 1100 becomes 1320. Without the maximum
  // card first, the gain would be 200.
  EXPECT_EQ(level->teammateHP, (std::vector<int>{820, 1320}));
}

class RougePlayerTest : public PlayerWorld {
 public:
  RougePlayerTest() : PlayerWorld(MapType::RougeZone) {}
};

TEST_F(RougePlayerTest, HealCardLiftsAboveTheMaximumAndMaxCardRaisesBoth) {
  ASSERT_TRUE(player);
  RougeManager& rouge = *RougeManager::instance;
  // The numbers below are worked out from this maximum, so the test stops here if the player's
  // base value changes.
  ASSERT_EQ(player->HPMax, 1000);
  player->SetHP(900);
  rouge.UseBuffCard(RougeManager::GetRougeCardByType(RougeRewardType::角色生命回复));
  // 900 + 0.2 * 1000 = 1100, which is 100 over the maximum.
  EXPECT_EQ(player->HP(), 1100) << "a heal card is not capped";

  player->SetHP(1000);
  rouge.UseBuffCard(RougeManager::GetRougeCardByType(RougeRewardType::角色生命上限提升));
  EXPECT_EQ(player->HP(), 1100);
  // CurrentHPMax includes the run's bonus: 1000 + 100.
  EXPECT_EQ(player->CurrentHPMax(), 1100);
  // The heal card now counts the raised maximum.
  player->SetHP(1);
  rouge.UseBuffCard(RougeManager::GetRougeCardByType(RougeRewardType::角色生命回复));
  // A fifth of 1100 is 220; the bare maximum of 1000 would give only 200.
  EXPECT_EQ(player->HP(), 1 + 220);
}

// A scene load that never gets past half way.
class EndlessLoad final : public platform::SceneJob {
 public:
  // The same progress on each call keeps the loader waiting, so Build has nothing to do.
  float Prepare(std::string&) override { return 0.5f; }
  void Build(platform::Scene&) override {}
};

// The panel as a player meets it.
class RougePanelTest : public GameWorld {
 protected:
  RougePanelTest() {
    // Holds each requested video until the test finishes it, so a test can look at the panel in
    // between and choose whether the video was watched to the end.
    platform::Publisher::Install(std::make_unique<platform::DeferredPublisher>());
    // The next map keeps loading, so the loading panel stays up after a confirmation.
    platform::SceneLoader::Of(world()).RegisterJob("RougeMap2",
                                                   [] { return std::make_unique<EndlessLoad>(); });
    scene_ = &world().CreateScene("RougeMap1");
    level = scene_->CreateNode("Level").AddComponent<TeamLevel>();
    level->thisMapType = MapType::RougeZone;
    // The next map is chosen from this name: from RougeMap1 it is RougeMap2, the one whose endless
    // job is registered above.
    level->thisMapName = MapName::RougeMap1;
    GameManager::instance->nowPlayLevel = level;
    panel = UiNode("RougeRewardPanel")->GetComponent<RougeRewardPanel>();
  }
  // The publisher is shared beyond this fixture; left installed, it would hold back the rewards of
  // later tests.
  ~RougePanelTest() override { platform::Publisher::Install(nullptr); }

  platform::DeferredPublisher& videos() {
    // The cast holds only while the constructor's publisher is the installed one.
    return static_cast<platform::DeferredPublisher&>(platform::Publisher::Get());
  }
  // Opening deals a random hand, so a test that wants fixed cards calls Deal after this, not
  // before.
  void OpenPanel() {
    PanelManager::instance->OpenPanel(PanelType::RougeRewardPanel);
    Step(1);
  }
  // Deals three fixed cards, as if the draw had dealt them.
  void Deal(RougeRewardType l, RougeRewardType m, RougeRewardType r) {
    panel->leftCard->InitCard(RougeManager::GetRougeCardByType(l));
    panel->midCard->InitCard(RougeManager::GetRougeCardByType(m));
    panel->rightCard->InitCard(RougeManager::GetRougeCardByType(r));
  }
  // Takes the node name LeftCard, MidCard or RightCard. It asks for activity in the whole
  // hierarchy, so it is meaningful only while the panel is open.
  bool Masked(const char* card) {
    return UiNode(std::string("RougeRewardPanel/") + card + "/VedioMask")->ActiveInHierarchy();
  }
  bool ConfirmShown() { return UiNode("RougeRewardPanel/ConfrimBtn")->ActiveInHierarchy(); }

  platform::Scene* scene_ = nullptr;
  platform::Ref<TeamLevel> level;
  platform::Ref<RougeRewardPanel> panel;
};

TEST_F(RougePanelTest, OpeningPausesDealsThreeDistinctCardsAndHidesConfirm) {
  ASSERT_TRUE(panel);
  OpenPanel();
  EXPECT_EQ(world().GetTime().TimeScale(), 0.0f);
  std::set<int> kinds;
  for (BuffCardItem* c : {panel->leftCard.Get(), panel->midCard.Get(), panel->rightCard.Get()}) {
    kinds.insert(ToInt(c->saveBuff.rewardType));
    EXPECT_FALSE(c->isSelect());
    // The label must show the text of the very card that will be applied, not of an earlier deal.
    EXPECT_EQ(c->buffText->GetText(), c->saveBuff.buffName);
  }
  EXPECT_EQ(kinds.size(), 3u);
  EXPECT_FALSE(ConfirmShown());
  EXPECT_FALSE(Masked("LeftCard") || Masked("MidCard") || Masked("RightCard"));
}

TEST_F(RougePanelTest, TheFreeCardMasksTheOthersAndConfirmingAtOnceAppliesOnlyIt) {
  OpenPanel();
  // Each of the three kinds changes something different (damage, shot speed, summons), so the
  // checks after the confirmation can tell exactly which cards were applied.
  Deal(RougeRewardType::角色武器伤害提升, RougeRewardType::角色武器射速提高,
       RougeRewardType::召唤队友);
  ASSERT_TRUE(Tap("RougeRewardPanel/LeftCard"));
  EXPECT_TRUE(panel->leftCard->isSelect());
  EXPECT_TRUE(ConfirmShown());
  EXPECT_FALSE(Masked("LeftCard"));
  EXPECT_TRUE(Masked("MidCard"));
  EXPECT_TRUE(Masked("RightCard"));
  // A tap on a masked card lands on its mask, not on the card.
  Tap("RougeRewardPanel/MidCard");
  EXPECT_FALSE(panel->midCard->isSelect());
  EXPECT_FALSE(videos().HasPending()) << "the mask's video button is below the card's centre";

  ASSERT_TRUE(Tap("RougeRewardPanel/ConfrimBtn"));
  EXPECT_EQ(RougeManager::instance->playerFinalDamageUp, 10);
  // A shot speed still at 1 and no summons show that the two masked cards had no effect.
  EXPECT_EQ(RougeManager::instance->playerShotSpeedRatio, 1);
  EXPECT_EQ(level->summoned, 0);
  // The counter starts at 0 for the first map and the confirmation adds one.
  EXPECT_EQ(RougeManager::instance->mapLevel, 1) << "the wave counter reads one more";
  EXPECT_EQ(PanelManager::instance->nowOpenPanel, PanelType::LoadingPanel);
}

TEST_F(RougePanelTest, BothMaskedCardsUnlockedByVideosApplyAllThreeLeftToRight) {
  OpenPanel();
  Deal(RougeRewardType::角色生命上限提升, RougeRewardType::召唤队友,
       RougeRewardType::队友生命上限提升);
  ASSERT_TRUE(Tap("RougeRewardPanel/MidCard"));
  ASSERT_TRUE(Tap("RougeRewardPanel/LeftCard/VedioMask/VedioBtn"));
  ASSERT_TRUE(videos().HasPending());
  EXPECT_TRUE(Masked("LeftCard")) << "the mask stays until the reward is earned";
  videos().FinishOldest(false);
  EXPECT_FALSE(panel->leftCard->isSelect()) << "a video not watched to the end gives nothing";
  // A video broken off leaves the button usable, so the same card can be tried again.
  ASSERT_TRUE(Tap("RougeRewardPanel/LeftCard/VedioMask/VedioBtn"));
  videos().FinishOldest(true);
  EXPECT_TRUE(panel->leftCard->isSelect());
  EXPECT_FALSE(Masked("LeftCard"));
  ASSERT_TRUE(Tap("RougeRewardPanel/RightCard/VedioMask/VedioBtn"));
  videos().FinishOldest(true);
  EXPECT_TRUE(panel->rightCard->isSelect());

  // The right card's teammate bonus is applied after the mid card's summon.
  ASSERT_TRUE(Tap("RougeRewardPanel/ConfrimBtn"));
  EXPECT_EQ(RougeManager::instance->playerHPMaxUp, 100);
  EXPECT_EQ(RougeManager::instance->teammateHPMaxUp, 100);
  EXPECT_EQ(level->summoned, 3);
  // The count goes up once for a confirmation, not once for each card applied.
  EXPECT_EQ(RougeManager::instance->mapLevel, 1);
}

TEST_F(RougePanelTest, KeysReachTheVideoButtonOfAMaskedCardButNeverTheCard) {
  OpenPanel();
  Deal(RougeRewardType::角色武器伤害提升, RougeRewardType::角色武器射速提高,
       RougeRewardType::队友武器伤害提升);
  auto& events = platform::ui::EventSystem::Of(world());
  PressKey(platform::Key::Tab);  // the first key only shows the focus: on the middle card
  ASSERT_EQ(events.Focused(), panel->midCard->clickBtn.Get());
  // Enter on the focused card counts as the free choice, just as a tap does, and puts the masks on
  // the other two.
  PressKey(platform::Key::Enter);
  ASSERT_TRUE(panel->midCard->isSelect());
  // Tab walks every button the keys can reach: the masked cards are not among them, their
  // video buttons and the confirm button are.
  std::set<platform::ui::Button*> reached;
  // More presses than the three buttons looked for, so the walk has room to pass other stops on
  // its way. The set keeps each button once however often it is visited.
  for (int i = 0; i < 8; ++i) {
    PressKey(platform::Key::Tab);
    reached.insert(events.Focused());
  }
  EXPECT_FALSE(reached.count(panel->leftCard->clickBtn.Get()));
  EXPECT_FALSE(reached.count(panel->rightCard->clickBtn.Get()));
  EXPECT_TRUE(reached.count(panel->leftCard->vedioBtn.Get()));
  EXPECT_TRUE(reached.count(panel->rightCard->vedioBtn.Get()));
  EXPECT_TRUE(reached.count(panel->confrimBtn.Get()));
  // Pressing the left video button with the keys unlocks that card.
  for (int i = 0; i < 8 && events.Focused() != panel->leftCard->vedioBtn.Get(); ++i)
    PressKey(platform::Key::Tab);
  // The loop above also ends after eight presses without a match; this tells the two endings apart
  // before Enter is pressed.
  ASSERT_EQ(events.Focused(), panel->leftCard->vedioBtn.Get());
  PressKey(platform::Key::Enter);
  videos().FinishOldest(true);
  EXPECT_TRUE(panel->leftCard->isSelect());
  EXPECT_TRUE(panel->leftCard->clickBtn->Interactable()) << "unmasked, the card is a card again";
}

TEST_F(RougePanelTest, WithoutALiveLevelConfirmGoesBackToTheMenuInsteadOfHanging) {
  OpenPanel();
  // The level is dropped after opening, so the panel is already up and paused when its level goes
  // away.
  GameManager::instance->nowPlayLevel = nullptr;
  ASSERT_TRUE(Tap("RougeRewardPanel/MidCard"));
  ASSERT_TRUE(Tap("RougeRewardPanel/ConfrimBtn"));
  EXPECT_EQ(PanelManager::instance->nowOpenPanel, PanelType::MainMenuPanel);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "数据错误"));
  // The open panel had set the time scale to 0; leaving for the menu must set it running again.
  EXPECT_EQ(world().GetTime().TimeScale(), 1.0f);
}

// The panel as drawn, kept next to the test binary to be looked at, in both languages: the free
// card chosen (framed), the two others under their video masks.
class RougePanelPictureTest : public PictureTest<RougePanelTest> {
 protected:
  // Steps once so that the latest changes are in the picture, saves it, and hands it back so the
  // test can read pixels from it.
  std::unique_ptr<platform::ui::Snapshot> Draw(const char* file) {
    Step(1);
    // Pixels are read at screen positions without scaling, so the picture has to be as large as
    // the screen.
    auto shot = std::make_unique<platform::ui::Snapshot>(1920, 1080);
    // An ASSERT cannot be used here, as it needs a function that returns void.
    EXPECT_TRUE(shot->Valid());
    shot->Render(world());
    shot->SavePng(std::filesystem::path(RAIDLINE_PICTURES_DIR) / file);
    return shot;
  }
};

TEST_F(RougePanelPictureTest, TheChosenCardIsFramedAndTheOthersAreDimmedUnderTheirMasks) {
  for (const bool english : {false, true}) {
    // The first pass relies on the Chinese default. The language is switched before the panel
    // opens and the cards are made, so that their texts come out in English.
    if (english) LocalizationManager::GetInstance().setLang(LocalizationManager::english);
    OpenPanel();
    Deal(RougeRewardType::角色生命上限提升, RougeRewardType::召唤队友,
         RougeRewardType::队友武器射速提高);
    ASSERT_TRUE(Tap("RougeRewardPanel/MidCard"));
    const auto shot = Draw(english ? "rouge-cards-en.png" : "rouge-cards-zh.png");
    EXPECT_EQ(panel->midCard->buffText->GetText(), english ? "Summon 3 clones" : "召唤3个分身");
    EXPECT_EQ(UiNode("RougeRewardPanel/Title")->GetComponent<platform::ui::Text>()->GetText(),
              english ? "Choose a buff" : "选择增益");
    // The chosen card's frame is amber; the masked cards are darker than the chosen one.
    const platform::Vec2 mid = ScreenCentre(*UiNode("RougeRewardPanel/MidCard"));
    const platform::Vec2 left = ScreenCentre(*UiNode("RougeRewardPanel/LeftCard"));
    const platform::Color frame =
        shot->PixelColor(static_cast<int>(mid.x), static_cast<int>(mid.y - 315));
    EXPECT_GT(frame.r, 0.8f);
    // Red alone would also be high for white; the gap to blue is what makes it amber.
    EXPECT_GT(frame.r, frame.b + 0.4f);
    // A plain sum of the channels, from 0 to 3, is enough to compare two brightnesses.
    auto luma = [](platform::Color c) { return c.r + c.g + c.b; };
    const platform::Color maskedBody =
        shot->PixelColor(static_cast<int>(left.x - 190), static_cast<int>(left.y));
    const platform::Color freeBody =
        shot->PixelColor(static_cast<int>(mid.x - 190), static_cast<int>(mid.y));
    // Both samples lie 190 pixels left of their card's centre, so the same part of each card is
    // compared and only the mask makes the difference.
    EXPECT_LT(luma(maskedBody), luma(freeBody));
    // Leaves the panel, so the second pass opens it afresh with no card chosen.
    PanelManager::instance->OpenPanel(PanelType::MainMenuPanel);
  }
}

}  // namespace
