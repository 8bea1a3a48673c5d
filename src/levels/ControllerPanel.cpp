#include "levels/ControllerPanel.h"

#include <cmath>
#include <string>

#include "combat/Player.h"
#include "combat/ShotAnim.h"
#include "core/GameManager.h"
#include "core/RougeRunValues.h"
#include "core/audio/AudioManager.h"
#include "core/items/ItemDicManager.h"
#include "core/panels/PanelManager.h"
#include "levels/HudKeys.h"
#include "platform/assets/SceneLoader.h"
#include "platform/log/Log.h"
#include "platform/scene/Node.h"
#include "platform/scene/World.h"
#include "platform/services/Publisher.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widgets.h"

namespace ui = platform::ui;

namespace {
GameManager* Game() {
  return GameManager::instance.Get();
}
LevelBase* Level() {
  return Game() ? Game()->nowPlayLevel.Get() : nullptr;
}
}  // namespace

ControllerPanel& ControllerPanel::Build(platform::Node& uiRoot) {
  platform::Node& node = ui::AddStretch(uiRoot, "ControllerPanel").GetNode();
  auto* panel = node.AddComponent<ControllerPanel>();
  panel->thisType = PanelType::ControllerPanel;

  // The sticks first: every button drawn later sits over them and takes its touches first.
  panel->moveJoy = &ui::AddJoystick(node, "MoveJoy", ui::StickRole::Move, ui::anchor::kBottomLeft,
                                    {0, 0}, {940, 620});
  panel->shotJoy = &ui::AddJoystick(node, "ShotJoy", ui::StickRole::Shoot, ui::anchor::kBottomRight,
                                    {0, 0}, {940, 620});

  auto button = [&](const char* name, const char* label, platform::Vec2 point,
                    platform::Vec2 offset, platform::Vec2 size) {
    return &ui::AddButton(node, name, label, point, offset, size);
  };
  panel->homeBtn = button("HomeBtn", "主页", ui::anchor::kTopLeft, {30, 30}, {130, 120});
  panel->mapBtn = button("MapBtn", "地图", ui::anchor::kTopLeft, {190, 30}, {130, 120});
  panel->backpackBtn = button("BackpackBtn", "背包", ui::anchor::kTopLeft, {350, 30}, {130, 120});

  panel->mainWeaponBtn =
      button("MainWeaponBtn", "主武器", ui::anchor::kBottomRight, {-30, -650}, {200, 120});
  panel->supWeaponBtn =
      button("SupWeaponBtn", "副武器", ui::anchor::kBottomRight, {-260, -650}, {200, 120});
  panel->handgunBtn =
      button("HandgunBtn", "手枪", ui::anchor::kBottomRight, {-490, -650}, {160, 120});
  panel->knifeBtn = button("KnifeBtn", "刀", ui::anchor::kBottomRight, {-680, -650}, {130, 120});
  // Each weapon button: icon above, name, then the ammunition.
  struct Slot {
    platform::Ref<ui::Button>* button;
    platform::Ref<ui::Image>* img;
    platform::Ref<ui::Text>* name;
    platform::Ref<ui::Text>* bullets;
  };
  const Slot slots[] = {
      {&panel->mainWeaponBtn, &panel->mainWeaponImg, &panel->mainWeaponName,
       &panel->mainWeaponBulletText},
      {&panel->supWeaponBtn, &panel->supWeaponImg, &panel->supWeaponName,
       &panel->supWeaponBulletText},
      {&panel->handgunBtn, &panel->handgunImg, &panel->handgunName, &panel->handgunBulletText},
      {&panel->knifeBtn, &panel->knifeImg, &panel->knifeName, nullptr},
  };
  for (const Slot& slot : slots) {
    platform::Node& b = (*slot.button)->GetNode();
    const float w = b.GetComponent<ui::RectTransform>()->Size().x;
    ui::Image& img =
        ui::AddImage(b, "Img", ui::anchor::kTop, {0, 6}, {w - 30, 50}, platform::Color::White());
    img.SetRaycastTarget(false);
    img.SetPreserveAspect(true);
    *slot.img = &img;
    if (ui::Text* label = ui::LabelOf(**slot.button)) {
      label->GetNode().GetComponent<ui::RectTransform>()->Place(ui::anchor::kTop, {0, 56},
                                                                {w - 10, 30});
      label->SetFontSize(22);
      *slot.name = label;
    }
    if (slot.bullets) {
      ui::Text& text = ui::AddText(b, "BulletText", "", ui::anchor::kBottom, {0, -4}, {w - 10, 30},
                                   24, ui::style::kAccent);
      text.SetRaycastTarget(false);
      *slot.bullets = &text;
    }
  }
  panel->loadBulletBtn =
      button("LoadBulletBtn", "换弹", ui::anchor::kBottomRight, {-980, -40}, {140, 140});

  panel->getBtn =
      button("GetBtn", std::string(kPickUp).c_str(), ui::anchor::kBottom, {0, -700}, {220, 120});
  panel->getBtnText = ui::LabelOf(*panel->getBtn);
  panel->getBtn->GetNode().SetActive(false);

  platform::Node& mutekiBtns =
      ui::AddRect(node, "MutekiBtnObjs", ui::anchor::kTopRight, {-30, 30}, {180, 120}).GetNode();
  panel->mutekiModeBtn = &ui::AddButton(mutekiBtns, "MutekiModeBtn", "无敌模式",
                                        ui::anchor::kTopLeft, {0, 0}, {180, 120});
  panel->mutekiLabel = ui::LabelOf(*panel->mutekiModeBtn);
  panel->mutekiBtnObjs = &mutekiBtns;
  platform::Node& mutekiShow =
      ui::AddRect(node, "MutekiShowObjs", ui::anchor::kTopRight, {-30, 30}, {320, 80}).GetNode();
  panel->mutekiTimeText = &ui::AddText(mutekiShow, "MutekiTimeText", "", ui::anchor::kTopLeft,
                                       {0, 0}, {320, 80}, ui::style::kBodySize, ui::style::kGold);
  panel->mutekiShowObjs = &mutekiShow;
  mutekiShow.SetActive(false);

  panel->mapLevelText = &ui::AddText(node, "MapLevelText", "", ui::anchor::kTop, {0, 30}, {400, 60},
                                     ui::style::kBodySize, ui::style::kText);
  panel->mapLevelText->GetNode().SetActive(false);
  platform::Node& chicken =
      ui::AddRect(node, "ChickenZoneObjs", ui::anchor::kTop, {0, 100}, {420, 70}).GetNode();
  panel->chickenPlayerScore = &ui::AddText(chicken, "PlayerScore", "0", ui::anchor::kLeft, {0, 0},
                                           {200, 70}, ui::style::kBodySize, ui::style::kGood);
  panel->chickenEnemyScore = &ui::AddText(chicken, "EnemyScore", "0", ui::anchor::kRight, {0, 0},
                                          {200, 70}, ui::style::kBodySize, ui::style::kBad);
  panel->chickenZoneObjs = &chicken;
  chicken.SetActive(false);

  HudKeys::AddTo(*panel);
  node.SetActive(false);
  return *panel;
}

