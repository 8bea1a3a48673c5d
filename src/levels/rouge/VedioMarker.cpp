/*
 * Shows a small plate on the HUD that leads the player to the nearest pick-up when it is out of
 * view. Each Update starts from "hidden", picks the nearest active pick-up among the children of
 * the level's vedioT, converts its position to canvas coordinates and compares it with the part of
 * the canvas left clear by the buttons. If it lies outside, the plate is put on the line from the
 * player to the pick-up, pulled back until it fits. Build creates the plate, its icon and its
 * label, and must hand over the HUD, without which nothing is shown.
 */
#include "levels/rouge/VedioMarker.h"

#include <algorithm>
#include <vector>

#include "combat/Player.h"
#include "core/GameManager.h"
#include "levels/ControllerPanel.h"
#include "levels/rouge/Rouge_Level.h"
#include "levels/rouge/VedioPrefab.h"
#include "platform/render/Camera.h"
#include "platform/scene/Node.h"
#include "platform/ui/Widgets.h"

namespace ui = platform::ui;
using platform::Vec2;

namespace {

constexpr float kMarkerIcon = 72;

// The part of the HUD's canvas where the world is seen uncovered: inside the edges, below the
// top row of buttons and above the weapon buttons (canvas reference pixels).
struct Clear {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool Contains(Vec2 p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
};

// Null for a button that is unset or hidden, which callers skip, so a hidden button takes nothing
// from the clear part.
const ui::RectTransform* RectOf(const platform::Ref<ui::Button>& button) {
  if (!button || !button->GetNode().ActiveInHierarchy()) return nullptr;
  return button->GetNode().GetComponent<ui::RectTransform>();
}

// Starts from the safe margins and only shrinks. Canvas y grows downward, so the lowest bottom
// edge of the top row becomes the top limit and the highest top edge of the weapon buttons the
// bottom one. A top button at y 30 and 90 high moves the top limit to 120 plus the gap.
Clear ClearPart(const ControllerPanel& hud, Vec2 canvasSize) {
  const float gap = ui::style::kGap * 0.5f;
  Clear c{ui::style::kSafeMargin, ui::style::kSafeMargin, canvasSize.x - ui::style::kSafeMargin,
          canvasSize.y - ui::style::kSafeMargin};
  for (const auto* b :
       {&hud.homeBtn, &hud.mapBtn, &hud.backpackBtn, &hud.mutekiModeBtn, &hud.freeTeammatesBtn}) {
    if (const ui::RectTransform* r = RectOf(*b))
      c.top = std::max(c.top, r->WorldRect().y + r->WorldRect().h + gap);
  }
  for (const auto* b : {&hud.mainWeaponBtn, &hud.supWeaponBtn, &hud.handgunBtn, &hud.knifeBtn}) {
    if (const ui::RectTransform* r = RectOf(*b))
      c.bottom = std::min(c.bottom, r->WorldRect().y - gap);
  }
  return c;
}

// Strict comparisons: rectangles that merely share an edge do not overlap.
bool Overlaps(const ui::Rect& a, const ui::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

bool VedioMarker::Shown() const {
  return marker && marker->GetNode().ActiveInHierarchy();
}

void VedioMarker::Update() {
  ui::RectTransform* plate = marker.Get();
  if (!plate) return;
  bool show = false;
  // Null on any level that is not a rogue map, which leaves show false and hides the plate.
  auto* level = dynamic_cast<Rouge_Level*>(LiveLevel());
  const Player* player = level ? level->m_player.Get() : nullptr;
  const platform::Camera* camera = platform::Camera::Main(GetWorld());
  ui::Canvas* canvas = plate->GetCanvas();
  const ControllerPanel* hud = hud_.Get();
  if (level && level->vedioT && player && camera && canvas && hud) {
    // The nearest pick-up within reach of the eye.
    const Vec2 from = player->GetNode().Position().xy();
    const VedioPrefab* nearest = nullptr;
    float best = kRange;
    for (const auto& child : level->vedioT->Children()) {
      const auto* pickUp = child->GetComponent<VedioPrefab>();
      if (!pickUp || !child->ActiveInHierarchy()) continue;
      const float d = Vec2::Distance(from, child->Position().xy());
      // Starting best at kRange makes it both the reach and the running minimum. A pick-up at
      // exactly 12 units still counts, and of two at the same distance the later child wins.
      if (d <= best) {
        best = d;
        nearest = pickUp;
      }
    }
    const Vec2 screen = canvas->ScreenSize();
    const Clear clear = ClearPart(*hud, canvas->Size());
    const Vec2 at = nearest ? canvas->ScreenToCanvas(
                                  camera->WorldToScreen(nearest->GetNode().Position().xy(), screen))
                            : Vec2{};
    // Only the pick-up's position is tested, not the extent of its picture.
    if (nearest && !clear.Contains(at)) {
      // On the way from the player toward it, as far as the plate stays in the clear part.
      const Vec2 half = kSize * 0.5f;
      // The clear part shrunk by half the plate on each side, so a plate centred inside it fits
      // entirely: 160 off left and right, 48 off top and bottom.
      const Clear room{clear.left + half.x, clear.top + half.y, clear.right - half.x,
                       clear.bottom - half.y};
      const Vec2 c = canvas->ScreenToCanvas(camera->WorldToScreen(from, screen));
      // The inner max keeps the upper bound from falling below the lower one when the room is
      // narrower than the plate, since std::clamp is undefined for reversed bounds.
      const Vec2 start{std::clamp(c.x, room.left, std::max(room.left, room.right)),
                       std::clamp(c.y, room.top, std::max(room.top, room.bottom))};
      const Vec2 d = at - start;
      // The fraction of the way the plate may go; the tightest edge wins. From start (800, 500) to
      // a pick-up at (2000, 900) with room.right 1700 and room.bottom 700, x allows 900/1200 =
      // 0.75 and y 200/400 = 0.5, so the plate stands at (1400, 700). The sign tests on d also
      // rule out a division by zero.
      float t = 1;
      if (d.x > 0 && at.x > room.right) t = std::min(t, (room.right - start.x) / d.x);
      if (d.x < 0 && at.x < room.left) t = std::min(t, (room.left - start.x) / d.x);
      if (d.y > 0 && at.y > room.bottom) t = std::min(t, (room.bottom - start.y) / d.y);
      if (d.y < 0 && at.y < room.top) t = std::min(t, (room.top - start.y) / d.y);
      // With reversed room bounds the fraction can come out negative; 0 then keeps the plate at
      // start instead of sending it away from the pick-up.
      Vec2 place = start + d * std::max(t, 0.0f);
      // Above the buttons beside the shooting stick when it would stand on them.
      for (const auto* b : {&hud->loadBulletBtn, &hud->getBtn}) {
        const ui::RectTransform* r = RectOf(*b);
        if (!r) continue;
        const ui::Rect button = r->WorldRect();
        // Raises the centre until the plate's lower edge is half a gap above the button. The
        // second button is tested against the place already raised for the first.
        if (Overlaps({place.x - half.x, place.y - half.y, kSize.x, kSize.y}, button))
          place.y = button.y - ui::style::kGap * 0.5f - half.y;
      }
      plate->SetAnchoredPosition(place);
      if (ui::Text* text = label.Get(); text && nearest->nameText) {
        if (text->GetText() != nearest->nameText->GetText())
          text->SetText(nearest->nameText->GetText());
      }
      show = true;
    }
  }
  // The one place where the plate is switched. This component sits on the plate's parent, so
  // Update goes on running while the plate is inactive and can show it again.
  if (plate->GetNode().ActiveSelf() != show) plate->GetNode().SetActive(show);
}

VedioMarker& VedioMarker::Build(platform::Node& hudNode, ControllerPanel& hud) {
  platform::Node& node = ui::AddStretch(hudNode, "VedioMarker").GetNode();
  auto* self = node.AddComponent<VedioMarker>();
  self->hud_ = &hud;
  // The plate is placed by its centre from the canvas's top-left corner.
  ui::Image& plate = ui::AddPanel(node, "Marker", ui::anchor::kTopLeft, {0, 0}, kSize);
  plate.SetRaycastTarget(false);
  plate.SetOutline(ui::style::kAccent, 3);
  plate.GetRectTransform()->SetPivot({0.5f, 0.5f});
  self->marker = plate.GetRectTransform();
  ui::Image& icon = ui::AddIcon(plate.GetNode(), "Icon", VedioPrefab::kSpritePath,
                                ui::anchor::kLeft, {12, 0}, {kMarkerIcon, kMarkerIcon});
  icon.SetRaycastTarget(false);
  // The label gets 320 - 72 - 32 = 216 units of width: the 32 covers the icon's inset of 12, the
  // label's own of 10 and 10 between the two.
  ui::Text& text = ui::AddText(plate.GetNode(), "Label", "", ui::anchor::kRight, {-10, 0},
                               {kSize.x - kMarkerIcon - 32, kSize.y - 12}, 30, ui::style::kAccent);
  text.SetRaycastTarget(false);
  text.SetMinFontSize(20);  // the English labels are longer
  self->label = &text;
  plate.GetNode().SetActive(false);
  return *self;
}
