#include "combat/CombatTemplates.h"

#include "combat/Bullet.h"
#include "combat/Player.h"

void RegisterCombatTemplates(platform::Templates& templates) {
  Bullet::RegisterTemplate(templates);
  Player::RegisterTemplate(templates);
}
