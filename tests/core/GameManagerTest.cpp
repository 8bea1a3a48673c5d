/*
 * Boots a real GameManager in a test world and checks what it leaves in its fields, the preference
 * store, the log and the notice for the player. A typical test fills the store, calls Boot,
 * changes fields or calls methods, and then reads the store or restarts the program with Reboot.
 * Data must be in the store before Boot, because the manager reads the integers when it is created
 * and the two item lists, BPData and WHData, when it starts. The tests share singletons (the
 * managers, the localization and the shared store), so the fixture resets or replaces them around
 * each test. Later groups inject file errors to check how failed reads and writes are reported.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/CoreFixtures.h"
#include "core/GameManager.h"
#include "core/LevelBase.h"
#include "core/items/ItemDicManager.h"
#include "core/localization/LocalizationManager.h"
#include "core/save/SaveLoader.h"
#include "platform/scene/Node.h"
#include "support/FaultyFileSystem.h"
#include "support/TestWorld.h"

namespace {

using nlohmann::json;
using platform::LogLevel;

// Stands in for the raid's level: reports whatever magazines the test sets.
class FakeLevel final : public LevelBase {
 public:
  // Rounds loaded in the main, secondary and handgun magazines, in that order. Left unset, the
  // level reports no counts at all; StartLevel sets it for each level it makes.
  std::optional<MagazineCounts> magazines;
  std::optional<MagazineCounts> PlayerMagazines() const override { return magazines; }
};

// The spelling "Swtich" is part of the stored key. Correcting it here alone would make the lookups
// miss the values the manager writes.
const char* const kIntKeys[] = {"voiceSwtich", "soundSwtich",  "coinNum",     "HGBulletNum",
                                "ARBulletNum", "SMGBulletNum", "SGBulletNum", "RFBulletNum"};

// Owns what a manager needs around it: an item table on disk and, for tests about files, a store
// of their own. References from Boot point into the current world, so they must not be used after
// RestartWorld or Reboot.
class GameStateTest : public TestWorld {
 protected:
  // The table file has to exist before a world gets its ItemDicManager, which reads it on
  // creation. The localization singleton outlives a test, so it is reset here and again in the
  // destructor to keep one test's language out of the next.
  GameStateTest() : assets_(dataFolder() / "assets", core_test::kTable) {
    LocalizationManager::ResetInstance();
  }
  // The destructor body runs before the members are destroyed, so the managers go away while
  // ownStore_ and assets_ still exist.
  ~GameStateTest() override {
    DestroyWorld();
    LocalizationManager::ResetInstance();
  }

  // The first scene's managers, created as the game creates them, then one frame so they start.
  GameManager& Boot() {
    platform::Node& node = scene().CreateNode("Managers");
    // Added before GameManager so that the dictionary is there when the manager starts and turns
    // stored indices into item records.
    node.AddComponent<ItemDicManager>();
    GameManager* gm = node.AddComponent<GameManager>();
    // Runs the start of both components. Until this frame the lists are unread and the equipment
    // slots are not ready to be dereferenced by a test.
    Step();
    return *gm;
  }
  // A program restart: a new world on the store as written to disk.
  GameManager& Reboot() {
    // The old world goes first and the store is reopened after it, so the new manager sees what
    // was saved and nothing the old one held in memory.
    RestartWorld();
    ReopenStore();
    return Boot();
  }
  // json::parse throws on text that isn't JSON, so a malformed list fails the test at once instead
  // of comparing as empty.
  json Stored(const char* key) { return json::parse(prefs().GetString(key)); }
  // Setting nowPlayLevel is what turns the next SaveData into a save during a raid. Each call adds
  // a new level node and points the manager at it; levels from earlier calls stay in the scene but
  // are no longer consulted.
  FakeLevel& StartLevel(GameManager& gm, int main, int sup, int hand) {
    FakeLevel* level = scene().CreateNode("Level").AddComponent<FakeLevel>();
    level->magazines = LevelBase::MagazineCounts{main, sup, hand};
    gm.nowPlayLevel = level;
    return *level;
  }

  // The game's store from now on: one in its own folder on `fs`.
  platform::PrefStore& StoreOn(platform::FileSystem& fs, const char* folder = "own") {
    // Call it before Boot: the manager reads the shared store as it is created, so a later switch
    // would leave it with values from the previous one. The fixture keeps ownership, since
    // SetShared receives only a raw pointer.
    ownStore_ = std::make_unique<platform::PrefStore>(dataFolder() / folder, fs);
    platform::PrefStore::SetShared(ownStore_.get());
    return *ownStore_;
  }
  // Writes `text` as the store file of `folder` and opens the game's store on it.
  platform::PrefStore& StoreFromFile(const std::string& text, const char* folder = "file") {
    std::filesystem::create_directories(dataFolder() / folder);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // StoreOn opens the file. Binary mode keeps the bytes exact for tests that compare them later.
    std::ofstream(dataFolder() / folder / "prefs.json", std::ios::binary) << text;
    return StoreOn(platform::FileSystem::Posix(), folder);
  }
  static bool Has(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
  }

  // Holds the normal table for the whole test. A test that needs a different table builds a second
  // AssetsRoot before calling Boot.
  core_test::AssetsRoot assets_;
  // Null as long as the test uses the world's own store; StoreOn fills it.
  std::unique_ptr<platform::PrefStore> ownStore_;
};

// With neither list stored, the manager begins a new game: gun 101, 100 rounds in ARBulletNum and
// four empty slots. An empty slot is a placeholder record with itemIndex -1 and not a null
// pointer, which is why each slot can be dereferenced here.
TEST_F(GameStateTest, AFreshInstallStartsANewGameAndWritesEveryKey) {
  GameManager& gm = Boot();
  EXPECT_FALSE(log().Contains(LogLevel::Error, ""));
  EXPECT_EQ(GameManager::instance.Get(), &gm);
  EXPECT_EQ(gm.nowUseMainWeapon->itemIndex, 101);
  EXPECT_EQ(gm.nowUseMainWeapon->durability, 400);
  EXPECT_EQ(gm.nowUseSupWeapon->itemIndex, -1);
  EXPECT_EQ(gm.nowUseHandGun->itemIndex, -1);
  EXPECT_EQ(gm.nowUseBodyArmor->itemIndex, -1);
  EXPECT_EQ(gm.nowUseHeadArmor->itemIndex, -1);
  // Placeholder copies from the dictionary, which carry 400 by the copy rule (fresh ones hold 0).
  EXPECT_EQ(gm.nowUseSupWeapon->durability, 400);
  EXPECT_EQ(gm.nowUseHandGun->durability, 400);
  EXPECT_EQ(gm.nowUseBodyArmor->durability, 400);
  EXPECT_EQ(gm.nowUseHeadArmor->durability, 400);
  EXPECT_TRUE(gm.backpackItems.empty());
  EXPECT_TRUE(gm.wareHourseItems.empty());
  EXPECT_EQ(gm.coinNum, 0);
  EXPECT_EQ(gm.ARBulletNum, 100);
  // Stocks are kept at zero or above, so a sum of 0 means that each of the four is 0.
  EXPECT_EQ(gm.HGBulletNum + gm.SGBulletNum + gm.RFBulletNum + gm.SMGBulletNum, 0);
  EXPECT_TRUE(gm.voiceSwtich);
  EXPECT_TRUE(gm.soundSwtich);
  EXPECT_EQ(gm.nowSkin, PlayerSkin::悟空);
  EXPECT_EQ(gm.allSkin, (std::vector<PlayerSkin>{PlayerSkin::悟空, PlayerSkin::修狗, PlayerSkin::猫,
                                                 PlayerSkin::卡嘉, PlayerSkin::奥八嘎}));
  EXPECT_TRUE(gm.pendingSaveNotice.empty());

  for (const char* key : kIntKeys) EXPECT_TRUE(prefs().HasKey(key)) << key;
  // The fallback -5 is a value no check expects, so a missing key can't pass for a stored 0 or 1.
  EXPECT_EQ(prefs().GetInt("voiceSwtich", -5), 1);
  EXPECT_EQ(prefs().GetInt("soundSwtich", -5), 1);
  EXPECT_EQ(prefs().GetInt("ARBulletNum", -5), 100);
  EXPECT_EQ(prefs().GetInt("coinNum", -5), 0);
  // The first five elements of BPData are positions: main weapon, secondary weapon, handgun, body
  // armour, head armour. Backpack items follow from index 5, so an empty backpack still gives
  // exactly five elements.
  const json bp = Stored("BPData");
  ASSERT_EQ(bp.size(), 5u);
  EXPECT_EQ(bp[0]["itemIndex"], 101);
  for (int i = 1; i < 5; ++i) {
    EXPECT_EQ(bp[i]["itemIndex"], -1);
    EXPECT_EQ(bp[i]["itemType"], -1);
  }
  EXPECT_EQ(Stored("WHData"), json::array());
}

// Whether a game is new depends on the lists, not on the integers. The new game sets ARBulletNum
// to 100 in place of the stored 5, while the 777 coins and 12 SGBulletNum are left as they were
// read.
TEST_F(GameStateTest, CoinsAndStocksReadAtCreationSurviveANewGame) {
  prefs().SetInt("coinNum", 777);
  prefs().SetInt("SGBulletNum", 12);
  prefs().SetInt("ARBulletNum", 5);
  GameManager& gm = Boot();  // integers stored, but neither list: a new game
  EXPECT_EQ(gm.coinNum, 777);
  EXPECT_EQ(gm.SGBulletNum, 12);
  EXPECT_EQ(gm.ARBulletNum, 100);
  EXPECT_EQ(gm.nowUseMainWeapon->itemIndex, 101);
  EXPECT_EQ(prefs().GetInt("coinNum"), 777);
  EXPECT_EQ(prefs().GetInt("ARBulletNum"), 100);
  EXPECT_TRUE(gm.pendingSaveNotice.empty());
}

// One stored list is enough to count as an existing save. Because BPData still supplies the
// equipment, the stored 5 rounds stay and the 100 of a new game are not given.
TEST_F(GameStateTest, OneListAloneIsRecoveredNotReplacedByANewGame) {
  // A new game would overwrite the one list there is; what it holds is kept instead.
  prefs().SetInt("coinNum", 777);
  prefs().SetInt("ARBulletNum", 5);
  // Six elements: gun 401 in the main slot, four empty slots, and item 1401 as the only backpack
  // entry.
  prefs().SetString("BPData", R"([{"itemIndex":401,"itemType":4,"durability":60},)"
                              R"({"itemIndex":-1,"itemType":-1},{"itemIndex":-1,"itemType":-1},)"
                              R"({"itemIndex":-1,"itemType":-1},{"itemIndex":-1,"itemType":-1},)"
                              R"({"itemIndex":1401,"itemType":14,"durability":1}])");
  GameManager& gm = Boot();
  EXPECT_EQ(gm.coinNum, 777);
  EXPECT_EQ(gm.ARBulletNum, 5);
  EXPECT_EQ(gm.nowUseMainWeapon->itemIndex, 401);
  EXPECT_EQ(gm.nowUseMainWeapon->durability, 60);
  ASSERT_EQ(gm.backpackItems.size(), 1u);
  EXPECT_EQ(gm.backpackItems[0]->itemIndex, 1401);
  // Nothing was moved and nothing backed up, so the notice claims neither.
  EXPECT_EQ(gm.pendingSaveNotice, "存档中的物品数据有损坏，能读取的物品都已恢复。");
  EXPECT_EQ(Stored("WHData"), json::array());  // both lists are stored again
  EXPECT_EQ(Stored("BPData")[0]["itemIndex"], 401);
}

// A duplicate of either manager logs an error as soon as it is added, before any frame runs. The
// next frame removes its whole node, and the first instance stays registered.
TEST_F(GameStateTest, ASecondGameManagerDestroysItself) {
  GameManager& first = Boot();
  platform::Node& other = scene().CreateNode("Other");
  other.AddComponent<GameManager>();
  other.AddComponent<ItemDicManager>();
  EXPECT_TRUE(log().Contains(LogLevel::Error, "双重单例"));
  EXPECT_TRUE(log().Contains(LogLevel::Error, "重复管理器"));
  // Leaves 5 coins in memory against 0 in the store. A save by the first manager would have
  // written the 5, so the 0 read at the end shows that the duplicate's arrival triggered no save.
  first.ChangeCoin(5);
  Step();
  EXPECT_EQ(GameManager::instance.Get(), &first);
  EXPECT_EQ(scene().Find("Other"), nullptr);
  EXPECT_EQ(prefs().GetInt("coinNum"), 0);  // the duplicate neither loaded nor saved
}

// ChangeCoin and ChangeBulletNum change only memory, so the stored values at the end are still
// those written at boot.
TEST_F(GameStateTest, CoinsAndStocksChangeWithoutSaving) {
  GameManager& gm = Boot();
  std::vector<int> shown;
  gm.hooks.showCoin = [&](int coins) { shown.push_back(coins); };
  gm.ChangeCoin(0);
  gm.ChangeCoin(10000);
  gm.ChangeCoin(-300);
  // The hook receives the new total and not the change: 0, then 10000, then 10000 - 300 = 9700. A
  // change of 0 is reported as well.
  EXPECT_EQ(shown, (std::vector<int>{0, 10000, 9700}));
  EXPECT_EQ(prefs().GetInt("coinNum"), 0);

  const std::tuple<BulletType, int GameManager::*> stocks[] = {
      {BulletType::手枪子弹, &GameManager::HGBulletNum},
      {BulletType::霰弹枪子弹, &GameManager::SGBulletNum},
      {BulletType::七点六二子弹, &GameManager::ARBulletNum},
      {BulletType::狙击枪子弹, &GameManager::RFBulletNum},
      {BulletType::五点五六子弹, &GameManager::SMGBulletNum}};
  // Compared with the value before the change because ARBulletNum starts at 100 and the others at
  // 0. Adding 30 and taking 7 leaves each stock 23 higher.
  for (const auto& [type, field] : stocks) {
    const int before = gm.*field;
    gm.ChangeBulletNum(30, type);
    EXPECT_EQ(gm.*field, before + 30) << ToInt(type);
    gm.ChangeBulletNum(-7, type);
    EXPECT_EQ(gm.*field, before + 23) << ToInt(type);
  }
  const int total =
      gm.HGBulletNum + gm.SGBulletNum + gm.ARBulletNum + gm.RFBulletNum + gm.SMGBulletNum;
  // None of these values is a known ammunition type. Each call logs one error and adds its 50
  // rounds to no stock, so the total stays the same.
  for (int bad : {-1, 0, 6}) gm.ChangeBulletNum(50, static_cast<BulletType>(bad));
  EXPECT_EQ(log().Count(LogLevel::Error, "类型错误"), 3);
  EXPECT_EQ(gm.HGBulletNum + gm.SGBulletNum + gm.ARBulletNum + gm.RFBulletNum + gm.SMGBulletNum,
            total);
  EXPECT_EQ(prefs().GetInt("SMGBulletNum"), 0);
}

// Suspending the world is a save point for everything, the coins as well as an item pushed
// straight into the warehouse list. Without it, both changes would exist only in memory and be
// lost at the restart.
TEST_F(GameStateTest, WhatWasEarnedSinceTheLastSaveSurvivesTheAppGoingAway) {
  GameManager& gm = Boot();
  gm.ChangeCoin(10000);  // a coin video on the main menu: no save point of its own
  gm.wareHourseItems.push_back(ItemDicManager::instance->GetGunByIndex(301));
  world().Suspend();  // focus lost, background or quit
  GameManager& again = Reboot();
  EXPECT_EQ(again.coinNum, 10000);
  ASSERT_EQ(again.wareHourseItems.size(), 1u);
  EXPECT_EQ(again.wareHourseItems[0]->itemIndex, 301);
  EXPECT_FALSE(log().Contains(LogLevel::Error, ""));
}

// The managers are built by hand here because Boot would run a frame and start them. Before the
// start the manager's lists are empty only because nothing was read, and writing them would
// replace the player's stored items.
TEST_F(GameStateTest, ASuspendBeforeTheSaveIsReadWritesNothing) {
  prefs().SetInt("coinNum", 777);
  prefs().SetString("WHData", "[]");
  platform::Node& node = scene().CreateNode("Managers");
  node.AddComponent<ItemDicManager>();
  node.AddComponent<GameManager>();  // created, not started: the lists are not read yet
  world().Suspend();
  EXPECT_EQ(prefs().GetString("WHData"), "[]");
  EXPECT_FALSE(prefs().HasKey("BPData"));
  EXPECT_FALSE(log().Contains(LogLevel::Error, ""));
}

// The sum 2147480000 + 10000 is 6353 above the largest int, and signed overflow is undefined
// behaviour in C++. The total has to stop at 2147483647 and must not turn negative.
TEST_F(GameStateTest, CoinsDoNotWrapAround) {
  GameManager& gm = Boot();
  gm.coinNum = 2147480000;
  gm.ChangeCoin(10000);
  EXPECT_EQ(gm.coinNum, 2147483647);
}

// Each field gets a different number, so two keys swapped in SaveData would show up. With no level
// set, the fields are written as they are.
TEST_F(GameStateTest, SavingOutsideARaidWritesTheFields) {
  GameManager& gm = Boot();
  gm.HGBulletNum = 1;
  gm.SGBulletNum = 2;
  gm.ARBulletNum = 3;
  gm.RFBulletNum = 4;
  gm.SMGBulletNum = 5;
  gm.coinNum = 6;
  gm.SaveData();
  EXPECT_EQ(prefs().GetInt("HGBulletNum"), 1);
  EXPECT_EQ(prefs().GetInt("SGBulletNum"), 2);
  EXPECT_EQ(prefs().GetInt("ARBulletNum"), 3);
  EXPECT_EQ(prefs().GetInt("RFBulletNum"), 4);
  EXPECT_EQ(prefs().GetInt("SMGBulletNum"), 5);
  EXPECT_EQ(prefs().GetInt("coinNum"), 6);
}

// During a raid, rounds in the magazines are no longer in the stock fields, so SaveData adds them
// to what it writes: 100 + 30 = 130 for gun 101, 4 + 2 = 6 for gun 201 and 10 + 12 = 22 for the
// handgun.
TEST_F(GameStateTest, SavingDuringARaidCountsTheLoadedRounds) {
  GameManager& gm = Boot();
  gm.nowUseMainWeapon = ItemDicManager::instance->GetGunByIndex(101);  // 7.62
  gm.nowUseSupWeapon = ItemDicManager::instance->GetGunByIndex(201);   // shells
  gm.nowUseHandGun = ItemDicManager::instance->GetGunByIndex(301);
  gm.HGBulletNum = 10;
  gm.ARBulletNum = 100;
  gm.SGBulletNum = 4;
  StartLevel(gm, 30, 2, 12);
  gm.SaveData();
  EXPECT_EQ(prefs().GetInt("ARBulletNum"), 130);
  EXPECT_EQ(prefs().GetInt("HGBulletNum"), 22);
  EXPECT_EQ(prefs().GetInt("SGBulletNum"), 6);
  EXPECT_EQ(prefs().GetInt("RFBulletNum"), 0);
  EXPECT_EQ(prefs().GetInt("SMGBulletNum"), 0);
  // The addition goes into the stored value only. If the fields grew too, each further save in the
  // same raid would count the loaded rounds again.
  EXPECT_EQ(gm.ARBulletNum, 100);
  EXPECT_EQ(gm.HGBulletNum, 10);
  EXPECT_EQ(gm.SGBulletNum, 4);
  EXPECT_FALSE(log().Contains(LogLevel::Error, ""));
}

// Both long-gun slots hold the same gun, so both magazines must add to one stock: 1 + 5 + 7 = 13.
// The other stocks checked stay at 1, which shows that the gun's ammunition type picks the key.
TEST_F(GameStateTest, SavingDuringARaidWithEveryAmmunitionKind) {
  GameManager& gm = Boot();
  const std::tuple<int, const char*> cases[] = {
      {101, "ARBulletNum"}, {102, "SMGBulletNum"}, {201, "SGBulletNum"}, {401, "RFBulletNum"}};
  for (const auto& [gun, key] : cases) {
    SCOPED_TRACE(key);
    gm.nowUseMainWeapon = ItemDicManager::instance->GetGunByIndex(gun);
    gm.nowUseSupWeapon = ItemDicManager::instance->GetGunByIndex(gun);
    gm.HGBulletNum = gm.ARBulletNum = gm.SMGBulletNum = gm.SGBulletNum = gm.RFBulletNum = 1;
    StartLevel(gm, 5, 7, 0);
    gm.SaveData();
    for (const char* k : {"ARBulletNum", "SMGBulletNum", "SGBulletNum", "RFBulletNum"}) {
      EXPECT_EQ(prefs().GetInt(k), std::string(k) == key ? 13 : 1) << k;
    }
  }
}

// For the handgun slot the position decides, not the ammunition type. Gun 102 would belong to
// SMGBulletNum, yet its 20 rounds go to HGBulletNum (4 + 20 = 24) and SMGBulletNum stays at 6.
TEST_F(GameStateTest, HandgunRoundsCountAsHandgunStockWhateverTheHandgunFires) {
  GameManager& gm = Boot();
  gm.nowUseHandGun = ItemDicManager::instance->GetGunByIndex(102);  // fires 5.56
  gm.HGBulletNum = 4;
  gm.SMGBulletNum = 6;
  StartLevel(gm, 0, 0, 20);
  gm.SaveData();
  EXPECT_EQ(prefs().GetInt("HGBulletNum"), 24);
  EXPECT_EQ(prefs().GetInt("SMGBulletNum"), 6);
}

// The hooks are set between creation and the first frame, since the start calls them once with the
// loaded values. The two switches are stored with opposite values so that mixing them up would
// fail.
TEST_F(GameStateTest, StartShowsTheCoinsAndAppliesBothSwitchesAsStored) {
  prefs().SetInt("coinNum", 4321);
  prefs().SetInt("voiceSwtich", 0);
  prefs().SetInt("soundSwtich", 1);
  platform::Node& node = scene().CreateNode("Managers");
  node.AddComponent<ItemDicManager>();
  GameManager* gm = node.AddComponent<GameManager>();
  // What the panel and audio managers hand over before anything starts.
  std::vector<int> shown;
  std::vector<bool> music, effects;
  gm->hooks.showCoin = [&](int coins) { shown.push_back(coins); };
  gm->hooks.applyVoiceSwitch = [&](bool on) { music.push_back(on); };
  gm->hooks.applySoundSwitch = [&](bool on) { effects.push_back(on); };
  Step();
  EXPECT_EQ(shown, std::vector<int>{4321});
  EXPECT_EQ(music, std::vector<bool>{false});
  EXPECT_EQ(effects, std::vector<bool>{true});
  EXPECT_EQ(prefs().GetInt("voiceSwtich", -1), 0);
  EXPECT_EQ(prefs().GetInt("soundSwtich", -1), 1);
}

// The main slot accepts no handgun ammunition: its 9 rounds are logged as a type error and left
// out, so HGBulletNum is written as 3. The 4 rounds reported for the empty secondary slot are
// dropped without an error, which is why the count is 1 and not 2.
TEST_F(GameStateTest, AHandgunInTheMainSlotIsNotCountedDuringARaid) {
  GameManager& gm = Boot();
  gm.nowUseMainWeapon = ItemDicManager::instance->GetGunByIndex(301);  // bulletType 1
  gm.HGBulletNum = 3;
  gm.ARBulletNum = 50;
  StartLevel(gm, 9, 4, 0);  // the secondary slot is empty
  gm.SaveData();
  EXPECT_EQ(log().Count(LogLevel::Error, "类型错误"), 1);
  EXPECT_EQ(prefs().GetInt("HGBulletNum"), 3);
  EXPECT_EQ(prefs().GetInt("ARBulletNum"), 50);
}

// nowPlayLevel becomes false once its node is destroyed, so it can be tested safely after a level
// unloads. The save then writes the plain 50; counting the vanished level's magazine would have
// given 80.
TEST_F(GameStateTest, AnUnloadedLevelCountsAsNoLevel) {
  GameManager& gm = Boot();
  gm.ARBulletNum = 50;
  FakeLevel& level = StartLevel(gm, 30, 0, 0);
  world().Destroy(level.GetNode());
  Step();
  EXPECT_FALSE(gm.nowPlayLevel);
  gm.SaveData();
  EXPECT_EQ(prefs().GetInt("ARBulletNum"), 50);
}

// Saves five filled slots and three backpack items and checks the order of the eight elements.
// Loading relies on these positions, with body armour (1201) before head armour (1101), so
// reordering them would put items into the wrong slots of existing saves.
TEST_F(GameStateTest, BackpackListPutsTheEquipmentFirst) {
  GameManager& gm = Boot();
  auto* dic = ItemDicManager::instance.Get();
  gm.nowUseMainWeapon = dic->GetGunByIndex(102);
  gm.nowUseSupWeapon = dic->GetGunByIndex(201);
  gm.nowUseHandGun = dic->GetGunByIndex(301);
  gm.nowUseBodyArmor = dic->GetArmorByIndex(1201);
  gm.nowUseHeadArmor = dic->GetArmorByIndex(1101);
  gm.backpackItems = {dic->GetHealByIndex(1401), dic->GetSellByIndex(2101),
                      dic->GetBulletByIndex(1303)};
  gm.SaveData();
  const json bp = Stored("BPData");
  ASSERT_EQ(bp.size(), 8u);
  std::vector<int> order;
  for (const auto& e : bp) order.push_back(e["itemIndex"].get<int>());
  EXPECT_EQ(order, (std::vector<int>{102, 201, 301, 1201, 1101, 1401, 2101, 1303}));
}

// Unlike coins and stocks, a switch goes into the store as soon as it is changed, without
// SaveData. Only the voice hook is set here, so the sound switch also shows that a change works
// with no hook attached.
TEST_F(GameStateTest, SoundSwitchesAreWrittenAtOnceAndAppliedAtStart) {
  GameManager& gm = Boot();
  std::vector<bool> music;
  gm.hooks.applyVoiceSwitch = [&](bool on) { music.push_back(on); };
  gm.ChangeVoiceSwtich(false);
  EXPECT_EQ(prefs().GetInt("voiceSwtich", -1), 0);
  EXPECT_EQ(music, std::vector<bool>{false});
  gm.ChangeSoundSwtich(false);
  EXPECT_EQ(prefs().GetInt("soundSwtich", -1), 0);

  GameManager& again = Reboot();
  EXPECT_FALSE(again.voiceSwtich);
  EXPECT_FALSE(again.soundSwtich);
  EXPECT_EQ(prefs().GetInt("voiceSwtich", -1), 0);
}

// Only a stored 1 means on. The 2 is read as off and written back as 0, so the store holds a
// regular value after the first start.
TEST_F(GameStateTest, AnyStoredValueButOneIsOff) {
  prefs().SetInt("voiceSwtich", 2);
  prefs().SetInt("soundSwtich", 1);
  GameManager& gm = Boot();
  EXPECT_FALSE(gm.voiceSwtich);
  EXPECT_TRUE(gm.soundSwtich);
  EXPECT_EQ(prefs().GetInt("voiceSwtich", -1), 0);
}

// Checks which panel or map change each map type leads to. Hooks only record their calls here, so
// the order and number of panels can be compared.
TEST_F(GameStateTest, LevelClearDispatch) {
  GameManager& gm = Boot();
  std::vector<PanelType> opened;
  std::vector<std::string> rogueChanges;
  gm.hooks.openPanel = [&](PanelType type) { opened.push_back(type); };
  gm.hooks.startRougeLevelChange = [&](std::string_view name) { rogueChanges.emplace_back(name); };
  // These two calls together open one panel, so one of the two types opens nothing.
  gm.LevelClear(MapType::DarkZone);
  gm.LevelClear(MapType::ChickenZone);
  EXPECT_EQ(opened, std::vector<PanelType>{PanelType::GameClearPanel});
  // No live level: no map to change from, so no loading panel that would never finish.
  gm.LevelClear(MapType::RougeZone);
  EXPECT_EQ(opened, std::vector<PanelType>{PanelType::GameClearPanel});
  EXPECT_TRUE(rogueChanges.empty());
  EXPECT_TRUE(log().Contains(LogLevel::Error, "没有正在进行的关卡"));
  // Drops the error just provoked, so the check after the next dispatch sees only what that
  // dispatch logged.
  log().Clear();
  FakeLevel& level = StartLevel(gm, 0, 0, 0);
  // The rogue map change is started with the name of the map being left, which is taken from the
  // live level and handed over as text.
  level.thisMapName = MapName::RougeMap2;
  level.thisMapType = MapType::RougeZone;
  gm.LevelClear(MapType::RougeZone);
  EXPECT_EQ(opened, (std::vector<PanelType>{PanelType::GameClearPanel, PanelType::LoadingPanel}));
  EXPECT_EQ(rogueChanges, std::vector<std::string>{"RougeMap2"});
  EXPECT_FALSE(log().Contains(LogLevel::Error, ""));
  // A value outside the handled types is logged and opens nothing: the two panels from before are
  // still the only ones.
  gm.LevelClear(static_cast<MapType>(3));
  EXPECT_TRUE(log().Contains(LogLevel::Error, "类型错误"));
  EXPECT_EQ(opened.size(), 2u);
}

// Saves a state with different values in its stocks, slots and lists, restarts, and compares the
// result field by field. It then saves again to check that loading and saving don't slowly change
// the stored text.
TEST_F(GameStateTest, RoundTripThroughTheStore) {
  GameManager& gm = Boot();
  auto* dic = ItemDicManager::instance.Get();
  gm.ChangeCoin(12345);
  gm.HGBulletNum = 11;
  gm.SGBulletNum = 22;
  gm.ARBulletNum = 33;
  gm.RFBulletNum = 44;
  gm.SMGBulletNum = 55;
  gm.nowUseMainWeapon = dic->GetGunByIndex(401);
  gm.nowUseMainWeapon->durability = 150;
  gm.nowUseSupWeapon = dic->GetGunByIndex(102);
  gm.nowUseHandGun = dic->GetGunByIndex(301);
  gm.nowUseHandGun->durability = 3;
  gm.nowUseBodyArmor = dic->GetArmorByIndex(1201);
  gm.nowUseBodyArmor->durability = 100;
  gm.nowUseHeadArmor = dic->GetArmorByIndex(-1);
  // A second record for index 1201, separate from the one in the body armour slot. The slot holds
  // durability 100 and this one 250, so a dictionary that handed out one shared object would fail
  // below.
  auto worn = dic->GetArmorByIndex(1201);
  worn->durability = 250;
  gm.backpackItems = {dic->GetHealByIndex(1401), worn, dic->GetBulletByIndex(1302)};
  gm.wareHourseItems = {dic->GetSellByIndex(2101), dic->GetGunByIndex(201),
                        dic->GetArmorByIndex(1102)};
  gm.wareHourseItems[1]->durability = 77;
  gm.SaveData();
  // Copied before the restart, because the later checks compare the reopened store with exactly
  // these texts.
  const std::string writtenBP = prefs().GetString("BPData");
  const std::string writtenWH = prefs().GetString("WHData");

  GameManager& back = Reboot();  // a new manager (it may reuse the old one's memory)
  EXPECT_EQ(GameManager::instance.Get(), &back);
  EXPECT_FALSE(log().Contains(LogLevel::Error, ""));
  EXPECT_EQ(back.coinNum, 12345);
  EXPECT_EQ(back.HGBulletNum, 11);
  EXPECT_EQ(back.SGBulletNum, 22);
  EXPECT_EQ(back.ARBulletNum, 33);
  EXPECT_EQ(back.RFBulletNum, 44);
  EXPECT_EQ(back.SMGBulletNum, 55);
  EXPECT_EQ(back.nowUseMainWeapon->itemIndex, 401);
  EXPECT_EQ(back.nowUseMainWeapon->durability, 150);
  // Shows that the revived gun is a full table record and not just an index with a durability.
  EXPECT_EQ(back.nowUseMainWeapon->damage, 90);
  EXPECT_EQ(back.nowUseSupWeapon->itemIndex, 102);
  EXPECT_EQ(back.nowUseSupWeapon->durability, 400);
  EXPECT_EQ(back.nowUseHandGun->durability, 3);
  EXPECT_EQ(back.nowUseBodyArmor->durability, 100);
  EXPECT_EQ(back.nowUseHeadArmor->itemIndex, -1);
  EXPECT_EQ(back.nowUseHeadArmor->durability, 0);  // revived placeholders are fresh ones
  ASSERT_EQ(back.backpackItems.size(), 3u);
  EXPECT_EQ(back.backpackItems[0]->itemIndex, 1401);
  EXPECT_EQ(back.backpackItems[1]->itemIndex, 1201);
  EXPECT_EQ(back.backpackItems[1]->durability, 250);
  EXPECT_EQ(back.backpackItems[2]->itemIndex, 1302);
  ASSERT_EQ(back.wareHourseItems.size(), 3u);
  EXPECT_EQ(back.wareHourseItems[0]->itemIndex, 2101);
  EXPECT_EQ(back.wareHourseItems[1]->itemIndex, 201);
  EXPECT_EQ(back.wareHourseItems[1]->durability, 77);
  EXPECT_EQ(back.wareHourseItems[2]->itemIndex, 1102);
  // The lists hold pointers to the base item type. The cast succeeds only if loading rebuilt the
  // entry as a BulletItemData, which the ammunition type depends on.
  const auto ammo = std::dynamic_pointer_cast<BulletItemData>(back.backpackItems[2]);
  ASSERT_NE(ammo, nullptr);
  EXPECT_EQ(ammo->bulletType, BulletType::七点六二子弹);
  // Loading a sound save writes nothing: the texts are still what the first run wrote.
  EXPECT_EQ(prefs().GetString("BPData"), writtenBP);
  EXPECT_EQ(prefs().GetString("WHData"), writtenWH);
  // Saving the revived state writes the same lists, except that the empty helmet slot is now a
  // fresh placeholder (durability 0) where the new game had put a placeholder copy (400).
  back.SaveData();
  json expectedBP = json::parse(writtenBP);
  // Element 4 is the head armour slot, the one place where the two saves may differ. The rest of
  // the list has to match as it is.
  ASSERT_EQ(expectedBP[4]["itemIndex"], -1);
  EXPECT_EQ(expectedBP[4]["durability"], 400);
  expectedBP[4]["durability"] = 0;
  EXPECT_EQ(Stored("BPData"), expectedBP);
  EXPECT_EQ(prefs().GetString("WHData"), writtenWH);
}

// One damaged save and the expected outcome of its repair. The flags describe what the notice has
// to say, so a new kind of damage can be added as another row.
struct StoredDamage {
  const char* what;
  // The stored texts. An unset value means that the key is absent, which differs from text that
  // can't be read: an absent list leaves nothing to back up.
  std::optional<std::string> bp, wh;
  bool backupBP, backupWH;
  int mainWeapon;              // the main-weapon slot after the repair
  std::vector<int> warehouse;  // the warehouse after the repair
  bool moved = false;          // equipment went from a wrong slot to the warehouse
  bool starting = false;       // nothing of the equipment was left: a new game's
};

// Dereferences each entry, so it expects lists without null pointers.
std::vector<int> IndicesOf(const std::vector<ItemPtr>& items) {
  std::vector<int> out;
  for (const auto& item : items) out.push_back(item->itemIndex);
  return out;
}

// Runs each row of the table through a start and checks four results: the notice, the backup keys,
// the repaired game state, and the lists written back to the store.
TEST_F(GameStateTest, ADamagedSaveIsKeptAsideRepairedAndReported) {
  const std::string wh = R"([{"itemIndex":2101,"itemType":21,"durability":1}])";
  // Four empty slots and the closing bracket. The strings built from it supply the opening bracket
  // and the main-weapon element, which gives the five positions of a BPData list.
  const std::string empty4 = R"({"itemIndex":-1,"itemType":-1},{"itemIndex":-1,"itemType":-1},)"
                             R"({"itemIndex":-1,"itemType":-1},{"itemIndex":-1,"itemType":-1}])";
  // Armour 1201 stands in the main-weapon position. The item itself is readable, so the repair
  // moves it to the warehouse and leaves the slot empty.
  const std::string bp5 = R"([{"itemIndex":1201,"itemType":12,"durability":99},)" + empty4;
  const std::string sound = R"([{"itemIndex":101,"itemType":1,"durability":80},)" + empty4;
  // Valid JSON, but the two armour positions are missing. The gun in the first position survives,
  // so the player does not get a new game's equipment.
  const std::string three = R"([{"itemIndex":101,"itemType":1,"durability":80},)"
                            R"({"itemIndex":-1,"itemType":-1},)"
                            R"({"itemIndex":301,"itemType":3,"durability":400}])";
  // In the armour row, the slot ends at -1 and 1201 is appended after the warehouse's own item,
  // giving {2101, 1201}. An empty BPData array counts as lost equipment, and index 2199 has no
  // table record, so it is dropped and its list backed up. When only a sound BPData is stored,
  // nothing is moved or backed up, yet the player still gets a notice.
  const std::vector<StoredDamage> cases = {
      {"BPData not JSON", std::string("[{oops"), wh, true, false, 101, {2101}, false, true},
      {"WHData not JSON", sound, std::string("{\"itemIndex\""), false, true, 101, {}},
      {"armour as main weapon", bp5, wh, true, false, -1, {2101, 1201}, true},
      {"BPData with three elements", three, wh, true, false, 101, {2101}},
      {"WHData with an old index, BPData empty",
       R"([])",
       R"([{"itemIndex":2199,"itemType":21}])",
       true,
       true,
       101,
       {},
       false,
       true},
      {"only BPData", bp5, std::nullopt, true, false, -1, {1201}, true},
      {"only a sound BPData", sound, std::nullopt, false, false, 101, {}},
      {"only WHData", std::nullopt, wh, false, false, 101, {2101}, false, true},
      {"both unreadable",
       std::string("garbage"),
       std::string("{x"),
       true,
       true,
       101,
       {},
       false,
       true},
  };
  // The world is restarted at the top of each round because a manager left from the previous case
  // would be the registered instance, and the new one would destroy itself.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RestartWorld();
    // Every case starts from a store holding only what the case puts there.
    for (const char* key : {"BPData", "WHData", "BPData.backup-1", "BPData.backup-2",
                            "BPData.backup-3", "WHData.backup-1", "WHData.backup-2"})
      prefs().DeleteKey(key);
    if (c.bp) prefs().SetString("BPData", *c.bp);
    if (c.wh) prefs().SetString("WHData", *c.wh);
    // Takes the first backup number for BPData, so a new backup has to go to backup-2. WHData has
    // no earlier backup and starts at backup-1.
    prefs().SetString("BPData.backup-1", "an older backup");  // never overwritten
    // Tells the two outcomes apart afterwards: 40 if the stored ammunition was kept, 100 if a new
    // game's equipment was handed out.
    prefs().SetInt("ARBulletNum", 40);
    GameManager& gm = Boot();

    // The notice says what happened, and only that.
    const std::string notice = gm.pendingSaveNotice;
    EXPECT_FALSE(notice.empty());
    // Comparing two booleans checks both directions: the phrase has to appear when the flag is set
    // and must be absent when it is not.
    EXPECT_EQ(notice.find("已另存备份") != std::string::npos, c.backupBP || c.backupWH) << notice;
    EXPECT_EQ(notice.find("BPData") != std::string::npos, c.backupBP) << notice;
    EXPECT_EQ(notice.find("WHData") != std::string::npos, c.backupWH) << notice;
    EXPECT_EQ(notice.find("移入仓库") != std::string::npos, c.moved) << notice;
    EXPECT_EQ(notice.find("初始装备") != std::string::npos, c.starting) << notice;
    // A new game's equipment comes with a new game's ammunition.
    EXPECT_EQ(gm.ARBulletNum, c.starting ? 100 : 40);
    // Taking the notice returns the text and clears it, so a second call gives an empty string and
    // the player isn't told twice.
    EXPECT_EQ(gm.TakePendingSaveNotice(), notice);
    EXPECT_TRUE(gm.pendingSaveNotice.empty());
    EXPECT_TRUE(gm.TakePendingSaveNotice().empty()) << "told once";
    EXPECT_EQ(prefs().GetString("BPData.backup-1"), "an older backup");
    EXPECT_EQ(prefs().HasKey("BPData.backup-2"), c.backupBP);
    if (c.backupBP) {
      // The backup holds the damaged text unchanged, including parts that could not be read.
      EXPECT_EQ(prefs().GetString("BPData.backup-2"), *c.bp);
    }
    EXPECT_FALSE(prefs().HasKey("BPData.backup-3"));
    EXPECT_EQ(prefs().HasKey("WHData.backup-1"), c.backupWH);
    if (c.backupWH) {
      EXPECT_EQ(prefs().GetString("WHData.backup-1"), *c.wh);
    }
    EXPECT_FALSE(prefs().HasKey("WHData.backup-2"));
    EXPECT_EQ(gm.nowUseMainWeapon->itemIndex, c.mainWeapon);
    EXPECT_EQ(IndicesOf(gm.wareHourseItems), c.warehouse);

    // The store holds a sound save again, with exactly what the game state now holds.
    ASSERT_TRUE(prefs().HasKey("BPData"));
    ASSERT_TRUE(prefs().HasKey("WHData"));
    // Loads the stored texts directly, without the manager. If the repair had written something
    // the loader calls damaged, the player would see a new notice at the next start.
    const auto again = SaveLoader::Load(*ItemDicManager::instance, prefs().GetString("BPData"),
                                        prefs().GetString("WHData"));
    EXPECT_FALSE(again.damaged) << (again.problems.empty() ? "" : again.problems.front());
    EXPECT_EQ(again.nowUseMainWeapon->itemIndex, c.mainWeapon);
    EXPECT_EQ(IndicesOf(again.wareHourseItems), c.warehouse);
    EXPECT_EQ(IndicesOf(again.backpackItems), IndicesOf(gm.backpackItems));
  }
}

// The first start repairs and stores the lists, the second has to find nothing left to do. A size
// of 1 also shows that the armour isn't moved into the warehouse a second time, and its durability
// 99 survives the move.
TEST_F(GameStateTest, AMisplacedArmourEndsUpInTheWarehouseAfterARestart) {
  prefs().SetString("BPData", R"([{"itemIndex":1201,"itemType":12,"durability":99},)"
                              R"({"itemIndex":-1,"itemType":-1},{"itemIndex":-1,"itemType":-1},)"
                              R"({"itemIndex":-1,"itemType":-1},{"itemIndex":-1,"itemType":-1}])");
  prefs().SetString("WHData", "[]");
  Boot();
  GameManager& back = Reboot();
  EXPECT_TRUE(back.pendingSaveNotice.empty());  // the repaired save is a sound one
  ASSERT_EQ(back.wareHourseItems.size(), 1u);
  EXPECT_EQ(back.wareHourseItems[0]->itemIndex, 1201);
  EXPECT_EQ(back.wareHourseItems[0]->durability, 99);
  EXPECT_EQ(back.nowUseMainWeapon->itemName, "无武器");
}

// The table lacks gun 401 because only its first row is readable. Saving what could be loaded
// would delete the gun for good, so both the repair at start and the explicit SaveData have to
// leave the text alone.
TEST_F(GameStateTest, AnIncompleteItemTableNeverOverwritesTheSave) {
  const std::string bp = R"([{"itemIndex":401,"itemType":4,"durability":10},)"
                         R"({"itemIndex":-1,"itemType":-1},{"itemIndex":-1,"itemType":-1},)"
                         R"({"itemIndex":-1,"itemType":-1},{"itemIndex":-1,"itemType":-1}])";
  prefs().SetString("BPData", bp);
  prefs().SetString("WHData", "[]");
  // Built before Boot, since the dictionary reads its table once, when it is created.
  core_test::AssetsRoot broken(dataFolder() / "broken", "101:AK47:1:3000:30:10:20:3:30\nbad\n");
  GameManager& gm = Boot();
  EXPECT_TRUE(log().Contains(LogLevel::Error, "物品表未完整读取"));
  gm.SaveData();
  EXPECT_EQ(prefs().GetString("BPData"), bp);
  EXPECT_FALSE(prefs().HasKey("BPData.backup-1"));
}

// The same protection when there is no table file at all; the error names the resource that was
// looked for.
TEST_F(GameStateTest, AMissingItemTableNeverOverwritesTheSave) {
  prefs().SetString("BPData", "[]");
  prefs().SetString("WHData", "[]");
  core_test::AssetsRoot empty(dataFolder() / "empty", "");
  // The resource name Data/ItemDataDic corresponds to this file under the assets folder. It is
  // removed after AssetsRoot has set up the folder.
  std::filesystem::remove(dataFolder() / "empty" / "Resources" / "Data" / "ItemDataDic.txt");
  GameManager& gm = Boot();
  EXPECT_TRUE(log().Contains(LogLevel::Error, "Data/ItemDataDic"));
  gm.SaveData();
  EXPECT_EQ(prefs().GetString("BPData"), "[]");
}

TEST_F(GameStateTest, ItemDicManagerReadsTheTableAtCreation) {
  Boot();
  ASSERT_TRUE(ItemDicManager::instance);
  EXPECT_TRUE(ItemDicManager::instance->TableReadResult().complete);
  // Tied to the fixture table: adding or removing a row in core_test::kTable means changing this
  // number.
  EXPECT_EQ(ItemDicManager::instance->TableReadResult().rowsRead, 15);
  EXPECT_EQ(ItemDicManager::instance->GetGunByIndex(201)->itemName, "S686");
  // No icons in the fixture assets: no sprite, and the path is what was looked for.
  EXPECT_EQ(ItemDicManager::instance->TryToFindItemImg(101), nullptr);
  EXPECT_EQ(ItemDicManager::instance->TryToFindItemImg(4444), nullptr);
}

// --- values by kind, negatives ---

TEST_F(GameStateTest, AValueOfTheWrongKindIsKeptAsideNamedAndGivesTheDefault) {
  // Three values have the wrong JSON kind: coinNum is text, voiceSwtich a fraction and BPData a
  // number. SGBulletNum and WHData are correct and have to load normally beside them.
  platform::PrefStore& store = StoreFromFile(
      R"({"coinNum": "123456", "voiceSwtich": 1.5, "SGBulletNum": 12, "BPData": 7, "WHData": "[]"})");
  GameManager& gm = Boot();
  // Text that looks like a number is not converted. The default 0 is used, and the 123456 survives
  // only in the backup.
  EXPECT_EQ(gm.coinNum, 0);
  EXPECT_TRUE(gm.voiceSwtich) << "the default: music on";
  EXPECT_EQ(gm.SGBulletNum, 12);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "coinNum"));
  EXPECT_TRUE(log().Contains(LogLevel::Error, "voiceSwtich"));
  // The raw values are kept under backup keys, as damaged lists are.
  EXPECT_EQ(store.GetString("coinNum.backup-1"), "123456");
  // Values that weren't text are backed up as their written form, so 1.5 and 7 can be read back as
  // strings.
  EXPECT_EQ(store.GetString("voiceSwtich.backup-1"), "1.5");
  EXPECT_EQ(store.GetString("BPData.backup-1"), "7");
  // The stored values are of the right kind again.
  EXPECT_EQ(store.KindOf("coinNum"), platform::PrefStore::Kind::Int);
  EXPECT_EQ(store.KindOf("BPData"), platform::PrefStore::Kind::String);
  // A missing equipment list gives a new game's equipment; the player is told all of it.
  EXPECT_EQ(gm.nowUseMainWeapon->itemIndex, 101);
  const std::string& notice = gm.pendingSaveNotice;
  EXPECT_TRUE(Has(notice, "以下数据的类型不对")) << notice;
  // The names appear with voiceSwtich first, although the file has coinNum before it, so the list
  // does not follow the file's order.
  EXPECT_TRUE(Has(notice, "voiceSwtich, coinNum")) << notice;
  EXPECT_TRUE(Has(notice, "BPData")) << notice;
  EXPECT_TRUE(Has(notice, "初始装备")) << notice;
}

// Negative values are raised to 0 in two places: when the store is read, where the notice names
// the keys, and when a change would go below zero, where only the log is checked.
TEST_F(GameStateTest, CoinsAndStocksAreNeverNegative) {
  prefs().SetInt("coinNum", -3);
  prefs().SetInt("HGBulletNum", -50);
  prefs().SetInt("RFBulletNum", 4);
  GameManager& gm = Boot();
  EXPECT_EQ(gm.coinNum, 0);
  EXPECT_EQ(gm.HGBulletNum, 0);
  EXPECT_EQ(gm.RFBulletNum, 4);
  EXPECT_TRUE(Has(gm.pendingSaveNotice, "coinNum, HGBulletNum")) << gm.pendingSaveNotice;
  // The corrected 0 is also written back, so the next start has nothing to report.
  EXPECT_EQ(prefs().GetInt("HGBulletNum", -1), 0);

  log().Clear();
  // Takes 10 from a stock of 4, which would leave -6. The player loses the 4 rounds there are and
  // the shortfall is logged.
  gm.ChangeBulletNum(-10, BulletType::狙击枪子弹);
  EXPECT_EQ(gm.RFBulletNum, 0);
  gm.ChangeCoin(-100);
  EXPECT_EQ(gm.coinNum, 0);
  EXPECT_EQ(log().Count(LogLevel::Error, "改为0"), 2);
}

// --- what the store found, told to the player ---

TEST_F(GameStateTest, ADamagedStoreFileKeepsWhatItCanAndSaysWhatWasLost) {
  // Cut in the middle of the warehouse list: the coins and the equipment survive.
  const std::string text =
      "{\n  \"coinNum\": 40000,\n  \"ARBulletNum\": 77,\n  \"BPData\": "
      "\"[{\\\"itemIndex\\\":401,\\\"itemType\\\":4,\\\"durability\\\":60}]\",\n  \"SGBulletNum\": "
      "x,\n  \"WHData\": \"[{\\\"itemIndex\\\":2101,\\\"itemType\\\":21,\\\"durability\\\":1},{";
  // SGBulletNum has a value that isn't JSON and the WHData string ends inside its second entry.
  // Everything before the cut can still be read.
  platform::PrefStore& store = StoreFromFile(text);
  GameManager& gm = Boot();
  EXPECT_EQ(gm.coinNum, 40000);
  EXPECT_EQ(gm.ARBulletNum, 77);
  EXPECT_EQ(gm.nowUseMainWeapon->itemIndex, 401);
  // The entry that was complete before the cut is kept and the half-written one after it is
  // dropped.
  ASSERT_EQ(gm.wareHourseItems.size(), 1u);
  EXPECT_EQ(gm.wareHourseItems[0]->itemIndex, 2101);

  const std::string& notice = gm.pendingSaveNotice;
  EXPECT_TRUE(Has(notice, "存档文件有损坏")) << notice;
  EXPECT_TRUE(Has(notice, "无法恢复的数据：SGBulletNum")) << notice;
  EXPECT_TRUE(Has(notice, "已修复的数据：WHData")) << notice;
  // The notice gives the full path, so the player can find the copy.
  EXPECT_TRUE(Has(notice, (dataFolder() / "file" / "prefs.json.damaged-1").string())) << notice;
  // The copy has to match the original byte for byte, which makes it usable for a recovery by
  // hand. The empty braces build the end-of-stream iterator.
  std::ifstream kept(dataFolder() / "file" / "prefs.json.damaged-1", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), text);

  // Once saved, the file is a sound one again and holds what the player has.
  ASSERT_TRUE(store.Flush());
  // A second store object opened on the same folder, so the check sees the file on disk and not
  // what the first store has in memory.
  platform::PrefStore reread(dataFolder() / "file");
  EXPECT_EQ(reread.Opened().state, platform::PrefStore::OpenState::Sound);
  EXPECT_EQ(reread.GetInt("coinNum"), 40000);
}

// The language comes from the stored "lang" key. The whole text is compared, so a reworded English
// notice has to be changed here too; the line break separates the two sentences.
TEST_F(GameStateTest, NoticesAreInThePlayersLanguage) {
  prefs().SetString("lang", "en");
  prefs().SetString("BPData", "[{\"itemIndex\": 101,");
  GameManager& gm = Boot();
  EXPECT_EQ(gm.pendingSaveNotice,
            "The equipment data was lost, so you have a new game's starting equipment and "
            "ammunition.\nThe damaged data has been kept as a backup (BPData).");
}

// A file that can't be opened may be perfectly intact, so it is treated differently from a damaged
// one: no copy, no move and no write. The player gets a new game to play and is told that nothing
// will be saved.
TEST_F(GameStateTest, AnUnreadableStoreFileIsNeitherMovedNorOverwritten) {
  std::filesystem::create_directories(dataFolder() / "own");
  const std::string text = R"({"coinNum": 40000, "BPData": "[]", "WHData": "[]"})";
  std::ofstream(dataFolder() / "own" / "prefs.json", std::ios::binary) << text;
  store_test::FaultyFileSystem fs;
  // Armed before StoreOn, because the store opens its file while it is being constructed.
  fs.Arm({store_test::Call::Open, store_test::Target::Prefs, EACCES});
  StoreOn(fs);
  GameManager& gm = Boot();
  EXPECT_TRUE(gm.SavingOff());
  EXPECT_EQ(gm.nowUseMainWeapon->itemIndex, 101) << "something to play with";
  const std::string& notice = gm.pendingSaveNotice;
  EXPECT_TRUE(Has(notice, "无法打开存档文件")) << notice;
  EXPECT_TRUE(Has(notice, "Permission denied")) << notice;
  EXPECT_TRUE(Has(notice, "本次游戏不会保存")) << notice;
  EXPECT_FALSE(Has(notice, "存档失败")) << "told once, with the reason";
  // Empties the notice, so the check further down shows that the later save attempts add no new
  // one.
  gm.TakePendingSaveNotice();
  gm.ChangeCoin(10000);
  gm.SaveData();
  world().Suspend();
  Step();
  EXPECT_TRUE(gm.pendingSaveNotice.empty());
  std::ifstream file(dataFolder() / "own" / "prefs.json", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), text);
  // Counts the entries in the folder. Exactly one means that no copy and no temporary file was
  // left beside the original.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dataFolder() / "own"),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(GameStateTest, AStoreFileOverTheLimitIsToldAndANewGameStarts) {
  // The padding alone is as long as the limit, so the keys and braces around it push the file
  // over. It is otherwise valid JSON, which leaves the size as the only reason to refuse it.
  StoreFromFile("{\"coinNum\": 5, \"pad\": \"" +
                std::string(platform::PrefStore::kMaxFileBytes, 'x') + "\"}");
  GameManager& gm = Boot();
  EXPECT_EQ(gm.coinNum, 0);
  EXPECT_TRUE(Has(gm.pendingSaveNotice, "存档文件过大")) << gm.pendingSaveNotice;
  EXPECT_TRUE(Has(gm.pendingSaveNotice, "prefs.json.damaged-1")) << gm.pendingSaveNotice;
}

// Saving is switched off for the whole session when the item table is damaged, and the notice says
// why. The 2 after the table's name is the row that could not be read.
TEST_F(GameStateTest, ADamagedItemTableIsToldWithItsRowAndSavingStaysOff) {
  prefs().SetString("BPData", "[]");
  prefs().SetString("WHData", "[]");
  core_test::AssetsRoot broken(dataFolder() / "broken", "101:AK47:1:3000:30:10:20:3:30\nbad\n");
  GameManager& gm = Boot();
  EXPECT_TRUE(gm.SavingOff());
  EXPECT_TRUE(Has(gm.pendingSaveNotice, "物品表有损坏")) << gm.pendingSaveNotice;
  EXPECT_TRUE(Has(gm.pendingSaveNotice, "Data/ItemDataDic, 2")) << gm.pendingSaveNotice;
  EXPECT_TRUE(Has(gm.pendingSaveNotice, "本次游戏不会保存")) << gm.pendingSaveNotice;
  gm.SaveData();
  EXPECT_EQ(prefs().GetString("BPData"), "[]") << "the save is never written over";
}

// --- save failures reach the player ---

TEST_F(GameStateTest, AFailedSaveIsToldOnceAndTheNextSavePointTriesAgain) {
  store_test::FaultyFileSystem fs;
  // Opened and booted with no fault armed, so the first save succeeds and leaves 0 coins on disk
  // for comparison.
  platform::PrefStore& store = StoreOn(fs);
  GameManager& gm = Boot();
  ASSERT_TRUE(gm.pendingSaveNotice.empty());
  std::vector<std::string> hints;
  // Takes the notice as soon as it is announced, as a visible panel would, so each entry in hints
  // is one message to the player.
  gm.hooks.saveNoticeLeft = [&] { hints.push_back(gm.TakePendingSaveNotice()); };

  // With -1 the fault stays active until Disarm, so the second SaveData fails too.
  fs.Arm({store_test::Call::Write, store_test::Target::Temp, ENOSPC, -1});
  gm.ChangeCoin(500);
  gm.SaveData();
  ASSERT_EQ(hints.size(), 1u);
  EXPECT_TRUE(Has(hints[0], "存档失败")) << hints[0];
  EXPECT_TRUE(Has(hints[0], "No space left")) << hints[0];
  gm.SaveData();  // still failing: not told again
  EXPECT_EQ(hints.size(), 1u);
  // Reads the file through a fresh store. The failed write hit the temporary file, so the real one
  // still holds the last good save.
  EXPECT_EQ(platform::PrefStore(dataFolder() / "own").GetInt("coinNum"), 0);

  fs.Disarm();
  gm.SaveData();
  // The first success after a failure is announced as well, and the 500 coins that were waiting in
  // memory reach the disk with it.
  ASSERT_EQ(hints.size(), 2u);
  EXPECT_EQ(hints[1], "存档已恢复正常。");
  EXPECT_FALSE(store.Dirty());
  EXPECT_EQ(platform::PrefStore(dataFolder() / "own").GetInt("coinNum"), 500);
}

// The frame loop writes the store too (a sound switch, the language): its failures are told.
TEST_F(GameStateTest, AFailedWriteOfTheFrameLoopIsToldToo) {
  store_test::FaultyFileSystem fs;
  platform::PrefStore& store = StoreOn(fs);
  GameManager& gm = Boot();
  std::vector<std::string> hints;
  gm.hooks.saveNoticeLeft = [&] { hints.push_back(gm.TakePendingSaveNotice()); };
  fs.Arm({store_test::Call::Fsync, store_test::Target::Temp, EIO, -1});
  gm.ChangeVoiceSwtich(false);
  EXPECT_FALSE(store.Flush());  // the frame's write, as the backend makes it
  // The manager was not the one writing, so it learns of the failure on its next frame and reports
  // it then.
  Step();
  ASSERT_EQ(hints.size(), 1u);
  EXPECT_TRUE(Has(hints[0], "Input/output error")) << hints[0];
  EXPECT_FALSE(store.Flush());
  // Three more frames with the same failure must not repeat the message.
  Step(3);
  EXPECT_EQ(hints.size(), 1u) << "told once";
  fs.Disarm();
  EXPECT_TRUE(store.Flush());
  Step();
  ASSERT_EQ(hints.size(), 2u);
  EXPECT_EQ(hints[1], "存档已恢复正常。");
}

// With a live level the message goes through showPlayerHint. Returning true means the hint was
// shown, so nothing is left pending for the menu to show again.
TEST_F(GameStateTest, ASaveFailureDuringARaidGoesToThePlayersHint) {
  store_test::FaultyFileSystem fs;
  StoreOn(fs);
  GameManager& gm = Boot();
  std::vector<std::string> raidHints;
  gm.hooks.showPlayerHint = [&](std::string_view hint) {
    raidHints.emplace_back(hint);
    return true;
  };
  StartLevel(gm, 30, 0, 0);
  // Fails the step that puts the finished temporary file in place of the store file.
  fs.Arm({store_test::Call::Rename, store_test::Target::Temp, EIO});
  gm.SaveData();
  ASSERT_EQ(raidHints.size(), 1u);
  EXPECT_TRUE(Has(raidHints[0], "存档失败")) << raidHints[0];
  EXPECT_TRUE(gm.pendingSaveNotice.empty());
}

// --- rewards and the skin ---

TEST_F(GameStateTest, ACoinRewardIsOnDiskAtOnceAndShownArriving) {
  GameManager& gm = Boot();
  std::vector<int> gains;
  // This hook gets the amount gained, whereas showCoin gets the new total. Two equal rewards give
  // two equal entries, while the stored coins add up to 20000.
  gm.hooks.showCoinGain = [&](int num) { gains.push_back(num); };
  gm.RewardCoins(10000);
  gm.RewardCoins(10000);
  EXPECT_EQ(gains, (std::vector<int>{10000, 10000}));
  // Read from the disk with no frame and no suspend in between: what a kill would leave.
  EXPECT_EQ(platform::PrefStore(dataFolder()).GetInt("coinNum"), 20000);
}

TEST_F(GameStateTest, TheChosenSkinIsRememberedAcrossRuns) {
  GameManager& gm = Boot();
  gm.ChangeSkin(PlayerSkin::猫);
  EXPECT_EQ(gm.nowSkin, PlayerSkin::猫);
  // An unknown skin is refused with an error and the current one stays selected.
  gm.ChangeSkin(static_cast<PlayerSkin>(9));
  EXPECT_TRUE(log().Contains(LogLevel::Error, "皮肤错误"));
  EXPECT_EQ(gm.nowSkin, PlayerSkin::猫);
  // Makes sure the choice is on disk before the restart reopens the store.
  ASSERT_TRUE(prefs().Flush());
  EXPECT_EQ(Reboot().nowSkin, PlayerSkin::猫);

  // A stored number that matches no skin falls back to the default at start and is logged, so a
  // bad value can't select a skin that doesn't exist.
  prefs().SetInt(GameManager::kSkinKey, 7);
  log().Clear();
  EXPECT_EQ(Reboot().nowSkin, PlayerSkin::悟空);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "皮肤错误"));
}

// --- no null reaches a saved list ---

TEST_F(GameStateTest, ASlotOrListEntryWithNoRecordNeverShiftsTheSavedPositions) {
  GameManager& gm = Boot();
  auto* dic = ItemDicManager::instance.Get();
  // Leaving this slot out of the list would move the handgun from position 2 to 1, and each later
  // slot with it. A placeholder has to be written in its place.
  gm.nowUseSupWeapon = nullptr;
  gm.nowUseHandGun = dic->GetGunByIndex(301);
  gm.nowUseBodyArmor = dic->GetArmorByIndex(1201);
  // Only 1401 is a usable entry here. The null and the result for the unknown index 9999 are
  // dropped, since backpack entries have no fixed positions: 5 slots + 1 item = 6 elements.
  gm.backpackItems = {dic->GetHealByIndex(1401), nullptr, dic->GetBulletByIndex(9999)};
  gm.wareHourseItems = {nullptr, dic->GetSellByIndex(2101)};
  gm.SaveData();
  const json bp = Stored("BPData");
  ASSERT_EQ(bp.size(), 6u);
  EXPECT_EQ(bp[1]["itemIndex"], -1);
  EXPECT_EQ(bp[2]["itemIndex"], 301);
  EXPECT_EQ(bp[3]["itemIndex"], 1201);
  EXPECT_EQ(bp[5]["itemIndex"], 1401);
  EXPECT_EQ(Stored("WHData").size(), 1u);
  // The save repairs the live state as well as the text: the slot gets a placeholder and the
  // backpack loses its two unusable entries, so code that runs afterwards can dereference them.
  ASSERT_NE(gm.nowUseSupWeapon, nullptr);
  EXPECT_EQ(gm.backpackItems.size(), 1u);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "空记录"));
}

}  // namespace
