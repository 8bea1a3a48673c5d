#pragma once
// The level of the extraction maps (MapType DarkZone: Frontier, Arena, ForbiddenZone): the base
// level plus an eleventh container, always an ammunition box, at enterBoxT near the entry, and
// the evacuation countdown: standing alive on the leave point for needOnTargetTime seconds of
// unpaused play clears the map (the clear panel opens). Leaving the point, even at 4.9 s,
// hides the countdown and the next entry starts again from the full time; a dead player's
// countdown stands still.
//
// The countdown group (targetSlider: a bar targetSliderValue filled onTargetTime /
// needOnTargetTime and the text targetSliderText, "撤离倒计时:" + whole seconds left rounded
// up + "s") is built by BuildCountdown on a screen canvas of the level's own, so it goes with
// the level; it is drawn only while the HUD is the open panel.

#include <string_view>

#include "levels/Level.h"

namespace platform {
class Node;
namespace ui {
class Canvas;
class Image;
class Text;
}  // namespace ui
}  // namespace platform

class Dark_Level final : public Level {
 public:
  static constexpr std::string_view kCountdownPrefix = "撤离倒计时:";

  platform::Ref<platform::Node> enterBoxT;  // authoring: the extra bullet box's point
  platform::Ref<platform::Node> targetSlider;
  platform::Ref<platform::ui::Image> targetSliderValue;
  platform::Ref<platform::ui::Text> targetSliderText;
  float onTargetTime = 0;      // seconds stood on the leave point so far
  float needOnTargetTime = 5;  // seconds needed

  bool onTarget() const { return OnTarget; }
  void setOnTarget(bool value);

  // The base population framed by the extraction map's own steps (the extra bullet box).
  void InitLevel() override;

  // Builds the countdown group on a screen canvas under the level's node and sets the three
  // fields (the scene's builder calls it).
  void BuildCountdown();

 protected:
  // The base start hook, then the countdown hidden.
  void Start() override;
  // The countdown, then the base frame hook.
  void Update() override;
  void SetOnTarget(bool on) override { setOnTarget(on); }
  void UpdateClearSlider();

 private:
  bool OnTarget = false;
  platform::Ref<platform::ui::Canvas> canvas_;
  int shownSeconds_ = -1;  // the whole seconds the text shows, so it is set only on a change
};
