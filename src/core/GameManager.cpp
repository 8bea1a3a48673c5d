/*
 * Holds the player's persistent state (coins, ammunition, skin, worn equipment, backpack and
 * warehouse lists) and moves it to and from the preference store. Awake reads the integers, Start
 * then reads the two item lists through LoadEquipment, and stateLoaded_ marks the point from which
 * SaveData may overwrite the save. Problems met on the way are collected as player-readable text
 * in pendingSaveNotice, or shown as a hint during a level. Damage calculation and the start, end
 * and unloading of levels live here too. Panels, sound and level loading are reached through
 * hooks, which are tested before each call because they may be unset.
 */
#include "core/GameManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <utility>

#include "core/items/ItemDicManager.h"
#include "core/localization/LocalizationManager.h"
#include "core/save/SaveCodec.h"
#include "core/save/SaveLoader.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/log/Log.h"
#include "platform/scene/Math.h"
#include "platform/scene/Node.h"
#include "platform/store/PrefStore.h"
#include "platform/time/Task.h"

namespace {

platform::PrefStore& Store() {
  return platform::PrefStore::Shared();
}

// A text of the language table in the player's language, with "%1", "%2" replaced by `args`.
std::string Say(std::string_view key, std::initializer_list<std::string> args = {}) {
  // A key missing from the language table is shown as it stands, so the player still gets some
  // text.
  const auto value = LocalizationManager::GetInstance().GetValue(key);
  std::string text = value ? std::string(*value) : std::string(key);
  int n = 1;
  for (const std::string& arg : args) {
    const std::string mark = "%" + std::to_string(n++);
    // Only the first occurrence of each mark is replaced, and a text without the mark drops that
    // argument silently.
    if (const auto at = text.find(mark); at != std::string::npos)
      text.replace(at, mark.size(), arg);
  }
  return text;
}

// An empty key is printed as "?", so that it stays visible in the list: "a", "" and "b" give "a,
// ?, b".
std::string JoinKeys(const std::vector<std::string>& keys) {
  std::string out;
  for (const auto& k : keys) {
    if (!out.empty()) out += ", ";
    out += k.empty() ? std::string("?") : k;
  }
  return out;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) {
    if (!out.empty()) out += '\n';
    out += line;
  }
  return out;
}

}  // namespace

// Hands the waiting text over and empties the member in one step, so a second call returns an
// empty string and the same notice is not shown twice.
std::string GameManager::TakePendingSaveNotice() {
  std::string notice;
  notice.swap(pendingSaveNotice);
  return notice;
}

// Reads one stored integer without ever failing. A missing key gives the default silently. A
// negative value where neverNegative is set becomes 0, and a value of another kind gives the
// default. Both cases are logged, and the key is remembered for the notice that Start builds.
int GameManager::ReadInt(std::string_view key, int defaultValue, bool neverNegative) {
  auto& store = Store();
  switch (store.KindOf(key)) {
    case platform::PrefStore::Kind::None:
      return defaultValue;
    case platform::PrefStore::Kind::Int: {
      const int value = store.GetInt(key, defaultValue);
      if (neverNegative && value < 0) {
        platform::Log::Error("数据错误: " + std::string(key) + " 为负数 (" + std::to_string(value) +
                             "), 改为0");
        negatives_.emplace_back(key);
        return 0;
      }
      return value;
    }
    case platform::PrefStore::Kind::String:
    case platform::PrefStore::Kind::Other:
      break;
  }
  platform::Log::Error("数据错误: " + std::string(key) + " 应为整数, 存的是 " +
                       store.JsonText(key) + ", 使用默认值 " + std::to_string(defaultValue));
  // The copy must be made now, because the next save writes an integer over this key and the odd
  // value would be lost.
  KeepAside(key);
  wrongKinds_.emplace_back(key);
  return defaultValue;
}

