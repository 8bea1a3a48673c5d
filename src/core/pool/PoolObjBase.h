#pragma once
// The base of every pooled object (bullets, muzzle flashes). The object pool hands these out and
// takes them back; a pooled object is never destroyed by its user, only given back.

#include "core/Enums.h"
#include "platform/scene/Component.h"

class PoolObjBase : public platform::Component {
 public:
  // The kind of object; set by the object's template.
  PoolObjType thisType = PoolObjType::子弹;

  // Called by the pool each time the object is taken out, after it has been placed and before it
  // is activated. The base form, for a muzzle flash (开火特效), restarts the flash animation on
  // the same node (the first FlashAnimBase there other than this component); for every other
  // kind it does nothing.
  virtual void InitObj();
};

// The seam for the flash animation of a muzzle flash: the animation component derives from this
// and restarts its frames in InitObj. Declared here so that a plain pooled flash can reach its
// animation before the animation code exists.
class FlashAnimBase : public PoolObjBase {
 public:
  FlashAnimBase() { thisType = PoolObjType::开火特效; }
  void InitObj() override = 0;
};
