/*
 * Restarts a muzzle flash through the first live flash animation component on its node, and
 * ignores other pooled objects.
 */
#include "core/pool/PoolObjBase.h"

#include "platform/scene/Node.h"

void PoolObjBase::InitObj() {
  if (thisType != PoolObjType::开火特效) return;
  for (const auto& component : GetNode().Components()) {
    if (component.get() == this || !component->Alive()) continue;
    if (auto* anim = dynamic_cast<FlashAnimBase*>(component.get())) {
      anim->InitObj();
      return;
    }
  }
}
