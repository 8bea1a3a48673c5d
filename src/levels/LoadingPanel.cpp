#include "levels/LoadingPanel.h"

#include <chrono>
#include <cmath>
#include <optional>
#include <utility>

#include "combat/Bullet.h"
#include "combat/Player.h"
#include "combat/Teammate.h"
#include "core/GameManager.h"
#include "core/localization/LocalizationManager.h"
#include "core/localization/LocalizationText.h"
#include "core/panels/BackPackPanelBase.h"
#include "core/panels/MainHintPanel.h"
#include "core/panels/PanelManager.h"
#include "levels/Level.h"
#include "levels/LevelScenes.h"
#include "levels/rouge/Rouge_Level.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/random/Random.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"
#include "platform/time/Task.h"
#include "platform/time/Time.h"
#include "platform/time/Tween.h"
#include "platform/ui/Widgets.h"

namespace ui = platform::ui;
namespace style = platform::ui::style;

namespace {

constexpr int kFillTween = 1;
// The rogue maps, in value order.
constexpr RougeMapName kRougeMaps[] = {RougeMapName::RougeMap1, RougeMapName::RougeMap2};

// The percent text of a fill: truncated toward zero, never above 100.
int Percent(float fill) {
  const float clamped = fill < 0 ? 0 : (fill > 1 ? 1 : fill);
  return static_cast<int>(clamped * 100.0f);
}

// The level the load built: the live level, when it lives in the loaded scene.
LevelBase* LoadedLevel(const platform::SceneOperationPtr& op) {
  LevelBase* level = LiveLevel();
  platform::Scene* scene = op->GetScene().Get();
  if (!level || !scene || &level->GetNode().GetScene() != scene) return nullptr;
  return level;
}

// The HUD loads every weapon from the stock when it next opens: the backpack panel's weapon
// change marks, all three set.
void MarkWeaponsChanged(LevelBase& level) {
  PanelManager* panels = PanelManager::instance.Get();
  if (BackPackPanelBase* backpack = panels ? panels->backPackPanel.Get() : nullptr) {
    backpack->ResetWeaponChangeMark(true);
    return;
  }
  // Without a backpack panel to carry the marks the weapons are loaded here, as the HUD would.
  GameManager* game = GameManager::instance.Get();
  platform::Node* node = level.PlayerNode();
  Player* player = node ? node->GetComponent<Player>() : nullptr;
  if (!game || !player) return;
  player->LoadBullet(NowUseWeaponType::主武器, game->nowUseMainWeapon, true);
  player->LoadBullet(NowUseWeaponType::副武器, game->nowUseSupWeapon, true);
  player->LoadBullet(NowUseWeaponType::手枪, game->nowUseHandGun, true);
}

// The language table's key of the loading tip for a mode: the extraction maps are left by
// extracting, a rogue map leads on to the next, the deathmatch has no way out at all.
std::string TipKey(std::optional<MapType> mode) {
  switch (mode.value_or(MapType::DarkZone)) {
    case MapType::ChickenZone:
      return "loading.tipDeathmatch";
    case MapType::RougeZone:
      return "loading.tipRogue";
    default:
      return "loading.tip";
  }
}

}  // namespace

void LoadingPanel::InsLevelScene(std::string levelName) {
  StopAllTasks();
  platform::World& world = GetWorld();
  world.Tweens().Kill(*this, kFillTween);
  StartTask(LoadTask(std::move(levelName), nullptr));
}

std::string LoadingPanel::NextRougeMap(std::string_view nowLevelName) {
  std::vector<std::string_view> candidates;
  for (RougeMapName map : kRougeMaps)
    if (EnumName(map) != nowLevelName) candidates.push_back(EnumName(map));
  if (candidates.size() == std::size(kRougeMaps))
    platform::Log::Error("key值错误: " + std::string(nowLevelName) + " 不是无尽突围的地图");
  const int pick = platform::Random::Shared().Range(0, static_cast<int>(candidates.size()));
  return std::string(candidates[pick]);
}

