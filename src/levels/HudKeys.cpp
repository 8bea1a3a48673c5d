/*
 * Shows the bound key on the HUD's buttons and turns key and pad presses into clicks on those same
 * buttons. AddTo pairs each button with an action in hints_ and gives it a hidden chip. Each frame
 * Update first brings the chips up to date, then, if the HUD is open, clicks the buttons whose
 * actions were pressed. The weapon slots are the first entries of hints_, so a slot number is also
 * an index there; stepping between weapons and the gamepad chips both rely on StepSlot.
 */
#include "levels/HudKeys.h"

#include "combat/Player.h"
#include "core/GameManager.h"
#include "core/panels/PanelManager.h"
#include "levels/ControllerPanel.h"
#include "platform/backend/Input.h"
#include "platform/scene/Node.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widgets.h"

namespace ui = platform::ui;
using platform::Action;
using platform::InputDevice;

namespace {
constexpr float kChipHeight = 30;
constexpr float kChipFont = 20;
constexpr platform::Vec2 kChipOffset{4, 4};

constexpr Action kSlotActions[HudKeys::kSlotCount] = {Action::Slot1, Action::Slot2, Action::Slot3,
                                                      Action::Slot4};

// A chip wide enough for `label` at the chip's font (latin letters and digits).
float ChipWidth(const std::string& label) {
  // size() counts bytes, hence the limit to latin text: "R" gives 26, "Tab" gives 50 and an empty
  // label 14.
  return 14 + 12 * static_cast<float>(label.size());
}

bool Equipped(const GunPtr& gun) {
  // A null gun and the item indices -1 and 0 all count as an empty slot.
  return gun && gun->itemIndex != -1 && gun->itemIndex != 0;
}
}  // namespace

HudKeys& HudKeys::AddTo(ControllerPanel& hud) {
  auto* keys = hud.GetNode().AddComponent<HudKeys>();
  keys->hud_ = &hud;
  // This array and the next run in step: button i answers action i. The four weapon buttons must
  // stay first, in slot order, and the others must stay at the positions that kReload, kPickUp and
  // the like name in Update.
  const platform::Ref<ui::Button> buttons[kHintCount] = {
      hud.mainWeaponBtn, hud.supWeaponBtn,  hud.handgunBtn,      hud.knifeBtn,
      hud.loadBulletBtn, hud.getBtn,        hud.backpackBtn,     hud.mapBtn,
      hud.homeBtn,       hud.mutekiModeBtn, hud.freeTeammatesBtn};
  const Action actions[kHintCount] = {Action::Slot1,    Action::Slot2,    Action::Slot3,
                                      Action::Slot4,    Action::Reload,   Action::PickUp,
                                      Action::Backpack, Action::SmallMap, Action::Home,
                                      Action::Skill,    Action::Summon};
  for (int i = 0; i < kHintCount; ++i) {
    Hint& hint = keys->hints_[static_cast<std::size_t>(i)];
    hint.action = actions[i];
    hint.button = buttons[i];
    ui::Button* button = buttons[i].Get();
    // The hint of a missing button keeps its action but gets no chip; Show and the click code both
    // test for null.
    if (!button) continue;
    ui::Image& chip = ui::AddImage(button->GetNode(), "KeyHint", ui::anchor::kTopLeft, kChipOffset,
                                   {ChipWidth(""), kChipHeight}, ui::style::kScrim, 8);
    chip.SetRaycastTarget(false);
    ui::Text& text = ui::AddText(chip.GetNode(), "Text", "", ui::anchor::kCenter, {0, 0},
                                 {ChipWidth(""), kChipHeight}, kChipFont, ui::style::kAccent);
    text.SetRaycastTarget(false);
    hint.chip = &chip.GetNode();
    hint.text = &text;
    chip.GetNode().SetActive(false);
  }
  return *keys;
}

const ui::Text* HudKeys::HintOf(const ui::Button& button) const {
  for (const Hint& hint : hints_)
    if (hint.button.Get() == &button) return hint.text.Get();
  return nullptr;
}

ui::Button* HudKeys::SlotButton(int slot) const {
  return slot >= 0 && slot < kSlotCount ? hints_[static_cast<std::size_t>(slot)].button.Get()
                                        : nullptr;
}

bool HudKeys::SlotEquipped(int slot) const {
  const GameManager* game = GameManager::instance.Get();
  switch (slot) {
    case 0:
      return game && Equipped(game->nowUseMainWeapon);
    case 1:
      return game && Equipped(game->nowUseSupWeapon);
    case 2:
      return game && Equipped(game->nowUseHandGun);
    // The knife slot always counts as equipped, so StepSlot's search finds a slot even when no gun
    // is carried.
    case 3:
      return true;
    default:
      return false;
  }
}

int HudKeys::CurrentSlot() const {
  const ControllerPanel* hud = hud_.Get();
  const Player* player = hud ? hud->currentPlayer.Get() : nullptr;
  if (!player) return -1;
  switch (player->nowUseWeaponType) {
    case NowUseWeaponType::主武器:
      return 0;
    case NowUseWeaponType::副武器:
      return 1;
    case NowUseWeaponType::手枪:
      return 2;
    default:
      return 3;
  }
}

int HudKeys::StepSlot(int direction) const {
  const int current = CurrentSlot();
  if (current < 0) return -1;
  for (int n = 1; n <= kSlotCount; ++n) {
    // The inner remainder can be negative, so kSlotCount is added before the second one: from slot
    // 0 one step back gives -1, then 3. The last n comes round to the current slot itself.
    const int slot = ((current + direction * n) % kSlotCount + kSlotCount) % kSlotCount;
    if (SlotEquipped(slot)) return slot;
  }
  return current;
}

