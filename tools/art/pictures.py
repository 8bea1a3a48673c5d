#!/usr/bin/python3
"""Draws the container sprites, the rogue buff-card pictures and the map-choice pictures.

    /usr/bin/python3 tools/art/pictures.py [--preview FILE]

Writes, under assets/Resources/:
    物品Icon/箱子/<kind>开.png and <kind>关.png   160 x 160, open and closed look of the six
        container kinds 敌人箱子, 保险箱子, 医疗箱子, 保险箱子2, 弹药箱子, 空投箱子 (a 3/4 top-down
        view that sits on the map; the box's footprint is the lower 120 x 110 of the picture)
    卡片Icon/<kind>.png                             256 x 256, one per rogue card kind, named by
        the kind's enumerator (角色生命上限提升 ... 召唤队友); amber for the player, teal for
        teammates
    关卡Icon/{Frontier,Arena,ForbiddenZone}.png     640 x 360, the three dark-zone maps
    特效/掉落物.png                                  160 x 160, the ground under a dropped item: a
        shadow and a glowing ring in the same 3/4 view as the containers; the item's icon is drawn
        over its centre (80, 84), about 96 pixels wide
"""

import argparse
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svgkit import INK, RES, Svg, render  # noqa: E402
from ui import arc_rrect, glyph, stroke_glyph  # noqa: E402


def rr(x, y, w, h, r):
    return arc_rrect(x, y, w, h, r)


# ------------------------------------------------------------------ containers

def crate(s, body, top, trim, open_, inside="#15181d", wide=0, tall=0):
    """A box seen from above and a little from the front. Returns the top face rectangle."""
    x0, x1 = 22 - wide, 138 + wide
    ty, fy, by = 58 - tall, 98, 146
    s.add(f'<ellipse cx="80" cy="{by + 2}" rx="{70 + wide}" ry="10" fill="#000" opacity="0.35"/>')
    # front face
    s.shape(rr(x0, fy - 8, x1 - x0, by - fy + 8, 8), body, shade=rr(x0, fy + 18, x1 - x0, 40, 0), shade_op=0.2, sw=5)
    if not open_:
        s.shape(rr(x0, ty, x1 - x0, fy - ty + 6, 10), top, light=rr(x0 + 6, ty + 4, x1 - x0 - 12, 8, 4),
                light_op=0.25, sw=5)
    else:
        # interior, and the lid swung up behind
        s.shape(rr(x0, ty + 4, x1 - x0, fy - ty + 2, 8), body, sw=5)
        s.add(f'<path d="{rr(x0 + 8, ty + 10, x1 - x0 - 16, fy - ty - 12, 5)}" fill="{inside}"/>')
        s.shape(f"M {x0 + 4} {ty + 6} L {x0 + 14} {ty - 34} L {x1 - 14} {ty - 34} L {x1 - 4} {ty + 6} Z", top,
                shade=f"M {x0} {ty - 40} L {x1} {ty - 40} L {x1} {ty + 8} L {x0} {ty + 8} Z", shade_op=0.3, sw=5)
    # trim bands on the front
    s.add(f'<path d="M {x0 + 3} {fy + 4} H {x1 - 3}" stroke="{trim}" stroke-width="6"/>')
    s.add(f'<path d="M {x0 + 3} {fy + 4} H {x1 - 3}" stroke="{INK}" stroke-width="2" opacity="0.4" transform="translate(0 4)"/>')
    return x0, ty, x1, fy


def box_enemy(open_):
    s = Svg(160, 160)
    x0, ty, x1, fy = crate(s, "#3b4048", "#4b515a", "#c23b32", open_)
    if open_:
        for (cx, cy, c) in ((54, 78, "#c9a227"), (80, 74, "#6b7a48"), (106, 80, "#9aa4ae")):
            s.shape(rr(cx - 14, cy - 10, 28, 20, 5), c, sw=3)
    else:
        # a red warning tag and a skull stencil
        s.shape(rr(68, ty + 10, 24, 26, 5), "#c23b32", sw=4)
        s.add(f'<circle cx="80" cy="{ty + 21}" r="6" fill="#fff"/><rect x="76" y="{ty + 25}" width="8" height="5" fill="#fff"/>')
        for x in (34, 126):
            s.add(f'<rect x="{x - 4}" y="{ty + 4}" width="8" height="{fy - ty}" fill="{INK}" opacity="0.35"/>')
    s.shape(rr(66, 112, 28, 18, 4), "#a3aab3", sw=4)  # latch
    return s