void GameManager::Awake() {
  // A second manager must not take over the instance. Destroy does not undo what already ran, so
  // duplicate_ also keeps Start from loading and OnDestroy from removing a system that was never
  // added.
  if (instance && instance.Get() != this) {
    duplicate_ = true;
    GetNode().Destroy();
    platform::Log::Error("双重单例");
    return;
  }
  instance = this;
  GetWorld().AddSystem(&saveOnSuspend_);
  // The switches are stored as 1 or 0. A missing entry counts as on, while any stored integer
  // other than 1 counts as off.
  voiceSwtich = ReadInt("voiceSwtich", 1, false) == 1;
  soundSwtich = ReadInt("soundSwtich", 1, false) == 1;
  coinNum = ReadInt("coinNum", 0, true);
  HGBulletNum = ReadInt("HGBulletNum", 0, true);
  ARBulletNum = ReadInt("ARBulletNum", 0, true);
  SMGBulletNum = ReadInt("SMGBulletNum", 0, true);
  SGBulletNum = ReadInt("SGBulletNum", 0, true);
  RFBulletNum = ReadInt("RFBulletNum", 0, true);
  allSkin = {PlayerSkin::悟空, PlayerSkin::修狗, PlayerSkin::猫, PlayerSkin::卡嘉,
             PlayerSkin::奥八嘎};
  // Negative numbers are let through here on purpose, as the range check below reports them. With
  // the five skins listed above, 0 to 4 are accepted; anything else leaves nowSkin as it was.
  const int skin = ReadInt(kSkinKey, 0, false);
  if (skin >= 0 && skin < static_cast<int>(allSkin.size())) {
    nowSkin = static_cast<PlayerSkin>(skin);
  } else {
    platform::Log::Error("皮肤错误: " + std::string(kSkinKey) + " = " + std::to_string(skin));
  }
}

// Gathers every start-up problem into one notice, then loads the equipment and pushes the loaded
// values out through the hooks. It relies on Awake having filled wrongKinds_ and negatives_, and
// on ItemDicManager having read its table.
void GameManager::Start() {
  if (duplicate_) return;
  std::vector<std::string> notice;
  StoreNotice(notice);
  if (!wrongKinds_.empty()) notice.push_back(Say("save.wrongKind", {JoinKeys(wrongKinds_)}));
  if (!negatives_.empty()) notice.push_back(Say("save.negative", {JoinKeys(negatives_)}));
  if (ItemDicManager* dic = ItemDicManager::instance.Get()) {
    const auto& table = dic->TableReadResult();
    if (!table.complete) {
      notice.push_back(
          Say("save.tableDamaged",
              {"Data/ItemDataDic, " + std::to_string(table.rowsRead + 1) + ": " + table.error}));
    }
    // This runs even with an incomplete table, so the game stays playable; CanSave then keeps the
    // partial result from being written over the save.
    LoadEquipment(*dic, notice);
  } else {
    platform::Log::Error("数据错误: 没有物品字典(ItemDicManager), 存档未读取");
  }
  if (!notice.empty()) {
    pendingSaveNotice = JoinLines(notice);
    if (hooks.saveNoticeLeft) hooks.saveNoticeLeft();
  }
  // Adding 0 changes nothing but sends the loaded amount to the coin displays. The two calls after
  // it likewise apply the stored switches to the sound.
  ChangeCoin(0);
  ChangeVoiceSwtich(voiceSwtich);
  ChangeSoundSwtich(soundSwtich);
}

// Turns the state in which the store was opened into text. A missing or sound file adds nothing.
// The unreadable case returns early with the path and the reason, while the other cases go on to
// name the file kept aside and to say whether writing is refused.
void GameManager::StoreNotice(std::vector<std::string>& notice) const {
  const auto& store = Store();
  const auto& opened = store.Opened();
  const std::string aside = opened.keptAside ? opened.keptAside->string() : std::string();
  using State = platform::PrefStore::OpenState;
  switch (opened.state) {
    case State::NoFile:
    case State::Sound:
      return;
    case State::Recovered:
      notice.push_back(Say("save.storeRecovered"));
      if (!opened.lostKeys.empty())
        notice.push_back(Say("save.storeLost", {JoinKeys(opened.lostKeys)}));
      if (!opened.repairedKeys.empty())
        notice.push_back(Say("save.storeRepaired", {JoinKeys(opened.repairedKeys)}));
      break;
    case State::TooLarge:
      notice.push_back(Say("save.storeTooLarge"));
      break;
    case State::NotAFile:
      notice.push_back(Say("save.storeNotAFile"));
      break;
    case State::Unreadable:
      notice.push_back(Say("save.storeUnreadable", {store.FilePath().string(), opened.problem}));
      return;
  }
  if (!aside.empty()) notice.push_back(Say("save.keptAside", {aside}));
  if (store.WritesRefused()) notice.push_back(Say("save.writeRefused"));
}