void LoadingPanel::InsRougeLevelScene(std::string nowLevelName) {
  StopAllTasks();
  platform::World& world = GetWorld();
  world.Tweens().Kill(*this, kFillTween);

  // 1. The next map.
  std::string next = NextRougeMap(nowLevelName);

  // 2. The squad, then the player, out of the old scene into the first scene's game manager.
  // They wait where they stood while the next map loads, with the game running: the old map's
  // shots still flying (pooled, so not unloaded with it) go back to the pool first.
  GameManager* game = GameManager::instance.Get();
  Level* level = game ? dynamic_cast<Level*>(game->nowPlayLevel.Get()) : nullptr;
  auto carried = std::make_shared<Carried>();
  if (game && level) {
    Bullet::RecallAll(world);
    platform::Node& keeper = game->GetNode();
    for (const platform::Ref<Teammate>& mate : level->teammatesList) {
      if (!mate) {
        platform::Log::Error("数据错误: 换图时队友已不在, 跳过");
        continue;
      }
      mate->GetNode().SetParent(&keeper);
      carried->teammates.push_back(mate);
    }
    if (Player* player = level->m_player.Get()) {
      player->GetNode().SetParent(&keeper);
      carried->player = player;
    }

    // 3. The old scene goes (its own name, whatever the caller called it).
    platform::Scene& oldScene = level->GetNode().GetScene();
    if (oldScene.Name() != nowLevelName)
      platform::Log::Error("数据错误: 换图的旧场景 " + nowLevelName + " 不是 " + oldScene.Name());
    game->UnLoadLevel(oldScene);

    // 4. The formation, in the player's frame.
    const platform::Vec3 at =
        carried->player ? carried->player->GetNode().Position() : platform::Vec3{};
    for (const platform::Ref<Teammate>& mate : carried->teammates)
      carried->offsets.push_back(mate->GetNode().Position() - at);
  } else {
    platform::Log::Error("数据错误: 换图时没有正在进行的关卡");
  }

  // 5-8.
  StartTask(LoadTask(std::move(next), std::move(carried)));
}

void LoadingPanel::HandOver(LevelBase& base, Carried& carried) {
  auto* level = dynamic_cast<Level*>(&base);
  Player* player = carried.player.Get();
  if (!level || !player) {
    platform::Log::Error("数据错误: 换图后没有可接手的玩家");
    return;
  }
  // 7.1-7.2 The new level takes over the kept player and places it.
  player->GetNode().SetParent(&level->GetNode());
  level->m_player = player;
  level->PlayerInit();

  // 7.3 Each teammate at its offset from the player, taken in the player's frame.
  auto* rogue = dynamic_cast<Rouge_Level*>(level);
  platform::Node* root = rogue && rogue->TeammateRoot() ? rogue->TeammateRoot() : &level->GetNode();
  std::vector<platform::Ref<Teammate>> kept;
  for (std::size_t i = 0; i < carried.teammates.size(); ++i) {
    Teammate* mate = carried.teammates[i].Get();
    if (!mate) {
      platform::Log::Error("数据错误: 换图时队友已不在, 跳过");
      continue;
    }
    platform::Node& node = mate->GetNode();
    node.SetParent(&player->GetNode());
    node.SetLocalPosition(carried.offsets[i]);
    node.SetParent(root);
    if (auto* body = node.GetComponent<platform::Collider>()) body->ResetSweep();
    mate->StartReset();
    kept.push_back(mate);
  }
  // 7.4 The level's squad is the one carried over.
  level->teammatesList = std::move(kept);
}

void LoadingPanel::ShowProgress(float fill) {
  if (ui::Image* bar = loadSlider.Get()) bar->SetFillAmount(fill);
  if (ui::Text* text = loadValue.Get()) text->SetNumber(Percent(fill));
}