void ControllerPanel::Start() {
  platform::Ref<ControllerPanel> self = this;
  auto on = [self](const platform::Ref<ui::Button>& button, void (*action)(ControllerPanel&)) {
    if (!button) return;
    button->OnClick().AddListener([self, action] {
      AudioManager::Click();
      if (self) action(*self);
    });
  };
  on(homeBtn, [](ControllerPanel& p) { p.Home(); });
  on(mapBtn, [](ControllerPanel&) {
    if (PanelManager* panels = PanelManager::instance.Get())
      panels->OpenPanel(PanelType::SmallMapPanel);
  });
  on(backpackBtn, [](ControllerPanel&) {
    if (PanelManager* panels = PanelManager::instance.Get())
      panels->OpenPanel(BP_PanelType::仅背包, PanelType::BackpackPanel);
  });
  on(mutekiModeBtn, [](ControllerPanel& p) {
    platform::Ref<ControllerPanel> hud = &p;
    platform::Publisher::Get().RequestRewardedVideo([hud] {
      if (hud) hud->MutekiOn(hud->mutekiFullTime, true);
    });
  });
  on(handgunBtn, [](ControllerPanel& p) {
    if (p.currentPlayer && Game())
      p.currentPlayer->ChangeGun(NowUseWeaponType::手枪, Game()->nowUseHandGun);
  });
  on(knifeBtn, [](ControllerPanel& p) {
    if (p.currentPlayer) p.currentPlayer->ChangeGun(NowUseWeaponType::近战武器, nullptr);
  });
  on(mainWeaponBtn, [](ControllerPanel& p) {
    if (p.currentPlayer && Game())
      p.currentPlayer->ChangeGun(NowUseWeaponType::主武器, Game()->nowUseMainWeapon);
  });
  on(supWeaponBtn, [](ControllerPanel& p) {
    if (p.currentPlayer && Game())
      p.currentPlayer->ChangeGun(NowUseWeaponType::副武器, Game()->nowUseSupWeapon);
  });
  on(loadBulletBtn, [](ControllerPanel& p) { p.Reload(); });
  on(getBtn, [](ControllerPanel&) {
    // Containers and dropped items come with the rewards; until then there is nothing in reach.
    platform::Log::Info("拾取: 没有可拾取的物品");
  });
  if (ui::FixedJoystick* stick = shotJoy.Get()) {
    stick->PointerDownEvent().AddListener([self] {
      if (self) self->EventTriggerDown();
    });
    stick->PointerUpEvent().AddListener([self] {
      if (self) self->EventTriggerUp();
    });
  }
}

