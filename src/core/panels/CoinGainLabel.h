#pragma once
// A short "+<coins>" beside a coin counter when coins arrive from a reward, so the player sees
// what was paid; it shows for kSeconds of unscaled time (it also shows on a paused panel), then
// hides. The component sits on the label's own text node, which is what shows and hides.

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class Node;
}
namespace platform::ui {
class Text;
}

class CoinGainLabel final : public platform::Component {
 public:
  static constexpr float kSeconds = 1.5f;

  // Shows "+num" (num > 0) for kSeconds from now, replacing one still shown.
  void Show(int num);
  bool Showing() const;

  // Builds the hidden label just below `counter` (the node of the coin counter's box), in the
  // counter's gold, and returns its component.
  static CoinGainLabel& Build(platform::Node& counter);

 protected:
  // Counts the unscaled time down and hides the label at 0.
  void Update() override;

 private:
  platform::Ref<platform::ui::Text> text_;
  float left_ = 0;  // seconds of unscaled time still to show
};
