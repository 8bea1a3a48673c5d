#!/usr/bin/python3
"""The team-deathmatch map ChickenZone: a floodlit harbour yard for a constant fight.

A compact yard (64 x 44 tiles inside its barrier) where our side starts on a concrete pad in the
west and the enemies come in from the east half. Stacks of shipping containers, crates and tyres
stand in point-symmetric pairs, so both halves offer the same cover and three lanes run from
base to base. There is no leave point and no extra ammunition box: the match ends on the score.

The enemy points lie at least 23 units from the start (more than a screen width), so an enemy
that is replaced at once never appears beside the player who has just respawned there; there
are twice as many points as enemies, so a replacement rarely takes the point of the enemy it
replaces. The container points stand beside cover, spread over the whole yard.

Run by make_maps.py (it writes assets/Scenes/ChickenZone.tmj with the shared tileset), or alone:

    /usr/bin/python3 tools/maps/chicken_zone.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_maps  # noqa: E402

W, H = 64, 44


def chicken_zone():
    lay = make_maps.Layout("ChickenZone", W, H, "asphalt", 505)
    lay.ground_rect(0, 0, W, H, "asphalt")
    # the two bases: concrete pads at the short ends
    lay.ground_rect(2, 12, 10, 20, "concrete", "concrete_cracked", 0.15)
    lay.ground_rect(W - 12, 12, 10, 20, "concrete", "concrete_cracked", 0.15)
    # the quay down the middle
    lay.ground_rect(26, 2, 12, H - 4, "arena_floor", "arena_plate", 0.05)
    lay.border("barrier_red", 2)

    # cover in point-symmetric pairs about the centre of the yard
    pairs = [
        (12, 8, 1, 5, "sandbag_v"), (12, 31, 1, 5, "sandbag_v"),    # the base's flanks
        (15, 15, 3, 1, "sandbag_h"), (15, 28, 3, 1, "sandbag_h"),
        (18, 4, 6, 2, "steel_box"), (19, 10, 2, 3, "crate"),         # the north lane
        (17, 21, 4, 2, "steel_box"),                                 # the middle lane
        (22, 32, 2, 2, "tire_stack"), (24, 38, 6, 2, "steel_box"),   # the south lane
        (27, 9, 3, 3, "crate"), (28, 16, 1, 4, "concrete_block"),
        (31, 30, 5, 2, "steel_box"), (35, 4, 2, 2, "tire_stack"),
    ]
    for x, y, w, h, name in pairs:
        lay.wall(x, y, w, h, name)
        lay.wall(W - x - w, H - y - h, w, h, name)
    # the container stack in the very centre
    lay.wall(30, 20, 4, 4, "steel_box")

    # floor marks: stripes at the base edges, lights at the corners, oil on the quay
    lay.fill("decor", 2, 11, 10, 1, "hazard_stripes")
    lay.fill("decor", 2, 32, 10, 1, "hazard_stripes")
    lay.fill("decor", W - 12, 11, 10, 1, "hazard_stripes")
    lay.fill("decor", W - 12, 32, 10, 1, "hazard_stripes")
    for x, y in ((3, 3), (W - 4, 3), (3, H - 4), (W - 4, H - 4), (32, 3), (31, H - 4)):
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                if lay.inside(x + dx, y + dy) and not lay.cover[y + dy][x + dx]:
                    lay.decor[y + dy][x + dx] = "floodlight"
    lay.scatter(["oil_stain"], 24, (14, 3, 36, H - 6))
    lay.scatter(["rubble"], 10, (3, 3, W - 6, H - 6))

    make_maps.write_map(lay, {
        "type": 1, "start": (8, 22), "enemies": 12, "boxes": 12, "enemyInsNum": 6,
        "display": "港口激战", "mapView": 30.0,
        "outside": (10, "asphalt", "asphalt", [("oil_stain", 40), ("hazard_stripes", 10)]),
        "background": "#14181d"})


if __name__ == "__main__":
    chicken_zone()