def box_key(open_, gold=False):
    s = Svg(160, 160)
    body, top, trim = ("#2d3036", "#3c4048", "#d6a531") if gold else ("#59626e", "#6f7986", "#2b3038")
    x0, ty, x1, fy = crate(s, body, top, trim, open_, inside="#1b1308" if gold else "#181b20")
    if open_:
        for i in range(5):
            cx = 48 + i * 16
            s.add(f'<ellipse cx="{cx}" cy="{80 + (i % 2) * 6}" rx="11" ry="7" fill="#f2c23a" stroke="{INK}" stroke-width="3"/>')
        s.shape(rr(60, 62, 40, 14, 3), "#e8e2c8", sw=3)  # a bundle of notes
    else:
        # the dial
        s.shape(f"M 62 {ty + 20} A 18 18 0 1 0 98 {ty + 20} A 18 18 0 1 0 62 {ty + 20} Z",
                "#c9ccd1" if not gold else "#e8c25a", sw=4)
        for i in range(8):
            a = i * math.pi / 4
            s.add(f'<path d="M {80 + 10 * math.cos(a):.1f} {ty + 20 + 10 * math.sin(a):.1f} '
                  f'L {80 + 15 * math.cos(a):.1f} {ty + 20 + 15 * math.sin(a):.1f}" stroke="{INK}" stroke-width="3"/>')
        s.add(f'<circle cx="80" cy="{ty + 20}" r="5" fill="{INK}"/>')
    for x in (40, 120):
        s.add(f'<rect x="{x - 8}" y="112" width="16" height="22" rx="3" fill="{trim}" stroke="{INK}" stroke-width="3"/>')
    if gold:
        s.add(f'<path d="M 30 140 H 130" stroke="#d6a531" stroke-width="4" opacity="0.8"/>')
    return s


def box_heal(open_):
    s = Svg(160, 160)
    x0, ty, x1, fy = crate(s, "#e9ecef", "#ffffff", "#d8342c", open_, inside="#c9d3db")
    if open_:
        s.shape(rr(44, 66, 30, 18, 4), "#f4f4f4", sw=3)
        s.add('<path d="M 59 69 V 81 M 53 75 H 65" stroke="#d8342c" stroke-width="4"/>')
        s.shape(rr(82, 64, 14, 24, 4), "#5bc0de", sw=3)
        s.shape(rr(100, 68, 20, 16, 6), "#f2d14a", sw=3)
    else:
        s.add(f'<path d="M 80 {ty + 8} V {ty + 38} M 65 {ty + 23} H 95" stroke="{INK}" stroke-width="18" stroke-linecap="round"/>')
        s.add(f'<path d="M 80 {ty + 8} V {ty + 38} M 65 {ty + 23} H 95" stroke="#d8342c" stroke-width="10" stroke-linecap="round"/>')
    s.add(f'<path d="M 80 112 V 134 M 69 123 H 91" stroke="#d8342c" stroke-width="7" stroke-linecap="round"/>')
    return s


def box_ammo(open_):
    s = Svg(160, 160)
    x0, ty, x1, fy = crate(s, "#55643a", "#65764a", "#e0b52c", open_, inside="#1c2014")
    if open_:
        for i in range(7):
            cx = 40 + i * 13
            s.shape(rr(cx - 5, 62, 10, 26, 4), "#d9a53a", sw=3)
            s.add(f'<rect x="{cx - 5}" y="62" width="10" height="9" rx="4" fill="#b87333"/>')
    else:
        s.add(f'<path d="M 40 {ty + 24} H 120" stroke="#2f3a1e" stroke-width="6"/>')
        s.add(f'<rect x="70" y="{ty + 12}" width="20" height="22" rx="4" fill="#2f3a1e" stroke="{INK}" stroke-width="3"/>')
    # stencilled rounds on the front
    for i in range(3):
        cx = 60 + i * 20
        s.add(f'<path d="M {cx - 4} 134 V 118 Q {cx} 108 {cx + 4} 118 V 134 Z" fill="#e0b52c"/>')
    return s


