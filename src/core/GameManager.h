#pragma once
// The player's persistent state between and during raids — coins, the ammunition stock of each
// kind, the five equipped items, backpack and warehouse, the sound switches, the chosen skin —
// and its save in the preference store. One instance, in the first scene, for the whole run.
//
// Store keys: "voiceSwtich", "soundSwtich" (1 on, 0 off), "coinNum", "HGBulletNum",
// "ARBulletNum", "SMGBulletNum", "SGBulletNum", "RFBulletNum" (ints), "BPData" (JSON: the five
// equipped items — main, secondary, handgun, body armour, helmet — then the backpack) and
// "WHData" (JSON: the warehouse), "playerSkin" (the chosen skin, 0-4, so a player finds the
// character they picked). A damaged list, and a value of the wrong kind (a string where a
// number belongs, or the reverse), is kept aside under "<key>.backup-<n>" before it is rewritten
// (see SaveLoader for what is recovered); coins and stocks are never negative.
//
// Saving happens when asked (SaveData) and when the app loses focus, goes to the background or
// quits; each time whole, and at once on disk: SaveData flushes the store and, when that fails,
// tells the player (once per run of failures) and tries again at the next save point.
//
// What went wrong with the save at start-up (a damaged or unreadable store file, values of the
// wrong kind, damaged lists, a damaged item table) is told to the player once, in the player's
// language, on the main hint panel (pendingSaveNotice). A damaged item table or an unreadable
// store file switches saving off for the run, and the notice says so and why.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Enums.h"
#include "core/LevelBase.h"
#include "core/RougeRunValues.h"
#include "core/items/ArmorItemData.h"
#include "core/items/GunItemData.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/World.h"

class ItemCatalog;
namespace platform {
class Scene;
class SceneOperation;
class Task;
}  // namespace platform

class GameManager final : public platform::Component {
 public:
  // The store key of the chosen skin.
  static constexpr std::string_view kSkinKey = "playerSkin";

  // The one instance; tests false before the first manager is created and after it is gone.
  inline static platform::Ref<GameManager> instance;

  bool voiceSwtich = true;  // background music on
  bool soundSwtich = true;  // sound effects on
  int coinNum = 0;
  int HGBulletNum = 0;   // BulletType 1, handgun rounds
  int ARBulletNum = 0;   // BulletType 3, 7.62 rounds
  int SMGBulletNum = 0;  // BulletType 5, 5.56 rounds
  int SGBulletNum = 0;   // BulletType 2, shotgun shells
  int RFBulletNum = 0;   // BulletType 4, sniper rounds
  // The level being played; set by the level when it starts, false once its scene is unloaded.
  platform::Ref<LevelBase> nowPlayLevel;
  // The load of the level scene in progress or last made (the loading panel's).
  std::shared_ptr<platform::SceneOperation> nowLevelScene;
  // The equipment. Never null: an empty slot holds a placeholder (itemIndex -1). Other parts
  // change these and the two lists in place; the records are owned here.
  GunPtr nowUseMainWeapon = std::make_shared<GunItemData>();
  GunPtr nowUseSupWeapon = std::make_shared<GunItemData>();
  ArmorPtr nowUseHeadArmor = std::make_shared<ArmorItemData>();
  GunPtr nowUseHandGun = std::make_shared<GunItemData>();
  ArmorPtr nowUseBodyArmor = std::make_shared<ArmorItemData>();
  std::vector<ItemPtr> backpackItems;
  std::vector<ItemPtr> wareHourseItems;
  PlayerSkin nowSkin = PlayerSkin::悟空;  // the chosen skin, read back at start-up
  std::vector<PlayerSkin> allSkin;        // every skin in ascending order, filled at creation
  // The template path of a dropped item (the player's discard makes one from it).
  std::string_view rewardPropPrefab = "Prefabs/GameCore/RewardProp";

  // A message for the main hint panel, in the player's language: what start-up found wrong with
  // the save, or that a save failed between raids (then hooks.saveNoticeLeft runs); the panel
  // manager shows it once (TakePendingSaveNotice empties it).
  std::string pendingSaveNotice;
  std::string TakePendingSaveNotice();

  // Where the game state reaches parts that are built on top of it. Each is optional: unset,
  // the step is skipped (the value is still stored).
  struct Hooks {
    std::function<void(int coinNum)> showCoin;      // the coin texts of menu, backpack, market
    std::function<void(bool on)> applyVoiceSwitch;  // the audio manager's music sources
    std::function<void(bool on)> applySoundSwitch;  // the audio manager's effect sources
    std::function<void(PanelType type)> openPanel;  // the panel manager's OpenPanel
    std::function<void()> saveNoticeLeft;           // the panel manager's ShowPendingNotice
    // The live player's hint line: where a save failure in a raid is told. Answers whether a
    // player was there to show it; unset, or with no live player, the message goes to the main
    // hint panel like one between raids.
    std::function<bool(std::string_view hint)> showPlayerHint;
    // A short "+<num>" on the coin counter after coins arrived from a reward.
    std::function<void(int num)> showCoinGain;
    // The rogue map change from the scene of that name (the loading panel's InsRougeLevelScene).
    std::function<void(std::string_view nowLevelName)> startRougeLevelChange;
    // The load task of the scene of that name (the loading panel's InsLevelScene).
    std::function<void(std::string_view levelName)> insLevelScene;
  };
  Hooks hooks;

