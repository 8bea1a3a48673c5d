#!/usr/bin/python3
"""Draws the fighters as the raid shows them: seen from above and a little from the front, facing
right (the game mirrors them to face left), on a 256 x 256 canvas that the rig shows 1.2 world
units across (CharacterRig::kBodyBox).

    /usr/bin/python3 tools/art/bodies.py [--preview FILE]

Writes assets/Resources/Body/{猴,狗,猫,卡嘉,奥八嘎}.png (the five skins), Body/劫匪, 劫匪2, 劫匪3
(the enemies: balaclava, gas mask, cap and bandana; dark red, a red ring at the feet so a raider
reads as one at a glance; the rig picks one by the enemy's name) and
Worn/<item name>.png for every helmet and body armour of the item table, drawn on the same canvas
so that the rig lays them over any body unchanged. The menu keeps its portraits (PlayerSkin/).

Canvas layout (pixels, y down; the rig's kArmPivot is the chest):
    head      circle centre (128, 84), radius 54
    chest     (128, 141) = world (0, -0.06): where the weapon arm turns (kArmPivot); the hands
              come about 0.1 lower, on the torso
    torso     y 136 .. 204, x 86 .. 170
    feet      y 214 .. 236, shadow centred (128, 234)
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svgkit import INK, RES, Svg, render  # noqa: E402

S = 256
HX, HY, HR = 128, 84, 54  # head
SW = 5  # outline width


def circle(cx, cy, r):
    return f"M{cx - r} {cy} a{r} {r} 0 1 0 {2 * r} 0 a{r} {r} 0 1 0 {-2 * r} 0 Z"


def ellipse(cx, cy, rx, ry):
    return f"M{cx - rx} {cy} a{rx} {ry} 0 1 0 {2 * rx} 0 a{rx} {ry} 0 1 0 {-2 * rx} 0 Z"


def rrect(x, y, w, h, r):
    return (f"M{x + r} {y} H{x + w - r} Q{x + w} {y} {x + w} {y + r} V{y + h - r} Q{x + w} {y + h} {x + w - r} {y + h} "
            f"H{x + r} Q{x} {y + h} {x} {y + h - r} V{y + r} Q{x} {y} {x + r} {y} Z")


def shade(hex_colour, k):
    h = hex_colour.lstrip("#")
    r, g, b = (int(h[i:i + 2], 16) for i in (0, 2, 4))
    if k >= 0:
        r, g, b = (int(c + (255 - c) * k) for c in (r, g, b))
    else:
        r, g, b = (int(c * (1 + k)) for c in (r, g, b))
    return "#%02x%02x%02x" % (r, g, b)


TORSO = "M92 146 Q96 134 128 134 Q160 134 166 146 L172 196 Q172 206 160 206 L96 206 Q84 206 86 196 Z"
HEAD = circle(HX, HY, HR)


# ------------------------------------------------------------------------------------ the body

def ground(s, ring=None):
    s.add(f'<path d="{ellipse(128, 232, 60, 15)}" fill="#000" fill-opacity="0.3"/>')
    if ring:
        s.add(f'<path d="{ellipse(128, 232, 66, 18)}" fill="none" stroke="{ring}" stroke-width="5" '
              f'stroke-opacity="0.9"/>')
        s.add(f'<path d="{ellipse(128, 232, 66, 18)}" fill="none" stroke="#000" stroke-width="9" '
              f'stroke-opacity="0.25"/>')


def legs(s, trousers, boots):
    for x in (106, 146):
        s.shape(rrect(x - 12, 196, 24, 26, 8), trousers, sw=SW)
        s.shape(rrect(x - 14, 214, 30, 18, 8), boots, light=rrect(x - 10, 216, 18, 5, 2), light_op=0.25, sw=SW)


def torso(s, shirt, belt="#2b2c30"):
    s.shape(TORSO, shirt, shade="M128 130 H180 V210 H128 Z", shade_op=0.16,
            light="M90 140 Q100 136 120 136 L116 160 L90 166 Z", light_op=0.18, sw=SW)
    s.shape(rrect(88, 190, 82, 10, 4), belt, sw=4)
    s.add(f'<path d="{rrect(122, 190, 14, 10, 2)}" fill="#c9ced6"/>')
    # shoulders: the arms reach forward to the weapon the rig puts in the hands
    for x in (90, 166):
        s.shape(circle(x, 152, 14), shade(shirt, -0.12), sw=SW)


def tail(s, d, fur, tip=None):
    s.limb(d, fur, 14, sw=SW)
    if tip:
        s.add(f'<path d="{d}" fill="none" stroke="{tip}" stroke-width="14" stroke-linecap="round" '
              f'stroke-dasharray="0 1000" />')


def head_base(s, fur, crown=None):
    s.shape(HEAD, fur, shade=f"M{HX - 60} {HY + 18} Q{HX} {HY + 70} {HX + 60} {HY + 18} V{HY + 70} H{HX - 60} Z",
            shade_op=0.16, light=ellipse(HX - 14, HY - 30, 30, 14), light_op=0.28, sw=SW)
    if crown:
        crown(s)


def eyes(s, x1, x2, y, r=7, iris="#1e1a18", white=True, lid=None):
    for x in (x1, x2):
        if white:
            s.add(f'<path d="{ellipse(x, y, r + 2, r + 4)}" fill="#fff" stroke="{INK}" stroke-width="3"/>')
            s.add(f'<path d="{ellipse(x + 2, y + 1, r - 1, r + 1)}" fill="{iris}"/>')
            s.add(f'<path d="{circle(x + 4, y - 3, 2.2)}" fill="#fff"/>')
        else:
            s.add(f'<path d="{ellipse(x, y, r - 2, r)}" fill="{iris}"/>')
            s.add(f'<path d="{circle(x + 1.5, y - 2.5, 2)}" fill="#fff"/>')
        if lid:
            s.path(f"M{x - r - 2} {y - r - 6} L{x + r + 2} {y - r - 2}", stroke=lid, sw=4)


def blush(s, x, y):
    s.add(f'<path d="{ellipse(x, y, 7, 4)}" fill="#ff7a7a" fill-opacity="0.45"/>')


def headset(s):
    s.limb(f"M{HX - 48} {HY - 6} Q{HX - 56} {HY - 48} {HX - 6} {HY - 54}", "#2b2e34", 5, sw=3)
    s.shape(rrect(HX - 62, HY - 12, 14, 26, 5), "#2b2e34", sw=4)
    s.add(f'<path d="{rrect(HX - 59, HY - 6, 4, 12, 2)}" fill="#3bd1e0"/>')
    s.path(f"M{HX - 52} {HY + 12} Q{HX - 40} {HY + 36} {HX - 8} {HY + 34}", stroke="#2b2e34", sw=4)


def monkey(s):
    tail(s, "M92 196 Q58 200 56 172 Q54 148 74 150", "#7a4a2a")
    legs(s, "#5a4a3c", "#3a2a22")
    torso(s, "#b8322a")
    s.shape(rrect(100, 138, 56, 12, 5), "#f2c12e", sw=4)  # the yellow scarf
    for x in (HX - 54, HX + 50):
        s.shape(circle(x, HY + 6, 15), "#8a5a34", sw=SW)
        s.add(f'<path d="{circle(x, HY + 6, 8)}" fill="#f2cfa0"/>')
    head_base(s, "#8a5a34")
    face = (f"M{HX - 24} {HY - 6} Q{HX - 16} {HY - 24} {HX + 8} {HY - 14} Q{HX + 30} {HY - 26} {HX + 44} {HY - 6} "
            f"Q{HX + 54} {HY + 30} {HX + 14} {HY + 44} Q{HX - 24} {HY + 42} {HX - 24} {HY - 6} Z")
    s.shape(face, "#f2cfa0", sw=4)
    eyes(s, HX + 6, HX + 30, HY + 2, r=6, white=False)
    s.add(f'<path d="{ellipse(HX + 34, HY + 18, 4, 2.5)}" fill="#5a3320"/>')
    s.path(f"M{HX + 6} {HY + 26} Q{HX + 22} {HY + 38} {HX + 40} {HY + 24}", fill="#a8322c", stroke=INK, sw=3)
    blush(s, HX - 6, HY + 20)
    # the golden circlet with its red stone
    s.path(f"M{HX - 50} {HY - 18} Q{HX} {HY - 44} {HX + 52} {HY - 16}", stroke=INK, sw=12)
    s.path(f"M{HX - 50} {HY - 18} Q{HX} {HY - 44} {HX + 52} {HY - 16}", stroke="#f2c12e", sw=7)
    s.shape(circle(HX + 18, HY - 30, 6), "#e0302a", sw=3)


def dog(s):
    legs(s, "#4d5a34", "#3a2a22")
    torso(s, "#b89968")
    for d in (f"M{HX - 44} {HY - 30} L{HX - 46} {HY - 76} L{HX - 10} {HY - 50} Z",
              f"M{HX + 10} {HY - 50} L{HX + 40} {HY - 78} L{HX + 48} {HY - 30} Z"):
        s.shape(d, "#e8892f", sw=SW)
    s.add(f'<path d="M{HX - 38} {HY - 40} L{HX - 40} {HY - 64} L{HX - 20} {HY - 50} Z" fill="#f5b9b0"/>')
    s.add(f'<path d="M{HX + 18} {HY - 50} L{HX + 36} {HY - 66} L{HX + 40} {HY - 40} Z" fill="#f5b9b0"/>')
    head_base(s, "#e8892f")
    s.shape(f"M{HX - 30} {HY + 18} Q{HX - 20} {HY - 2} {HX + 8} {HY + 6} Q{HX + 40} {HY - 4} {HX + 54} {HY + 14} "
            f"Q{HX + 50} {HY + 50} {HX + 10} {HY + 52} Q{HX - 28} {HY + 48} {HX - 30} {HY + 18} Z", "#f7e3c4", sw=0,
            stroke=None)
    eyes(s, HX + 4, HX + 30, HY - 4, r=6, white=False)
    s.add(f'<path d="{ellipse(HX + 40, HY + 16, 7, 5)}" fill="{INK}"/>')
    s.path(f"M{HX + 26} {HY + 28} Q{HX + 34} {HY + 34} {HX + 42} {HY + 26}", stroke=INK, sw=3)
    s.add(f'<path d="{ellipse(HX + 34, HY + 36, 5, 6)}" fill="#e85a6a" stroke="{INK}" stroke-width="2"/>')
    blush(s, HX - 10, HY + 16)
    headset(s)


def cat(s):
    tail(s, "M90 198 Q56 206 54 178 Q52 156 66 146", "#9aa0a8")
    legs(s, "#2a3144", "#22252b")
    torso(s, "#2c3a5a")
    for d in (f"M{HX - 46} {HY - 26} L{HX - 42} {HY - 78} L{HX - 8} {HY - 50} Z",
              f"M{HX + 12} {HY - 50} L{HX + 44} {HY - 78} L{HX + 50} {HY - 26} Z"):
        s.shape(d, "#9aa0a8", sw=SW)
    s.add(f'<path d="M{HX - 38} {HY - 38} L{HX - 36} {HY - 64} L{HX - 18} {HY - 50} Z" fill="#f0b6c0"/>')
    s.add(f'<path d="M{HX + 20} {HY - 50} L{HX + 40} {HY - 66} L{HX + 42} {HY - 38} Z" fill="#f0b6c0"/>')
    head_base(s, "#9aa0a8")
    for i, x in enumerate((HX - 18, HX - 2, HX + 14)):
        s.path(f"M{x} {HY - 52} Q{x + 2} {HY - 40} {x} {HY - 30}", stroke="#6b717a", sw=5)
    s.shape(f"M{HX - 10} {HY + 22} Q{HX + 20} {HY + 4} {HX + 50} {HY + 20} Q{HX + 46} {HY + 48} {HX + 18} {HY + 50} "
            f"Q{HX - 8} {HY + 46} {HX - 10} {HY + 22} Z", "#f4f4f2", sw=0, stroke=None)
    eyes(s, HX + 4, HX + 32, HY - 2, r=7, iris="#5cc43a", lid=INK)
    s.add(f'<path d="M{HX + 34} {HY + 16} l8 0 l-4 5 Z" fill="#e87a90" stroke="{INK}" stroke-width="2"/>')
    s.path(f"M{HX + 30} {HY + 26} Q{HX + 38} {HY + 30} {HX + 46} {HY + 24}", stroke=INK, sw=2.5)
    for dy in (-4, 4):
        s.path(f"M{HX + 50} {HY + 20 + dy} L{HX + 68} {HY + 16 + dy * 2}", stroke="#3a3d42", sw=2)
    s.shape(rrect(HX + 46, HY - 8, 12, 22, 5), "#2b2e34", sw=3)  # an earpiece
    s.add(f'<path d="{rrect(HX + 50, HY - 3, 4, 10, 2)}" fill="#3bd1e0"/>')


def kaja(s):
    s.limb("M86 60 Q50 70 56 118 Q60 140 72 150", "#c8452a", 20, sw=SW)  # ponytail behind
    legs(s, "#3b4350", "#23262c")
    torso(s, "#5c6878")
    s.shape(circle(HX - 50, HY + 8, 10), "#f4d0b0", sw=4)
    head_base(s, "#f4d0b0")
    hair = (f"M{HX - 56} {HY + 6} Q{HX - 62} {HY - 58} {HX + 2} {HY - 56} Q{HX + 56} {HY - 54} {HX + 54} {HY - 4} "
            f"Q{HX + 30} {HY - 30} {HX + 6} {HY - 22} Q{HX - 20} {HY - 14} {HX - 34} {HY - 28} "
            f"Q{HX - 40} {HY - 8} {HX - 56} {HY + 6} Z")
    s.shape(hair, "#c8452a", light=ellipse(HX - 10, HY - 44, 26, 8), light_op=0.3, sw=SW)
    eyes(s, HX + 8, HX + 32, HY + 4, r=6, iris="#2aa8b8")
    s.path(f"M{HX + 4} {HY - 10} L{HX + 16} {HY - 8} M{HX + 28} {HY - 8} L{HX + 40} {HY - 10}", stroke=INK, sw=3)
    s.path(f"M{HX + 14} {HY + 28} Q{HX + 24} {HY + 36} {HX + 36} {HY + 26}", fill="#c94a4a", stroke=INK, sw=3)
    s.add(f'<path d="{rrect(HX - 18, HY + 14, 12, 6, 2)}" fill="#f1e3c8" stroke="{INK}" stroke-width="2"/>')
    blush(s, HX - 2, HY + 22)
    headset(s)


def obaga(s):
    legs(s, "#4f5b3e", "#3a2a22")
    torso(s, "#667a44")
    s.shape(circle(HX - 50, HY + 6, 10), "#e0a878", sw=4)
    head_base(s, "#e0a878")
    beard = (f"M{HX - 44} {HY + 4} Q{HX - 40} {HY + 58} {HX + 8} {HY + 60} Q{HX + 54} {HY + 56} {HX + 54} {HY + 4} "
             f"Q{HX + 40} {HY + 24} {HX + 24} {HY + 16} Q{HX} {HY + 12} {HX - 12} {HY + 20} Q{HX - 30} {HY + 22} "
             f"{HX - 44} {HY + 4} Z")
    s.shape(beard, "#3a2a22", light=ellipse(HX + 8, HY + 40, 20, 6), light_op=0.12, sw=SW)
    s.path(f"M{HX + 12} {HY + 34} Q{HX + 26} {HY + 44} {HX + 40} {HY + 32}", fill="#fff", stroke=INK, sw=3)
    # sunglasses
    s.shape(rrect(HX - 2, HY - 8, 26, 16, 6), "#16181c", sw=3)
    s.shape(rrect(HX + 26, HY - 8, 26, 16, 6), "#16181c", sw=3)
    s.path(f"M{HX - 2} {HY - 2} L{HX - 40} {HY - 6}", stroke="#16181c", sw=4)
    s.add(f'<path d="M{HX + 2} {HY - 5} l8 0 l-6 8 Z" fill="#fff" fill-opacity="0.5"/>')
    # the orange beanie
    beanie = f"M{HX - 56} {HY - 12} Q{HX - 56} {HY - 64} {HX} {HY - 64} Q{HX + 56} {HY - 64} {HX + 56} {HY - 12} Z"
    s.shape(beanie, "#e0642a", light=ellipse(HX - 16, HY - 50, 22, 8), light_op=0.25, sw=SW)
    s.shape(rrect(HX - 60, HY - 22, 120, 16, 7), "#c9521f", sw=SW)
    for x in range(HX - 44, HX + 50, 12):
        s.path(f"M{x} {HY - 56} L{x} {HY - 26}", stroke="#b8481a", sw=2)


def raider(s):
    ground(s, ring="#ff3b30")
    legs(s, "#2a2023", "#18161a")
    torso(s, "#4a1f24", belt="#18161a")
    s.shape(rrect(96, 138, 64, 12, 5), "#c0262c", sw=4)  # red neckerchief
    head_base(s, "#2a2b31")
    # the balaclava's eye opening, angry brows, a red band
    s.shape(rrect(HX - 4, HY - 14, 58, 26, 12), "#d9a07c", sw=4)
    s.add(f'<path d="{ellipse(HX + 12, HY, 5, 6)}" fill="#ffdf3a"/>')
    s.add(f'<path d="{ellipse(HX + 38, HY, 5, 6)}" fill="#ffdf3a"/>')
    s.add(f'<path d="{ellipse(HX + 13, HY + 1, 2.5, 4)}" fill="{INK}"/>')
    s.add(f'<path d="{ellipse(HX + 39, HY + 1, 2.5, 4)}" fill="{INK}"/>')
    s.path(f"M{HX + 2} {HY - 12} L{HX + 22} {HY - 4} M{HX + 30} {HY - 4} L{HX + 50} {HY - 12}", stroke=INK, sw=5)
    s.path(f"M{HX - 52} {HY - 26} Q{HX} {HY - 46} {HX + 52} {HY - 26}", stroke=INK, sw=14)
    s.path(f"M{HX - 52} {HY - 26} Q{HX} {HY - 46} {HX + 52} {HY - 26}", stroke="#c0262c", sw=8)
    s.limb(f"M{HX - 52} {HY - 24} Q{HX - 66} {HY - 10} {HX - 70} {HY + 8}", "#c0262c", 7, sw=3)
    s.path(f"M{HX + 20} {HY + 30} L{HX + 40} {HY + 28}", stroke="#15161a", sw=3)


def raider_gasmask(s):
    ground(s, ring="#ff3b30")
    legs(s, "#33302c", "#18161a")
    torso(s, "#5a2a22", belt="#18161a")
    s.shape(rrect(96, 138, 64, 12, 5), "#8a1f1f", sw=4)
    head_base(s, "#3a3b40")
    # hood over the crown, a gas mask with two red-lit lenses and a filter
    s.shape(f"M{HX - 56} {HY + 4} Q{HX - 60} {HY - 62} {HX} {HY - 60} Q{HX + 58} {HY - 60} {HX + 54} {HY - 6} "
            f"Q{HX + 20} {HY - 26} {HX - 56} {HY + 4} Z", "#4a2a26", light=ellipse(HX - 12, HY - 44, 24, 8),
            light_op=0.2, sw=SW)
    s.shape(rrect(HX - 2, HY - 12, 58, 40, 16), "#55585e", sw=4)
    for x in (HX + 12, HX + 38):
        s.shape(circle(x, HY + 2, 9), "#1b1e24", sw=3)
        s.add(f'<path d="{circle(x, HY + 2, 5.5)}" fill="#ff3b30"/>')
        s.add(f'<path d="{circle(x + 2, HY, 2)}" fill="#ffd0c0"/>')
    s.shape(rrect(HX + 16, HY + 22, 22, 18, 6), "#2b2e34", sw=4)
    for y in (HY + 27, HY + 33):
        s.path(f"M{HX + 20} {y} L{HX + 34} {y}", stroke="#6b7078", sw=2)


def raider_cap(s):
    ground(s, ring="#ff3b30")
    legs(s, "#2a2a2e", "#18161a")
    torso(s, "#2e2a2c", belt="#18161a")
    s.shape(rrect(96, 138, 64, 12, 5), "#c0262c", sw=4)
    head_base(s, "#c99670")
    eyes(s, HX + 10, HX + 34, HY - 2, r=5, white=False)
    s.path(f"M{HX} {HY - 14} L{HX + 20} {HY - 8} M{HX + 28} {HY - 8} L{HX + 46} {HY - 14}", stroke=INK, sw=5)
    s.path(f"M{HX + 22} {HY - 6} L{HX + 20} {HY + 10}", stroke="#8a3a2a", sw=3)  # a scar
    # a red bandana over the nose and mouth
    s.shape(f"M{HX - 44} {HY + 4} Q{HX + 10} {HY + 16} {HX + 56} {HY + 4} Q{HX + 52} {HY + 40} {HX + 20} {HY + 52} "
            f"Q{HX - 30} {HY + 50} {HX - 44} {HY + 4} Z", "#c0262c", light=ellipse(HX + 16, HY + 20, 20, 5),
            light_op=0.2, sw=SW)
    for x, y in ((HX - 10, HY + 30), (HX + 20, HY + 36), (HX + 36, HY + 22)):
        s.add(f'<path d="{circle(x, y, 2.5)}" fill="#f2e6d0"/>')
    # a black cap, its peak to the front
    s.shape(f"M{HX - 54} {HY - 16} Q{HX - 52} {HY - 62} {HX} {HY - 62} Q{HX + 50} {HY - 62} {HX + 52} {HY - 16} Z",
            "#1f2024", light=ellipse(HX - 12, HY - 48, 22, 8), light_op=0.2, sw=SW)
    s.shape(f"M{HX + 10} {HY - 22} Q{HX + 50} {HY - 30} {HX + 70} {HY - 14} Q{HX + 44} {HY - 8} {HX + 10} {HY - 14} Z",
            "#1f2024", sw=4)
    s.add(f'<path d="{circle(HX - 6, HY - 44, 6)}" fill="#c0262c"/>')


RAIDERS = {"劫匪": raider, "劫匪2": raider_gasmask, "劫匪3": raider_cap}

SKINS = {"猴": (monkey, None), "狗": (dog, None), "猫": (cat, None), "卡嘉": (kaja, None), "奥八嘎": (obaga, None)}


def body_svg(fn):
    s = Svg(S, S)
    if fn not in RAIDERS.values():
        ground(s)
    fn(s)
    return s


# -------------------------------------------------------------------------------- worn armour

WOODLAND = ["#4b5b33", "#6d5a3a", "#2c3324"]

HELMETS = {
    "摩托头盔": dict(kind="moto", colour="#c83a32", accent="#f2f2f2"),
    "军用钢盔": dict(kind="steel", colour="#5e6b3d"),
    "M88头盔": dict(kind="pasgt", colour="#7b8a4f", camo=WOODLAND),
    "特警头盔": dict(kind="swat", colour="#26282d"),
    "MICH头盔": dict(kind="mich", colour="#b79b6b"),
    "FAST战术头盔": dict(kind="fast", colour="#8a7555"),
    "重型防弹头盔": dict(kind="heavy", colour="#4a4e55"),
    "阿尔金头盔": dict(kind="altyn", colour="#566044", band="#3f472f"),
}

VESTS = {
    "警用防弹背心": dict(colour="#23304a", band="#e8d23a"),
    "软质防弹衣": dict(colour="#6a6d72", molle=0),
    "战术背心": dict(colour="#5d6a3b", pouches=3, molle=2),
    "重型防弹甲": dict(colour="#3c4047", heavy=True, plate=True, pouches=2),
    "插板防弹衣": dict(colour="#b39a6b", plate=True, molle=3),
    "特警防弹衣": dict(colour="#232529", band="#dfe3ea", radio=True, pouches=4),
    "突击防弹甲": dict(colour="#7b8a4f", camo=WOODLAND, heavy=True, pouches=3),
    "轻型插板甲": dict(colour="#8a7555", plate=True, molle=2, patch="#c23030"),
    "重装防爆服": dict(colour="#2f4a33", heavy=True, groin=True, plate=True, radio=True),
}


def camo(s, clip_d, colours, seed):
    import random
    rnd = random.Random(seed)
    cid = s.uid("c")
    s.d(f'<clipPath id="{cid}"><path d="{clip_d}"/></clipPath>')
    blobs = "".join(f'<path d="{ellipse(rnd.uniform(60, 196), rnd.uniform(20, 210), rnd.uniform(6, 14), rnd.uniform(4, 9))}" '
                    f'fill="{colours[i % len(colours)]}"/>' for i in range(40))
    s.add(f'<g clip-path="url(#{cid})">{blobs}</g>')


def helmet_svg(p):
    s = Svg(S, S)
    c = p["colour"]
    k = p["kind"]
    dome_bottom = HY - 8 if k in ("mich", "fast") else HY - 2
    dome = (f"M{HX - HR - 5} {dome_bottom} Q{HX - HR - 6} {HY - HR - 8} {HX} {HY - HR - 8} "
            f"Q{HX + HR + 6} {HY - HR - 8} {HX + HR + 5} {dome_bottom} Q{HX} {dome_bottom - 12} {HX - HR - 5} {dome_bottom} Z")
    if k == "moto":
        # a full-face helmet: the shell down to the jaw, the visor on the side it faces
        shell = (f"M{HX - HR - 6} {HY + 30} Q{HX - HR - 8} {HY - HR - 8} {HX} {HY - HR - 8} "
                 f"Q{HX + HR + 8} {HY - HR - 8} {HX + HR + 6} {HY + 26} Q{HX + 30} {HY + 50} {HX - HR - 6} {HY + 30} Z")
        s.shape(shell, c, light=ellipse(HX - 14, HY - 34, 28, 12), light_op=0.3, sw=SW)
        s.shape(rrect(HX - 2, HY - 16, 62, 30, 13), "#2a3340", light="M100 60 L190 60 L190 68 L100 72 Z", light_op=0.35,
                sw=4)
        s.path(f"M{HX - 46} {HY - 36} Q{HX} {HY - 66} {HX + 44} {HY - 38}", stroke=p["accent"], sw=8)
        return s
    s.shape(dome, c, light=ellipse(HX - 16, HY - 40, 28, 11), light_op=0.3,
            shade=f"M{HX - 70} {HY - 24} Q{HX} {HY - 10} {HX + 70} {HY - 24} V{HY + 10} H{HX - 70} Z", shade_op=0.18,
            sw=SW)
    if p.get("camo"):
        camo(s, dome, p["camo"], 3)
        s.path(dome, stroke=INK, sw=SW)
    if k in ("steel", "pasgt"):
        rim = f"M{HX - HR - 10} {dome_bottom + 2} Q{HX} {dome_bottom - 14} {HX + HR + 12} {dome_bottom}"
        s.path(rim, stroke=INK, sw=14)
        s.path(rim, stroke=shade(c, -0.15), sw=7)
        if k == "steel":
            s.path(f"M{HX - 40} {HY + 4} Q{HX - 44} {HY + 40} {HX - 16} {HY + 48}", stroke="#5a4a34", sw=4)
    if k == "swat":
        s.shape(rrect(HX - 26, HY - 48, 52, 14, 6), "#e9edf2", sw=3)
        s.text(HX, HY - 37, "SWAT", 11, fill="#1b1e24")
    if k in ("mich", "fast", "heavy", "altyn"):
        s.shape(rrect(HX + 20, HY - 36, 10, 22, 3), shade(c, -0.3), sw=3)  # side rail
        s.shape(rrect(HX - 46, HY - 36, 10, 22, 3), shade(c, -0.3), sw=3)
    if k == "fast":
        s.shape(rrect(HX + 2, HY - 64, 28, 14, 4), "#2b2e34", sw=3)  # night-vision mount
        s.add(f'<path d="{circle(HX + 40, HY - 20, 4)}" fill="#54ff7a"/>')
    if k == "heavy":
        s.shape(rrect(HX + 4, HY - 20, 56, 36, 10), "#3a5468", light="M120 66 L190 66 L190 74 Z", light_op=0.4, sw=4)
    if k == "altyn":
        s.shape(rrect(HX - 2, HY - 24, 62, 42, 12), p["band"], sw=SW)
        s.shape(rrect(HX + 14, HY - 10, 36, 10, 4), "#16181c", sw=3)
    return s


def vest_svg(p):
    s = Svg(S, S)
    c = p["colour"]
    mid = s.uid("m")
    # worn under the head: masked by it
    s.d(f'<mask id="{mid}"><rect width="{S}" height="{S}" fill="#fff"/><path d="{circle(HX, HY, HR + 3)}" fill="#000"/></mask>')
    s.add(f'<g mask="url(#{mid})">')
    heavy = p.get("heavy")
    plate = f"M94 {140 if heavy else 144} Q128 {128 if heavy else 134} 162 {140 if heavy else 144} L168 196 Q128 204 88 196 Z"
    if heavy:
        for x in (88, 168):
            s.shape(circle(x, 150, 19), shade(c, -0.1), sw=SW)
    s.shape(plate, c, light="M96 146 Q110 140 124 140 L120 170 L94 176 Z", light_op=0.2,
            shade="M128 120 H190 V210 H128 Z", shade_op=0.18, sw=SW)
    if p.get("camo"):
        camo(s, plate, p["camo"], 5)
        s.path(plate, stroke=INK, sw=SW)
    if p.get("groin"):
        s.shape("M106 194 Q128 200 150 194 L146 214 Q128 220 110 214 Z", shade(c, -0.15), sw=SW)
    for x in (104, 152):  # shoulder straps
        s.shape(rrect(x - 7, 132, 14, 20, 4), shade(c, -0.2), sw=4)
    if p.get("plate"):
        s.shape(rrect(108, 150, 40, 28, 6), shade(c, 0.12), sw=3)
    n = p.get("pouches", 0)
    for i in range(n):
        w = 60 / max(n, 1)
        s.shape(rrect(98 + i * w + 1, 174, w - 3, 20, 3), shade(c, -0.22), sw=3)
    for i in range(p.get("molle", 0)):
        s.path(f"M100 {160 + i * 8} L156 {160 + i * 8}", stroke=shade(c, -0.35), sw=2.5)
    if p.get("band"):
        s.add(f'<path d="{rrect(96, 164, 64, 9, 2)}" fill="{p["band"]}"/>')
    if p.get("radio"):
        s.shape(rrect(150, 144, 12, 24, 3), "#1b1e24", sw=3)
        s.path("M156 144 L158 126", stroke=INK, sw=3)
    if p.get("patch"):
        s.add(f'<path d="{rrect(112, 154, 14, 10, 2)}" fill="{p["patch"]}"/>')
    s.add("</g>")
    return s


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--preview")
    a = ap.parse_args()
    outs = []
    for name, (fn, _) in list(SKINS.items()) + [(n, (f, None)) for n, f in RAIDERS.items()]:
        out = os.path.join(RES, "Body", name + ".png")
        render(body_svg(fn), out)
        outs.append(out)
    for name, p in HELMETS.items():
        out = os.path.join(RES, "Worn", name + ".png")
        render(helmet_svg(p), out)
        outs.append(out)
    for name, p in VESTS.items():
        out = os.path.join(RES, "Worn", name + ".png")
        render(vest_svg(p), out)
        outs.append(out)
    if a.preview:
        from PIL import Image
        nb = len(SKINS) + len(RAIDERS)
        bodies = outs[:nb]
        helmets = outs[nb:nb + len(HELMETS)]
        vests = outs[nb + len(HELMETS):]
        cols = max(len(helmets), len(vests), len(bodies))
        sheet = Image.new("RGBA", (cols * S, 4 * S), "#59616e")
        for i, f in enumerate(bodies):
            sheet.alpha_composite(Image.open(f).convert("RGBA"), (i * S, 0))
        base = Image.open(bodies[1]).convert("RGBA")
        for row, group in ((1, helmets), (2, vests)):
            for i, f in enumerate(group):
                b = base.copy()
                b.alpha_composite(Image.open(f).convert("RGBA"))
                sheet.alpha_composite(b, (i * S, row * S))
        for i, f in enumerate(bodies):
            b = Image.open(f).convert("RGBA")
            b.alpha_composite(Image.open(vests[i % len(vests)]).convert("RGBA"))
            b.alpha_composite(Image.open(helmets[i % len(helmets)]).convert("RGBA"))
            sheet.alpha_composite(b, (i * S, 3 * S))
        sheet.save(a.preview)
    print("%d pictures" % len(outs))


if __name__ == "__main__":
    main()
