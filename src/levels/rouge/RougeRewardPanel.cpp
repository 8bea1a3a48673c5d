/*
 * Lays out and runs the choice of three buff cards between maps. Init deals the cards; the first
 * one clicked is free, shows the confirm button and makes the panel mask the other two, each of
 * which can then be won with a rewarded video. Confirm applies every selected card through
 * RougeManager, counts the map and moves the game on. The selection lives in the cards, while the
 * panel holds only whether the free choice is still open.
 */
#include "levels/rouge/RougeRewardPanel.h"

#include <array>

#include "core/GameManager.h"
#include "core/LevelBase.h"
#include "core/audio/AudioManager.h"
#include "core/panels/PanelManager.h"
#include "core/panels/PanelWidgets.h"
#include "platform/log/Log.h"
#include "platform/scene/Node.h"
#include "platform/services/Publisher.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Widgets.h"

namespace ui = platform::ui;
namespace style = platform::ui::style;
using platform::Color;
using platform::Vec2;

namespace {

constexpr Vec2 kCardSize{460, 640};
constexpr float kCardGap = 60;

// Children are added from back to front: mark, picture, text, mask. The mask has to stay last, or
// the picture and text would be drawn over it.
BuffCardItem& BuildCard(platform::Node& parent, const char* name, float x,
                        RougeRewardPanel& panel) {
  ui::Button& click = panel_widgets::AddStyledButton(parent, name, "", ui::anchor::kCenter,
                                                     {x, -10}, kCardSize, false);
  platform::Node& node = click.GetNode();
  auto* card = node.AddComponent<BuffCardItem>();
  // The mark of a chosen card: the amber-rimmed card look over the plain one, under the picture.
  ui::Image& mark =
      ui::AddImage(node, "SelectImg", ui::anchor::kCenter, {0, 0}, kCardSize, Color::White());
  mark.SetSprite(platform::Sprite::Load("UI/map_card_selected"));
  mark.SetSliceBorder(40);
  // The mark, picture and text let the pointer through, so a press anywhere on the card reaches
  // its button.
  mark.SetRaycastTarget(false);
  card->selectImg = &mark.GetNode();
  card->clickBtn = &click;
  card->panel = &panel;

  ui::Image& picture =
      ui::AddImage(node, "BuffImg", ui::anchor::kTop, {0, 50}, {320, 320}, Color::White());
  picture.SetPreserveAspect(true);
  picture.SetRaycastTarget(false);
  card->buffImg = &picture;
  ui::Text& text = ui::AddText(node, "BuffText", "", ui::anchor::kBottom, {0, -180}, {420, 120},
                               style::kBodySize, style::kText);
  text.SetWrap(true);
  text.SetRaycastTarget(false);
  card->buffText = &text;

  // The mask covers the whole card and takes every touch on it, so the card underneath can be
  // taken only through the video button; it dims the card without hiding what it offers.
  ui::Image& mask = ui::AddImage(node, "VedioMask", ui::anchor::kCenter, {0, 0},
                                 {kCardSize.x + 4, kCardSize.y + 4},
                                 Color::Rgba(0x05, 0x08, 0x0B, 0x9C), style::kCorner);
  mask.SetRaycastTarget(true);
  card->vedioMask = &mask.GetNode();
  ui::Button& video =
      panel_widgets::AddStyledButton(mask.GetNode(), "VedioBtn", "common.watchVideo",
                                     ui::anchor::kBottom, {0, -36}, {360, 110}, true);
  card->vedioBtn = &video;
  mask.GetNode().SetActive(false);
  mark.GetNode().SetActive(false);
  return *card;
}

}  // namespace

// ------------------------------------------------------------------------------- BuffCardItem

void BuffCardItem::Start() {
  // A second registration would make one press of the video button request two videos.
  if (registered_) return;
  registered_ = true;
  if (clickBtn) clickBtn->OnClick().AddListener([this] { Click(); });
  if (vedioBtn) vedioBtn->OnClick().AddListener([this] { WatchVideo(); });
}

// The cards are reused at each opening, so besides the new buff this clears the selection and mask
// left from the last one. The copy in saveBuff is what Confirm later applies.
void BuffCardItem::InitCard(const RougeRewardCard& buff) {
  saveBuff = buff;
  if (buffImg) buffImg->SetSprite(RougeManager::GetCardSprite(buff.rewardType));
  if (buffText) buffText->SetText(RougeManager::CardText(buff));
  SetSelect(false);
  VedioMaskOff();
}

void BuffCardItem::SetSelect(bool select) {
  IsSelect = select;
  if (selectImg) selectImg->SetActive(select);
}

void BuffCardItem::VeidoMaskOn() {
  if (vedioMask) vedioMask->SetActive(true);
  // Keys and pads reach the mask's video button, never the card under it.
  if (clickBtn) clickBtn->SetInteractable(false);
}

void BuffCardItem::VedioMaskOff() {
  if (vedioMask) vedioMask->SetActive(false);
  // Must mirror VeidoMaskOn: hiding the mask alone would leave the card's button dead.
  if (clickBtn) clickBtn->SetInteractable(true);
}

void BuffCardItem::Click() {
  if (IsSelect) return;  // a chosen card stays chosen
  AudioManager::Click();
  SetSelect(true);
  // Passes itself so that the panel can leave this card out when it masks the others. After the
  // first choice the panel ignores the call.
  if (RougeRewardPanel* owner = panel.Get()) owner->CheckFirstChoose(*this);
}