def box_support(open_):
    s = Svg(160, 160)
    x0, ty, x1, fy = crate(s, "#2f5d8c", "#3b72a8", "#f29a1f", open_, wide=8, tall=6)
    if open_:
        s.shape(rr(36, 62, 52, 14, 4), "#3b3f46", sw=3)   # a rifle case
        s.shape(rr(94, 60, 26, 26, 5), "#55643a", sw=3)   # ammo
        s.shape(rr(48, 80, 40, 10, 3), "#6b7a48", sw=3)
    else:
        # parachute straps crossing the lid
        s.add(f'<path d="M {x0 + 10} {ty + 6} L {x1 - 10} {fy - 2} M {x1 - 10} {ty + 6} L {x0 + 10} {fy - 2}" '
              f'stroke="{INK}" stroke-width="12"/>')
        s.add(f'<path d="M {x0 + 10} {ty + 6} L {x1 - 10} {fy - 2} M {x1 - 10} {ty + 6} L {x0 + 10} {fy - 2}" '
              f'stroke="#f29a1f" stroke-width="6"/>')
        s.add(f'<circle cx="80" cy="{(ty + fy) / 2 + 2}" r="9" fill="#c9ccd1" stroke="{INK}" stroke-width="3"/>')
    # hazard stripes on the front
    cid = s.uid("c")
    s.d(f'<clipPath id="{cid}"><rect x="{x0 + 4}" y="114" width="{x1 - x0 - 8}" height="16"/></clipPath>')
    stripes = " ".join(f"M {x} 130 L {x + 16} 114 L {x + 26} 114 L {x + 10} 130 Z" for x in range(0, 170, 20))
    s.add(f'<rect x="{x0 + 4}" y="114" width="{x1 - x0 - 8}" height="16" fill="#f2c23a"/>')
    s.add(f'<path d="{stripes}" fill="{INK}" clip-path="url(#{cid})"/>')
    s.add(f'<rect x="{x0 + 4}" y="114" width="{x1 - x0 - 8}" height="16" fill="none" stroke="{INK}" stroke-width="3"/>')
    return s


BOXES = [("敌人箱子", box_enemy), ("保险箱子", lambda o: box_key(o)), ("医疗箱子", box_heal),
         ("保险箱子2", lambda o: box_key(o, gold=True)), ("弹药箱子", box_ammo), ("空投箱子", box_support)]


# ------------------------------------------------------------------ cards

def heart(cx, cy, r):
    return (f"M {cx} {cy + r * 0.95} C {cx - r * 1.6} {cy - r * 0.1} {cx - r * 0.9} {cy - r * 1.25} {cx} {cy - r * 0.45} "
            f"C {cx + r * 0.9} {cy - r * 1.25} {cx + r * 1.6} {cy - r * 0.1} {cx} {cy + r * 0.95} Z")


