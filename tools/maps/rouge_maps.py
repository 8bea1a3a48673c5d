#!/usr/bin/python3
"""The two rogue maps, RougeMap1 (a ruined town) and RougeMap2 (a forest clearing).

A rogue run alternates between them, one wave of enemies a map, so each is small enough to be
crossed in well under a minute (the player walks 4 units a second) and fought through in one or
two: the town is 64 x 44 tiles inside its border, the forest 56 x 52; Frontier is 128 x 80.

  RougeMap1  废墟小镇  streets of asphalt between brick houses with broken walls, a church square
             and a market square; the squad starts on a plaza in the south-west, the way out is a
             pad in a walled depot in the north-east.
  RougeMap2  林间空地  woods (a roof of leaves inside each stand, crowns and pines at its edge)
             round clearings joined by dirt tracks, a woodcutters' cabin with its log piles in
             the north-west; the squad starts in the southern clearing, the way out is the
             logging road's pad in the north.

What a rogue map holds besides what every level map holds (make_maps.py's docstring):
  VedioPoint N  type VedioPoint  where the video pick-ups stand (two teammates each): on a signal
                                 pad in an open square, off the straight way from the start to
                                 the exit, so taking one is a choice
  vedioT, teammateInsT  type Parent  parents of the pick-ups and of the teammates
and no enterBoxT (the rogue level places no extra ammunition box). The enemy points lie at least
ENEMY_GAP units from the start: beyond half a screen's width and beyond the hostility radius of
a sniper (11), so no enemy sees the squad when a wave begins.

Teammates are placed 1.5 to 5 units from the player on each axis (at a run's start, after every
map change, and when a pick-up is taken), so no cover stands within OPEN / 2 tiles of the start
or of a video point on either axis.

    /usr/bin/python3 tools/maps/rouge_maps.py [--preview DIR]

make_maps.py runs it too (after the tileset), so one run rebuilds every map. Deterministic.
"""

import argparse
import os
import subprocess
import sys
from collections import deque

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_maps  # noqa: E402

ENEMY_GAP = 13.0  # write_map keeps the enemy points a tile further still
OPEN = 12  # the clear square round the start and the video points, in tiles
DETOUR = 7.0  # how far a video point stands off the straight way out
PARENTS = ("vedioT", "teammateInsT")
NAMES = ("RougeMap1", "RougeMap2")


def clear_square(lay, x, y, name):
    """Refuses a layout with cover within OPEN // 2 tiles of (x, y)."""
    r = OPEN // 2
    for yy in range(y - r, y + r + 1):
        for xx in range(x - r, x + r + 1):
            if lay.cover[yy][xx]:
                raise SystemExit(f"{lay.name}: cover at {xx}, {yy} beside {name}")


def vedio_points(lay, spots, start, leave):
    """Signal pads under the video pick-ups; the points, named for write_map. Each must be a
    detour: at least DETOUR units off the straight way from the start to the leave point."""
    a = np.array(start, float) + 0.5
    b = np.array([leave[0] + leave[2] / 2, leave[1] + leave[3] / 2])
    out = []
    for i, (x, y) in enumerate(spots, 1):
        p = np.array((x, y), float) + 0.5
        t = np.clip(np.dot(p - a, b - a) / np.dot(b - a, b - a), 0, 1)
        if np.hypot(*(p - a - t * (b - a))) < DETOUR:
            raise SystemExit(f"{lay.name}: VedioPoint {i} lies on the way out")
        clear_square(lay, x, y, f"VedioPoint {i}")
        lay.decor[y][x] = "beacon_pad"
        out.append((f"VedioPoint {i}", "VedioPoint", x, y))
    return out


def car(lay, x, y):
    lay.wall(x, y, 1, 1, "car_l")
    lay.wall(x + 1, y, 1, 1, "car_r")


