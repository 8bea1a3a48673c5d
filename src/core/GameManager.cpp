#include "core/GameManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/items/ItemDicManager.h"
#include "core/save/SaveCodec.h"
#include "core/save/SaveLoader.h"
#include "platform/log/Log.h"
#include "platform/scene/Node.h"
#include "platform/store/PrefStore.h"

namespace {

// Coins and stocks only grow by play; keep them from wrapping around however long that is.
int AddClamped(int a, int b) {
  const std::int64_t sum = std::int64_t{a} + b;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

platform::PrefStore& Store() {
  return platform::PrefStore::Shared();
}

}  // namespace

std::string GameManager::TakePendingSaveNotice() {
  std::string notice;
  notice.swap(pendingSaveNotice);
  return notice;
}

void GameManager::Awake() {
  if (instance && instance.Get() != this) {
    duplicate_ = true;
    GetNode().Destroy();
    platform::Log::Error("双重单例");
    return;
  }
  instance = this;
  GetWorld().AddSystem(&saveOnSuspend_);
  auto& store = Store();
  voiceSwtich = store.GetInt("voiceSwtich", 1) == 1;
  soundSwtich = store.GetInt("soundSwtich", 1) == 1;
  coinNum = store.GetInt("coinNum", 0);
  HGBulletNum = store.GetInt("HGBulletNum", 0);
  ARBulletNum = store.GetInt("ARBulletNum", 0);
  SMGBulletNum = store.GetInt("SMGBulletNum", 0);
  SGBulletNum = store.GetInt("SGBulletNum", 0);
  RFBulletNum = store.GetInt("RFBulletNum", 0);
  allSkin = {PlayerSkin::悟空, PlayerSkin::修狗, PlayerSkin::猫, PlayerSkin::卡嘉,
             PlayerSkin::奥八嘎};
}

void GameManager::Start() {
  if (duplicate_) return;
  if (ItemDicManager::instance) {
    LoadEquipment(*ItemDicManager::instance);
  } else {
    platform::Log::Error("数据错误: 没有物品字典(ItemDicManager), 存档未读取");
  }
  ChangeCoin(0);
  ChangeVoiceSwtich(voiceSwtich);
  ChangeSoundSwtich(soundSwtich);
}

void GameManager::OnDestroy() {
  if (!duplicate_) GetWorld().RemoveSystem(&saveOnSuspend_);
}

void GameManager::SaveOnSuspend::Suspend() {
  if (owner_.stateLoaded_) owner_.SaveData();
}

void GameManager::LoadEquipment(const ItemCatalog& catalog) {
  auto& store = Store();
  const bool hasBP = store.HasKey("BPData");
  const bool hasWH = store.HasKey("WHData");
  stateLoaded_ = true;
  if (!hasBP && !hasWH) {
    NewGameInit();
    return;
  }
  const std::string bpText = hasBP ? store.GetString("BPData") : std::string();
  const std::string whText = hasWH ? store.GetString("WHData") : std::string();
  auto loaded =
      SaveLoader::Load(catalog, hasBP ? std::optional<std::string_view>(bpText) : std::nullopt,
                       hasWH ? std::optional<std::string_view>(whText) : std::nullopt);
  nowUseMainWeapon = std::move(loaded.nowUseMainWeapon);
  nowUseSupWeapon = std::move(loaded.nowUseSupWeapon);
  nowUseHandGun = std::move(loaded.nowUseHandGun);
  nowUseBodyArmor = std::move(loaded.nowUseBodyArmor);
  nowUseHeadArmor = std::move(loaded.nowUseHeadArmor);
  backpackItems = std::move(loaded.backpackItems);
  wareHourseItems = std::move(loaded.wareHourseItems);
  if (!loaded.damaged) return;
  if (!CanSave()) return;  // an incomplete table is no reason to touch the save
  // The unreadable text goes aside before the repaired state overwrites it.
  if (loaded.keepBPData) KeepAside("BPData");
  if (loaded.keepWHData) KeepAside("WHData");
  pendingSaveNotice = std::string(kSaveDamagedNotice);
  SaveData();
  if (hooks.saveNoticeLeft) hooks.saveNoticeLeft();
}

void GameManager::KeepAside(std::string_view key) {
  auto& store = Store();
  for (int n = 1;; ++n) {
    const std::string backup = std::string(key) + ".backup-" + std::to_string(n);
    if (!store.HasKey(backup)) {
      store.SetString(backup, store.GetString(key));
      platform::Log::Error("数据错误: " + std::string(key) + " 已另存为 " + backup);
      return;
    }
  }
}

bool GameManager::CanSave() const {
  if (!stateLoaded_) {
    platform::Log::Error("数据错误: 存档尚未读取, 不写入存档");
    return false;
  }
  if (!ItemDicManager::instance || !ItemDicManager::instance->TableReadResult().complete) {
    platform::Log::Error("数据错误: 物品表未完整读取, 不写入存档");
    return false;
  }
  return true;
}

void GameManager::ChangeCoin(int num) {
  coinNum = AddClamped(coinNum, num);
  if (hooks.showCoin) hooks.showCoin(coinNum);
}

int* GameManager::BulletStock(BulletType bulletType) {
  switch (bulletType) {
    case BulletType::手枪子弹:
      return &HGBulletNum;
    case BulletType::霰弹枪子弹:
      return &SGBulletNum;
    case BulletType::七点六二子弹:
      return &ARBulletNum;
    case BulletType::狙击枪子弹:
      return &RFBulletNum;
    case BulletType::五点五六子弹:
      return &SMGBulletNum;
    default:
      return nullptr;
  }
}

void GameManager::ChangeBulletNum(int num, BulletType bulletType) {
  int* stock = BulletStock(bulletType);
  if (!stock) {
    platform::Log::Error("类型错误");
    return;
  }
  *stock = AddClamped(*stock, num);
}

std::vector<ItemPtr> GameManager::BackPackSaveList() const {
  std::vector<ItemPtr> list;
  list.reserve(5 + backpackItems.size());
  list.push_back(nowUseMainWeapon);
  list.push_back(nowUseSupWeapon);
  list.push_back(nowUseHandGun);
  list.push_back(nowUseBodyArmor);
  list.push_back(nowUseHeadArmor);
  list.insert(list.end(), backpackItems.begin(), backpackItems.end());
  return list;
}

void GameManager::SaveData() {
  if (!CanSave()) return;
  auto& store = Store();
  if (const LevelBase* level = nowPlayLevel.Get()) {
    const auto mags = level->PlayerMagazines().value_or(LevelBase::MagazineCounts{});
    int ar = ARBulletNum, rf = RFBulletNum, sg = SGBulletNum, smg = SMGBulletNum;
    auto addLoaded = [&](const GunPtr& gun, int rounds) {
      switch (gun->bulletType) {
        case BulletType::霰弹枪子弹:
          sg = AddClamped(sg, rounds);
          break;
        case BulletType::七点六二子弹:
          ar = AddClamped(ar, rounds);
          break;
        case BulletType::狙击枪子弹:
          rf = AddClamped(rf, rounds);
          break;
        case BulletType::五点五六子弹:
          smg = AddClamped(smg, rounds);
          break;
        default:
          if (gun->itemIndex != -1) platform::Log::Error("类型错误");
          break;
      }
    };
    store.SetInt("HGBulletNum", AddClamped(HGBulletNum, mags.handGunBulletNum));
    addLoaded(nowUseMainWeapon, mags.mainWeaponBulletNum);
    addLoaded(nowUseSupWeapon, mags.supWeaponBulletNum);
    store.SetInt("ARBulletNum", ar);
    store.SetInt("RFBulletNum", rf);
    store.SetInt("SGBulletNum", sg);
    store.SetInt("SMGBulletNum", smg);
  } else {
    store.SetInt("HGBulletNum", HGBulletNum);
    store.SetInt("ARBulletNum", ARBulletNum);
    store.SetInt("SMGBulletNum", SMGBulletNum);
    store.SetInt("SGBulletNum", SGBulletNum);
    store.SetInt("RFBulletNum", RFBulletNum);
  }
  store.SetInt("coinNum", coinNum);
  SavePlayerBackPackData(BackPackSaveList());
  SavePlayerWareHourseData(wareHourseItems);
}

void GameManager::SavePlayerBackPackData(const std::vector<ItemPtr>& itemInBP) {
  Store().SetString("BPData", SaveCodec::WriteList(itemInBP));
}

void GameManager::SavePlayerWareHourseData(const std::vector<ItemPtr>& itemInWH) {
  Store().SetString("WHData", SaveCodec::WriteList(itemInWH));
}

void GameManager::ChangeVoiceSwtich(bool on) {
  voiceSwtich = on;
  if (hooks.applyVoiceSwitch) hooks.applyVoiceSwitch(on);
  Store().SetInt("voiceSwtich", on ? 1 : 0);
}

void GameManager::ChangeSoundSwtich(bool on) {
  soundSwtich = on;
  if (hooks.applySoundSwitch) hooks.applySoundSwitch(on);
  Store().SetInt("soundSwtich", on ? 1 : 0);
}

void GameManager::NewGameInit() {
  if (const ItemDicManager* dic = ItemDicManager::instance.Get()) {
    nowUseMainWeapon = dic->GetGunByIndex(101);
    nowUseSupWeapon = dic->GetGunByIndex(-1);
    nowUseHandGun = dic->GetGunByIndex(-1);
    nowUseBodyArmor = dic->GetArmorByIndex(-1);
    nowUseHeadArmor = dic->GetArmorByIndex(-1);
  } else {
    platform::Log::Error("数据错误: 没有物品字典(ItemDicManager)");
  }
  backpackItems.clear();
  wareHourseItems.clear();
  ARBulletNum = 100;
  stateLoaded_ = true;
  SaveData();
}

int GameManager::DamageCompute(int damage, int defense, CharacterType from, MapType mapType,
                               const RougeRunValues& rouge) {
  // Float on purpose: the truncation of these exact float steps is what the balance was tuned on
  // (30 raw damage on no armour is 528, not 527).
  float value = 0;
  switch (from) {
    case CharacterType::Player:
    case CharacterType::Teammate:
      value = static_cast<float>(std::int64_t{damage} + 3) * 4.0f /
              static_cast<float>(std::int64_t{defense} + 15) * 60.0f;
      break;
    case CharacterType::Enemy:
      value = static_cast<float>(std::int64_t{damage} + 2) * 4.0f /
              static_cast<float>(std::int64_t{defense} + 15) * 95.0f;
      break;
    default:
      return 0;
  }
  // A defence of -15 (corrupt armour data) divides by zero; such values must not reach the
  // float-to-int conversion, which is undefined outside the int range.
  int result = 0;
  if (std::isnan(value))
    result = 0;
  else if (value >= 2147483520.0f)
    result = std::numeric_limits<int>::max();
  else if (value <= -2147483648.0f)
    result = std::numeric_limits<int>::min();
  else
    result = static_cast<int>(value);
  if (mapType == MapType::RougeZone) {
    switch (from) {
      case CharacterType::Player:
        result = AddClamped(result, rouge.playerFinalDamageUp);
        break;
      case CharacterType::Teammate:
        result = AddClamped(result, rouge.teammateFinalDamageUp);
        break;
      case CharacterType::Enemy:
        result = AddClamped(
            result, static_cast<int>(std::clamp<std::int64_t>(std::int64_t{10} * rouge.mapLevel,
                                                              std::numeric_limits<int>::min(),
                                                              std::numeric_limits<int>::max())));
        break;
    }
  }
  return result;
}

int GameManager::DamageCompute(int damage, int defense, CharacterType from) {
  const LevelBase* level = instance ? instance->nowPlayLevel.Get() : nullptr;
  // Without a live level there is no rogue map, hence no bonus.
  const MapType mapType = level ? level->thisMapType : MapType::DarkZone;
  return DamageCompute(damage, defense, from, mapType, RougeRunValues::Current());
}

void GameManager::LevelClear(MapType mapType) {
  switch (mapType) {
    case MapType::DarkZone:
      if (hooks.openPanel) hooks.openPanel(PanelType::GameClearPanel);
      return;
    case MapType::ChickenZone:
      return;
    case MapType::RougeZone: {
      // Without a live level there is no map to change from: a loading panel opened now would
      // never finish, so nothing is opened.
      const LevelBase* level = nowPlayLevel.Get();
      if (!level) {
        platform::Log::Error("数据错误: 没有正在进行的关卡");
        return;
      }
      if (hooks.openPanel) hooks.openPanel(PanelType::LoadingPanel);
      if (hooks.startRougeLevelChange) hooks.startRougeLevelChange(EnumName(level->thisMapName));
      return;
    }
  }
  platform::Log::Error("类型错误");
}