def card(kind, team):
    s = Svg(256, 256)
    hi, lo = ("#2fc2b3", "#0f6a6a") if team else ("#ffc24a", "#d06a10")
    s.add(f'<path d="{rr(6, 8, 244, 244, 34)}" fill="#000" opacity="0.35"/>')
    s.add(f'<path d="{rr(4, 4, 248, 244, 34)}" fill="{INK}"/>')
    g = s.rad([(0, hi), (1, lo)], 0.5, 0.35, 0.75)
    s.add(f'<path d="{rr(12, 12, 232, 228, 27)}" fill="{g}"/>')
    # sunburst
    rays = []
    for i in range(12):
        a0, a1 = i * math.pi / 6, i * math.pi / 6 + math.pi / 14
        rays.append(f"M 128 124 L {128 + 200 * math.cos(a0):.0f} {124 + 200 * math.sin(a0):.0f} "
                    f"L {128 + 200 * math.cos(a1):.0f} {124 + 200 * math.sin(a1):.0f} Z")
    cid = s.uid("c")
    s.d(f'<clipPath id="{cid}"><path d="{rr(12, 12, 232, 228, 27)}"/></clipPath>')
    s.add(f'<path d="{" ".join(rays)}" fill="#fff" opacity="0.1" clip-path="url(#{cid})"/>')
    s.add(f'<path d="{rr(12, 12, 232, 228, 27)}" fill="none" stroke="#fff" stroke-opacity="0.35" stroke-width="4"/>')

    red, white, gold = "#ff5a4e", "#f4f6f8", "#ffd23b"
    if kind in (0, 1):  # maximum hit points up: a heart with an up arrow
        glyph(s, heart(118, 136, 58), red, 12)
        s.add(f'<path d="M 92 112 Q 100 96 116 98" stroke="#fff" stroke-opacity="0.6" stroke-width="8" fill="none" stroke-linecap="round"/>')
        glyph(s, "M 186 50 L 222 96 L 200 96 L 200 136 L 172 136 L 172 96 L 150 96 Z", gold, 10)
    elif kind in (2, 3):  # fire rate: three rounds with speed lines
        for i, cx in enumerate((84, 128, 172)):
            glyph(s, f"M {cx - 14} 196 V 112 Q {cx} 62 {cx + 14} 112 V 196 Z", "#e7b04a", 10)
            s.add(f'<rect x="{cx - 14}" y="168" width="28" height="28" fill="#b87333"/>')
            s.add(f'<path d="M {cx - 6} 110 Q {cx - 2} 92 {cx + 4} 86" stroke="#fff" stroke-opacity="0.6" stroke-width="5" fill="none" stroke-linecap="round"/>')
        stroke_glyph(s, "M 36 92 H 56 M 28 124 H 56 M 36 156 H 56", white, 9, 5)
    elif kind in (4, 5):  # damage: a crosshair over a burst
        pts = []
        for i in range(16):
            r = 82 if i % 2 == 0 else 48
            a = i * math.pi / 8
            pts.append(f"{128 + r * math.cos(a):.1f} {128 + r * math.sin(a):.1f}")
        glyph(s, "M " + " L ".join(pts) + " Z", "#ff7a3a", 10)
        stroke_glyph(s, "M 128 70 A 58 58 0 1 0 128.1 70 M 128 54 V 96 M 128 160 V 202 M 54 128 H 96 M 160 128 H 202",
                     white, 10, 5)
        s.add(f'<circle cx="128" cy="128" r="10" fill="{red}" stroke="{INK}" stroke-width="5"/>')
    elif kind in (6, 7):  # heal: a heart with a plus
        glyph(s, heart(128, 134, 66), red, 12)
        stroke_glyph(s, "M 128 92 V 160 M 94 126 H 162", white, 18, 6)
    elif kind == 8:  # summon: three operator silhouettes
        for cx, cy, sc, col in ((80, 140, 0.8, "#cfe3f0"), (176, 140, 0.8, "#cfe3f0"), (128, 128, 1.0, white)):
            d = (f"M {cx} {cy - 70 * sc} A {26 * sc} {26 * sc} 0 1 0 {cx + 0.1} {cy - 70 * sc} Z "
                 f"M {cx - 48 * sc} {cy + 70 * sc} Q {cx - 50 * sc} {cy} {cx} {cy - 4 * sc} "
                 f"Q {cx + 50 * sc} {cy} {cx + 48 * sc} {cy + 70 * sc} Z")
            glyph(s, d, col, 10)
            hc = cy - 44 * sc  # the head's centre
            s.add(f'<path d="M {cx - 30 * sc} {hc - 2 * sc} Q {cx - 30 * sc} {hc - 34 * sc} {cx} {hc - 34 * sc} '
                  f'Q {cx + 30 * sc} {hc - 34 * sc} {cx + 30 * sc} {hc - 2 * sc} Z" fill="#4a5666" stroke="{INK}" '
                  f'stroke-width="5" stroke-linejoin="round"/>')
        glyph(s, "M 200 40 V 88 M 176 64 H 224", gold, 8)
        stroke_glyph(s, "M 200 44 V 84 M 180 64 H 220", gold, 12, 5)
    if team and kind != 8:
        # teammate badge: two small heads in the lower corner
        s.add(f'<circle cx="200" cy="200" r="34" fill="{INK}"/><circle cx="200" cy="200" r="29" fill="#0f6a6a"/>')
        for cx, col in ((188, "#cfe3f0"), (212, white)):
            s.add(f'<circle cx="{cx}" cy="190" r="9" fill="{col}" stroke="{INK}" stroke-width="3"/>')
            s.add(f'<path d="M {cx - 14} 220 Q {cx} 196 {cx + 14} 220 Z" fill="{col}" stroke="{INK}" stroke-width="3"/>')
    return s


