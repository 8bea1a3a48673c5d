/*
 * Builds the lost-raid card, chooses its buttons for the mode just played and carries out the
 * revive. Init runs on each opening: it sets the heading, shows or hides buttons by the live
 * level's map type, then arranges them and picks where the focus starts. Start attaches the
 * actions; most go straight to ResultPanelKit, while the revive button first asks for a rewarded
 * video and calls Revive from its callback.
 */
#include "levels/GameOverPanel.h"

#include "combat/Player.h"
#include "core/GameManager.h"
#include "core/LevelBase.h"
#include "core/panels/ControllerPanelBase.h"
#include "core/panels/PanelManager.h"
#include "levels/ResultPanelKit.h"
#include "platform/scene/Node.h"
#include "platform/services/Publisher.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Widgets.h"

namespace kit = ResultPanelKit;
namespace ui = platform::ui;

GameOverPanel& GameOverPanel::Build(platform::Node& uiRoot) {
  const kit::Card card =
      kit::BuildCard(uiRoot, "GameOverPanel", "over.title", "over.subtitle", ui::style::kBad);
  auto* panel = card.panel->AddComponent<GameOverPanel>();
  panel->reviveBtn = &kit::AddButton(card, "ReviveBtn", "over.revive", true);
  panel->retryBtn = &kit::AddButton(card, "RetryBtn", "over.retry", true);
  panel->jumpToDarkZoneBtn = &kit::AddButton(card, "JumpToDarkZoneBtn", "over.darkMode", false);
  panel->jumpToChickenModeBtn =
      &kit::AddButton(card, "JumpToChickenModeBtn", "over.chickenMode", false);
  panel->jumpToRougeModeBtn = &kit::AddButton(card, "JumpToRougeModeBtn", "over.rougeMode", false);
  panel->backToMenuBtn = &kit::AddButton(card, "BackToMenuBtn", "over.backToMenu", false);
  kit::FinishCard(card, panel->reviveBtn.Get());
  return *panel;
}

void GameOverPanel::Init() {
  PanelBase::Init();
  kit::SetModeHeading(GetNode(), "over");
  if (const LevelBase* level = LiveLevel()) {
    // revive, retry, rogue, dark zone, deathmatch
    auto show = [this](bool revive, bool retry, bool rogue, bool dark, bool chicken) {
      kit::Show(reviveBtn, revive);
      kit::Show(retryBtn, retry);
      kit::Show(jumpToRougeModeBtn, rogue);
      kit::Show(jumpToDarkZoneBtn, dark);
      kit::Show(jumpToChickenModeBtn, chicken);
    };
    // The flags follow the order of show's parameters. For DarkZone, (true, false, true, false,
    // true) offers revive, rogue run and deathmatch, and hides retry and the dark zone.
    switch (level->thisMapType) {
      case MapType::DarkZone:
        show(true, false, true, false, true);
        break;
      case MapType::ChickenZone:
        show(false, true, true, true, false);
        break;
      case MapType::RougeZone:
        show(true, false, false, true, true);
        break;
    }
  }
  if (ui::Button* b = backToMenuBtn.Get()) kit::Arrange(*b->GetNode().Parent());
  // Keys and the pad start on the first button shown.
  if (auto* scope = GetNode().GetComponent<ui::FocusScope>()) {
    // Read after the switch has set the visibility. In the deathmatch the revive button is hidden,
    // so the focus starts on retryBtn instead.
    const bool revive = reviveBtn && reviveBtn->GetNode().ActiveSelf();
    scope->SetFirstSelected(revive ? reviveBtn.Get() : retryBtn.Get());
  }
}

void GameOverPanel::Revive() {
  Player* player = LivePlayer();
  // With no live player nothing is saved and no panel is opened.
  if (!player) return;
  player->Revive();
  kit::Save();
  kit::OpenPanel(PanelType::ControllerPanel);
  if (PanelManager* panels = PanelManager::instance.Get()) {
    if (ControllerPanelBase* hud = panels->controllerPanel.Get())
      hud->MutekiOn(reviveMutekiTime, false);
  }
}

void GameOverPanel::Start() {
  // The video's answer can come after this panel is gone, so the callback holds a Ref and tests it
  // instead of capturing a bare this.
  kit::OnClick(reviveBtn, [self = platform::Ref<GameOverPanel>(this)] {
    platform::Publisher::Get().RequestRewardedVideo([self] {
      if (self) self->Revive();
    });
  });
  kit::OnClick(retryBtn, kit::PlayAgain);
  kit::OnClick(backToMenuBtn, kit::BackToMenu);
  kit::OnClick(jumpToDarkZoneBtn, kit::ToDarkZoneChoice);
  kit::OnClick(jumpToRougeModeBtn, kit::ToRogueRun);
  kit::OnClick(jumpToChickenModeBtn, kit::ToDeathmatch);
}
