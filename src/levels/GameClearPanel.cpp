#include "levels/GameClearPanel.h"

#include <functional>
#include <string>

#include "core/GameManager.h"
#include "core/LevelBase.h"
#include "core/audio/AudioManager.h"
#include "levels/ResultPanelKit.h"
#include "platform/scene/Node.h"
#include "platform/ui/FocusScope.h"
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
  auto* scope = card.panel->AddComponent<ui::FocusScope>();
  scope->SetFirstSelected(panel->tryAgainBtn.Get());
  kit::Arrange(*card.buttons);
  return *panel;
}

void GameClearPanel::Init() {
  PanelBase::Init();
  // The deathmatch ends on a score, not on a way out: its own title and the final score.
  const LevelBase* played = LiveLevel();
  if (played && played->thisMapType == MapType::ChickenZone) {
    kit::SetHeading(GetNode(), "clear.chickenTitle", "clear.subtitle", kit::ChickenScoreLine());
  } else {
    kit::SetHeading(GetNode(), "clear.title", "clear.subtitle");
  }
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
  if (ui::Button* b = tryAgainBtn.Get()) kit::Arrange(*b->GetNode().Parent());
}

void GameClearPanel::Start() {
  auto on = [](const platform::Ref<ui::Button>& button, std::function<void()> action) {
    if (!button) return;
    button->OnClick().AddListener([action = std::move(action)] {
      AudioManager::Click();
      action();
    });
  };
  // The rounds in the magazines go back to the stock before the save, so the save holds them,
  // and before the unload, which takes the player away.
  on(tryAgainBtn, [] {
    const LevelBase* level = LiveLevel();
    if (!level) return;
    const MapName map = level->thisMapName;
    kit::ReturnRounds();
    kit::Save();
    kit::UnloadLevel();
    kit::LoadMap(map);
  });
  on(backToMenuBtn, [] {
    kit::ReturnRounds();
    kit::Save();
    kit::UnloadLevel();
    kit::OpenPanel(PanelType::MainMenuPanel);
  });
  on(jumpToRougeModeBtn, [] {
    if (!kit::RogueRunPresent("开始无尽突围")) return;
    kit::ReturnRounds();
    kit::Save();
    kit::UnloadLevel();
    kit::StartRogueRun();
  });
  on(jumpToChickenModeBtn, [] {
    kit::ReturnRounds();
    kit::Save();
    kit::UnloadLevel();
    kit::LoadMap(MapName::ChickenZone);
  });
  on(jumpToDarkModeBtn, [] {
    if (!kit::PanelPresent(PanelType::DarkLevelChoosePanel, "选择暗区地图")) return;
    kit::ReturnRounds();
    kit::Save();
    kit::UnloadLevel();
    kit::OpenPanel(PanelType::DarkLevelChoosePanel);
  });
}
