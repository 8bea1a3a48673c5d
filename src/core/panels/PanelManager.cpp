#include "core/panels/PanelManager.h"

#include <string>

#include "core/GameManager.h"
#include "core/audio/AudioManager.h"
#include "core/panels/LevelHintPanel.h"
#include "core/panels/MainHintPanel.h"
#include "platform/audio/AudioSource.h"
#include "platform/log/Log.h"
#include "platform/scene/World.h"
#include "platform/services/Publisher.h"
#include "platform/store/PrefStore.h"

namespace {

template <class T>
void FillFrom(platform::Ref<T>& field, const std::map<PanelType, platform::Ref<PanelBase>>& dic,
              PanelType type) {
  if (field) return;
  auto it = dic.find(type);
  if (it == dic.end()) return;
  if (T* panel = dynamic_cast<T*>(it->second.Get())) field = panel;
}

}  // namespace

void PanelManager::Awake() {
  // The newest manager wins: a scene built again brings its own panels, and the old manager
  // would switch panels that are no longer shown.
  if (PanelManager* older = instance.Get(); older && older != this) {
    older->GetNode().Destroy();
  }
  instance = this;
  auto* source = GetNode().AddComponent<platform::AudioSource>();
  source->SetPlayOnEnable(true);
  source->SetLoop(true);
  thisSource = source;
}

void PanelManager::Start() {
  if (platform::Node* root = canvas.Get()) {
    for (platform::Node* node : FindAllChildren<PanelBase>(*root)) {
      PanelBase* panel = node->GetComponent<PanelBase>();
      panelDic.try_emplace(panel->thisType, panel);
    }
  } else {
    platform::Log::Error("数据错误: PanelManager 没有 UI 根节点(canvas)");
  }
  FillFrom(mainMenuPanel, panelDic, PanelType::MainMenuPanel);
  FillFrom(backPackPanel, panelDic, PanelType::BackpackPanel);
  FillFrom(shopPanel, panelDic, PanelType::ShopPanel);
  FillFrom(marketPanel, panelDic, PanelType::MarketPanel);
  FillFrom(controllerPanel, panelDic, PanelType::ControllerPanel);
  FillFrom(loadingPanel, panelDic, PanelType::LoadingPanel);
  FillFrom(rougeRewardPanel, panelDic, PanelType::RougeRewardPanel);
  if (AudioManager* audio = AudioManager::instance.Get(); audio && thisSource) {
    // The source holds the menu music from the start. It plays when enabled, so a player who
    // started with music off and turns it on in the menu hears the music at once (opening the
    // menu with music off did not start it).
    if (!thisSource->Clip()) {
      auto it = audio->BGM_Dic.find(BGM_Type::主界面背景音);
      if (it != audio->BGM_Dic.end()) thisSource->SetClip(it->second);
    }
    // The music switch must silence the menu music even while it plays.
    audio->AddVoiceSource(*thisSource);
  }

  OpenPanel(defaultPanel);
  if (mainHintPanel) mainHintPanel->CloseMainHintPanel();
  started_ = true;
  ShowPendingNotice();
}

void PanelManager::ConnectTo(GameManager& gameManager) {
  gameManager.hooks.saveNoticeLeft = [] {
    if (PanelManager* manager = instance.Get()) manager->ShowPendingNotice();
  };
}

void PanelManager::ShowPendingNotice() {
  // Start closes the main hint panel: a message shown before it would vanish unread.
  if (!started_) return;
  GameManager* gm = GameManager::instance.Get();
  if (!gm || gm->pendingSaveNotice.empty() || !mainHintPanel) return;
  mainHintPanel->OpenMainHintPanel(gm->TakePendingSaveNotice());
}

