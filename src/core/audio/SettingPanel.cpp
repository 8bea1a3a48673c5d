#include "core/audio/SettingPanel.h"

#include <string_view>

#include "core/GameManager.h"
#include "core/audio/AudioManager.h"
#include "core/localization/LocalizationManager.h"
#include "core/localization/LocalizationText.h"
#include "platform/log/Log.h"
#include "platform/scene/Node.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Widgets.h"

namespace ui = platform::ui;
namespace style = platform::ui::style;

namespace {

constexpr platform::Vec2 kSettingsWindowSize{1040, 760};
constexpr platform::Vec2 kToggleSize{320, 120};
constexpr platform::Vec2 kLangSize{260, 120};
constexpr float kRowLabelX = 90;
constexpr float kRowValueX = -90;

void SetVisible(const platform::Ref<ui::Button>& button, bool visible) {
  if (ui::Button* b = button.Get()) b->GetNode().SetActive(visible);
}

// Of a switch's pair only the button that changes the state is shown: the "on" button (voiceOnBtn,
// soundOnBtn) while the switch is off.
void ShowSwitch(const platform::Ref<ui::Button>& onBtn, const platform::Ref<ui::Button>& offBtn,
                bool on) {
  SetVisible(onBtn, !on);
  SetVisible(offBtn, on);
}

void OnClick(const platform::Ref<ui::Button>& button, std::function<void()> action) {
  if (ui::Button* b = button.Get()) b->OnClick().AddListener(std::move(action));
}

// A label of the language table on `text`'s node.
void Localize(ui::Text& text, std::string_view key) {
  text.GetNode().AddComponent<LocalizationText>(std::string(key));
}

// A button whose label is the table text of `key`, with an icon on its left when `icon` is set.
ui::Button& AddLabelledButton(platform::Node& parent, std::string name, std::string_view key,
                              platform::Vec2 point, platform::Vec2 offset, platform::Vec2 size,
                              const style::ButtonLook& look, std::string_view icon = {}) {
  ui::Button& button = ui::AddButton(parent, std::move(name), "", point, offset, size, look);
  if (ui::Text* label = ui::LabelOf(button)) {
    Localize(*label, key);
    if (!icon.empty()) {
      // Leave room for the icon on the left.
      if (auto* rect = label->GetNode().GetComponent<ui::RectTransform>())
        rect->Stretch({size.y, 6, 12, 6});
    }
  }
  if (!icon.empty()) {
    const float side = size.y - 36;
    ui::AddIcon(button.GetNode(), "Icon", icon, ui::anchor::kLeft, {24, 0}, {side, side});
  }
  return button;
}

// Makes `button` look like `look` (fill, outline, label colour and pressed tints).
void Restyle(ui::Button* button, const style::ButtonLook& look) {
  if (!button) return;
  if (auto* image = button->GetNode().GetComponent<ui::Image>()) {
    image->SetColor(look.fill);
    image->SetOutline(look.outline, look.outlineWidth);
  }
  if (ui::Text* label = ui::LabelOf(*button)) label->SetColor(look.label);
  button->SetLook(look);
}

}  // namespace

void SettingPanel::Start() {
  Wire();
  ShowLanguage();
}

void SettingPanel::Update() {
  if (LocalizationManager::GetInstance().language != shownLang_) ShowLanguage();
}

void SettingPanel::Wire() {
  if (wired_) return;
  wired_ = true;
  OnClick(closeBtn, [this] {
    AudioManager::Click();
    CloseSettingPanel();
  });
  // Both buttons of a pair set the switch through the game state and hand over to the other.
  auto wireSwitch = [](platform::Ref<ui::Button>& onBtn, platform::Ref<ui::Button>& offBtn,
                       void (GameManager::*change)(bool)) {
    auto set = [&onBtn, &offBtn, change](bool on) {
      AudioManager::Click();
      if (GameManager* gm = GameManager::instance.Get()) (gm->*change)(on);
      ShowSwitch(onBtn, offBtn, on);
    };
    OnClick(onBtn, [set] { set(true); });
    OnClick(offBtn, [set] { set(false); });
  };
  wireSwitch(voiceOnBtn, voiceOffBtn, &GameManager::ChangeVoiceSwtich);
  wireSwitch(soundOnBtn, soundOffBtn, &GameManager::ChangeSoundSwtich);
  OnClick(zhBtn, [this] {
    AudioManager::Click();
    LocalizationManager::GetInstance().setLang(LocalizationManager::chinese);
    ShowLanguage();
  });
  OnClick(enBtn, [this] {
    AudioManager::Click();
    LocalizationManager::GetInstance().setLang(LocalizationManager::english);
    ShowLanguage();
  });
}

