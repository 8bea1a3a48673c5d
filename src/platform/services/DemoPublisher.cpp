#include "platform/services/DemoPublisher.h"

#include <cmath>
#include <utility>

#include "platform/backend/Input.h"
#include "platform/log/Log.h"
#include "platform/scene/Node.h"
#include "platform/scene/World.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Widgets.h"

namespace platform {

namespace {
constexpr Vec2 kScreenSize{1280, 720};  // the "video" inside the dark screen
constexpr Vec2 kButtonSize{300, 120};
}  // namespace

// The overlay's behaviour: counts down in real time and answers the two buttons.
class DemoVideoOverlay final : public Component {
 public:
  DemoPublisher* owner = nullptr;
  float seconds = DemoPublisher::kDefaultSeconds;
  Ref<ui::Text> number;
  Ref<ui::Image> bar;
  Ref<ui::Button> skip;
  Ref<ui::Button> close;

  void Show(double elapsed) {
    const double left = seconds - elapsed;
    const bool done = left <= 1e-4;
    if (number) number->SetNumber(done ? 0 : static_cast<long long>(std::ceil(left - 1e-4)));
    if (bar) bar->SetFillAmount(seconds > 0 ? static_cast<float>(elapsed / seconds) : 1.0f);
    if (skip) skip->GetNode().SetActive(!done);
    if (close) close->GetNode().SetActive(done);
  }
  void Answer(bool earned) {
    if (finished_) return;
    finished_ = true;
    if (DemoPublisher* o = owner) o->Finish(earned);
  }

 protected:
  void Update() override {
    if (finished_) return;
    elapsed_ += GetTime().UnscaledDeltaTime();
    if (elapsed_ > seconds) elapsed_ = seconds;
    Show(elapsed_);
  }