CARDS = ["角色生命上限提升", "队友生命上限提升", "角色武器射速提高", "队友武器射速提高", "角色武器伤害提升",
         "队友武器伤害提升", "角色生命回复", "队友生命回复", "召唤队友"]


# ------------------------------------------------------------------ map pictures

def map_frame(s, W, H):
    vig = s.rad([(0, "#000", 0), (0.7, "#000", 0.15), (1, "#000", 0.6)], 0.5, 0.5, 0.75)
    s.add(f'<rect width="{W}" height="{H}" fill="{vig}"/>')


def map_frontier():
    W, H = 640, 360
    s = Svg(W, H)
    rnd = random.Random(3)
    sky = s.lin([(0, "#2b2f3e"), (0.6, "#8a5a48"), (1, "#d98a4a")])
    s.add(f'<rect width="{W}" height="{H}" fill="{sky}"/>')
    # distant smoke columns and ruined buildings
    for cx in (120, 470):
        for i in range(6):
            s.add(f'<ellipse cx="{cx + i * 14}" cy="{170 - i * 26}" rx="{30 + i * 8}" ry="{18 + i * 4}" fill="#3a3438" opacity="{0.5 - i * 0.07:.2f}"/>')
    ruins = "M 0 230 V 180 H 40 V 200 H 70 V 150 L 90 160 V 230 Z M 380 230 V 170 H 410 L 420 150 L 440 175 H 470 V 230 Z " \
            "M 520 230 V 190 H 560 V 160 H 590 V 230 Z"
    s.add(f'<path d="{ruins}" fill="#3a3036"/>')
    # no-man's-land ground with craters
    s.add(f'<path d="M 0 230 Q 160 210 320 226 T 640 220 V 360 H 0 Z" fill="#5a4a3c"/>')
    for _ in range(6):
        x, y = rnd.uniform(40, 600), rnd.uniform(250, 300)
        s.add(f'<ellipse cx="{x:.0f}" cy="{y:.0f}" rx="{rnd.uniform(26, 50):.0f}" ry="8" fill="#3e3228"/>')
    # barbed-wire posts across the middle
    for x in range(30, 640, 80):
        s.add(f'<path d="M {x - 10} 262 L {x + 10} 232 M {x + 10} 262 L {x - 10} 232" stroke="{INK}" stroke-width="4"/>')
    s.add(f'<path d="M 0 244 ' + " ".join(f"Q {x + 20} {236 + (x // 40) % 2 * 12} {x + 40} 244" for x in range(0, 640, 40)) +
          f'" stroke="{INK}" stroke-width="2" fill="none"/>')
    # sandbag wall in the foreground
    for row, y in enumerate((318, 294)):
        off = 0 if row == 0 else 26
        for x in range(-20 + off, 660, 52):
            s.shape(rr(x, y, 54, 28, 12), "#a88d62" if row else "#9a7f56",
                    light=rr(x + 6, y + 3, 40, 7, 3), light_op=0.25, sw=3)
    s.add(f'<rect x="0" y="340" width="{W}" height="20" fill="#2e261e"/>')
    # a red flag on a pole
    s.add(f'<path d="M 520 294 V 200" stroke="{INK}" stroke-width="5"/>')
    s.add(f'<path d="M 522 202 Q 550 196 572 206 Q 550 214 522 226 Z" fill="#c23b32" stroke="{INK}" stroke-width="3"/>')
    map_frame(s, W, H)
    return s