// The world holds a pointer to a member of this object, so it has to be removed before the object
// goes.
void GameManager::OnDestroy() {
  if (!duplicate_) GetWorld().RemoveSystem(&saveOnSuspend_);
}

// Before the lists are loaded the slots and lists are still empty, and saving them would wipe the
// stored equipment. The test here also avoids the error that CanSave would log.
void GameManager::SaveOnSuspend::Suspend() {
  if (owner_.stateLoaded_) owner_.SaveData();
}

// Asking repeatedly is harmless, since ReportStoreState speaks only when the state changes.
void GameManager::SaveOnSuspend::Input() {
  // The frame loop's own writes (a switch, the language) fail or recover without a save point.
  if (owner_.stateLoaded_) owner_.ReportStoreState();
}

// Restores the worn slots, backpack and warehouse from the two stored lists. With neither list
// usable a new game starts; with just one, SaveLoader is told that the other is absent. Only a
// damaged load goes on to the notices, the backups and an immediate save of the repaired state.
void GameManager::LoadEquipment(const ItemCatalog& catalog, std::vector<std::string>& notice) {
  auto& store = Store();
  // A list stored as something other than text is kept aside and counts as absent.
  auto listKind = [&](const char* key) {
    const auto kind = store.KindOf(key);
    if (kind == platform::PrefStore::Kind::String) return true;
    if (kind != platform::PrefStore::Kind::None) {
      platform::Log::Error("数据错误: " + std::string(key) + " 应为文本, 存的是 " +
                           store.JsonText(key));
      // SavingOff is used instead of CanSave because stateLoaded_ is still false at this point,
      // and CanSave would refuse for that reason alone.
      if (!SavingOff()) KeepAside(key);
      notice.push_back(Say("save.wrongKind", {key}));
    }
    return false;
  };
  const bool hasBP = listKind("BPData");
  const bool hasWH = listKind("WHData");
  // Set before the branches below, since both NewGameInit and the repair path end in SaveData,
  // which does nothing while this is false.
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
  // A stock of 30 is raised to 100, while a stock of 250 stays at 250.
  if (loaded.startingEquipment) {
    // With the equipment gone, a new game's ammunition too; a larger stock is kept.
    ARBulletNum = std::max(ARBulletNum, 100);
    notice.push_back(Say("save.equipmentMissing"));
  }
  // Something of the lists themselves came back (a new game's equipment says enough alone).
  const bool listsRead =
      (hasBP && !loaded.startingEquipment) || loaded.keepWHData || loaded.movedToWarehouse > 0;
  if (listsRead) notice.push_back(Say("save.listsDamaged"));
  if (loaded.movedToWarehouse > 0) notice.push_back(Say("save.movedToWarehouse"));
  // The unreadable text goes aside before the repaired state overwrites it.
  std::vector<std::string> backups;
  for (const auto& [keep, key] :
       {std::pair{loaded.keepBPData, "BPData"}, std::pair{loaded.keepWHData, "WHData"}}) {
    if (!keep) continue;
    // KeepAside copies what the store holds under the key, so it has to run before the SaveData at
    // the end replaces both lists.
    KeepAside(key);
    backups.emplace_back(key);
  }
  if (!backups.empty()) notice.push_back(Say("save.listsBackedUp", {JoinKeys(backups)}));
  SaveData();
}

