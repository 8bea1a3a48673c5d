#pragma once
// Points out a video pick-up that is near the player but out of sight on the HUD: beyond the
// edge of the screen, or under the HUD's top row or its row of weapon buttons (a pick-up south
// of the player passes under the weapon buttons as the player walks down to it). The marker, the
// pick-up's picture and label on a small plate, stands in the clear part of the screen (inside
// the edges, between the top row and the weapon buttons, above the reload and pick-up buttons)
// on the way from the player toward the pick-up. It shows for the nearest pick-up within kRange
// of the player, only while that one is out of sight, and only on a rogue map. It takes no
// touches.
//
// Built by the HUD under its node: "VedioMarker" (this component, the whole screen) holding the
// plate "VedioMarker/Marker" with its "Icon" and "Label".

#include "platform/scene/Component.h"
#include "platform/scene/Math.h"
#include "platform/scene/Ref.h"

namespace platform {
class Node;
namespace ui {
class RectTransform;
class Text;
}  // namespace ui
}  // namespace platform
class ControllerPanel;

class VedioMarker final : public platform::Component {
 public:
  static constexpr float kRange = 12;  // world units from the player to the pick-up
  static constexpr platform::Vec2 kSize{320, 96};

  platform::Ref<platform::ui::RectTransform> marker;  // the plate; active while shown
  platform::Ref<platform::ui::Text> label;            // the pick-up's label on it

  bool Shown() const;

  static VedioMarker& Build(platform::Node& hudNode, ControllerPanel& hud);

 protected:
  void Update() override;

 private:
  platform::Ref<ControllerPanel> hud_;
};
