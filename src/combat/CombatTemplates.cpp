/*
 * Passes the registry to the object classes of a fight in turn; their own code builds the nodes,
 * so nothing is built here.
 */
#include "combat/CombatTemplates.h"

#include "combat/AnimEffect.h"
#include "combat/Bullet.h"
#include "combat/Enemy.h"
#include "combat/Player.h"
#include "combat/Teammate.h"

void RegisterCombatTemplates(platform::Templates& templates) {
  Bullet::RegisterTemplate(templates);
  Player::RegisterTemplate(templates);
  Enemy::RegisterTemplate(templates);
  Teammate::RegisterTemplate(templates);
  AnimEffect::RegisterTemplate(templates);
}