void ControllerPanel::Init() {
  PanelBase::Init();
  LevelBase* level = Level();
  platform::Node* playerNode = level ? level->PlayerNode() : nullptr;
  currentPlayer = playerNode ? playerNode->GetComponent<Player>() : nullptr;
  CheckGetBtn();
  if (Player* player = currentPlayer.Get()) player->PlayerUpdate();
  CheckBullet(NowUseWeaponType::手枪);
  CheckBullet(NowUseWeaponType::主武器);
  CheckBullet(NowUseWeaponType::副武器);
  UpdateWeaponImage();
  if (const LevelBase* live = Level()) ChangeUIMode(live->thisMapType);
  InitSkin();
  SetAutoShot(false);
  shotJoyOnDrag = false;
  if (Player* player = currentPlayer.Get()) player->SetSnipeReady(false);
}

ControllerPanel::Group ControllerPanel::GroupOf() const {
  const Player* player = currentPlayer.Get();
  if (!player) return Group::None;
  switch (player->nowUseGunType) {
    case GunType::刀:
    case GunType::手枪:
    case GunType::突击步枪:
    case GunType::霰弹枪:
    case GunType::冲锋枪:
    case GunType::轻机枪:
      return Group::A;
    case GunType::卡宾枪:
    case GunType::射手步枪:
      return Group::B;
    case GunType::狙击枪:
      return Group::C;
    default:
      return Group::None;
  }
}

void ControllerPanel::SetAutoShot(bool on) {
  if (on == autoShot) return;
  autoShot = on;
  if (on) triggerClickTime_ = 0;
}

void ControllerPanel::EventTriggerDown() {
  Player* player = currentPlayer.Get();
  if (!player) return;
  if (player->nowUseWeaponType != NowUseWeaponType::近战武器) {
    const int index = player->nowUseGun ? player->nowUseGun->itemIndex : -1;
    if (index == -1) return;
    if (index == 0) {
      platform::Log::Error("数据错误");
      return;
    }
  }
  switch (GroupOf()) {
    case Group::A:
      if (!autoShot) SetAutoShot(true);
      break;
    case Group::B:
      if (!autoShot) SetAutoShot(true);
      player->SetSnipeReady(true);
      break;
    case Group::C:
      player->SetSnipeReady(true);
      break;
    case Group::None:
      platform::Log::Error("类型错误");
      break;
  }
  shotJoyOnDrag = true;
}

void ControllerPanel::EventTriggerUp() {
  Player* player = currentPlayer.Get();
  if (player) {
    const bool ready = player->nowState == CharacterState::无;
    switch (GroupOf()) {
      case Group::A:
      case Group::B: {
        const bool wasAuto = autoShot;
        SetAutoShot(false);
        if (wasAuto && triggerClickTime_ < kTapTime && atkTime <= 0 && ready) Fire();
        if (GroupOf() == Group::B) player->SetSnipeReady(false);
        break;
      }
      case Group::C:
        Fire();
        player->SetSnipeReady(false);
        break;
      case Group::None:
        platform::Log::Error("类型错误");
        break;
    }
  }
  shotJoyOnDrag = false;
}

void ControllerPanel::Fire() {
  Player* player = currentPlayer.Get();
  if (!player) return;
  player->Shot();
  ResetAtkTime();
}

void ControllerPanel::ResetAtkTime() {
  if (atkTime > 0) return;
  const Player* player = currentPlayer.Get();
  atkTime = player ? player->atkSpeed : 0;
  const LevelBase* level = Level();
  if (level && level->thisMapType == MapType::RougeZone) {
    const float ratio = RougeRunValues::Current().playerShotSpeedRatio;
    if (ratio > 0) atkTime /= ratio;
  }
}