  // coinNum += num (negative to pay; kept inside the int range and never below 0, which is
  // logged), then the coin texts.
  void ChangeCoin(int num);
  // A reward that pays coins (a coin video): ChangeCoin, shows "+num" on the coin counter and
  // saves at once, so what the player saw arrive is on disk.
  void RewardCoins(int num);
  // Adds num to the stock of that kind (never below 0, which is logged); any other kind logs
  // "类型错误" and changes nothing.
  void ChangeBulletNum(int num, BulletType bulletType);
  // Chooses the skin and writes it at once. A value outside 0-4 logs "皮肤错误" and changes
  // nothing.
  void ChangeSkin(PlayerSkin skin);
  // The stock field of an ammunition kind, nullptr for any other value.
  int* BulletStock(BulletType bulletType);

  // Writes the whole state and flushes the store. While a level is live, the rounds in the
  // player's magazines are counted into the written stock (the fields keep their values).
  // Refuses, with a log line, until the saved state has been loaded, and while the item table
  // is incomplete, so a broken start never overwrites the save. An empty equipment slot that
  // holds no record gets its placeholder and a list entry that holds none is dropped (both
  // logged), so no null reaches a saved list. A failed flush is told to the player (the HUD's
  // hint during a raid, the main hint panel otherwise), once until a save works again.
  void SaveData();
  // True when this run never writes the save (damaged item table, unreadable store file).
  bool SavingOff() const;
  void SavePlayerBackPackData(const std::vector<ItemPtr>& itemInBP);
  void SavePlayerWareHourseData(const std::vector<ItemPtr>& itemInWH);
  // The "BPData" list: the five equipped items in save order, then the backpack.
  std::vector<ItemPtr> BackPackSaveList() const;

  // Set a switch, apply it to the audio and write it at once.
  void ChangeVoiceSwtich(bool on);
  void ChangeSoundSwtich(bool on);

  // The state of a new game: weapon 101 as main weapon, the other slots empty, no items,
  // 100 7.62 rounds (coins and other stocks keep their values); saves.
  void NewGameInit();

  // Hit points a hit takes: `damage` is the weapon's, `defense` the target's armour levels,
  // `from` the side that fired. Single-precision arithmetic, in this order, then truncated:
  // player or teammate (damage + 3) * 4 / (defense + 15) * 60, enemy (damage + 2) * 4 /
  // (defense + 15) * 95, any other side 0 (and no bonus). On a rogue map a flat bonus follows:
  // playerFinalDamageUp, teammateFinalDamageUp, or 10 * mapLevel for an enemy.
  static int DamageCompute(int damage, int defense, CharacterType from, MapType mapType,
                           const RougeRunValues& rouge);
  // The same on the live level's map (no bonus without a live level) with the current run values.
  static int DamageCompute(int damage, int defense, CharacterType from);

  // Starts a raid on `levelName`: opens the loading panel, which loads the scene of that name
  // and hands over to its level and the HUD. A caller leaving a live level starts that level's
  // unload first (UnLoadLevel); the two then run side by side.
  void InsLevel(MapName levelName);
  // Unloads the level scene `sceneName` (destroying the level and all it spawned), then releases
  // the assets nothing uses any more. Runs as a task of the game state, over frames. Every way
  // out of a level comes through here, so that what the level alone used is let go.
  void UnLoadLevel(std::string_view sceneName);
  // The same for `scene` itself (a level of that name may be loading beside it).
  void UnLoadLevel(platform::Scene& scene);
  // The same for the scene of the live level; nothing without one.
  void UnLoadLiveLevel();

  // A level's goal was reached: DarkZone opens the clear panel, ChickenZone does nothing,
  // RougeZone opens the loading panel and starts the rogue map change (nothing without a live
  // level); other values "类型错误".
  void LevelClear(MapType mapType);

 protected:
  // Registers (a second instance logs "双重单例" and destroys its node) and reads the integers.
  void Awake() override;
  // Loads the save or starts a new game, shows the coins, applies both sound switches.
  void Start() override;
  void OnDestroy() override;

 private:
  // Saves when the app loses focus, goes to the background or quits, so that what was earned
  // since the last fixed save point (coins from a video, a sale in the warehouse) survives the
  // app being closed or killed. Only once the saved state has been loaded. At the start of each
  // frame it also tells the player when the store's own writes began or stopped failing.
  class SaveOnSuspend final : public platform::WorldSystem {
   public:
    explicit SaveOnSuspend(GameManager& owner) : owner_(owner) {}
    void Suspend() override;
    void Input() override;

   private:
    GameManager& owner_;
  };

  platform::Task UnloadTask(std::shared_ptr<platform::SceneOperation> unload);
  void LoadEquipment(const ItemCatalog& catalog, std::vector<std::string>& notice);
  void KeepAside(std::string_view key);
  // A stored integer; a value of another kind is kept aside, logged and noted for the player,
  // and answers `defaultValue`; a negative one answers 0 when `neverNegative`.
  int ReadInt(std::string_view key, int defaultValue, bool neverNegative);
  void StoreNotice(std::vector<std::string>& notice) const;
  void SanitizeForSave();
  void FlushAndReport();
  // Tells the player once when the store's writes fail, and once when they work again.
  void ReportStoreState();
  void Tell(const std::string& text);
  bool CanSave() const;

  SaveOnSuspend saveOnSuspend_{*this};
  bool duplicate_ = false;
  bool stateLoaded_ = false;
  bool saveFailureTold_ = false;         // a failed save was told; cleared when one works
  std::vector<std::string> wrongKinds_;  // keys read at creation that held the wrong kind
  std::vector<std::string> negatives_;   // keys read at creation that held a negative count
};

// The one manager (nullptr before the first scene builds it and after it is gone), and the level
// being played through it (nullptr outside a raid): what game code asks for most.
inline GameManager* Game() {
  return GameManager::instance.Get();
}
inline LevelBase* LiveLevel() {
  GameManager* game = Game();
  return game ? game->nowPlayLevel.Get() : nullptr;
}