 private:
  double elapsed_ = 0;
  bool finished_ = false;
};

DemoPublisher::DemoPublisher(World& world, std::string channel, float seconds, Translate translate)
    : channel_(std::move(channel)),
      seconds_(seconds > 0 ? seconds : 0),
      translate_(std::move(translate)),
      world_(&world),
      firstScene_(&world.FirstScene()) {}

DemoPublisher::~DemoPublisher() {
  if (DemoVideoOverlay* overlay = overlayComp_.Get()) overlay->owner = nullptr;
  if (Node* node = overlay_.Get()) node->Destroy();
  if (firstScene_ && overlay_) world_->GetTime().SetTimeScale(savedTimeScale_);
}

std::string DemoPublisher::Label(std::string_view key, std::string_view fallback) const {
  if (translate_) {
    std::string text = translate_(key);
    if (!text.empty()) return text;
  }
  return std::string(fallback);
}

void DemoPublisher::RequestRewardedVideo(std::function<void()> onRewardEarned) {
  if (!queue_.empty() && !overlay_) {
    // The world that showed the last video is gone, and its reward with it.
    queue_.clear();
  }
  queue_.push_back(std::move(onRewardEarned));
  if (queue_.size() == 1) ShowNext();
}

void DemoPublisher::ShowNext() {
  if (!firstScene_) {
    Log::Error("DemoPublisher: its world is gone, no video can show; the reward is dropped");
    queue_.erase(queue_.begin());
    return;
  }
  World* world = world_;
  Time& time = world->GetTime();
  savedTimeScale_ = time.TimeScale();
  time.SetTimeScale(0);

  Node& root = world->FirstScene().CreateNode(std::string(kRootName));
  auto* canvas = root.AddComponent<ui::Canvas>();
  canvas->SetSortOrder(kSortOrder);
  canvas->SetScreenSize(world->Service<Input>().ScreenSize());

  // The dark screen takes every touch, so nothing of the game is pressed through it.
  ui::RectTransform& dim = ui::AddStretch(root, "Screen");
  dim.GetNode().AddComponent<ui::Image>()->SetColor(Color::Rgba(0x03, 0x04, 0x06));

  ui::Image& video = ui::AddPanel(root, "Video", ui::anchor::kCenter, {0, -20}, kScreenSize);
  Node& videoNode = video.GetNode();
  ui::AddText(videoNode, "Title", Label("demoVideo.title", "Demo ad"), ui::anchor::kCenter,
              {0, -110}, {kScreenSize.x - 120, 120}, ui::style::kTitleSize * 1.4f,
              ui::style::kAccent);
  ui::Text& note =
      ui::AddText(videoNode, "Note", Label("demoVideo.note", "A stand-in for a rewarded video"),
                  ui::anchor::kCenter, {0, 20}, {kScreenSize.x - 160, 100}, ui::style::kBodySize,
                  ui::style::kTextDim);
  note.SetWrap(true);

  ui::Image& tag = ui::AddImage(videoNode, "Tag", ui::anchor::kTopLeft, {40, 40}, {120, 60},
                                ui::style::kAccent, 10);
  ui::AddText(tag.GetNode(), "Text", "AD", ui::anchor::kCenter, {0, 0}, {120, 60},
              ui::style::kSmallSize, ui::style::kTextOnAccent);

  ui::Image& ring = ui::AddImage(videoNode, "Countdown", ui::anchor::kTopRight, {-40, 40},
                                 {140, 140}, ui::style::kBarTrack, 70);
  ring.SetOutline(ui::style::kAccent, 6);
  ui::Text& number = ui::AddText(ring.GetNode(), "Number", "", ui::anchor::kCenter, {0, 0},
                                 {140, 140}, ui::style::kNumberSize * 1.6f, ui::style::kText);
  ui::Image& bar = ui::AddBar(videoNode, "Bar", ui::anchor::kBottom, {0, -48},
                              {kScreenSize.x - 120, 28}, ui::style::kAccent);

  ui::Button& skip = ui::AddButton(
      root, "Skip", Label("demoVideo.skip", "Skip"), ui::anchor::kTopRight,
      {-ui::style::kSafeMargin, ui::style::kSafeMargin}, kButtonSize, ui::style::kSecondaryButton);
  ui::Button& close =
      ui::AddButton(root, "Close", Label("demoVideo.close", "Claim reward"), ui::anchor::kBottom,
                    {0, -ui::style::kSafeMargin}, {kButtonSize.x + 120, kButtonSize.y},
                    ui::style::kPrimaryButton);

  auto* overlay = root.AddComponent<DemoVideoOverlay>();
  overlay->owner = this;
  overlay->seconds = seconds_;
  overlay->number = &number;
  overlay->bar = &bar;
  overlay->skip = &skip;
  overlay->close = &close;
  skip.OnClick().AddListener([overlay] { overlay->Answer(false); });
  close.OnClick().AddListener([overlay] { overlay->Answer(true); });
  // Over everything: Escape and the pad's B close it by the button shown (skip while the
  // countdown runs, claim once it has ended); Enter and A press the focused one.
  auto* scope = root.AddComponent<ui::FocusScope>();
  scope->SetModal(true);
  Ref<ui::Button> skipRef = &skip, closeRef = &close;
  scope->OnCancel().AddListener([skipRef, closeRef] {
    if (ui::Button* s = skipRef.Get(); s && s->IsActiveAndEnabled()) {
      s->Click();
    } else if (ui::Button* c = closeRef.Get()) {
      c->Click();
    }
  });
  overlay->Show(0);

  overlay_ = &root;
  overlayComp_ = overlay;
}

void DemoPublisher::Finish(bool earned) {
  if (queue_.empty()) return;
  std::function<void()> reward = std::move(queue_.front());
  queue_.erase(queue_.begin());
  if (Node* node = overlay_.Get()) {
    // At once, so the next video (or the game) has the screen from this frame on.
    node->GetWorld().DestroyImmediate(*node);
  }
  overlay_.Reset();
  overlayComp_.Reset();
  // The game's own time scale is back before the reward runs: a reward that opens a panel
  // sets the scale that panel wants.
  if (firstScene_) world_->GetTime().SetTimeScale(savedTimeScale_);
  if (earned && reward) reward();
  // The reward itself may have asked for the next video, which is then already showing.
  if (!overlay_ && !queue_.empty()) ShowNext();
}

}  // namespace platform