// Copies the stored value to the first free name of the form key.backup-N and leaves the original
// entry in place. If BPData.backup-1 exists, the copy becomes BPData.backup-2, so an earlier
// backup is never overwritten.
void GameManager::KeepAside(std::string_view key) {
  auto& store = Store();
  // Kept as the stored text for a string, as JSON text for anything else.
  const std::string raw = store.KindOf(key) == platform::PrefStore::Kind::String
                              ? store.GetString(key)
                              : store.JsonText(key);
  for (int n = 1;; ++n) {
    const std::string backup = std::string(key) + ".backup-" + std::to_string(n);
    if (!store.HasKey(backup)) {
      store.SetString(backup, raw);
      platform::Log::Error("数据错误: " + std::string(key) + " 已另存为 " + backup);
      return;
    }
  }
}

// A quiet check for whether the stored data should be left alone: the store refuses writes, or the
// item table is absent or incomplete. Unlike CanSave, it logs nothing and ignores stateLoaded_.
bool GameManager::SavingOff() const {
  if (Store().WritesRefused()) return true;
  const ItemDicManager* dic = ItemDicManager::instance.Get();
  return !dic || !dic->TableReadResult().complete;
}

// Guards the save against being replaced by a state that was never loaded, or that was loaded with
// item rows missing. It does not ask whether the store accepts writes; a failure there is reported
// after the flush.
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

// Adds a gain or, with a negative number, takes a payment, then refreshes the displays. A payment
// that is too large is not refused: 50 coins and -80 leave 0, so callers must check the price
// first. Nothing is saved here.
void GameManager::ChangeCoin(int num) {
  coinNum = platform::SaturatedAdd(coinNum, num);
  if (coinNum < 0) {
    platform::Log::Error("数据错误: 金币不足以支付 " + std::to_string(-num) + ", 改为0");
    coinNum = 0;
  }
  if (hooks.showCoin) hooks.showCoin(coinNum);
}

void GameManager::RewardCoins(int num) {
  ChangeCoin(num);
  if (num > 0 && hooks.showCoinGain) hooks.showCoinGain(num);
  if (stateLoaded_) SaveData();
}

// Writes and flushes the skin entry alone, so a change of skin does not depend on the equipment
// being loaded.
void GameManager::ChangeSkin(PlayerSkin skin) {
  if (std::find(allSkin.begin(), allSkin.end(), skin) == allSkin.end()) {
    platform::Log::Error("皮肤错误");
    return;
  }
  nowSkin = skin;
  Store().SetInt(kSkinKey, ToInt(skin));
  FlushAndReport();
}

// Gives a pointer to the live counter, so ChangeBulletNum can alter it in place, or null for a
// type without a stock. The pairing of types and counters must match addLoaded in SaveData;
// otherwise loaded rounds would be saved to a different stock.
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
  *stock = platform::SaturatedAdd(*stock, num);
  // Taking more than there is empties the stock and logs it: 20 rounds and -30 leave 0, and the
  // caller is not told of the shortfall.
  if (*stock < 0) {
    platform::Log::Error("数据错误: 弹药不足以取出 " + std::to_string(-num) + ", 改为0");
    *stock = 0;
  }
}

// Positions 0 to 4 are the worn slots in this fixed order, and the backpack items start at 5, so
// three carried items give a list of eight. Null slots are passed on as they are, which is why
// SaveData calls SanitizeForSave first.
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

// Repairs the live state, not a copy: an empty slot pointer gets a default-made item, and null
// entries leave both lists. SaveData reads through the gun pointers afterwards and depends on
// this.
void GameManager::SanitizeForSave() {
  auto fill = [](auto& slot, const char* name) {
    if (slot) return;
    platform::Log::Error(std::string("数据错误: ") + name + " 没有记录, 改为空位");
    // Since slot is a reference, decay_t strips it down to the pointer type, whose element_type
    // then yields the right item class for guns and armour alike.
    slot = std::make_shared<typename std::decay_t<decltype(slot)>::element_type>();
  };
  fill(nowUseMainWeapon, "nowUseMainWeapon");
  fill(nowUseSupWeapon, "nowUseSupWeapon");
  fill(nowUseHandGun, "nowUseHandGun");
  fill(nowUseBodyArmor, "nowUseBodyArmor");
  fill(nowUseHeadArmor, "nowUseHeadArmor");
  for (auto* list : {&backpackItems, &wareHourseItems}) {
    const auto before = list->size();
    list->erase(std::remove(list->begin(), list->end(), nullptr), list->end());
    if (list->size() != before) {
      platform::Log::Error(
          "数据错误: " + std::string(list == &backpackItems ? "backpackItems" : "wareHourseItems") +
          " 中有 " + std::to_string(before - list->size()) + " 个空记录, 已移除");
    }
  }
}