void ControllerPanel::Update() {
  const float dt = GetTime().DeltaTime();
  if (atkTime > 0) atkTime -= dt;
  Player* player = currentPlayer.Get();
  if (autoShot && player && player->nowState == CharacterState::无) {
    triggerClickTime_ += dt;
    if (triggerClickTime_ > kTapTime && atkTime <= 0) Fire();
  }
  if (mutekiTime_ > 0 && player && player->muteki) {
    mutekiTime_ -= dt;
    const int seconds = static_cast<int>(std::ceil(mutekiTime_));
    // The text changes once a second, not every frame.
    if (seconds != shownMutekiSeconds_) {
      shownMutekiSeconds_ = seconds;
      if (ui::Text* text = mutekiTimeText.Get())
        text->SetText("时间剩余：" + std::to_string(seconds) + "s");
    }
    if (mutekiTime_ <= 0) MutekiOff();
  }
}

void ControllerPanel::Reload() {
  Player* player = currentPlayer.Get();
  if (!player || player->nowUseWeaponType == NowUseWeaponType::近战武器) return;
  // A reload while reloading or dead would restart the animation over a running one.
  if (player->nowState != CharacterState::无) return;
  player->LoadBullet(player->nowUseWeaponType, player->nowUseGun, false);
  if (player->nowUseWeaponType == NowUseWeaponType::手枪) {
    CheckBullet(NowUseWeaponType::手枪);
  } else {
    CheckBullet(NowUseWeaponType::主武器);
    CheckBullet(NowUseWeaponType::副武器);
  }
  if (ShotAnim* anim = player->shotAnim.Get()) anim->LoadBulletStart();
}

void ControllerPanel::Home() {
  if (Player* player = currentPlayer.Get()) player->ReturnAllBullet();
  if (GameManager* game = Game()) {
    game->SaveData();
    if (LevelBase* level = game->nowPlayLevel.Get())
      platform::SceneLoader::UnloadAsync(GetWorld(), EnumName(level->thisMapName));
  }
  if (PanelManager* panels = PanelManager::instance.Get())
    panels->OpenPanel(PanelType::MainMenuPanel);
}

void ControllerPanel::CheckGetBtn() {
  // Nothing is in reach until containers and dropped items exist: the button stays hidden.
  ui::Button* button = getBtn.Get();
  if (!button) return;
  if (button->GetNode().ActiveSelf()) button->GetNode().SetActive(false);
}

void ControllerPanel::MutekiOn(float buffTime, bool needShow) {
  mutekiTime_ += buffTime;
  if (Player* player = currentPlayer.Get()) player->MutekiModeSwtich(true);
  if (platform::Node* n = mutekiBtnObjs.Get()) n->SetActive(!needShow);
  if (platform::Node* n = mutekiShowObjs.Get()) n->SetActive(needShow);
}

void ControllerPanel::MutekiOff() {
  mutekiTime_ = 0;
  shownMutekiSeconds_ = -1;
  if (Player* player = currentPlayer.Get()) player->MutekiModeSwtich(false);
  if (platform::Node* n = mutekiBtnObjs.Get()) n->SetActive(true);
  if (platform::Node* n = mutekiShowObjs.Get()) n->SetActive(false);
}

// ------------------------------------------------------------------------------------ displays

void ControllerPanel::CheckBullet(NowUseWeaponType type) {
  GameManager* game = Game();
  const Player* player = currentPlayer.Get();
  if (!game || !player) return;
  auto empty = [](const GunPtr& gun) {
    return !gun || gun->itemIndex == -1 || gun->itemIndex == 0;
  };
  ui::Text* text = nullptr;
  int loaded = 0;
  const GunItemData* gun = nullptr;
  switch (type) {
    case NowUseWeaponType::主武器:
      if (empty(game->nowUseMainWeapon)) return CloseBulletText(type);
      text = mainWeaponBulletText.Get();
      loaded = player->mainWeaponBulletNum;
      gun = game->nowUseMainWeapon.get();
      break;
    case NowUseWeaponType::副武器:
      if (empty(game->nowUseSupWeapon)) return CloseBulletText(type);
      text = supWeaponBulletText.Get();
      loaded = player->supWeaponBulletNum;
      gun = game->nowUseSupWeapon.get();
      break;
    case NowUseWeaponType::手枪:
      if (empty(game->nowUseHandGun)) return CloseBulletText(type);
      if (ui::Text* t = handgunBulletText.Get())
        t->SetText(std::to_string(player->handGunBulletNum) + "/" +
                   std::to_string(game->HGBulletNum));
      return;
    default:
      platform::Log::Error("类型错误");
      return;
  }
  std::string shown = std::to_string(loaded) + "/";
  switch (gun->bulletType) {
    case BulletType::霰弹枪子弹:
    case BulletType::七点六二子弹:
    case BulletType::狙击枪子弹:
    case BulletType::五点五六子弹:
      shown += std::to_string(*game->BulletStock(gun->bulletType));
      break;
    default:
      platform::Log::Error("类型错误");
      break;
  }
  if (text) text->SetText(shown);
}