platform::Task LoadingPanel::LoadTask(std::string levelName, std::shared_ptr<Carried> carried) {
  loading_ = true;
  platform::World& world = GetWorld();
  // The map's picture (the map choice's, so the extraction maps have one) behind the bar; the
  // other maps show the plain backdrop. The tip is the mode's.
  const std::optional<MapType> mode = LevelScenes::ModeOf(levelName);
  if (ui::Image* picture = mapImage.Get()) {
    const bool has = mode == MapType::DarkZone;
    picture->SetSprite(has ? platform::Sprite::Load("关卡Icon/" + levelName) : nullptr);
    picture->GetNode().SetActive(has);
  }
  if (tip) tip->key = TipKey(mode);

  // 1. The load, its activation held.
  platform::SceneOperationPtr op = platform::SceneLoader::LoadAsync(world, levelName);
  op->allowSceneActivation = false;
  waitLoad = op;
  if (GameManager* game = GameManager::instance.Get()) game->nowLevelScene = op;
  const double startTime = GetTime().GameTime();

  // 2. The bar follows the load up to 0.9.
  while (op->Progress() < kActivationProgress) {
    if (op->IsDone()) break;  // failed before it was prepared
    ShowProgress(op->Progress());
    co_await platform::NextFrame{};
  }
  if (op->Failed()) {
    LoadFailed(levelName, op, op->Error(), carried.get());
    co_return;
  }

  // 3. Activation, and the rest of the bar over at least kMinFill seconds.
  op->allowSceneActivation = true;
  const double elapsed = GetTime().GameTime() - startTime;
  const float duration =
      elapsed < kLateAfter ? static_cast<float>(kMinLoadTime - elapsed) : kMinFill;
  const float from = loadSlider ? loadSlider->FillAmount() : 0.0f;
  platform::Ref<platform::ui::Image> bar = loadSlider;
  world.Tweens().To(*this, kFillTween, from, 1.0f, duration, [bar](float v) {
    if (bar) bar->SetFillAmount(v);
  });

  // 4. The number follows the bar until it reads 100.
  while (!loadValue || loadValue->GetText() != "100") {
    if (op->Failed()) {
      LoadFailed(levelName, op, op->Error(), carried.get());
      co_return;
    }
    if (ui::Text* text = loadValue.Get())
      text->SetNumber(Percent(loadSlider ? loadSlider->FillAmount() : 1.0f));
    if (!loadValue) break;
    co_await platform::NextFrame{};
  }
  if (!op->IsDone()) co_await platform::Until{[op] { return op->IsDone(); }};
  LevelBase* level = op->Failed() ? nullptr : LoadedLevel(op);
  if (!level) {
    LoadFailed(levelName, op, op->Failed() ? op->Error() : levelName + ": the scene holds no level",
               carried.get());
    co_return;
  }

  // 5. The level populates its map (on a rogue change, first takes over the carried squad); the
  // state is saved.
  const auto initStart = std::chrono::steady_clock::now();
  if (carried) HandOver(*level, *carried);
  level->InitLevel();
  const double initMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - initStart)
          .count();
  if (levelReady) levelReady(levelName, world.Service<LevelLoadWork>().Ms(levelName) + initMs);
  if (GameManager* game = GameManager::instance.Get()) game->SaveData();
  platform::Ref<LevelBase> live = level;
  co_await platform::Seconds{kHudDelay};

  // 6. Every weapon is loaded when the HUD opens; after a rogue change they keep their rounds.
  if (LevelBase* l = live.Get(); l && !carried) MarkWeaponsChanged(*l);
  loading_ = false;
  if (PanelManager* panels = PanelManager::instance.Get()) {
    panels->OpenPanel(PanelType::ControllerPanel);
    // A new player is shown the controls on the first raid of each kind; a rogue map change
    // goes on with the run it taught already.
    if (!carried) panels->TryOpenTeachHint();
  }
}