// Writes the whole state, setting all entries before one flush. During a level, the rounds in the
// player's magazines are added to the stored stock, so that they are not lost if the game ends
// there.
void GameManager::SaveData() {
  if (!CanSave()) return;
  SanitizeForSave();
  auto& store = Store();
  if (const LevelBase* level = nowPlayLevel.Get()) {
    const auto mags = level->PlayerMagazines().value_or(LevelBase::MagazineCounts{});
    // The sums are made in local copies, so the live stock stays untouched. With 40 rounds in
    // stock and 30 in the magazine, 70 is stored while ARBulletNum remains 40, and saving again
    // stores 70 once more.
    int ar = ARBulletNum, rf = RFBulletNum, sg = SGBulletNum, smg = SMGBulletNum;
    auto addLoaded = [&](const GunPtr& gun, int rounds) {
      switch (gun->bulletType) {
        case BulletType::霰弹枪子弹:
          sg = platform::SaturatedAdd(sg, rounds);
          break;
        case BulletType::七点六二子弹:
          ar = platform::SaturatedAdd(ar, rounds);
          break;
        case BulletType::狙击枪子弹:
          rf = platform::SaturatedAdd(rf, rounds);
          break;
        case BulletType::五点五六子弹:
          smg = platform::SaturatedAdd(smg, rounds);
          break;
        default:
          // Item index -1 is what an unequipped slot carries, so only a real gun with an
          // unexpected ammunition type is logged.
          if (gun->itemIndex != -1) platform::Log::Error("类型错误");
          break;
      }
    };
    store.SetInt("HGBulletNum", platform::SaturatedAdd(HGBulletNum, mags.handGunBulletNum));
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
  store.SetInt(kSkinKey, ToInt(nowSkin));
  SavePlayerBackPackData(BackPackSaveList());
  SavePlayerWareHourseData(wareHourseItems);
  FlushAndReport();
}

void GameManager::FlushAndReport() {
  Store().Flush();
  ReportStoreState();
}

// saveFailureTold_ remembers that a failure was announced. A run of failed writes therefore gives
// one message, and the first success after it gives one more.
void GameManager::ReportStoreState() {
  const auto& store = Store();
  const bool failing = !store.LastError().empty();
  if (failing && !saveFailureTold_) {
    // A store that refuses to write was told about at start-up, with the reason.
    if (store.WritesRefused()) return;
    saveFailureTold_ = true;
    Tell(Say("save.writeFailed", {store.LastError()}));
  } else if (!failing && saveFailureTold_) {
    saveFailureTold_ = false;
    Tell(Say("save.writeWorksAgain"));
  }
}

void GameManager::Tell(const std::string& text) {
  // The hook returns false when there is no player to show the hint, and the text then joins the
  // pending notice instead of being dropped.
  if (nowPlayLevel && hooks.showPlayerHint && hooks.showPlayerHint(text)) return;
  if (!pendingSaveNotice.empty()) pendingSaveNotice += '\n';
  pendingSaveNotice += text;
  if (hooks.saveNoticeLeft) hooks.saveNoticeLeft();
}

// Sets the entry without flushing; SaveData flushes once both lists are in. The list is expected
// in the order that BackPackSaveList gives.
void GameManager::SavePlayerBackPackData(const std::vector<ItemPtr>& itemInBP) {
  Store().SetString("BPData", SaveCodec::WriteList(itemInBP));
}

void GameManager::SavePlayerWareHourseData(const std::vector<ItemPtr>& itemInWH) {
  Store().SetString("WHData", SaveCodec::WriteList(itemInWH));
}

// Applies and stores the switch without a flush of its own. Errors of the store surface later,
// through the check in SaveOnSuspend::Input.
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

// Resets the equipment, both lists and the AR stock, then saves. Coins, skin and the other
// ammunition stocks keep their current values.
void GameManager::NewGameInit() {
  if (const ItemDicManager* dic = ItemDicManager::instance.Get()) {
    nowUseMainWeapon = dic->GetGunByIndex(SaveLoader::kStartingMainWeapon);
    // Index -1 fetches a record for an unequipped slot, so the slot holds an item rather than a
    // null pointer.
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

// Scales damage against defence, cuts the result to an integer and then, in the rogue zone only,
// adds a flat bonus. An enemy hit of 38 on defence 25 gives 40 * 4 / 40 * 95 = 380, and map level
// 3 adds 30 to make 410. The sums are made in 64 bits so that extreme inputs cannot overflow.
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
  // NaN has to be caught first, because it fails both comparisons below and would reach the cast.
  // A player hit of -3 on defence -15 gives such a 0 / 0. The upper bound 2147483520 is the
  // largest float below 2^31.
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
        result = platform::SaturatedAdd(result, rouge.playerFinalDamageUp);
        break;
      case CharacterType::Teammate:
        result = platform::SaturatedAdd(result, rouge.teammateFinalDamageUp);
        break;
      case CharacterType::Enemy:
        // The product is formed in 64 bits and clamped before the narrowing, so a huge map level
        // saturates instead of wrapping round.
        result = platform::SaturatedAdd(
            result, static_cast<int>(std::clamp<std::int64_t>(std::int64_t{10} * rouge.mapLevel,
                                                              std::numeric_limits<int>::min(),
                                                              std::numeric_limits<int>::max())));
        break;
    }
  }
  return result;
}