def town():
    """A ruined town: three streets, brick houses with broken walls, two squares."""
    W, H = 64, 44
    lay = make_maps.Layout("RougeMap1", W, H, "paving", 1101)
    lay.ground_rect(0, 0, W, H, "paving")
    # the streets: the high street east to west, two crossing it north to south
    lay.ground_rect(1, 20, W - 2, 5, "asphalt")
    lay.ground_rect(14, 1, 4, H - 2, "asphalt")
    lay.ground_rect(44, 1, 4, H - 2, "asphalt")
    for x in range(2, W - 2, 3):
        if not 13 <= x <= 18 and not 43 <= x <= 48:
            lay.decor[22][x] = "road_line_h"
    for x in (15, 45):
        for y in range(2, H - 2, 3):
            if not 19 <= y <= 25:
                lay.decor[y][x] = "road_line_v"
    lay.border("brick_wall")

    def house(x, y, w, h, doors, floor="wood_floor", breaches=2):
        """A brick house; shells have knocked `breaches` holes into its walls, rubble round them."""
        lay.ground_rect(x, y, w, h, floor)
        lay.room(x, y, w, h, "brick_wall", doors)
        lay.scatter(["rubble"], w * h // 8, (x + 1, y + 1, w - 2, h - 2))
        sides = [(x + 2 + k, y, 1, 0) for k in range(w - 4)] + [(x + 2 + k, y + h - 1, 1, 0) for k in range(w - 4)]
        sides += [(x, y + 2 + k, 0, 1) for k in range(h - 4)] + [(x + w - 1, y + 2 + k, 0, 1) for k in range(h - 4)]
        for _ in range(breaches):
            bx, by, dx, dy = sides[int(lay.rng.integers(0, len(sides)))]
            for k in range(2):
                lay.cover[by + dy * k][bx + dx * k] = None
            for yy in range(by - 1 - dx, by + 2 + dx + dy):
                for xx in range(bx - 1 - dy, bx + 2 + dy + dx):
                    if lay.inside(xx, yy) and not lay.cover[yy][xx] and lay.rng.random() < 0.6:
                        lay.decor[yy][xx] = "rubble"

    # north-west: two houses, one with a shell hole in its back wall
    house(1, 1, 11, 8, [("s", 4, 2), ("e", 3, 2)])
    house(1, 11, 11, 7, [("n", 7, 2), ("e", 3, 2)])
    lay.wall(6, 4, 2, 1, "crate")
    # the church on the north side of its square, a nave with pillars and a broken apse
    house(21, 1, 20, 7, [("s", 4, 3), ("s", 13, 3)], floor="concrete")
    for x in (25, 29, 33, 37):
        lay.wall(x, 4, 1, 1, "concrete_block")
    lay.clear(30, 1, 2, 1)
    lay.wall(30, 0, 2, 1, "brick_wall")
    # the square: open, a few trees at its corners, houses west and east of it
    lay.ground_rect(21, 8, 20, 11, "concrete", "concrete_cracked", 0.05)
    lay.wall(40, 18, 1, 1, "tree")
    lay.scatter(["leaves", "rubble"], 14, (22, 9, 18, 9))
    # the depot in the north-east behind a wall, its gate on the high street
    lay.ground_rect(48, 1, 15, 18, "concrete", "concrete_cracked", 0.05)
    lay.wall(48, 18, 15, 1, "brick_wall")
    lay.wall(48, 1, 1, 17, "brick_wall")
    lay.clear(53, 18, 5, 1)
    lay.wall(51, 10, 3, 2, "steel_box")
    lay.wall(59, 11, 2, 3, "crate")
    lay.wall(51, 3, 1, 4, "sandbag_v")
    lay.scatter(["oil_stain"], 10, (49, 2, 13, 15))
    # south of the high street, between the streets: ruined houses along an alley
    house(19, 27, 9, 7, [("n", 3, 2), ("e", 2, 2)])
    house(30, 27, 12, 7, [("n", 7, 3), ("w", 4, 2)])
    lay.clear(41, 29, 1, 3)
    house(19, 36, 11, 7, [("n", 2, 2), ("e", 3, 2)])
    house(32, 36, 10, 7, [("n", 5, 3)])
    lay.clear(32, 38, 1, 2)
    # this one has lost its north-east corner: a heap of brick and concrete where it stood
    lay.clear(38, 36, 4, 3)
    lay.wall(40, 37, 1, 1, "concrete_block")
    lay.fill("decor", 37, 35, 6, 5, "rubble")
    lay.scatter(["rubble"], 16, (18, 25, 26, 18))
    # the market square in the south-east, stalls round its edge
    lay.ground_rect(48, 26, 15, 17, "concrete", "concrete_cracked", 0.05)
    for x, y, w, h in ((49, 42, 3, 1), (55, 42, 3, 1), (62, 27, 1, 3), (62, 38, 1, 3)):
        lay.wall(x, y, w, h, "crate")
    # burnt cars and barricades on the streets
    for x, y in ((4, 21), (22, 23), (38, 20), (52, 22), (58, 21)):
        car(lay, x, y)
    lay.wall(14, 9, 2, 1, "sandbag_h")
    lay.wall(46, 30, 2, 1, "sandbag_h")
    lay.wall(44, 12, 1, 2, "tire_stack")
    lay.wall(16, 34, 1, 2, "tire_stack")
    # shell holes in the streets, trees along the high street
    for _ in range(14):
        x, y = int(lay.rng.integers(2, W - 2)), int(lay.rng.integers(2, H - 2))
        if lay.ground[y][x] == "asphalt" and not lay.cover[y][x] and not lay.decor[y][x]:
            lay.decor[y][x] = "crater"
    for x in (51, 60):
        lay.wall(x, 19, 1, 1, "tree")
    for x in (50, 58):
        lay.wall(x, 25, 1, 1, "tree")
    # the plaza in the south-west where the squad comes in
    lay.ground_rect(1, 26, 13, 17, "concrete", "concrete_cracked", 0.05)
    lay.scatter(["rubble", "oil_stain"], 8, (2, 26, 11, 16))
    lay.wall(1, 26, 4, 1, "sandbag_h")
    lay.wall(10, 26, 3, 1, "sandbag_h")

    start, leave = (7, 35), (55, 4, 4, 4)
    fill_pockets(lay, start)
    clear_square(lay, *start, "originalPointer")
    extra = vedio_points(lay, [(27, 14), (55, 34)], start, leave)
    make_maps.write_map(lay, {
        "type": 2, "start": start, "leave": leave, "enemies": 12, "boxes": 12, "enemyInsNum": 5,
        "enemyGap": ENEMY_GAP, "extra": extra, "parents": PARENTS, "display": "废墟小镇",
        "mapView": 34.0,
        "outside": (10, "paving", "paving", [("rubble", 60), ("leaves", 20), ("oil_stain", 12)]),
        "background": "#2a2622"})


def smooth_noise(lay, passes=4):
    """Noise over the layout's tiles in 0..1, smoothed by repeated neighbour averaging."""
    n = lay.rng.random((lay.h, lay.w))
    for _ in range(passes):
        n = (n + np.roll(n, 1, 0) + np.roll(n, -1, 0) + np.roll(n, 1, 1) + np.roll(n, -1, 1)) / 5
    n -= n.min()
    return n / max(n.max(), 1e-9)


def track(lay, pts, width, ground, variant=None):
    """A track of `width` tiles through the points, cleared of cover."""
    r = width / 2
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for k in range(steps + 1):
            cx, cy = x0 + (x1 - x0) * k / steps, y0 + (y1 - y0) * k / steps
            for yy in range(int(cy - r) - 1, int(cy + r) + 2):
                for xx in range(int(cx - r) - 1, int(cx + r) + 2):
                    if lay.inside(xx, yy) and (xx + 0.5 - cx - 0.5) ** 2 + (yy + 0.5 - cy - 0.5) ** 2 <= r * r:
                        lay.cover[yy][xx] = None
                        v = variant and lay.rng.random() < 0.2
                        lay.ground[yy][xx] = variant if v else ground


def fill_pockets(lay, start, name=None):
    """Floor the squad cannot walk to (sealed hollows, gaps narrower than a body) becomes `name`,
    so what looks open can be walked into; without a name such floor refuses the layout."""
    q = 4
    grown = lay.blocked_fine(q)
    seen = np.zeros_like(grown)
    todo = deque([(start[1] * q + q // 2, start[0] * q + q // 2)])
    seen[todo[0]] = True
    while todo:
        y, x = todo.popleft()
        for ny, nx in ((y + 1, x), (y - 1, x), (y, x + 1), (y, x - 1)):
            if 0 <= ny < grown.shape[0] and 0 <= nx < grown.shape[1] and not seen[ny, nx] and not grown[ny, nx]:
                seen[ny, nx] = True
                todo.append((ny, nx))
    # a tile is walked into when any part of it is
    reached = seen.reshape(lay.h, q, lay.w, q).any(axis=(1, 3))
    sealed = [(x, y) for y in range(lay.h) for x in range(lay.w) if not lay.cover[y][x] and not reached[y, x]]
    if sealed and not name:
        raise SystemExit(f"{lay.name}: floor that cannot be walked to at {sealed}")
    for x, y in sealed:
        lay.cover[y][x] = name


def forest():
    """A forest: woods of broadleaves and pines round clearings joined by dirt tracks, a
    woodcutters' cabin with its log piles, the logging road's pad in the north-west."""
    W, H = 56, 52
    lay = make_maps.Layout("RougeMap2", W, H, "forest_floor", 2202)
    lay.ground_rect(0, 0, W, H, "forest_floor")
    # the woods: where the noise is high, trees
    n = smooth_noise(lay)
    for y in range(H):
        for x in range(W):
            if n[y, x] > 0.42:
                lay.cover[y][x] = "tree"
    start, leave = (28, 43), (26, 3, 4, 4)
    videos = [(9, 25), (46, 26)]
    # clearings of grass: the start, the two pick-ups, the cabin, the corners, the exit
    clearings = [(28, 43, 8, 6), (9, 25, 7, 7), (46, 26, 7, 7), (28, 16, 6, 5), (46, 8, 5, 4),
                 (10, 43, 5, 4), (46, 44, 5, 4), (9, 8, 6, 5), (28, 28, 4, 3), (28, 5, 5, 3)]
    for cx, cy, rx, ry in clearings:
        lay.blob(cx, cy, rx, ry, "grass", "grass_tufts", 0.25)
        lay.blob(cx, cy, rx, ry, None, layer="cover")
    # dirt tracks between them
    # (they pass the pick-ups' clearings a few steps off, so nobody walks over a pick-up unasked)
    for pts in ([(28, 43), (28, 28), (28, 16), (28, 5)], [(28, 28), (14, 26)], [(28, 28), (41, 27)],
                [(28, 16), (16, 12), (9, 11)], [(9, 11), (14, 19), (14, 32), (10, 43)],
                [(46, 8), (41, 17), (41, 36), (46, 44)], [(28, 16), (46, 8)], [(28, 43), (10, 43)],
                [(28, 43), (46, 44)]):
        track(lay, pts, 3, "dirt", "dirt_pebbles")
    # room for the squad round the start and the pick-ups, and for the exit
    for x, y in [start] + videos:
        r = OPEN // 2
        lay.clear(x - r, y - r, 2 * r + 1, 2 * r + 1)
    lay.clear(24, 2, 8, 7)
    # the woodcutters' cabin in the north-west: log walls, a plank floor, a door to the south
    cx, cy, cw, ch = 5, 4, 9, 6
    lay.ground_rect(cx, cy, cw, ch, "wood_floor")
    lay.clear(cx - 1, cy - 1, cw + 2, ch + 2)
    lay.wall(cx, cy, cw, 1, "log_h")
    lay.wall(cx, cy + ch - 1, cw, 1, "log_h")
    lay.wall(cx, cy + 1, 1, ch - 2, "log_v")
    lay.wall(cx + cw - 1, cy + 1, 1, ch - 2, "log_v")
    lay.clear(cx + 3, cy + ch - 1, 3, 1)
    lay.clear(cx + cw - 1, cy + 2, 1, 2)
    lay.wall(cx + 2, cy + 2, 2, 1, "crate")
    # log piles and crates of the camp round it, felled trunks in the woods' edges
    for x, y, w, h, name in ((16, 4, 1, 3, "log_v"), (4, 12, 3, 1, "log_h"), (15, 9, 2, 1, "crate"),
                             (34, 14, 3, 1, "log_h"), (21, 17, 1, 3, "log_v"),
                             (18, 33, 3, 1, "log_h"), (37, 34, 1, 3, "log_v"), (16, 47, 3, 1, "log_h"),
                             (39, 47, 3, 1, "log_h"), (44, 12, 2, 1, "crate"), (13, 38, 1, 2, "crate")):
        lay.wall(x, y, w, h, name)
    lay.border("tree", 2)
    fill_pockets(lay, start, "tree")
    # the inside of a stand is one roof of leaves; its edge shows crowns, some of them pines
    inner = [[lay.cover[y][x] for x in range(W)] for y in range(H)]
    for y in range(H):
        for x in range(W):
            if inner[y][x] != "tree":
                continue
            around = [inner[y + dy][x + dx] if lay.inside(x + dx, y + dy) else "tree"
                      for dy in (-1, 0, 1) for dx in (-1, 0, 1)]
            if all(a in ("tree", "canopy") for a in around):
                lay.cover[y][x] = "canopy"
            elif lay.rng.random() < 0.3:
                lay.cover[y][x] = "pine"
    # floor marks: leaves under the trees' edges, flowers in the clearings
    for y in range(H):
        for x in range(W):
            if lay.cover[y][x]:
                continue
            by_trees = any(lay.inside(x + dx, y + dy) and lay.cover[y + dy][x + dx] in ("tree", "pine", "canopy")
                           for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            roll = lay.rng.random()
            if by_trees and roll < 0.35:
                lay.decor[y][x] = "leaves"
            elif lay.ground[y][x] in ("grass", "grass_tufts") and roll < 0.05:
                lay.decor[y][x] = "flowers"
    clear_square(lay, *start, "originalPointer")
    extra = vedio_points(lay, videos, start, leave)
    make_maps.write_map(lay, {
        "type": 2, "start": start, "leave": leave, "enemies": 14, "boxes": 12, "enemyInsNum": 7,
        "enemyGap": ENEMY_GAP, "extra": extra, "parents": PARENTS, "display": "林间空地",
        "mapView": 34.0,
        "outside": (10, "canopy", "canopy", []),
        "background": "#1d2a1a"})


def rouge_maps():
    town()
    forest()


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--preview", help="also draw each map with tmxrasterizer into this folder")
    args = ap.parse_args()
    make_maps.write_tileset()
    rouge_maps()
    if args.preview:
        os.makedirs(args.preview, exist_ok=True)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        for name in NAMES:
            subprocess.run(["tmxrasterizer", "--scale", "0.25", "--hide-layer", "Walls",
                            os.path.join(make_maps.SCENES, name + ".tmj"),
                            os.path.join(args.preview, name + ".png")],
                           env=env, check=True, capture_output=True)


if __name__ == "__main__":
    main()
