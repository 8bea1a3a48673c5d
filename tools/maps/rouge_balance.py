#!/usr/bin/python3
"""How hard each wave of a rogue run is with the two maps' enemy counts: a model, printed as a
table (tools/maps/README.md keeps its output).

The numbers come from the game's own data: the item table (every weapon an enemy or a teammate may
draw, every armour it may wear), the enemy tuning (aim error, the distance it holds), the player's
hit points and the starting kit (an AKM, no armour), the damage formula and the rogue scaling of
an enemy at map level L: hit points 1000 + 30 L, shots every interval / (1 + 0.05 L), and 10 L
more damage a hit. A wave's enemies wait at their points (they only move once they see someone),
so the squad meets them a few at a time; the model has the squad fight ENGAGED of them at once.

  squad damage a second  the player's (AKM, PLAYER_HITS of its shots landing) and the teammates'
                         (a random weapon, the bots' aim), with the buffs taken so far
  time                   the wave's hit points over the squad's damage a second
  taken                  the damage taken meanwhile: ENGAGED enemies' damage a second for EXPOSED
                         of that time, PLAYER_FOCUS of it on the player while it has teammates
  player's loss          what the player took over its maximum hit points (above one it needs the
                         containers' medicine to live through the wave)
  lost                   teammates killed by what they took

The buffs: one free card for each map cleared, a card of each kind as likely as another; on the
"videos" line, VIDEO_CARDS of the two video cards too. Teammates: the two a run starts with,
three more for each summon card, two for each video pick-up taken (VIDEO_PICKUPS a map on the
"videos" line), less those lost.

    /usr/bin/python3 tools/maps/rouge_balance.py [ENEMIES_MAP1 ENEMIES_MAP2]   # other counts
"""

import json
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CONFIG = os.path.join(ROOT, "assets", "config")

ENEMIES = {"RougeMap1": None, "RougeMap2": None}  # read from the map files
FIXED = False
ENGAGED = 2.0          # enemies fighting the squad at once
EXPOSED = 0.25         # share of the fight they are firing: an AKM reaches 11 units, a bot fires
                       # within 4.5, pauses to reload and loses sight behind cover
PLAYER_HITS = 0.6      # share of the player's shots that land
PLAYER_FOCUS = 0.75    # share of the enemies' fire on the player while teammates are there: they
                       # fire at the nearest, mostly the player, who leads (the rogue bot's runs
                       # lose almost no teammates)
VIDEO_CARDS = 1        # video cards taken a map on the "videos" line, besides the free one
VIDEO_PICKUPS = 1      # pick-ups taken a map on the "videos" line (each two teammates)


def items():
    guns, heads, bodies = [], [], []
    with open(os.path.join(ROOT, "assets", "Resources", "Data", "ItemDataDic.txt"), encoding="utf-8") as f:
        for row in f.read().split("\n"):
            p = row.strip().split(":")
            if len(p) < 4:
                continue
            kind = int(p[2])
            if 1 <= kind <= 8 and len(p) >= 9:
                guns.append({"name": p[1], "kind": kind, "damage": int(p[4]), "speed": int(p[5]),
                             "bullet": int(p[7]), "mag": int(p[8])})
            elif kind == 11:
                heads.append(int(p[4]))
            elif kind == 12:
                bodies.append(int(p[4]))
    return guns, heads, bodies


def hit_chance(distance, body_radius, deviation):
    """A bot's shot aimed at a body `distance` away with a uniform error `deviation` degrees wide."""
    return min(1.0, 2 * math.degrees(math.atan(body_radius / distance)) / deviation)


def to_player_side(damage, defense):
    return int((damage + 3) * 4 / (defense + 15) * 60)


def to_enemy_side(damage, defense):
    return int((damage + 2) * 4 / (defense + 15) * 95)