void ControllerPanel::CloseBulletText(NowUseWeaponType type) {
  ui::Text* text = nullptr;
  switch (type) {
    case NowUseWeaponType::手枪:
      text = handgunBulletText.Get();
      break;
    case NowUseWeaponType::副武器:
      text = supWeaponBulletText.Get();
      break;
    case NowUseWeaponType::主武器:
      text = mainWeaponBulletText.Get();
      break;
    default:
      platform::Log::Error("类型错误");
      return;
  }
  if (text) text->SetText("");
}

void ControllerPanel::UpdateWeaponImage() {
  GameManager* game = Game();
  const ItemDicManager* dic = ItemDicManager::instance.Get();
  if (!game) return;
  auto show = [&](const GunPtr& gun, const platform::Ref<ui::Image>& img,
                  const platform::Ref<ui::Text>& name, NowEquipType slot,
                  std::string_view emptyName, std::string_view fixedName) {
    const bool equipped = gun && gun->itemIndex != -1 && gun->itemIndex != 0;
    if (ui::Image* i = img.Get())
      i->SetSprite(!dic       ? nullptr
                   : equipped ? dic->TryToFindItemImg(gun->itemIndex)
                              : dic->TryToFindDefaultImg(slot));
    if (ui::Text* n = name.Get())
      n->SetText(equipped ? (fixedName.empty() ? std::string_view(gun->itemName) : fixedName)
                          : emptyName);
  };
  show(game->nowUseMainWeapon, mainWeaponImg, mainWeaponName, NowEquipType::主武器,
       "主武器（未装备）", {});
  show(game->nowUseSupWeapon, supWeaponImg, supWeaponName, NowEquipType::副武器, "副武器（未装备）",
       {});
  show(game->nowUseHandGun, handgunImg, handgunName, NowEquipType::手枪, "未装备", "手枪");
}

void ControllerPanel::ChangeUIMode(MapType mapType) {
  const LevelBase* live = Level();
  switch (mapType) {
    case MapType::DarkZone:
      if (mapBtn) mapBtn->GetNode().SetActive(true);
      break;
    case MapType::ChickenZone:
    case MapType::RougeZone:
      if (mapBtn) mapBtn->GetNode().SetActive(false);
      break;
  }
  if (platform::Node* n = chickenZoneObjs.Get())
    n->SetActive(live && live->thisMapType == MapType::ChickenZone);
}

void ControllerPanel::InitSkin() {
  const GameManager* game = Game();
  if (!game) return;
  const int skin = ToInt(game->nowSkin);
  if (skin == 0) {
    if (ui::Image* i = knifeImg.Get()) i->SetSprite(platform::Sprite::Load("物品Icon/刀/金箍棒"));
    if (ui::Text* t = knifeName.Get()) t->SetText("金箍棒");
    if (ui::Text* t = mutekiLabel.Get()) t->SetText("铜头铁臂");
  } else if (skin >= 1 && skin <= 4) {
    if (ui::Image* i = knifeImg.Get()) i->SetSprite(platform::Sprite::Load("物品Icon/刀/M3军刀"));
    if (ui::Text* t = knifeName.Get()) t->SetText("M3军刀");
    if (ui::Text* t = mutekiLabel.Get()) t->SetText("无敌模式");
  }
}

void ControllerPanel::LevelNumTextSwtich(bool open) {
  ui::Text* text = mapLevelText.Get();
  if (!text) return;
  text->GetNode().SetActive(open);
  if (open) text->SetText("当前波次：" + std::to_string(RougeRunValues::Current().mapLevel + 1));
}

void ControllerPanel::UpdateChickenScore(int enemy, int player) {
  if (ui::Text* t = chickenEnemyScore.Get()) t->SetText(std::to_string(enemy));
  if (ui::Text* t = chickenPlayerScore.Get()) t->SetText(std::to_string(player));
}
