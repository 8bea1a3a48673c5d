#pragma once
// The base of every switchable full-screen panel under the UI root. The panel manager finds
// panels by this component, registers them by `thisType` and shows exactly one at a time.

#include "core/Enums.h"
#include "platform/scene/Component.h"
#include "platform/scene/Node.h"

class PanelBase : public platform::Component {
 public:
  // Which panel this is; set by the panel's builder before the manager starts.
  PanelType thisType = PanelType::无;

  // Called by the panel manager each time the panel is opened (also when it is re-opened while
  // already shown). The base form activates the panel's node; overrides call it first.
  virtual void Init() { GetNode().SetActive(true); }
};