def bot_dps(guns, defenses, hit, level, side, bonus=0, rate=1.0):
    """Mean damage a second of a bot with a random weapon against a random armour."""
    total = 0.0
    for g in guns:
        interval = 1.2 if g["kind"] == 4 else 1.0 / g["speed"]
        interval /= rate
        pellets = 5 if g["kind"] == 2 else 1
        for d in defenses:
            per = (to_enemy_side(g["damage"], d) + 10 * level) if side == "enemy" else (
                to_player_side(g["damage"], d) + bonus)
            total += pellets * hit * per / interval
    return total / (len(guns) * len(defenses))


def main():
    global FIXED
    FIXED = counts_from_args()
    guns, heads, bodies = items()
    defenses = [h + b for h in heads for b in bodies]
    enemy = json.load(open(os.path.join(CONFIG, "enemy.json")))
    player = json.load(open(os.path.join(CONFIG, "player.json")))
    for name in ENEMIES:
        with open(os.path.join(ROOT, "assets", "Scenes", name + ".tmj"), encoding="utf-8") as f:
            props = {p["name"]: p["value"] for p in json.load(f)["properties"]}
        if not FIXED:
            ENEMIES[name] = props["enemyInsNum"]
    hit = hit_chance(enemy["playerDismin"], enemy["bodyRadius"], enemy["atkDeviation"])
    akm = next(g for g in guns if g["name"] == "AKM")

    print(f"bots' hit chance at {enemy['playerDismin']} units: {hit:.2f}; engaged at once: "
          f"{ENGAGED:g}, firing {EXPOSED:.0%} of the fight; the player lands {PLAYER_HITS:.0%}")
    print()
    print("| wave | map | enemies | enemy HP | enemy dmg/s on the player | cards, free / videos | "
          "teammates at the start, free / videos | player's loss, free | player's loss, videos |")
    print("|---|---|---|---|---|---|---|---|---|")
    profiles = [{"cards": 1, "pickups": 0, "mates": 2.0, "taken": 0}, 
                {"cards": 1 + VIDEO_CARDS, "pickups": VIDEO_PICKUPS, "mates": 2.0, "taken": 0}]
    for wave in range(1, 11):
        level = wave - 1
        name = "RougeMap1" if wave % 2 == 1 else "RougeMap2"
        n = ENEMIES[name]
        hp = 1000 + 30 * level
        e_on_player = bot_dps(guns, [0], hit, level, "enemy")
        e_on_team = bot_dps(guns, defenses, hit, level, "enemy")
        cells, mates_shown = [], []
        for prof in profiles:
            each = prof["cards"] * level / 9  # cards of each kind taken so far
            if level > 0:  # the last map's summon card and pick-ups
                prof["mates"] += 3 * prof["cards"] / 9 + 2 * prof["pickups"]
            mates = prof["mates"]
            mates_shown.append(mates)
            rate, bonus = 1 + 0.05 * each, 10 * each
            p_dps = sum(PLAYER_HITS * akm["speed"] * rate * (to_player_side(akm["damage"], d) + bonus)
                        for d in defenses) / len(defenses)
            t_dps = bot_dps(guns, defenses, hit, level, "team", bonus, rate)
            time = n * hp / (p_dps + mates * t_dps)
            # the engaged enemies fire at the nearest: mostly the player
            focus = PLAYER_FOCUS if mates >= 0.5 else 1.0
            on_player = ENGAGED * EXPOSED * time * e_on_player * focus
            on_team = ENGAGED * EXPOSED * time * e_on_team * (1 - focus)
            prof["mates"] = max(0.0, mates - on_team / (1000 + 100 * each))
            cells.append(f"{on_player / (player['HPMax'] + 100 * each):.2f}, "
                         f"{mates - prof['mates']:.1f} lost ({time:.0f} s)")
        print(f"| {wave} | {name} | {n} | {hp} | {e_on_player:.0f} | {profiles[0]['cards'] * level} / "
              f"{profiles[1]['cards'] * level} | {mates_shown[0]:.1f} / {mates_shown[1]:.1f} | "
              f"{cells[0]} | {cells[1]} |")


def counts_from_args():
    import sys
    if len(sys.argv) == 3:
        ENEMIES["RougeMap1"], ENEMIES["RougeMap2"] = int(sys.argv[1]), int(sys.argv[2])
        return True
    return False


if __name__ == "__main__":
    main()