bool PanelManager::SwitchPanel(PanelType type) {
  if (type == PanelType::无) return false;
  if (type == nowOpenPanel) {
    platform::Log::Error("试图打开已打开的板");
    return false;
  }
  for (auto& [registered, panel] : panelDic) {
    if (PanelBase* p = panel.Get()) p->GetNode().SetActive(false);
  }

  const PanelType leaving = nowOpenPanel;
  // The teaching overlay belongs to the HUD and goes with it, before the pause rule below: it
  // gives the time scale back as it closes.
  if (leaving == PanelType::ControllerPanel && TeachHintOpen())
    controllerTeachHint->SetActive(false);
  platform::Time& time = GetWorld().GetTime();
  if (IsPausingPanel(leaving)) time.SetTimeScale(1);
  if (IsPausingPanel(type)) time.SetTimeScale(0);

  if (leaving == PanelType::BackpackPanel && backPackPanel &&
      backPackPanel->nowOpenType == BP_PanelType::背包和仓库) {
    if (GameManager::instance) GameManager::instance->SaveData();
  }
  // Hidden sticks must not stay held.
  if (leaving == PanelType::ControllerPanel) ReleaseHudSticks();

  auto& publisher = platform::Publisher::Get();
  switch (type) {
    case PanelType::MainMenuPanel:
      if (AudioManager::instance) {
        AudioManager::instance->PlayVoiceByType(BGM_Type::主界面背景音, thisSource.Get(), true);
      }
      publisher.ReportState(1);
      break;
    case PanelType::LoadingPanel:
      if (AudioManager::instance) AudioManager::instance->StopVoice(thisSource.Get());
      publisher.ReportState(2);
      break;
    default:
      if (const int code = StateCode(type); code != 0) publisher.ReportState(code);
      break;
  }
  nowOpenPanel = type;
  // The goal banner follows at once, whatever step of the frame this switch runs in.
  if (LevelHintPanel* banner = leveltHintPanel.Get()) banner->ShowOnlyOverTheHud();
  return true;
}

bool PanelManager::HasPanel(PanelType type) const {
  auto it = panelDic.find(type);
  return it != panelDic.end() && it->second;
}

bool PanelManager::RefuseMissing(PanelType type, bool present) const {
  if (present) return false;
  // A panel that is not built yet: hiding the current one would leave the player nothing.
  platform::Log::Error("没找到对应类型: 没有面板 " + std::string(EnumName(type)));
  return true;
}

void PanelManager::OpenPanel(PanelType type) {
  if (type == PanelType::无) return;
  if (RefuseMissing(type, HasPanel(type))) return;
  if (type == PanelType::BackpackPanel) {
    OpenPanel(BP_PanelType::背包和仓库, PanelType::BackpackPanel);
    platform::Log::Error("路径错误，打开仓库");
  }
  SwitchPanel(type);
  panelDic[type]->Init();
}

void PanelManager::OpenPanel(BP_PanelType openType, PanelType type) {
  if (RefuseMissing(PanelType::BackpackPanel, static_cast<bool>(backPackPanel))) return;
  if (type != PanelType::BackpackPanel) platform::Log::Error("错误的开启路径");
  SwitchPanel(type);
  if (openType == BP_PanelType::背包和仓库 && GameManager::instance) {
    GameManager::instance->SaveData();
  }
  backPackPanel->Init(openType);
}

void PanelManager::OpenPanel(std::vector<ItemPtr>& enemyData, BP_PanelType openType,
                             PanelType type) {
  if (RefuseMissing(PanelType::BackpackPanel, static_cast<bool>(backPackPanel))) return;
  if (openType != BP_PanelType::背包和敌方背包 || type != PanelType::BackpackPanel) {
    platform::Log::Error("错误的开启路径");
  }
  SwitchPanel(type);
  backPackPanel->Init(enemyData, BP_PanelType::背包和敌方背包);
}

void PanelManager::TryOpenTeachHint() {
  GameManager* gm = GameManager::instance.Get();
  if (!gm || !gm->nowPlayLevel) return;
  std::string_view key;
  switch (gm->nowPlayLevel->thisMapType) {
    case MapType::DarkZone:
      key = kDarkZoneTeachKey;
      break;
    case MapType::ChickenZone:
      key = kChickenZoneTeachKey;
      break;
    case MapType::RougeZone:
      key = kRougeZoneTeachKey;
      break;
    default:
      return;
  }
  auto& store = platform::PrefStore::Shared();
  if (store.HasKey(key)) return;
  if (controllerTeachHint) controllerTeachHint->SetActive(true);
  store.SetInt(key, 1);
  // The goal banner waits under it from this very frame, whenever the banner's update runs.
  if (LevelHintPanel* banner = leveltHintPanel.Get()) banner->ShowOnlyOverTheHud();
}

bool PanelManager::TeachHintOpen() const {
  return controllerTeachHint && controllerTeachHint->ActiveInHierarchy();
}

void PanelManager::ReleaseHudSticks() {
  if (!controllerPanel) return;
  // Not a real release: no aimed shot goes off.
  if (controllerPanel->moveJoy) controllerPanel->moveJoy->ForceRelease(false);
  if (controllerPanel->shotJoy) controllerPanel->shotJoy->ForceRelease(false);
}
