#pragma once
// A level cleared by standing at its leave point: the extraction maps (Dark_Level) and the rogue
// maps (Rouge_Level). Standing alive on the point for needOnTargetTime seconds of unpaused play
// calls LevelClear. Leaving the point, even at 4.9 s, hides the countdown and the next entry
// starts again from the full time; a dead player's countdown stands still.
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

class LeavePointLevel : public Level {
 public:
  static constexpr std::string_view kCountdownPrefix = "撤离倒计时:";

  platform::Ref<platform::Node> targetSlider;
  platform::Ref<platform::ui::Image> targetSliderValue;
  platform::Ref<platform::ui::Text> targetSliderText;
  float onTargetTime = 0;      // seconds stood on the leave point so far
  float needOnTargetTime = 5;  // seconds needed

  bool onTarget() const { return OnTarget; }
  // True shows the countdown; false hides it and forgets the time stood.
  void setOnTarget(bool value);

  // Builds the countdown group on a screen canvas under the level's node and sets the three
  // fields (the scene's builder calls it).
  void BuildCountdown();

 protected:
  // The base start hook, then the countdown hidden.
  void Start() override;
  void SetOnTarget(bool on) override { setOnTarget(on); }
  void UpdateClearSlider();
  // One frame of the countdown (the mode's frame hook calls it): time stood while the player is
  // alive on the point, the clear when it is enough; the group shown only over the HUD.
  void CountdownStep();

 private:
  bool OnTarget = false;
  platform::Ref<platform::ui::Canvas> canvas_;
  int shownSeconds_ = -1;  // the whole seconds the text shows, so it is set only on a change
};
