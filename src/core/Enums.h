#pragma once
// Every enumeration of the game. The values are part of the stored formats (the item table and
// the saved JSON lists carry ItemType and BulletType as integers), so they are fixed, gaps
// included. Enumerators keep their Chinese names; code may also use the values.

#include <cstdint>
#include <string_view>

enum class ItemType : std::int32_t {
  无 = -1,
  突击步枪 = 1,
  霰弹枪 = 2,
  手枪 = 3,
  狙击枪 = 4,
  卡宾枪 = 5,
  冲锋枪 = 6,
  轻机枪 = 7,
  射手步枪 = 8,
  防弹头盔 = 11,
  防弹衣 = 12,
  子弹 = 13,
  回复药 = 14,
  换金道具 = 21,
};

enum class ItemPlace : std::int32_t { 装备中 = 0, 背包 = 1, 仓库 = 2, 战利品 = 3 };

enum class BulletType : std::int32_t {
  无 = -1,
  手枪子弹 = 1,
  霰弹枪子弹 = 2,
  七点六二子弹 = 3,
  狙击枪子弹 = 4,
  五点五六子弹 = 5,
};

enum class NowEquipType : std::int32_t { 主武器 = 0, 副武器 = 1, 手枪 = 2, 头盔 = 3, 防弹衣 = 4 };

enum class NowUseWeaponType : std::int32_t { 主武器 = 0, 副武器 = 1, 近战武器 = 2, 手枪 = 3 };

// The handling class of the weapon in hand; its order differs from ItemType.
enum class GunType : std::int32_t {
  无 = -1,
  刀 = 0,
  手枪 = 1,
  突击步枪 = 2,
  狙击枪 = 3,
  霰弹枪 = 4,
  卡宾枪 = 5,
  冲锋枪 = 6,
  轻机枪 = 7,
  射手步枪 = 8,
};

enum class BP_PanelType : std::int32_t { 仅背包 = 0, 背包和仓库 = 1, 背包和敌方背包 = 2 };

enum class CharacterType : std::int32_t { Player = 0, Enemy = 1, Teammate = 2 };

enum class CharacterState : std::int32_t { 死亡 = -1, 无 = 0, 换弹 = 1 };

enum class MapType : std::int32_t { DarkZone = 0, ChickenZone = 1, RougeZone = 2 };

// The enumerator name is also the name of the level scene (see EnumName).
enum class MapName : std::int32_t {
  Frontier = 0,
  RougeMap1 = 1,
  RougeMap2 = 2,
  Arena = 3,
  ForbiddenZone = 4,
  ChickenZone = 5,
};

enum class RougeMapName : std::int32_t { RougeMap1 = 0, RougeMap2 = 1 };

enum class BoxType : std::int32_t {
  EnemyBox = 0,
  KeyBox = 1,
  HealBox = 2,
  KeyBox2 = 3,
  BulletBox = 4,
  SupportBox = 5,
};

enum class WallCheckEnum : std::int32_t { 左 = 0, 右 = 1, 上 = 2, 下 = 3 };

enum class PlayerSkin : std::int32_t { 悟空 = 0, 修狗 = 1, 猫 = 2, 卡嘉 = 3, 奥八嘎 = 4 };

enum class RewardType : std::int32_t { 箱子 = 0, 道具 = 1 };

enum class SE_Type : std::int32_t { 点击音效 = 0, 射击音效 = 1, 换弹音效 = 2, 脚步音效 = 3 };

enum class BGM_Type : std::int32_t { 主界面背景音 = 0 };

enum class PoolObjType : std::int32_t { 子弹 = 0, 开火特效 = 1, 拾取道具 = 2 };

enum class PanelType : std::int32_t {
  无 = 0,
  MainMenuPanel = 1,
  BackpackPanel = 2,
  ShopPanel = 3,
  MarketPanel = 4,
  ControllerPanel = 5,
  LoadingPanel = 6,
  GameClearPanel = 7,
  GameOverPanel = 8,
  RougeRewardPanel = 9,
  DarkLevelChoosePanel = 10,
  SmallMapPanel = 11,
};

