#!/usr/bin/python3
"""Draws the raid tileset and lays out the three dark-zone maps as Tiled JSON.

Writes
  assets/Resources/Tiles/RaidTiles.png   the tileset picture (tiles.py draws it)
  assets/Scenes/RaidTiles.tsj            the tileset, shared by the maps
  assets/Scenes/Frontier.tmj, Arena.tmj, ForbiddenZone.tmj

Each map is laid out here in tiles (one tile = one world unit = 64 pixels) and saved so that Tiled
opens and edits it: tile layers Ground, Decor and Cover; an object layer Walls holding one
rectangle per run of cover tiles (merged, type "Wall"), so the colliders are exactly what is drawn;
an object layer Points holding the level's scene points:

  originalPointer  type StartPoint     where the player starts
  enterBoxT        type EnterBoxPoint  the extra ammunition box, next to the start
  EnemyPoint N     type EnemyPoint     enemy spawn points (more than enemyInsNum)
  BoxPoint N       type BoxPoint       container points (at least ten)
  LeavePoint       type LeavePoint     a rectangle, a trigger tagged "LeavePoint", on the exit pad
  enemyInsT, boxInsT, propInsT  type Parent  at the map origin: parents of what the level spawns
  mapCameraT       type MapCamera      the small map's camera, property viewHeight (world units)

and the map properties thisMapName (the scene's name), thisMapType (0, the dark zone),
enemyInsNum and displayName. Spawn and container points are chosen by a fixed-seed sampling over
the floor the player can walk to from the start (a flood fill with the player's body size), spread
apart, and the enemy points at least 22 units (more than a screen width) from the start.

    /usr/bin/python3 tools/maps/make_maps.py [--preview DIR]

Deterministic: running it without changes leaves the committed files as they are.
"""

import argparse
import json
import os
import subprocess
import sys
from collections import deque

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tiles  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCENES = os.path.join(ROOT, "assets", "Scenes")
TILES_DIR = os.path.join(ROOT, "assets", "Resources", "Tiles")
PX = tiles.TILE
MIN_ENEMY_DISTANCE = 22.0


def gid(name):
    return tiles.INDEX[name] + 1  # the tileset is the map's first, firstgid 1