def map_arena():
    W, H = 640, 360
    s = Svg(W, H)
    s.add(f'<rect width="{W}" height="{H}" fill="#12151c"/>')
    # stands with crowd dots, floodlight beams
    s.add(f'<path d="M 0 60 Q 320 10 640 60 V 170 Q 320 130 0 170 Z" fill="#252a35"/>')
    rnd = random.Random(5)
    for _ in range(260):
        x = rnd.uniform(0, 640)
        y = rnd.uniform(40, 160)
        top = 60 - 50 * (1 - ((x - 320) / 320) ** 2)
        bot = 170 - 40 * (1 - ((x - 320) / 320) ** 2)
        if top + 6 < y < bot - 6:
            s.add(f'<circle cx="{x:.0f}" cy="{y:.0f}" r="2.2" fill="{rnd.choice(["#6b7080", "#8a6050", "#50607a"])}"/>')
    for px in (90, 550):
        beam = s.lin([(0, "#fff2c8", 0.35), (1, "#fff2c8", 0)])
        s.add(f'<path d="M {px - 14} 30 L {320 - 160} 360 L {320 + 160} 360 L {px + 14} 30 Z" fill="{beam}"/>')
        s.add(f'<rect x="{px - 26}" y="18" width="52" height="20" rx="4" fill="#1b1e24"/>')
        for i in range(3):
            s.add(f'<circle cx="{px - 14 + i * 14}" cy="28" r="5" fill="#fffbe0"/>')
    # octagon ring floor
    pts = []
    for i in range(8):
        a = math.pi / 8 + i * math.pi / 4
        pts.append(f"{320 + 260 * math.cos(a):.0f} {262 + 96 * math.sin(a):.0f}")
    octo = "M " + " L ".join(pts) + " Z"
    floor = s.rad([(0, "#5a6272"), (1, "#2a303a")], 0.5, 0.5, 0.6)
    s.shape(octo, floor, sw=6)
    s.add(f'<path d="M 320 262 m -70 0 a 70 26 0 1 0 140 0 a 70 26 0 1 0 -140 0" fill="none" stroke="#c23b32" stroke-width="6"/>')
    s.add(f'<path d="M 250 262 H 390 M 320 236 V 288" stroke="#c23b32" stroke-width="4" opacity="0.6"/>')
    # fence posts around the ring
    for i in range(8):
        a = math.pi / 8 + i * math.pi / 4
        x, y = 320 + 260 * math.cos(a), 262 + 96 * math.sin(a)
        s.add(f'<rect x="{x - 5:.0f}" y="{y - 60:.0f}" width="10" height="60" fill="{INK}"/>')
    s.add(f'<path d="{octo}" transform="translate(0 -54)" fill="none" stroke="{INK}" stroke-width="4" opacity="0.8"/>')
    # cover crates on the floor
    for (x, y) in ((200, 250), (420, 270)):
        s.shape(rr(x, y, 44, 34, 5), "#8a6a3a", light=rr(x + 4, y + 3, 36, 8, 3), light_op=0.25, sw=4)
    map_frame(s, W, H)
    return s


def map_forbidden():
    W, H = 640, 360
    s = Svg(W, H)
    sky = s.lin([(0, "#1a2a44"), (0.6, "#5c86a8"), (1, "#bfe0ee")])
    s.add(f'<rect width="{W}" height="{H}" fill="{sky}"/>')
    # aurora band
    s.add('<path d="M -20 90 Q 160 40 320 90 T 660 70 L 660 110 Q 480 130 320 120 T -20 130 Z" fill="#6af0c0" opacity="0.18"/>')
    # icy peaks
    s.add('<path d="M 0 230 L 90 120 L 150 190 L 240 80 L 330 200 L 420 110 L 520 210 L 590 140 L 640 190 V 260 H 0 Z" fill="#8fb4cc"/>')
    s.add('<path d="M 90 120 L 110 146 L 96 150 L 84 140 Z M 240 80 L 268 122 L 246 126 L 226 104 Z M 420 110 L 446 146 L 426 150 L 408 132 Z" fill="#f2fbff"/>')
    s.add('<path d="M 0 250 L 120 180 L 210 240 L 330 170 L 460 250 L 560 200 L 640 240 V 300 H 0 Z" fill="#b6d6e6"/>')
    # frozen ground with cracks
    ground = s.lin([(0, "#e6f4fa"), (1, "#a9cfe0")])
    s.add(f'<path d="M 0 270 Q 320 250 640 272 V 360 H 0 Z" fill="{ground}"/>')
    s.add(f'<path d="M 120 300 L 170 318 L 210 310 L 260 330 M 400 296 L 440 314 L 500 306" stroke="#7aa8c0" stroke-width="3" fill="none"/>')
    # a quarantine fence with warning signs
    for x in range(20, 640, 90):
        s.add(f'<rect x="{x - 4}" y="236" width="8" height="64" fill="{INK}"/>')
    s.add(f'<path d="M 0 246 H 640 M 0 266 H 640" stroke="{INK}" stroke-width="3"/>')
    for x in (110, 380):
        s.add(f'<path d="M {x} 230 L {x + 28} 278 L {x - 28} 278 Z" fill="#f2c23a" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>')
        s.add(f'<path d="M {x} 246 V 262" stroke="{INK}" stroke-width="5" stroke-linecap="round"/><circle cx="{x}" cy="270" r="3" fill="{INK}"/>')
    # snowfall
    rnd = random.Random(9)
    for _ in range(120):
        s.add(f'<circle cx="{rnd.uniform(0, W):.0f}" cy="{rnd.uniform(0, H):.0f}" r="{rnd.uniform(1, 3):.1f}" fill="#fff" opacity="{rnd.uniform(0.4, 0.9):.2f}"/>')
    map_frame(s, W, H)
    return s


