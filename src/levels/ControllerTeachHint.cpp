/*
 * Shows an overlay of control instructions worded for the input device in use and the kind of map
 * being played. Build makes it once, hidden and with empty texts; activating the node stops game
 * time and fills the texts, and deactivating it sets the time scale again. Refresh is the one path
 * into the text widgets: it picks the device and map type, has Make compose the lines, and copies
 * them over. While the overlay is open, Update keeps the wording in step with both.
 */
#include "levels/ControllerTeachHint.h"

#include <initializer_list>
#include <optional>
#include <string_view>

#include "core/GameManager.h"
#include "core/LevelBase.h"
#include "core/audio/AudioManager.h"
#include "core/localization/LocalizedText.h"
#include "core/panels/PanelManager.h"
#include "platform/backend/Input.h"
#include "platform/input/ActionMap.h"
#include "platform/scene/Node.h"
#include "platform/scene/World.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Widgets.h"

namespace ui = platform::ui;
namespace style = platform::ui::style;
using platform::Action;
using platform::InputDevice;

namespace {

// Between the two sticks (so that the player sees what the lines speak of) and between the
// HUD's top row and its weapon buttons; each line has room for two rows of wrapped text.
constexpr platform::Vec2 kTeachBoxSize{1080, 690};
constexpr float kTeachLineWidth = 1000;
constexpr float kTeachLineHeight = 96;

// The name of the first binding of `action` on `device` ("R", "LB", "WASD"), or "?" when it
// has none there.
std::string KeyOf(const platform::ActionMap& actions, Action action, InputDevice device) {
  const auto binding = actions.HintFor(action, device);
  return binding ? binding->Label() : std::string("?");
}

}  // namespace

// Composes the lines from its arguments and the language table, touching no widget. The markers
// %1, %2 and %3 take the listed key names in order: with Slot1 on "1", Slot4 on "4" and Reload on
// "R", the weapons line reads "1-4 或滚轮换武器，R 换弹".
ControllerTeachHint::Lines ControllerTeachHint::Make(InputDevice device, MapType mapType,
                                                     const platform::ActionMap& actions) {
  Lines lines;
  lines.title = LocalizedText("teach.title", "操作说明");
  auto key = [&](Action action) { return KeyOf(actions, action, device); };
  // There is no default case, so a new device needs its own case here to get these five lines.
  switch (device) {
    case InputDevice::Touch:
      lines.move = LocalizedText("teach.move", "左侧摇杆移动");
      lines.shoot = LocalizedText("teach.shoot", "右侧摇杆拖动瞄准，轻点单发，按住连射");
      lines.weapons = LocalizedText("teach.weapons", "底部按钮换武器，右侧摇杆旁的按钮换弹");
      lines.pickUp = LocalizedText("teach.pickUp", "靠近箱子，点击“打开”按钮");
      lines.close = LocalizedText("hint.tapToContinue", "点击任意处继续");
      break;
    case InputDevice::MouseKeyboard:
      lines.move = LocalizedText("teach.move.keys", "%1 或方向键移动", {key(Action::Move)});
      lines.shoot = LocalizedText("teach.shoot.keys", "鼠标瞄准，按住左键射击");
      lines.weapons = LocalizedText("teach.weapons.keys", "%1-%2 或滚轮换武器，%3 换弹",
                                    {key(Action::Slot1), key(Action::Slot4), key(Action::Reload)});
      lines.pickUp =
          LocalizedText("teach.pickUp.press", "靠近箱子按 %1 打开", {key(Action::PickUp)});
      lines.close = LocalizedText("teach.close.keys", "按任意键继续");
      break;
    case InputDevice::Gamepad:
      lines.move = LocalizedText("teach.move.pad", "左摇杆移动");
      lines.shoot =
          LocalizedText("teach.shoot.pad", "右摇杆瞄准并射击，%1 也能射击", {key(Action::Fire)});
      lines.weapons =
          LocalizedText("teach.weapons.pad", "%1 / %2 换武器，%3 换弹",
                        {key(Action::SlotPrevious), key(Action::SlotNext), key(Action::Reload)});
      lines.pickUp =
          LocalizedText("teach.pickUp.press", "靠近箱子按 %1 打开", {key(Action::PickUp)});
      lines.close = LocalizedText("teach.close.pad", "按任意键继续");
      break;
  }
  // The goal depends on the map alone. Its five seconds and ten points are fixed words in the
  // text, so a change to those rules must be made here and in the language table too.
  switch (mapType) {
    case MapType::DarkZone:
      lines.goal = LocalizedText("teach.leave", "搜寻物资，在撤离点停留五秒撤离");
      break;
    case MapType::ChickenZone:
      lines.goal = LocalizedText("teach.goal.battle", "每击败一名敌人得一分，先得10分的一方获胜");
      break;
    case MapType::RougeZone:
      lines.goal = LocalizedText("teach.goal.rouge", "在出口停留五秒通关，再从三张增益卡中挑一张");
      break;
  }
  return lines;
}