void HudKeys::OnEnable() {
  // Bindings may have changed while the HUD was closed.
  labelsMade_ = false;
}

void HudKeys::Update() {
  // Runs before the HudOpen test, so the chips are kept up to date even while presses are ignored.
  RefreshHints();
  if (!PanelManager::HudOpen()) return;
  const platform::ActionState& state = platform::ActionMap::Of(GetWorld()).State();
  // Fire is masked out because nothing below handles it; a frame with only that press ends here.
  if (!(state.pressed & ~platform::ActionState::Bit(Action::Fire))) return;

  int slot = -1;
  // If several slot keys go down in one frame, the highest slot wins. A direct slot key also takes
  // precedence over stepping.
  for (int i = 0; i < kSlotCount; ++i)
    if (state.Pressed(kSlotActions[i])) slot = i;
  if (slot < 0) {
    // A step that finds no other weapon presses nothing.
    const int from = CurrentSlot();
    if (state.Pressed(Action::SlotNext)) slot = StepSlot(+1);
    if (slot < 0 && state.Pressed(Action::SlotPrevious)) slot = StepSlot(-1);
    if (slot == from) slot = -1;
  }
  // SlotButton returns null for -1, so a frame without a slot choice clicks nothing here.
  if (ui::Button* b = SlotButton(slot)) b->Click();
  auto click = [&](int index) {
    const Hint& hint = hints_[static_cast<std::size_t>(index)];
    if (!state.Pressed(hint.action)) return false;
    ui::Button* b = hint.button.Get();
    return b && b->Click();
  };
  click(kReload);
  click(kPickUp);
  click(kSkill);   // only while it is offered, not while it counts down
  click(kSummon);  // only on rogue maps
  // Each of these leaves the HUD: one per frame, and nothing after it.
  if (click(kBackpack) || click(kSmallMap) || click(kHome)) return;
}

void HudKeys::Show(Hint& hint, const std::string& label) {
  platform::Node* chip = hint.chip.Get();
  ui::Text* text = hint.text.Get();
  if (!chip || !text) return;
  const bool on = !label.empty();
  if (chip->ActiveSelf() != on) chip->SetActive(on);
  // A hidden chip keeps its old text and size, so showing it again with the same label needs no
  // new layout.
  if (!on || text->GetText() == label) return;
  text->SetText(label);
  const platform::Vec2 size{ChipWidth(label), kChipHeight};
  if (auto* r = chip->GetComponent<ui::RectTransform>())
    r->Place(ui::anchor::kTopLeft, kChipOffset, size);
  if (auto* r = text->GetNode().GetComponent<ui::RectTransform>())
    r->Place(ui::anchor::kCenter, {0, 0}, size);
}

void HudKeys::RefreshHints() {
  const InputDevice device = GetWorld().Service<platform::Input>().LastDevice();
  // For touch and keyboard the labels depend only on the device and the bindings. On a gamepad
  // they also depend on which slots the two steps reach, which changes with the weapon in hand and
  // the guns carried, so those slots are compared too.
  if (labelsMade_ && device == device_ &&
      (device != InputDevice::Gamepad ||
       (StepSlot(-1) == shownPrevious_ && StepSlot(+1) == shownNext_)))
    return;
  if (!labelsMade_ || device != device_) {
    const platform::ActionMap& actions = platform::ActionMap::Of(GetWorld());
    auto label = [&](Action a) {
      const auto binding = actions.HintFor(a, device);
      // Touch, or an action with no binding on this device, gives an empty label, and Show hides
      // the chip for it.
      return binding && device != InputDevice::Touch ? binding->Label() : std::string();
    };
    for (int i = 0; i < kHintCount; ++i)
      labels_[static_cast<std::size_t>(i)] = label(hints_[static_cast<std::size_t>(i)].action);
    previousLabel_ = label(Action::SlotPrevious);
    nextLabel_ = label(Action::SlotNext);
    // If one label is empty, joining the two leaves just the other, with no stray slash; "LB" and
    // "RB" become "LB/RB".
    bothLabel_ = previousLabel_.empty() || nextLabel_.empty() ? previousLabel_ + nextLabel_
                                                              : previousLabel_ + "/" + nextLabel_;
    device_ = device;
    labelsMade_ = true;
    ++labelBuilds_;
  }
  shownPrevious_ = StepSlot(-1);
  shownNext_ = StepSlot(+1);
  for (int i = 0; i < kHintCount; ++i) {
    Hint& hint = hints_[static_cast<std::size_t>(i)];
    const std::string* label = &labels_[static_cast<std::size_t>(i)];
    if (i < kSlotCount && device == InputDevice::Gamepad) {
      // A pad has no key per slot: the shoulder that reaches the slot from the one in hand.
      const bool previous = i == shownPrevious_ && i != CurrentSlot();
      const bool next = i == shownNext_ && i != CurrentSlot();
      // With only slot 0 and the knife available and slot 0 in hand, both steps reach slot 3, so
      // its chip shows both labels. The slot in hand never gets a step label, and a slot neither
      // step reaches keeps the label of its own action.
      label = previous && next ? &bothLabel_
              : previous       ? &previousLabel_
              : next           ? &nextLabel_
                               : label;
    }
    Show(hint, *label);
  }
}
