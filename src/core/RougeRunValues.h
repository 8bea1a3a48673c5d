#pragma once
// The values of a rogue run that combat reads: the buffs taken so far and the number of maps
// cleared. The rogue mode's manager owns the real values and makes them current while a run
// exists; until then, and outside a run, the current values are the defaults below (no bonus).

struct RougeRunValues {
  int mapLevel = 0;                  // maps cleared in this run
  int playerFinalDamageUp = 0;       // flat damage added to the player's hits
  int teammateFinalDamageUp = 0;     // flat damage added to the teammates' hits
  int playerHPMaxUp = 0;             // added to the player's maximum hit points
  int teammateHPMaxUp = 0;           // added to each teammate's maximum hit points
  float playerShotSpeedRatio = 1;    // the player's attack interval is divided by it
  float teammateShotSpeedRatio = 1;  // the teammates' interval between shots is divided by it
  float playerMoveSpeedRatio = 1;    // the player's displacement is multiplied by it
  float teammateMoveSpeedRatio = 1;  // the teammates' displacement is multiplied by it

  // The values in force: those made current by SetCurrent, or the defaults.
  static const RougeRunValues& Current();
  // Makes `values` current (not owned; it must outlive its use), nullptr for the defaults.
  static void SetCurrent(const RougeRunValues* values);
};
