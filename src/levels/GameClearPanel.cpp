/*
 * Builds the cleared-raid card and ties its buttons to the result actions in ResultPanelKit. Build
 * creates the buttons and keeps them in the panel's references, and Start attaches an action to
 * each. On each opening Init picks the mode buttons by the live level's map type, then has them
 * arranged again.
 */
#include "levels/GameClearPanel.h"

#include "core/GameManager.h"
#include "core/LevelBase.h"
#include "levels/ResultPanelKit.h"
#include "platform/scene/Node.h"
#include "platform/ui/Widgets.h"

namespace kit = ResultPanelKit;
namespace ui = platform::ui;

GameClearPanel& GameClearPanel::Build(platform::Node& uiRoot) {
  const kit::Card card =
      kit::BuildCard(uiRoot, "GameClearPanel", "clear.title", "clear.subtitle", ui::style::kGood);
  auto* panel = card.panel->AddComponent<GameClearPanel>();
  panel->tryAgainBtn = &kit::AddButton(card, "TryAgainBtn", "clear.tryAgain", true);
  panel->jumpToDarkModeBtn = &kit::AddButton(card, "JumpToDarkModeBtn", "clear.darkMode", false);
  panel->jumpToChickenModeBtn =
      &kit::AddButton(card, "JumpToChickenModeBtn", "clear.chickenMode", false);
  panel->jumpToRougeModeBtn = &kit::AddButton(card, "JumpToRougeModeBtn", "clear.rougeMode", false);
  panel->backToMenuBtn = &kit::AddButton(card, "BackToMenuBtn", "clear.backToMenu", false);
  kit::FinishCard(card, panel->tryAgainBtn.Get());
  return *panel;
}

void GameClearPanel::Init() {
  PanelBase::Init();
  kit::SetModeHeading(GetNode(), "clear");
  // Without a live level the mode buttons stay as the last opening left them. Otherwise the mode
  // just played is the hidden one: after ChickenZone the rogue and dark-zone buttons show and the
  // deathmatch button does not.
  if (const LevelBase* level = LiveLevel()) {
    switch (level->thisMapType) {
      case MapType::DarkZone:
        kit::Show(jumpToRougeModeBtn, true);
        kit::Show(jumpToChickenModeBtn, true);
        kit::Show(jumpToDarkModeBtn, false);
        break;
      case MapType::ChickenZone:
        kit::Show(jumpToRougeModeBtn, true);
        kit::Show(jumpToChickenModeBtn, false);
        kit::Show(jumpToDarkModeBtn, true);
        break;
      case MapType::RougeZone:
        kit::Show(jumpToRougeModeBtn, false);
        kit::Show(jumpToChickenModeBtn, true);
        kit::Show(jumpToDarkModeBtn, true);
        break;
    }
  }
  // Comes after the Show calls, so that the arrangement works from this opening's choice of
  // buttons.
  if (ui::Button* b = tryAgainBtn.Get()) kit::Arrange(*b->GetNode().Parent());
}

void GameClearPanel::Start() {
  kit::OnClick(tryAgainBtn, kit::PlayAgain);
  kit::OnClick(backToMenuBtn, kit::BackToMenu);
  kit::OnClick(jumpToRougeModeBtn, kit::ToRogueRun);
  kit::OnClick(jumpToChickenModeBtn, kit::ToDeathmatch);
  kit::OnClick(jumpToDarkModeBtn, kit::ToDarkZoneChoice);
}