void LoadingPanel::LoadFailed(const std::string& levelName, const platform::SceneOperationPtr& op,
                              const std::string& why, Carried* carried) {
  loading_ = false;
  // A run whose next map cannot be loaded ends here: what it carried would stay in the first
  // scene, drawn over the menu.
  if (carried) {
    for (const platform::Ref<Teammate>& mate : carried->teammates)
      if (mate) mate->GetNode().Destroy();
    if (Player* player = carried->player.Get()) player->GetNode().Destroy();
  }
  GetWorld().Tweens().Kill(*this, kFillTween);
  platform::Log::Error("地图无法加载: " + levelName + "\n" + why);
  // What the half-built scene loaded goes with it, as after any level.
  if (platform::Scene* scene = op->GetScene().Get()) {
    if (GameManager* game = GameManager::instance.Get())
      game->UnLoadLevel(*scene);
    else
      platform::SceneLoader::UnloadAsync(GetWorld(), *scene);
  }
  PanelManager* panels = PanelManager::instance.Get();
  if (!panels) return;
  panels->OpenPanel(PanelType::MainMenuPanel);
  if (MainHintPanel* hint = panels->mainHintPanel.Get()) {
    auto text = LocalizationManager::GetInstance().GetValue(kLoadFailedKey);
    hint->OpenMainHintPanel(std::string(text ? *text : "地图无法加载") + "\n" + levelName);
  }
}

LoadingPanel& LoadingPanel::Build(platform::Node& uiRoot) {
  ui::RectTransform& root = ui::AddStretch(uiRoot, "LoadingPanel");
  platform::Node& node = root.GetNode();
  node.SetActive(false);
  auto* panel = node.AddComponent<LoadingPanel>();
  panel->thisType = PanelType::LoadingPanel;

  // The map's picture, dimmed, behind everything; it also takes every touch, so nothing under
  // the panel is pressed while a map loads.
  ui::Image& backdrop =
      ui::AddImage(node, "Backdrop", ui::anchor::kCenter, {0, 0}, {0, 0}, style::kBackground);
  backdrop.GetRectTransform()->Stretch();
  ui::Image& picture = ui::AddImage(node, "MapImage", ui::anchor::kCenter, {0, 0}, {0, 0},
                                    platform::Color::Rgba(0x80, 0x80, 0x80));
  picture.GetRectTransform()->Stretch();
  picture.SetRaycastTarget(false);
  panel->mapImage = &picture;

  ui::Image& band = ui::AddImage(node, "Band", ui::anchor::kBottom, {0, 0}, {0, 330},
                                 platform::Color::Rgba(0x0B, 0x0F, 0x13, 0xD8));
  band.GetRectTransform()->SetAnchors({0, 1}, {1, 1});
  band.GetRectTransform()->SetSizeDelta({0, 330});
  band.SetRaycastTarget(false);
  platform::Node& b = band.GetNode();

  ui::Text& title = ui::AddText(b, "Title", "", ui::anchor::kTopLeft, {160, 40}, {900, 80},
                                style::kTitleSize, style::kText, ui::TextAlign::MiddleLeft);
  title.GetNode().AddComponent<LocalizationText>("loading.title");
  title.SetRaycastTarget(false);

  ui::Text& value = ui::AddText(b, "LoadValue", "0", ui::anchor::kTopRight, {-250, 40}, {200, 80},
                                style::kTitleSize, style::kAccent, ui::TextAlign::MiddleRight);
  value.SetRaycastTarget(false);
  panel->loadValue = &value;
  ui::Text& percent = ui::AddText(b, "Percent", "%", ui::anchor::kTopRight, {-160, 40}, {80, 80},
                                  style::kTitleSize, style::kAccent, ui::TextAlign::MiddleLeft);
  percent.SetRaycastTarget(false);

  ui::Image& slider =
      ui::AddBar(b, "LoadSlider", ui::anchor::kTop, {0, 150}, {1600, 34}, style::kInfo);
  slider.SetFillAmount(0);
  panel->loadSlider = &slider;

  ui::Text& tip = ui::AddText(b, "Tip", "", ui::anchor::kTop, {0, 220}, {1600, 60},
                              style::kSmallSize, style::kTextDim);
  panel->tip = tip.GetNode().AddComponent<LocalizationText>("loading.tip");
  tip.SetRaycastTarget(false);
  return *panel;
}