void SettingPanel::ShowLanguage() {
  shownLang_ = LocalizationManager::GetInstance().language;
  // Every code but "zh" reads English, so only "zh" lights the Chinese button.
  const bool zh = shownLang_ == LocalizationManager::chinese;
  Restyle(zhBtn.Get(), zh ? style::kPrimaryButton : style::kSecondaryButton);
  Restyle(enBtn.Get(), zh ? style::kSecondaryButton : style::kPrimaryButton);
}

void SettingPanel::OpenSettingPanel() {
  // The actions must be there before the first press, even if the window never ran a frame.
  Wire();
  ShowSwitch(voiceOnBtn, voiceOffBtn, AudioManager::VoiceOn());
  ShowSwitch(soundOnBtn, soundOffBtn, AudioManager::SoundOn());
  ShowLanguage();
  GetNode().SetActive(true);
}

void SettingPanel::CloseSettingPanel() {
  GetNode().SetActive(false);
}

SettingPanel& SettingPanel::Build(platform::Node& parent) {
  ui::RectTransform& root = ui::AddStretch(parent, "SettingPanel");
  platform::Node& window = root.GetNode();
  // The scrim takes every press outside the window, so nothing behind it reacts.
  ui::AddImage(window, "Scrim", ui::anchor::kCenter, {0, 0}, {0, 0}, style::kScrim)
      .GetNode()
      .GetComponent<ui::RectTransform>()
      ->Stretch();

  ui::Image& panel =
      ui::AddPanel(window, "Window", ui::anchor::kCenter, {0, 0}, kSettingsWindowSize);
  platform::Node& body = panel.GetNode();

  ui::Text& title =
      ui::AddText(body, "Title", "", ui::anchor::kTop, {0, 40}, {kSettingsWindowSize.x - 320, 90},
                  style::kTitleSize, style::kAccent);
  Localize(title, "settings.title");

  auto* self = window.AddComponent<SettingPanel>();

  ui::Button& close = ui::AddButton(body, "CloseBtn", "", ui::anchor::kTopRight, {-24, 24},
                                    {style::kMinTouch, style::kMinTouch});
  if (ui::Text* label = ui::LabelOf(close)) label->GetNode().SetActive(false);
  ui::AddIcon(close.GetNode(), "Icon", "UI/icon_close", ui::anchor::kCenter, {0, 0}, {64, 64});
  self->closeBtn = &close;

  // One row per setting: its name on the left, its control on the right.
  const float rowY[3] = {-95, 60, 215};
  const char* rowKey[3] = {"settings.music", "settings.sound", "settings.language"};
  for (int i = 0; i < 3; ++i) {
    ui::Text& label = ui::AddText(body, std::string("Label") + std::to_string(i), "",
                                  ui::anchor::kLeft, {kRowLabelX, rowY[i]}, {420, 100},
                                  style::kBodySize, style::kText, ui::TextAlign::MiddleLeft);
    Localize(label, rowKey[i]);
  }

  // Of each pair the button shows the state a press leaves: "开" while off turns it on.
  self->voiceOnBtn = &AddLabelledButton(body, "VoiceOnBtn", "settings.off", ui::anchor::kRight,
                                        {kRowValueX, rowY[0]}, kToggleSize, style::kSecondaryButton,
                                        "UI/icon_music_off");
  self->voiceOffBtn = &AddLabelledButton(body, "VoiceOffBtn", "settings.on", ui::anchor::kRight,
                                         {kRowValueX, rowY[0]}, kToggleSize, style::kPrimaryButton,
                                         "UI/icon_music_on");
  self->soundOnBtn = &AddLabelledButton(body, "SoundOnBtn", "settings.off", ui::anchor::kRight,
                                        {kRowValueX, rowY[1]}, kToggleSize, style::kSecondaryButton,
                                        "UI/icon_sound_off");
  self->soundOffBtn = &AddLabelledButton(body, "SoundOffBtn", "settings.on", ui::anchor::kRight,
                                         {kRowValueX, rowY[1]}, kToggleSize, style::kPrimaryButton,
                                         "UI/icon_sound_on");
  self->enBtn = &AddLabelledButton(body, "EnBtn", "settings.english", ui::anchor::kRight,
                                   {kRowValueX, rowY[2]}, kLangSize, style::kSecondaryButton);
  self->zhBtn = &AddLabelledButton(body, "ZhBtn", "settings.chinese", ui::anchor::kRight,
                                   {kRowValueX - kLangSize.x - style::kGap, rowY[2]}, kLangSize,
                                   style::kSecondaryButton);

  // A modal window: Escape, the pad's B and a tap on the dimmed screen around it close it.
  auto* scope = window.AddComponent<ui::FocusScope>();
  scope->SetModal(true);
  scope->SetCancelButton(&close);
  scope->SetWindow(panel.GetRectTransform());

  window.SetActive(false);
  return *self;
}
