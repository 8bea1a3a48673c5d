#include "combat/CombatTemplates.h"

#include "combat/Bullet.h"

void RegisterCombatTemplates(platform::Templates& templates) {
  Bullet::RegisterTemplate(templates);
}
