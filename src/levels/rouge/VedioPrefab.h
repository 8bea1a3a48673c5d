#pragma once
// The video pick-up of the rogue maps: touching it offers a rewarded video whose reward is two
// teammates beside the player; then it is gone. A video not rewarded leaves it where it is, and
// each new touch by the player asks again. Teammates, enemies and bullets do not set it off.
//
// Template "Prefabs/GameCore/VedioPrefab" (RegisterTemplate): a trigger circle of kReachRadius on
// the reward layer, the picture "特效/视频护航" on the ground and over it, on a world canvas, the
// label nameText: "大圣护航" with the monkey-king skin, "高手护航" with the others (a skin outside
// 0-4 logs "皮肤错误" and leaves the label as it is).

#include <string_view>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class Templates;
namespace ui {
class Text;
}
}  // namespace platform

class VedioPrefab final : public platform::Component {
 public:
  static constexpr std::string_view kTemplatePath = "Prefabs/GameCore/VedioPrefab";
  static constexpr std::string_view kSpritePath = "特效/视频护航";
  static constexpr float kReachRadius = 0.9f;  // world units
  static constexpr float kSize = 1.4f;         // the picture's side, world units

  platform::Ref<platform::ui::Text> nameText;  // the label over the pick-up

  // Two teammates through the live level, then the pick-up is destroyed (end of the frame).
  void GetReward();

  static void RegisterTemplate(platform::Templates& templates);

 protected:
  // The label by the chosen skin.
  void Start() override;
  // The player's touch asks for a video; the reward is GetReward.
  void OnTriggerEnter(platform::Collider& other) override;

 private:
  bool rewarded_ = false;  // a second reward of a video already paid out gives nothing
};