platform::Node& ControllerTeachHint::Build(platform::Node& uiRoot) {
  ui::Button& closer = ui::AddScrimButton(uiRoot, "ControllerTeachHint");
  platform::Node& node = closer.GetNode();
  // Hidden before the hint component is added, so that building the overlay does not run OnEnable
  // and stop the game.
  node.SetActive(false);

  ui::Image& box = ui::AddPanel(node, "Box", ui::anchor::kCenter, {0, 0}, kTeachBoxSize);
  // The box and its texts let touches through to the full-screen button; otherwise a tap on the
  // instructions themselves would not close them.
  box.SetRaycastTarget(false);
  auto line = [&](const char* name, float y, float height, float size, platform::Color color) {
    ui::Text& text = ui::AddText(box.GetNode(), name, "", ui::anchor::kTop, {0, y},
                                 {kTeachLineWidth, height}, size, color);
    text.SetWrap(true);
    text.SetRaycastTarget(false);
    return &text;
  };
  auto* hint = node.AddComponent<ControllerTeachHint>();
  // Offsets run down from the top of the box: the last line starts at 610 and is 56 high, ending
  // at 666 of 690.
  hint->title_ = line("Title", 20, 80, style::kTitleSize, style::kAccent);
  hint->move_ = line("Move", 110, kTeachLineHeight, style::kBodySize, style::kText);
  hint->shoot_ = line("Shoot", 200, kTeachLineHeight, style::kBodySize, style::kText);
  hint->weapons_ = line("Weapons", 290, kTeachLineHeight, style::kBodySize, style::kText);
  hint->pickUp_ = line("PickUp", 380, kTeachLineHeight, style::kBodySize, style::kText);
  hint->goal_ = line("Goal", 480, kTeachLineHeight, style::kBodySize, style::kAccent);
  hint->close_ = line("TapHint", 610, 56, style::kSmallSize, style::kTextDim);

  // A tap anywhere, or any key or button (the scope holds the game), closes it.
  auto* scope = node.AddComponent<ui::FocusScope>();
  scope->SetModal(true);
  scope->SetHoldsGame(true);
  // Cancel goes to the same button as a tap, so both close through the listener below.
  scope->SetCancelButton(&closer);

  platform::Ref<platform::Node> self = &node;
  closer.OnClick().AddListener([self] {
    AudioManager::Click();
    if (self) self->SetActive(false);
  });
  return node;
}

void ControllerTeachHint::OnEnable() {
  // The fight waits while the player reads, and no stick stays held under the overlay (the
  // release is not a real one: no aimed shot goes off).
  GetWorld().GetTime().SetTimeScale(0);
  if (PanelManager* panels = PanelManager::instance.Get()) panels->ReleaseHudSticks();
  // Forced, because the texts start empty and may be out of date after a spell hidden, even if
  // neither device nor map type has changed.
  Refresh(true);
}

// Works out the time scale from the panel now open instead of restoring a saved one: 0 if that
// panel pauses the game, otherwise 1, also when there is no panel manager.
void ControllerTeachHint::OnDisable() {
  const PanelManager* panels = PanelManager::instance.Get();
  const bool pausing = panels && PanelManager::IsPausingPanel(panels->nowOpenPanel);
  GetWorld().GetTime().SetTimeScale(pausing ? 0.0f : 1.0f);
}

void ControllerTeachHint::Update() {
  Refresh(false);
}

void ControllerTeachHint::Refresh(bool force) {
  const std::optional<InputDevice> due = lines_.Due(GetWorld());
  const LevelBase* live = LiveLevel();
  // With no live level the last known map type stays, so its absence alone causes no rewrite.
  const MapType mapType = live ? live->thisMapType : mapType_;
  if (!force && !due && mapType == mapType_) return;
  mapType_ = mapType;
  // Read afresh because a refresh that was forced or caused by the map can arrive with no device
  // in `due`.
  const InputDevice device = GetWorld().Service<platform::Input>().LastDevice();
  const Lines lines = Make(device, mapType, platform::ActionMap::Of(GetWorld()));
  auto set = [](platform::Ref<ui::Text>& text, const std::string& value) {
    if (ui::Text* t = text.Get()) t->SetText(value);
  };
  set(title_, lines.title);
  set(move_, lines.move);
  set(shoot_, lines.shoot);
  set(weapons_, lines.weapons);
  set(pickUp_, lines.pickUp);
  set(goal_, lines.goal);
  set(close_, lines.close);
}