class Layout:
    """A map in tiles: x to the right, y downwards from the top-left (as Tiled stores rows)."""

    def __init__(self, name, w, h, ground, seed):
        self.name, self.w, self.h = name, w, h
        self.ground = [[ground] * w for _ in range(h)]
        self.decor = [[None] * w for _ in range(h)]
        self.cover = [[None] * w for _ in range(h)]
        self.rng = np.random.default_rng(seed)

    def inside(self, x, y):
        return 0 <= x < self.w and 0 <= y < self.h

    def fill(self, layer, x, y, w, h, name):
        grid = getattr(self, layer)
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                if self.inside(xx, yy):
                    grid[yy][xx] = name

    def ground_rect(self, x, y, w, h, name, variant=None, share=0.15):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                if self.inside(xx, yy):
                    v = variant and self.rng.random() < share
                    self.ground[yy][xx] = variant if v else name

    def blob(self, cx, cy, rx, ry, name, variant=None, share=0.15, layer="ground"):
        for yy in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for xx in range(int(cx - rx) - 1, int(cx + rx) + 2):
                if not self.inside(xx, yy):
                    continue
                wobble = 0.85 + 0.3 * self.rng.random()
                if ((xx - cx) / rx) ** 2 + ((yy - cy) / ry) ** 2 <= wobble:
                    v = variant and self.rng.random() < share
                    getattr(self, layer)[yy][xx] = variant if v else name

    def wall(self, x, y, w, h, name):
        self.fill("cover", x, y, w, h, name)

    def clear(self, x, y, w, h):
        self.fill("cover", x, y, w, h, None)

    def room(self, x, y, w, h, name, doors):
        """A walled room; doors are (side, offset, width) with side in 'nsew'."""
        self.wall(x, y, w, 1, name)
        self.wall(x, y + h - 1, w, 1, name)
        self.wall(x, y, 1, h, name)
        self.wall(x + w - 1, y, 1, h, name)
        for side, off, width in doors:
            if side == "n":
                self.clear(x + off, y, width, 1)
            elif side == "s":
                self.clear(x + off, y + h - 1, width, 1)
            elif side == "w":
                self.clear(x, y + off, 1, width)
            else:
                self.clear(x + w - 1, y + off, 1, width)

    def border(self, name, thick=1):
        self.wall(0, 0, self.w, thick, name)
        self.wall(0, self.h - thick, self.w, thick, name)
        self.wall(0, 0, thick, self.h, name)
        self.wall(self.w - thick, 0, thick, self.h, name)

    def scatter(self, names, count, area=None, layer="decor", avoid_cover=True):
        x0, y0, w, h = area or (0, 0, self.w, self.h)
        for _ in range(count):
            x = int(self.rng.integers(x0, x0 + w))
            y = int(self.rng.integers(y0, y0 + h))
            if avoid_cover and self.cover[y][x]:
                continue
            getattr(self, layer)[y][x] = names[int(self.rng.integers(0, len(names)))]

    # ---- walking: the player's body (radius 0.35 + wall reach) on a grid of quarter tiles ----
    def blocked_fine(self, q=4, clearance=0.5):
        solid = np.zeros((self.h * q, self.w * q), bool)
        for y in range(self.h):
            for x in range(self.w):
                if self.cover[y][x]:
                    solid[y * q:(y + 1) * q, x * q:(x + 1) * q] = True
        r = int(np.ceil(clearance * q))
        grown = solid.copy()
        for dy in range(-r, r + 1):
            for dx in range(-r, r + 1):
                grown |= np.roll(np.roll(solid, dy, 0), dx, 1)
        return grown

    def reachable_from(self, sx, sy, q=4):
        grown = self.blocked_fine(q)
        seen = np.zeros_like(grown)
        start = (int(sy * q), int(sx * q))
        if grown[start]:
            raise SystemExit(f"{self.name}: the start point is inside a wall")
        todo = deque([start])
        seen[start] = True
        H, W = grown.shape
        while todo:
            y, x = todo.popleft()
            for ny, nx in ((y + 1, x), (y - 1, x), (y, x + 1), (y, x - 1)):
                if 0 <= ny < H and 0 <= nx < W and not seen[ny, nx] and not grown[ny, nx]:
                    seen[ny, nx] = True
                    todo.append((ny, nx))
        # a tile is walkable when the quarter cell at its centre is reached
        walk = np.zeros((self.h, self.w), bool)
        for y in range(self.h):
            for x in range(self.w):
                walk[y, x] = seen[y * q + q // 2, x * q + q // 2]
        return walk

    def sample(self, walk, count, min_gap, keep, seed):
        """Farthest-point sampling over walkable tiles that `keep(x, y)` accepts."""
        cand = [(x, y) for y in range(self.h) for x in range(self.w) if walk[y, x] and keep(x, y)]
        if len(cand) < count:
            raise SystemExit(f"{self.name}: only {len(cand)} places for {count} points")
        r = np.random.default_rng(seed)
        chosen = [cand[int(r.integers(0, len(cand)))]]
        pts = np.array(cand, float)
        d = np.hypot(pts[:, 0] - chosen[0][0], pts[:, 1] - chosen[0][1])
        while len(chosen) < count:
            jitter = r.random(len(cand)) * 0.5
            i = int(np.argmax(d + jitter))
            if d[i] < min_gap:
                raise SystemExit(f"{self.name}: points closer than {min_gap}")
            chosen.append(cand[i])
            d = np.minimum(d, np.hypot(pts[:, 0] - cand[i][0], pts[:, 1] - cand[i][1]))
        return chosen

    def open_around(self, x, y, r=1):
        for yy in range(y - r, y + r + 1):
            for xx in range(x - r, x + r + 1):
                if not self.inside(xx, yy) or self.cover[yy][xx]:
                    return False
        return True

    def next_to_cover(self, x, y):
        if self.cover[y][x]:
            return False
        return any(self.inside(x + dx, y + dy) and self.cover[y + dy][x + dx]
                   for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))


# A fence is drawn as a band between two rails across the middle of its tile: its wall is that
# band (26 of 64 pixels), so the player walks up to the fence that is seen, not to the tile's edge.
FENCE_BAND = 26
FENCES = {"fence_h": "h", "fence_v": "v"}