// Takes the map type from the live level and the bonuses from the current run. The bonuses are
// passed every time, but count only when the map is a rogue zone.
int GameManager::DamageCompute(int damage, int defense, CharacterType from) {
  const LevelBase* level = instance ? instance->nowPlayLevel.Get() : nullptr;
  // Without a live level there is no rogue map, hence no bonus.
  const MapType mapType = level ? level->thisMapType : MapType::DarkZone;
  return DamageCompute(damage, defense, from, mapType, RougeRunValues::Current());
}

// A dark zone ends with the clear panel, while a rogue zone goes straight on to the next change of
// map, naming the current one. A value outside the three cases falls out of the switch and is
// logged.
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

// The loading panel is opened before the load is requested; BuildFirstScene routes that request to
// the same panel.
void GameManager::InsLevel(MapName levelName) {
  if (hooks.openPanel) hooks.openPanel(PanelType::LoadingPanel);
  if (hooks.insLevelScene) hooks.insLevelScene(EnumName(levelName));
}

// Only starts the unloading and returns; the scene is still there until the task sees the
// operation done in a later frame.
void GameManager::UnLoadLevel(std::string_view sceneName) {
  StartTask(UnloadTask(platform::SceneLoader::UnloadAsync(GetWorld(), sceneName)));
}

void GameManager::UnLoadLevel(platform::Scene& scene) {
  StartTask(UnloadTask(platform::SceneLoader::UnloadAsync(GetWorld(), scene)));
}

// Unloads the whole scene that holds the live level's node, and does nothing when no level is
// live.
void GameManager::UnLoadLiveLevel() {
  if (LevelBase* level = nowPlayLevel.Get()) UnLoadLevel(level->GetNode().GetScene());
}

// The operation is taken by value, so the coroutine keeps its own handle while it is suspended
// between frames.
platform::Task GameManager::UnloadTask(platform::SceneOperationPtr unload) {
  while (!unload->IsDone()) co_await platform::NextFrame{};
  // The level's objects are gone now, but their memory (and the assets it holds) only at the
  // end of the frame.
  GetWorld().WhenFreed([] { platform::Resources::UnloadUnusedAssets(); });
}