void BuffCardItem::WatchVideo() {
  // The video can end long after this call, so the callback holds a reference it can test instead
  // of `this`, and does nothing when the card is gone.
  platform::Ref<BuffCardItem> self = this;
  platform::Publisher::Get().RequestRewardedVideo([self] {
    BuffCardItem* card = self.Get();
    if (!card) return;
    card->VedioMaskOff();
    // Selects directly, without CheckFirstChoose: the free choice was already spent when the mask
    // went up, and the remaining masked card still needs its own video.
    card->SetSelect(true);
  });
}

// --------------------------------------------------------------------------- RougeRewardPanel

void RougeRewardPanel::Start() {
  // Guards against a double listener, with which one press would apply the buffs and raise
  // mapLevel twice.
  if (registered_) return;
  registered_ = true;
  if (confrimBtn) confrimBtn->OnClick().AddListener([this] { Confirm(); });
}

void RougeRewardPanel::Init() {
  PanelBase::Init();
  isFirstChoose = true;
  std::vector<RougeRewardCard> cards;
  // Three is below kCardKinds, so the draw is accepted and its kinds differ. Without a manager the
  // list stays empty and the size check below deals nothing.
  if (RougeManager* rouge = RougeManager::instance.Get()) cards = rouge->RandomCards(3);
  const std::array<BuffCardItem*, 3> slots{leftCard.Get(), midCard.Get(), rightCard.Get()};
  for (std::size_t i = 0; i < slots.size(); ++i)
    if (slots[i] && i < cards.size()) slots[i]->InitCard(cards[i]);
  // Hidden until CheckFirstChoose shows it, so the player cannot confirm before choosing a card.
  if (confrimBtn) confrimBtn->GetNode().SetActive(false);
}

void RougeRewardPanel::CheckFirstChoose(BuffCardItem& card) {
  // Only the first choice of an opening gets past here; Init sets the flag again. If the middle
  // card is clicked first, the left and right ones are masked.
  if (!isFirstChoose) return;
  isFirstChoose = false;
  if (confrimBtn) confrimBtn->GetNode().SetActive(true);
  for (BuffCardItem* other : {leftCard.Get(), midCard.Get(), rightCard.Get()})
    if (other && other != &card) other->VeidoMaskOn();
}

void RougeRewardPanel::Confirm() {
  AudioManager::Click();
  RougeManager* rouge = RougeManager::instance.Get();
  // Cards are applied from left to right, and the order can matter. With HPMax 500, no earlier
  // bonus and full teammates aside, a +100 maximum card left of a 20% heal gives 100 + 120 hit
  // points; the other way round it gives 100 + 100.
  for (BuffCardItem* card : {leftCard.Get(), midCard.Get(), rightCard.Get()})
    if (card && card->isSelect() && rouge) rouge->UseBuffCard(card->saveBuff);
  // Counted after the buffs and before LevelClear, so whatever LevelClear starts already sees the
  // new number.
  if (rouge) ++rouge->mapLevel;
  GameManager* game = GameManager::instance.Get();
  // The level can be missing, so this is checked before its map type is read for LevelClear.
  const LevelBase* level = game ? game->nowPlayLevel.Get() : nullptr;
  if (!level) {
    // No map to move on from: the choice is kept, and the player is not left on a panel that
    // cannot be closed.
    platform::Log::Error("数据错误: 没有正在进行的关卡");
    if (PanelManager* panels = PanelManager::instance.Get())
      panels->OpenPanel(PanelType::MainMenuPanel);
    return;
  }
  game->LevelClear(level->thisMapType);
}

RougeRewardPanel& RougeRewardPanel::Build(platform::Node& uiRoot) {
  ui::RectTransform& rect = ui::AddStretch(uiRoot, "RougeRewardPanel");
  platform::Node& node = rect.GetNode();
  auto* panel = node.AddComponent<RougeRewardPanel>();
  panel->thisType = PanelType::RougeRewardPanel;
  ui::Image& veil =
      ui::AddImage(node, "Veil", ui::anchor::kCenter, {0, 0}, {1920, 1080}, style::kScrim);
  // The stretch makes the veil follow the panel's size, whatever the reference size given above.
  veil.GetRectTransform()->Stretch({});
  panel_widgets::AddLabel(node, "Title", "rouge.rewardTitle", ui::anchor::kTop, {0, 40}, {1400, 90},
                          style::kTitleSize, style::kText, ui::TextAlign::MiddleCenter);
  // 460 + 60 puts the card centres at -520, 0 and 520; the row is 1500 wide and fits the 1920
  // reference width.
  const float step = kCardSize.x + kCardGap;
  panel->leftCard = &BuildCard(node, "LeftCard", -step, *panel);
  panel->midCard = &BuildCard(node, "MidCard", 0, *panel);
  panel->rightCard = &BuildCard(node, "RightCard", step, *panel);
  panel->confrimBtn = &panel_widgets::AddStyledButton(
      node, "ConfrimBtn", "common.confirm", ui::anchor::kBottom, {0, -40}, {420, 120}, true);
  auto* scope = node.AddComponent<ui::FocusScope>();
  // Needs the middle card to exist already, so the focus scope is set up after the cards. Keys and
  // pads start there.
  scope->SetFirstSelected(panel->midCard->clickBtn.Get());
  // Built hidden; nothing is dealt until Init runs.
  node.SetActive(false);
  return *panel;
}