def wall_rects(lay):
    """Wall rectangles in pixels (x, y, w, h): cover tiles merged greedily (rows first, then grown
    downwards), then each straight run of fence tiles as one band through the middle of its tiles."""
    def solid(x, y):
        return lay.cover[y][x] and lay.cover[y][x] not in FENCES

    used = [[False] * lay.w for _ in range(lay.h)]
    rects = []
    for y in range(lay.h):
        x = 0
        while x < lay.w:
            if not solid(x, y) or used[y][x]:
                x += 1
                continue
            w = 1
            while x + w < lay.w and solid(x + w, y) and not used[y][x + w]:
                w += 1
            h = 1
            while y + h < lay.h and all(solid(xx, y + h) and not used[y + h][xx] for xx in range(x, x + w)):
                h += 1
            for yy in range(y, y + h):
                for xx in range(x, x + w):
                    used[yy][xx] = True
            rects.append((x * PX, y * PX, w * PX, h * PX))
            x += w
    inset = (PX - FENCE_BAND) // 2
    for y in range(lay.h):
        for x in range(lay.w):
            kind = FENCES.get(lay.cover[y][x])
            if not kind or used[y][x]:
                continue
            n = 1
            if kind == "h":
                while x + n < lay.w and lay.cover[y][x + n] == "fence_h" and not used[y][x + n]:
                    n += 1
                for k in range(n):
                    used[y][x + k] = True
                rects.append((x * PX, y * PX + inset, n * PX, FENCE_BAND))
            else:
                while y + n < lay.h and lay.cover[y + n][x] == "fence_v" and not used[y + n][x]:
                    n += 1
                for k in range(n):
                    used[y + k][x] = True
                rects.append((x * PX + inset, y * PX, FENCE_BAND, n * PX))
    return rects


def prop(name, kind, value):
    return {"name": name, "type": kind, "value": value}


def pad(lay, margin, ground, variant, decor):
    """Puts `margin` tiles of land outside the border all round: the camera, which follows the
    player and zooms out with long guns, shows the world going on behind the wall, not a void."""
    w, h = lay.w + 2 * margin, lay.h + 2 * margin
    g = [[variant if lay.rng.random() < 0.15 else ground for _ in range(w)] for _ in range(h)]
    d = [[None] * w for _ in range(h)]
    c = [[None] * w for _ in range(h)]
    for y in range(lay.h):
        for x in range(lay.w):
            g[y + margin][x + margin] = lay.ground[y][x]
            d[y + margin][x + margin] = lay.decor[y][x]
            c[y + margin][x + margin] = lay.cover[y][x]
    inner = (margin, margin, lay.w, lay.h)
    lay.ground, lay.decor, lay.cover, lay.w, lay.h = g, d, c, w, h
    for name, count in decor:
        for _ in range(count):
            x, y = int(lay.rng.integers(0, w)), int(lay.rng.integers(0, h))
            ix, iy, iw, ih = inner
            if not (ix - 1 <= x <= ix + iw and iy - 1 <= y <= iy + ih):
                lay.decor[y][x] = name