MAPS = [("Frontier", map_frontier), ("Arena", map_arena), ("ForbiddenZone", map_forbidden)]


def dropped():
    """The spot a dropped item lies on: a soft shadow, a warm glow and a bright ring on the ground."""
    s = Svg(160, 160)
    glow = s.rad([(0, "#ffd56a", 0.55), (0.6, "#ffb02e", 0.18), (1, "#ff9a1f", 0)])
    s.add(f'<ellipse cx="80" cy="112" rx="66" ry="30" fill="#000" opacity="0.35"/>')
    s.add(f'<ellipse cx="80" cy="104" rx="74" ry="40" fill="{glow}"/>')
    s.add('<ellipse cx="80" cy="110" rx="58" ry="24" fill="none" stroke="#1b1e24" stroke-width="9" opacity="0.45"/>')
    s.add('<ellipse cx="80" cy="110" rx="58" ry="24" fill="none" stroke="#ffd56a" stroke-width="5"/>')
    s.add('<ellipse cx="80" cy="110" rx="58" ry="24" fill="none" stroke="#fff6d0" stroke-width="1.6" '
          'stroke-dasharray="26 14"/>')
    for x, y, r in ((34, 80, 3), (128, 70, 2.4), (116, 132, 2.2), (46, 128, 2)):
        s.add(f'<path d="M{x - r * 2.2} {y} L{x} {y - r * 0.6} L{x + r * 2.2} {y} L{x} {y + r * 0.6} Z '
              f'M{x} {y - r * 2.2} L{x + r * 0.6} {y} L{x} {y + r * 2.2} L{x - r * 0.6} {y} Z" fill="#fff6d0"/>')
    return s


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--preview", help="write a contact sheet to this PNG")
    args = ap.parse_args()
    outs = []
    for name, fn in BOXES:
        for open_, suffix in ((False, "关"), (True, "开")):
            out = os.path.join(RES, "物品Icon", "箱子", name + suffix + ".png")
            render(fn(open_), out)
            outs.append(out)
    for i, name in enumerate(CARDS):
        out = os.path.join(RES, "卡片Icon", name + ".png")
        render(card(i, name.startswith("队友")), out)
        outs.append(out)
    for name, fn in MAPS:
        out = os.path.join(RES, "关卡Icon", name + ".png")
        render(fn(), out)
        outs.append(out)
    out = os.path.join(RES, "特效", "掉落物.png")
    render(dropped(), out)
    outs.append(out)
    total = sum(os.path.getsize(o) for o in outs)
    print(f"{len(outs)} pictures, {total // 1024} KiB")
    if args.preview:
        from PIL import Image
        sheet = Image.new("RGBA", (1960, 1000), (60, 66, 76, 255))
        for i, o in enumerate(outs[:12]):
            sheet.alpha_composite(Image.open(o).convert("RGBA"), (20 + (i % 12) * 162, 20))
        for i, o in enumerate(outs[12:21]):
            sheet.alpha_composite(Image.open(o).convert("RGBA"), (20 + i * 215 if i < 9 else 0, 200))
        for i, o in enumerate(outs[21:]):
            sheet.alpha_composite(Image.open(o).convert("RGBA"), (20 + i * 650, 480))
        sheet.save(args.preview)


if __name__ == "__main__":
    main()
