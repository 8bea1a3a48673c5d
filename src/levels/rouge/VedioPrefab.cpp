/*
 * Builds the video pick-up and turns the player's touch into teammates. The registered template
 * function assembles the collider, picture and label and gives the label to the component, whose
 * Start then writes the text for the current skin. A touch only sends a request for a video;
 * GetReward runs later from its callback, calls the live level's InsTeammate twice and removes the
 * pick-up.
 */
#include "levels/rouge/VedioPrefab.h"

#include <optional>
#include <string>

#include "combat/CombatLayers.h"
#include "combat/Player.h"
#include "combat/SpriteFit.h"
#include "core/GameManager.h"
#include "core/localization/LocalizedText.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Node.h"
#include "platform/scene/Templates.h"
#include "platform/services/Publisher.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Style.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widgets.h"

namespace ui = platform::ui;

namespace {

// Over the containers and dropped items, under the characters.
constexpr int kVedioSortingOrder = 6;

}  // namespace

void VedioPrefab::RegisterTemplate(platform::Templates& templates) {
  // Runs for an instance with the parent it is to hang under, and returns the root, which carries
  // the VedioPrefab component that InsVedio's markers are looked up by.
  templates.Register(std::string(kTemplatePath), [](platform::Node& parent) -> platform::Node& {
    platform::Node& root = parent.CreateChild("VedioPrefab");
    root.SetLayer(CombatLayers::kReward);
    root.AddComponent<platform::CircleCollider>(kReachRadius)->SetTrigger(true);
    platform::Node& look = root.CreateChild("Look");
    auto* render = look.AddComponent<platform::SpriteRenderer>();
    render->SetSortingOrder(kVedioSortingOrder);
    FitSprite(*render, platform::Sprite::Load(kSpritePath), {kSize, kSize});

    // The label over the pick-up, upright like the enemies' names.
    platform::Node& overlay = root.CreateChild("VedioUI");
    // Half the picture plus a margin: 0.7 + 0.25 puts the label's centre 0.95 units above the
    // pick-up's.
    overlay.SetLocalPosition({0, kSize * 0.5f + 0.25f, 0});
    auto* canvas = overlay.AddComponent<ui::Canvas>();
    canvas->SetRenderMode(ui::RenderMode::World);
    canvas->SetReferenceSize({260, 44});
    canvas->SetSortOrder(39);
    ui::Text& label = ui::AddText(overlay, "Name", "", ui::anchor::kCenter, {0, 0}, {260, 40}, 24,
                                  ui::style::kAccent);
    label.SetShadow(true);
    label.SetRaycastTarget(false);

    auto* vedio = root.AddComponent<VedioPrefab>();
    vedio->nameText = &label;
    return root;
  });
}

void VedioPrefab::Start() {
  const GameManager* game = GameManager::instance.Get();
  // Without a GameManager the pick-up is labelled as for skin 0.
  const int skin = game ? ToInt(game->nowSkin) : 0;
  ui::Text* text = nameText.Get();
  if (skin == 0) {
    if (text) text->SetText(LocalizedText("rouge.vedioClones", "大圣护航"));
  } else if (skin >= 1 && skin <= 4) {
    if (text) text->SetText(LocalizedText("rouge.vedioTeammates", "高手护航"));
  } else {
    platform::Log::Error("皮肤错误");
  }
}

void VedioPrefab::OnTriggerEnter(platform::Collider& other) {
  if (!other.GetNode().GetComponent<Player>()) return;
  // The answer may come after the pick-up is gone, for instance when an earlier request has
  // already paid out. The callback therefore holds a Ref and looks it up again instead of keeping
  // a bare pointer.
  platform::Ref<VedioPrefab> self = this;
  platform::Publisher::Get().RequestRewardedVideo([self] {
    if (VedioPrefab* vedio = self.Get()) vedio->GetReward();
  });
}

void VedioPrefab::GetReward() {
  // Two videos asked for by two touches may both pay out before the pick-up is gone: one reward.
  if (rewarded_) return;
  // Set before anything is handed out. Destroy takes effect only at the end of the frame, so a
  // second callback could still reach this object until then.
  rewarded_ = true;
  if (LevelBase* level = LiveLevel()) {
    level->InsTeammate();
    level->InsTeammate();
  } else {
    platform::Log::Error("数据错误: 没有正在进行的关卡");
  }
  GetNode().Destroy();
}