def write_map(lay, spec):
    """spec: start, enter, leave (x, y, w, h in tiles), enemies, boxes, enemyInsNum, display, and
    outside: (margin, ground, variant, [(decor, count)]) for the land beyond the border. A map
    of another mode gives its "type" (thisMapType, 0 by default) and may leave out enter and
    leave (the deathmatch has neither). Optional: "enemyGap", the least distance of an enemy
    point from the start (MIN_ENEMY_DISTANCE by default); "extra", more points as (name, type,
    x, y) in tiles, which must be reachable and which the enemy and container points keep 3
    tiles away from; "parents", more Parent points after the three every level has."""
    margin, ground, variant, decor = spec["outside"]
    pad(lay, margin, ground, variant, decor)
    spec = dict(spec)
    spec["start"] = (spec["start"][0] + margin, spec["start"][1] + margin)
    has_enter, has_leave = "enter" in spec, "leave" in spec
    extra = [(n, t, x + margin, y + margin) for n, t, x, y in spec.get("extra", ())]
    if has_enter:
        spec["enter"] = (spec["enter"][0] + margin, spec["enter"][1] + margin)
    if has_leave:
        lx, ly, lw, lh = spec["leave"]
        spec["leave"] = (lx + margin, ly + margin, lw, lh)
    inner = (margin, margin, lay.w - 2 * margin, lay.h - 2 * margin)
    sx, sy = spec["start"]
    walk = lay.reachable_from(sx + 0.5, sy + 0.5)
    # without a leave point, an empty rectangle far outside the map stands for it below
    lx, ly, lw, lh = spec["leave"] if has_leave else (-100, -100, 0, 0)
    if has_leave and not walk[ly + lh // 2, lx + lw // 2]:
        raise SystemExit(f"{lay.name}: the leave point cannot be reached")
    ex, ey = spec["enter"] if has_enter else (sx, sy)
    if not walk[ey, ex]:
        raise SystemExit(f"{lay.name}: enterBoxT cannot be reached")
    for n, _, x, y in extra:
        if not walk[y, x]:
            raise SystemExit(f"{lay.name}: {n} cannot be reached")

    def off_extra(x, y):
        return all(max(abs(x - px), abs(y - py)) > 3 for _, _, px, py in extra)

    ix, iy, iw, ih = inner

    def inside(x, y):
        return ix + 3 <= x < ix + iw - 3 and iy + 3 <= y < iy + ih - 3

    def far(x, y):
        gap = spec.get("enemyGap", MIN_ENEMY_DISTANCE)
        return inside(x, y) and np.hypot(x - sx, y - sy) >= gap + 1 and lay.open_around(x, y) and not (
            lx - 3 <= x < lx + lw + 3 and ly - 3 <= y < ly + lh + 3) and off_extra(x, y)

    enemies = lay.sample(walk, spec["enemies"], 6, far, seed=len(lay.name) * 7 + 1)

    def box_place(x, y):
        near_start = np.hypot(x - sx, y - sy) < 8
        on_exit = lx - 1 <= x < lx + lw + 1 and ly - 1 <= y < ly + lh + 1
        return inside(x, y) and lay.next_to_cover(x, y) and not near_start and not on_exit and (
            x, y) not in enemies and off_extra(x, y)

    boxes = lay.sample(walk, spec["boxes"], 6, box_place, seed=len(lay.name) * 11 + 3)

    # the exit pad under the leave point, ringed by hazard stripes
    if has_leave:
        lay.fill("decor", lx - 1, ly - 1, lw + 2, lh + 2, "hazard_stripes")
        lay.fill("decor", lx, ly, lw, lh, "exit_pad")

    H = lay.h * PX

    def point(oid, name, kind, x, y, props=None):
        o = {"id": oid, "name": name, "type": kind, "point": True, "x": x * PX, "y": y * PX,
             "width": 0, "height": 0, "rotation": 0, "visible": True}
        if props:
            o["properties"] = props
        return o

    walls = []
    oid = 1
    for (x, y, w, h) in wall_rects(lay):
        walls.append({"id": oid, "name": "", "type": "Wall", "x": x, "y": y, "width": w,
                      "height": h, "rotation": 0, "visible": True})
        oid += 1
    points = []
    points.append(point(oid, "originalPointer", "StartPoint", sx + 0.5, sy + 0.5)); oid += 1
    if has_enter:
        points.append(point(oid, "enterBoxT", "EnterBoxPoint", ex + 0.5, ey + 0.5)); oid += 1
    if has_leave:
        points.append({"id": oid, "name": "LeavePoint", "type": "LeavePoint", "x": lx * PX, "y": ly * PX,
                       "width": lw * PX, "height": lh * PX, "rotation": 0, "visible": True,
                       "properties": [prop("collider", "bool", True), prop("tag", "string", "LeavePoint"),
                                      prop("trigger", "bool", True)]}); oid += 1
    for i, (x, y) in enumerate(enemies, 1):
        points.append(point(oid, f"EnemyPoint {i}", "EnemyPoint", x + 0.5, y + 0.5)); oid += 1
    for i, (x, y) in enumerate(boxes, 1):
        points.append(point(oid, f"BoxPoint {i}", "BoxPoint", x + 0.5, y + 0.5)); oid += 1
    for n, t, x, y in extra:
        points.append(point(oid, n, t, x + 0.5, y + 0.5)); oid += 1
    for parent in ("enemyInsT", "boxInsT", "propInsT", *spec.get("parents", ())):
        points.append(point(oid, parent, "Parent", 0, lay.h)); oid += 1
    points.append(point(oid, "mapCameraT", "MapCamera", sx + 0.5, sy + 0.5,
                        [prop("viewHeight", "float", spec.get("mapView", 40.0))])); oid += 1

    def tile_layer(lid, name, grid):
        data = [gid(grid[y][x]) if grid[y][x] else 0 for y in range(lay.h) for x in range(lay.w)]
        return {"id": lid, "name": name, "type": "tilelayer", "width": lay.w, "height": lay.h, "x": 0,
                "y": 0, "opacity": 1, "visible": True, "data": data}

    doc = {
        "compressionlevel": -1,
        "width": lay.w,
        "height": lay.h,
        "infinite": False,
        "orientation": "orthogonal",
        "renderorder": "right-down",
        "tiledversion": "1.8.2",
        "version": "1.8",
        "type": "map",
        "tilewidth": PX,
        "tileheight": PX,
        "backgroundcolor": spec.get("background", "#202428"),
        "nextlayerid": 6,
        "nextobjectid": oid,
        "properties": [
            prop("displayName", "string", spec["display"]),
            prop("enemyInsNum", "int", spec["enemyInsNum"]),
            prop("thisMapName", "string", lay.name),
            prop("thisMapType", "int", spec.get("type", 0)),
        ],
        "tilesets": [{"firstgid": 1, "source": "RaidTiles.tsj"}],
        "layers": [
            tile_layer(1, "Ground", lay.ground),
            tile_layer(2, "Decor", lay.decor),
            tile_layer(3, "Cover", lay.cover),
            {"id": 4, "name": "Walls", "type": "objectgroup", "draworder": "topdown", "x": 0, "y": 0,
             "opacity": 1, "visible": True, "color": "#ff4040", "objects": walls},
            {"id": 5, "name": "Points", "type": "objectgroup", "draworder": "topdown", "x": 0, "y": 0,
             "opacity": 1, "visible": True, "color": "#40c0ff", "objects": points},
        ],
    }
    path = os.path.join(SCENES, lay.name + ".tmj")
    with open(path, "w", encoding="utf-8") as f:
        f.write(compact_json(doc))
    print(f"{path}: {lay.w}x{lay.h} tiles, {len(walls)} walls, {len(enemies)} enemy points, "
          f"{len(boxes)} container points")


def compact_json(doc):
    """Tiled's own layout, but each tile layer's data on rows of the map's width (diffs stay small)."""
    text = json.dumps(doc, indent=1, ensure_ascii=False)
    out = []
    for layer in doc["layers"]:
        if layer["type"] != "tilelayer":
            continue
        w = layer["width"]
        rows = [", ".join(str(v) for v in layer["data"][i:i + w]) for i in range(0, len(layer["data"]), w)]
        out.append("[\n" + ",\n".join("    " + r for r in rows) + "]")
    # replace each pretty-printed data array in order
    result, pos = [], 0
    for block in out:
        start = text.index('"data": [', pos) + len('"data": ')
        end = text.index("]", start) + 1
        result.append(text[pos:start])
        result.append(block)
        pos = end
    result.append(text[pos:])
    return "".join(result) + "\n"


# ------------------------------------------------------------------ the maps


def frontier():
    """A front line at dusk: our trenches in the west, theirs in the east, no man's land between."""
    lay = Layout("Frontier", 128, 80, "dirt", 101)
    lay.ground_rect(0, 0, 128, 80, "dirt", "dirt_pebbles", 0.12)
    for cx, cy, rx, ry in ((10, 10, 12, 9), (14, 70, 14, 8), (118, 8, 12, 8), (116, 72, 12, 8), (64, 4, 10, 4)):
        lay.blob(cx, cy, rx, ry, "grass", "grass_tufts", 0.25)
    # the road from west to east, broken in no man's land
    lay.ground_rect(1, 38, 40, 4, "asphalt")
    lay.ground_rect(88, 38, 39, 4, "asphalt")
    lay.ground_rect(40, 39, 48, 2, "dirt_pebbles")
    lay.border("concrete_block")

    def trench(x, gaps):
        lay.ground_rect(x, 2, 4, 76, "trench_floor")
        lay.fill("decor", x + 1, 2, 2, 76, "duckboard_v")
        lay.wall(x - 1, 1, 1, 78, "sandbag_v")
        lay.wall(x + 4, 1, 1, 78, "sandbag_v")
        for y0, h, side in gaps:
            if side in "wb":
                lay.clear(x - 1, y0, 1, h)
            if side in "eb":
                lay.clear(x + 4, y0, 1, h)

    # our trench (west) and theirs (east), with ways out on both sides, staggered
    trench(26, [(6, 3, "b"), (18, 3, "e"), (26, 3, "w"), (37, 6, "b"), (52, 3, "w"), (58, 3, "e"), (70, 3, "b")])
    trench(98, [(8, 3, "b"), (20, 3, "w"), (30, 3, "e"), (37, 6, "b"), (48, 3, "e"), (56, 3, "w"), (68, 3, "b")])
    # sandbag nests in front of each trench
    for x, y in ((33, 12), (33, 30), (33, 48), (33, 64), (92, 14), (92, 28), (92, 50), (92, 66)):
        lay.wall(x, y, 3, 1, "sandbag_h")
        lay.wall(x, y + 1, 1, 2, "sandbag_v")
    # no man's land: craters, wire, wrecks and broken walls
    lay.scatter(["crater"], 70, (38, 3, 52, 74))
    for x, y, w in ((42, 8, 6), (56, 16, 5), (70, 10, 6), (46, 30, 5), (78, 26, 5), (50, 50, 6), (66, 58, 5),
                    (80, 48, 6), (44, 68, 6), (74, 70, 5), (60, 34, 4), (62, 46, 4)):
        lay.fill("decor", x, y, w, 1, "barbed_wire")
    for x, y, w, h in ((52, 22, 2, 5), (64, 20, 6, 2), (74, 36, 2, 4), (52, 44, 4, 2), (68, 52, 2, 5),
                       (58, 64, 6, 2), (82, 60, 2, 4), (44, 56, 2, 3), (84, 18, 3, 2)):
        lay.wall(x, y, w, h, "concrete_block")
    # broken sandbag walls and shell-torn cover across no man's land
    for x, y, w in ((40, 20, 4), (58, 6, 4), (70, 30, 3), (42, 46, 3), (60, 52, 4), (76, 64, 4), (86, 32, 3),
                    (50, 74, 4), (64, 40, 3), (86, 72, 3), (40, 34, 3), (78, 54, 3)):
        lay.wall(x, y, w, 1, "sandbag_h")
    for x, y, h in ((56, 30, 3), (70, 16, 3), (48, 60, 3), (82, 46, 3), (62, 66, 3)):
        lay.wall(x, y, 1, h, "sandbag_v")
    for x, y in ((48, 14), (60, 28), (72, 44), (56, 58), (78, 8), (46, 40), (82, 40), (66, 72)):
        lay.wall(x, y, 2, 1, "tire_stack" if (x + y) % 3 == 0 else "crate")
    # a ruined farm behind our line, a bunker and a depot behind theirs
    lay.ground_rect(6, 50, 14, 12, "concrete", "concrete_cracked", 0.2)
    lay.room(6, 50, 14, 12, "concrete_block", [("e", 4, 3), ("n", 3, 3), ("s", 8, 3)])
    lay.wall(11, 54, 1, 4, "concrete_block")
    lay.scatter(["rubble"], 12, (7, 51, 12, 10))
    lay.ground_rect(6, 16, 12, 10, "concrete", "concrete_cracked", 0.2)
    lay.room(6, 16, 12, 10, "concrete_block", [("e", 3, 3), ("s", 4, 3)])
    lay.wall(9, 19, 2, 2, "crate")
    lay.ground_rect(106, 50, 16, 14, "concrete", "concrete_cracked", 0.2)
    lay.room(106, 50, 16, 14, "concrete_block", [("w", 4, 3), ("n", 10, 3), ("s", 3, 3)])
    lay.wall(112, 55, 4, 1, "steel_box")
    lay.wall(112, 58, 1, 3, "crate")
    lay.ground_rect(107, 14, 14, 12, "concrete", "concrete_cracked", 0.2)
    lay.room(107, 14, 14, 12, "concrete_block", [("w", 3, 3), ("s", 9, 3)])
    lay.wall(112, 18, 3, 2, "steel_box")
    # fences around the enemy's rear
    lay.wall(106, 32, 1, 5, "fence_v")
    lay.wall(106, 43, 1, 5, "fence_v")
    lay.wall(110, 30, 10, 1, "fence_h")
    lay.wall(110, 48, 10, 1, "fence_h")
    lay.scatter(["oil_stain", "rubble"], 20, (100, 30, 26, 20))
    write_map(lay, {"start": (6, 40), "enter": (9, 42), "leave": (121, 37, 4, 5), "enemies": 16,
                    "boxes": 16, "enemyInsNum": 12, "display": "对峙前线", "mapView": 44.0,
                    "outside": (10, "dirt", "dirt_pebbles", [("crater", 120), ("barbed_wire", 60), ("rubble", 30)]),
                    "background": "#3a2e28"})


def arena():
    """A floodlit walled arena: a sand yard around a plated ring, cover in mirrored pairs."""
    lay = Layout("Arena", 72, 56, "sand", 202)
    lay.ground_rect(0, 0, 72, 56, "sand", "sand_ripples", 0.08)
    lay.ground_rect(12, 10, 48, 36, "arena_floor", "arena_plate", 0.04)
    lay.border("barrier_red", 2)
    # the ring's wall, four gates
    lay.room(12, 10, 48, 36, "concrete_block", [("n", 21, 6), ("s", 21, 6), ("w", 15, 6), ("e", 15, 6)])
    lay.fill("decor", 13, 27, 46, 1, "arena_line_h")
    lay.fill("decor", 35, 11, 1, 34, "arena_line_v")
    # cover inside, point-symmetric about the centre
    inner = [(18, 15, 3, 2, "steel_box"), (28, 14, 2, 4, "crate"), (40, 18, 4, 1, "concrete_block"),
             (20, 22, 1, 4, "concrete_block"), (27, 24, 3, 1, "tire_stack"), (46, 14, 3, 3, "steel_box"),
             (31, 20, 2, 2, "crate"), (16, 32, 2, 2, "tire_stack")]
    for x, y, w, h, n in inner:
        lay.wall(x, y, w, h, n)
        lay.wall(72 - x - w, 56 - y - h, w, h, n)
    # the yard outside the ring: tyre stacks, crates and containers
    outer = [(6, 6, 3, 1, "tire_stack"), (20, 5, 4, 2, "steel_box"), (36, 4, 2, 3, "crate"),
             (5, 20, 2, 4, "crate"), (5, 34, 1, 4, "concrete_block"), (48, 5, 2, 2, "crate"),
             (62, 16, 2, 3, "steel_box")]
    for x, y, w, h, n in outer:
        lay.wall(x, y, w, h, n)
        lay.wall(72 - x - w, 56 - y - h, w, h, n)
    for x, y in ((12, 10), (59, 10), (12, 45), (59, 45), (35, 27), (24, 18), (47, 37)):
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                if lay.inside(x + dx, y + dy) and not lay.decor[y + dy][x + dx]:
                    lay.decor[y + dy][x + dx] = "floodlight"
    lay.scatter(["oil_stain"], 10, (13, 11, 46, 34))
    write_map(lay, {"start": (5, 50), "enter": (8, 51), "leave": (63, 3, 4, 4), "enemies": 12,
                    "boxes": 12, "enemyInsNum": 8, "display": "死斗竞技场", "mapView": 36.0,
                    "outside": (10, "asphalt", "asphalt", [("oil_stain", 40), ("hazard_stripes", 12)]),
                    "background": "#15181e"})


def forbidden_zone():
    """An icy restricted zone: a glacier with frozen lakes, rock ridges, a fenced research camp."""
    lay = Layout("ForbiddenZone", 112, 96, "snow", 303)
    lay.ground_rect(0, 0, 112, 96, "snow", "snow_drift", 0.06)
    for cx, cy, rx, ry in ((30, 30, 12, 7), (84, 62, 10, 8), (20, 72, 8, 6), (70, 20, 9, 5)):
        lay.blob(cx, cy, rx, ry, "ice", "ice_cracked", 0.3)
    lay.border("ice_block")
    # ridges of rock and ice that split the glacier into lanes
    ridges = [(8, 50, 30, 2, "rock"), (46, 66, 2, 22, "ice_block"), (60, 44, 26, 2, "rock"),
              (90, 18, 2, 24, "ice_block"), (20, 14, 2, 12, "rock"), (64, 80, 20, 2, "rock"),
              (40, 34, 2, 10, "ice_block"), (96, 74, 10, 2, "ice_block")]
    for x, y, w, h, n in ridges:
        lay.wall(x, y, w, h, n)
    lay.clear(20, 50, 4, 2)
    lay.clear(46, 76, 2, 4)
    lay.clear(72, 44, 4, 2)
    lay.clear(90, 28, 2, 4)
    # the research camp behind fences with warning signs, its gate to the south
    lay.ground_rect(44, 8, 30, 20, "concrete", "concrete_cracked", 0.15)
    lay.wall(42, 6, 34, 1, "fence_h")
    lay.wall(42, 29, 34, 1, "fence_h")
    lay.wall(42, 6, 1, 24, "fence_v")
    lay.wall(75, 6, 1, 24, "fence_v")
    lay.clear(56, 29, 6, 1)
    lay.clear(42, 15, 1, 4)
    for x in (50, 66):
        lay.wall(x, 30, 1, 1, "warning_sign")
    lay.fill("decor", 56, 30, 6, 1, "hazard_stripes")
    lay.room(47, 10, 10, 8, "snow_block", [("s", 3, 3)])
    lay.room(61, 10, 10, 8, "snow_block", [("s", 4, 3), ("w", 2, 2)])
    lay.wall(50, 21, 4, 2, "steel_box")
    lay.wall(64, 22, 2, 3, "crate")
    # scattered outposts and wrecks
    lay.ground_rect(10, 80, 12, 9, "concrete")
    lay.room(10, 80, 12, 9, "snow_block", [("n", 4, 3), ("e", 3, 3)])
    lay.ground_rect(88, 48, 12, 10, "concrete")
    lay.room(88, 48, 12, 10, "snow_block", [("w", 3, 3), ("s", 5, 3)])
    for x, y, w, h, n in ((30, 60, 2, 2, "crate"), (58, 56, 3, 1, "steel_box"), (12, 36, 2, 2, "rock"),
                          (76, 32, 2, 2, "rock"), (36, 86, 3, 2, "steel_box"), (100, 86, 2, 2, "rock"),
                          (26, 42, 3, 1, "snow_block"), (54, 38, 2, 2, "crate"), (80, 70, 2, 3, "snow_block"),
                          (102, 36, 2, 2, "crate"), (16, 60, 2, 2, "steel_box")):
        lay.wall(x, y, w, h, n)
    for x, y in ((10, 40), (38, 48), (58, 88), (86, 40), (100, 62), (30, 20), (84, 10)):
        lay.wall(x, y, 1, 1, "warning_sign")
    lay.scatter(["footprints"], 40, (2, 30, 108, 64))
    lay.scatter(["blood_snow"], 8, (2, 2, 108, 92))
    write_map(lay, {"start": (56, 90), "enter": (59, 91), "leave": (96, 4, 5, 4),
                    "enemies": 18, "boxes": 16, "enemyInsNum": 14, "display": "冰河禁区", "mapView": 44.0,
                    "outside": (10, "snow", "snow", [("snow_drift", 80), ("footprints", 20), ("rubble", 20)]),
                    "background": "#cfdbe6"})


def write_tileset():
    os.makedirs(TILES_DIR, exist_ok=True)
    sheet = tiles.sheet()
    png = os.path.join(TILES_DIR, "RaidTiles.png")
    sheet.save(png, optimize=True)
    if subprocess.run(["which", "optipng"], capture_output=True).returncode == 0:
        subprocess.run(["optipng", "-quiet", "-o2", png], check=True)
    tile_props = []
    for i, name in enumerate(tiles.NAMES):
        props = [prop("name", "string", name)]
        if name in tiles.COVER:
            props.append(prop("cover", "bool", True))
        tile_props.append({"id": i, "properties": props})
    tsj = {
        "columns": tiles.COLUMNS,
        "image": "../Resources/Tiles/RaidTiles.png",
        "imageheight": sheet.height,
        "imagewidth": sheet.width,
        "margin": 0,
        "name": "RaidTiles",
        "spacing": 0,
        "tilecount": len(tiles.NAMES),
        "tiledversion": "1.8.2",
        "tileheight": PX,
        "tiles": tile_props,
        "tilewidth": PX,
        "type": "tileset",
        "version": "1.8",
    }
    with open(os.path.join(SCENES, "RaidTiles.tsj"), "w", encoding="utf-8") as f:
        f.write(json.dumps(tsj, indent=1, ensure_ascii=False) + "\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--preview", help="also draw each map with tmxrasterizer into this folder")
    args = ap.parse_args()
    os.makedirs(SCENES, exist_ok=True)
    write_tileset()
    frontier()
    arena()
    forbidden_zone()
    import chicken_zone  # the deathmatch map, laid out in a file of its own
    chicken_zone.chicken_zone()
    import rouge_maps  # the two rogue maps, likewise
    rouge_maps.rouge_maps()
    if args.preview:
        os.makedirs(args.preview, exist_ok=True)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        for name in ("Frontier", "Arena", "ForbiddenZone", "ChickenZone", "RougeMap1", "RougeMap2"):
            subprocess.run(["tmxrasterizer", "--scale", "0.25", "--hide-layer", "Walls",
                            os.path.join(SCENES, name + ".tmj"), os.path.join(args.preview, name + ".png")],
                           env=env, check=True, capture_output=True)


if __name__ == "__main__":
    main()