enum class RougeRewardType : std::int32_t {
  角色生命上限提升 = 0,
  队友生命上限提升 = 1,
  角色武器射速提高 = 2,
  队友武器射速提高 = 3,
  角色武器伤害提升 = 4,
  队友武器伤害提升 = 5,
  角色生命回复 = 6,
  队友生命回复 = 7,
  召唤队友 = 8,
};

// The integer value of any enumerator.
template <class E>
constexpr std::int32_t ToInt(E value) {
  return static_cast<std::int32_t>(value);
}

// Enumerator names where the game uses them as text: scene names (MapName, RougeMapName), the
// pool's messages (PoolObjType), and log lines. An undefined value gives an empty name.
constexpr std::string_view EnumName(MapName value) {
  switch (value) {
    case MapName::Frontier:
      return "Frontier";
    case MapName::RougeMap1:
      return "RougeMap1";
    case MapName::RougeMap2:
      return "RougeMap2";
    case MapName::Arena:
      return "Arena";
    case MapName::ForbiddenZone:
      return "ForbiddenZone";
    case MapName::ChickenZone:
      return "ChickenZone";
  }
  return {};
}

constexpr std::string_view EnumName(RougeMapName value) {
  switch (value) {
    case RougeMapName::RougeMap1:
      return "RougeMap1";
    case RougeMapName::RougeMap2:
      return "RougeMap2";
  }
  return {};
}

constexpr std::string_view EnumName(MapType value) {
  switch (value) {
    case MapType::DarkZone:
      return "DarkZone";
    case MapType::ChickenZone:
      return "ChickenZone";
    case MapType::RougeZone:
      return "RougeZone";
  }
  return {};
}

constexpr std::string_view EnumName(PoolObjType value) {
  switch (value) {
    case PoolObjType::子弹:
      return "子弹";
    case PoolObjType::开火特效:
      return "开火特效";
    case PoolObjType::拾取道具:
      return "拾取道具";
  }
  return {};
}

constexpr std::string_view EnumName(RougeRewardType value) {
  switch (value) {
    case RougeRewardType::角色生命上限提升:
      return "角色生命上限提升";
    case RougeRewardType::队友生命上限提升:
      return "队友生命上限提升";
    case RougeRewardType::角色武器射速提高:
      return "角色武器射速提高";
    case RougeRewardType::队友武器射速提高:
      return "队友武器射速提高";
    case RougeRewardType::角色武器伤害提升:
      return "角色武器伤害提升";
    case RougeRewardType::队友武器伤害提升:
      return "队友武器伤害提升";
    case RougeRewardType::角色生命回复:
      return "角色生命回复";
    case RougeRewardType::队友生命回复:
      return "队友生命回复";
    case RougeRewardType::召唤队友:
      return "召唤队友";
  }
  return {};
}

constexpr std::string_view EnumName(PanelType value) {
  switch (value) {
    case PanelType::无:
      return "无";
    case PanelType::MainMenuPanel:
      return "MainMenuPanel";
    case PanelType::BackpackPanel:
      return "BackpackPanel";
    case PanelType::ShopPanel:
      return "ShopPanel";
    case PanelType::MarketPanel:
      return "MarketPanel";
    case PanelType::ControllerPanel:
      return "ControllerPanel";
    case PanelType::LoadingPanel:
      return "LoadingPanel";
    case PanelType::GameClearPanel:
      return "GameClearPanel";
    case PanelType::GameOverPanel:
      return "GameOverPanel";
    case PanelType::RougeRewardPanel:
      return "RougeRewardPanel";
    case PanelType::DarkLevelChoosePanel:
      return "DarkLevelChoosePanel";
    case PanelType::SmallMapPanel:
      return "SmallMapPanel";
  }
  return {};
}
