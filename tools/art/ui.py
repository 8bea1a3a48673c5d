#!/usr/bin/python3
"""Draws the menu background and the shared panel, button and icon art.

    /usr/bin/python3 tools/art/ui.py [--preview FILE]

Writes into assets/Resources/UI/. One style for every panel: slate-grey frames with a dark ink
outline, an amber accent for the primary action, white glyphs with an ink outline for icons.

9-slice insets (left, top, right, bottom, in pixels of the picture) of the stretchable pieces:

    panel.png            256 x 256   48 48 48 48
    panel_title.png      256 x 96    40 40 40 40   (a header strip for panel titles)
    btn_primary.png      320 x 120   36 36 36 44   (the bottom has the bevel)
    btn_secondary.png    320 x 120   36 36 36 44
    btn_round.png        140 x 140   not stretched (a round icon button; the icon goes on top)
    loading_frame.png    640 x 56    28 28 28 28
    loading_fill.png     624 x 40    20 20 20 20   (also fits the frame's inside unstretched,
                                                    at offset 8, 8; usable with a fill amount)

Icons (not stretched, transparent): icon_coin, icon_video, icon_settings, icon_close,
icon_sound_on, icon_sound_off, icon_music_on, icon_music_off (128 x 128), arrow_left and
arrow_right (120 x 160).
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svgkit import INK, RES, Svg, render  # noqa: E402

OUT = os.path.join(RES, "UI")

AMBER_HI, AMBER, AMBER_LO = "#ffc84a", "#f29a1f", "#b8640c"
STEEL_HI, STEEL, STEEL_LO = "#6f7e8f", "#4a5666", "#2c343e"
PANEL, PANEL_EDGE = "#1d232b", "#3d4856"
WHITE = "#f4f6f8"


def rrect(x, y, w, h, r):
    return (f"M {x + r} {y} L {x + w - r} {y} Q {x + w} {y} {x + w} {y + r} L {x + w} {y + h - r} "
            f"Q {x + w} {y + h} {x + w - r} {y + h} L {x + r} {y + h} Q {x} {y + h} {x} {y + h - r} "
            f"L {x} {y + r} Q {x} {y} {x + r} {y} Z")


def arc_rrect(x, y, w, h, r):
    """A rounded rectangle with circular corners (nicer at large radii)."""
    return (f"M {x + r} {y} H {x + w - r} A {r} {r} 0 0 1 {x + w} {y + r} V {y + h - r} "
            f"A {r} {r} 0 0 1 {x + w - r} {y + h} H {x + r} A {r} {r} 0 0 1 {x} {y + h - r} "
            f"V {y + r} A {r} {r} 0 0 1 {x + r} {y} Z")


# ------------------------------------------------------------------ frames and buttons

def panel():
    s = Svg(256, 256)
    s.add(f'<path d="{arc_rrect(4, 6, 248, 248, 30)}" fill="#000" opacity="0.35"/>')  # drop shadow
    s.add(f'<path d="{arc_rrect(3, 3, 250, 246, 30)}" fill="{INK}"/>')
    s.add(f'<path d="{arc_rrect(8, 8, 240, 236, 25)}" fill="{PANEL_EDGE}"/>')
    g = s.lin([(0, "#262e38"), (1, "#1a1f26")], 0, 0, 0, 1)
    s.add(f'<path d="{arc_rrect(13, 13, 230, 226, 21)}" fill="{g}"/>')
    s.add(f'<path d="{arc_rrect(13, 13, 230, 226, 21)}" fill="none" stroke="#fff" stroke-opacity="0.06" stroke-width="2"/>')
    # amber corner ticks, on the corners only so the stretched edges stay plain
    for (x, y, dx, dy) in ((22, 22, 1, 1), (234, 22, -1, 1), (22, 230, 1, -1), (234, 230, -1, -1)):
        s.add(f'<path d="M {x} {y + 18 * dy} L {x} {y} L {x + 18 * dx} {y}" stroke="{AMBER}" stroke-width="4" '
              f'fill="none" stroke-linecap="round"/>')
    return s


def panel_title():
    s = Svg(256, 96)
    s.add(f'<path d="{arc_rrect(3, 3, 250, 90, 22)}" fill="{INK}"/>')
    g = s.lin([(0, "#3b4654"), (1, "#2a323d")])
    s.add(f'<path d="{arc_rrect(8, 8, 240, 80, 17)}" fill="{g}"/>')
    s.add(f'<path d="M 26 80 H 230" stroke="{AMBER}" stroke-width="4" stroke-linecap="round"/>')
    s.add(f'<path d="{arc_rrect(8, 8, 240, 80, 17)}" fill="none" stroke="#fff" stroke-opacity="0.08" stroke-width="2"/>')
    return s


def button(hi, mid, lo, w=320, h=120):
    s = Svg(w, h)
    s.add(f'<path d="{arc_rrect(3, 3, w - 6, h - 6, 28)}" fill="{INK}"/>')
    # bevel (darker bottom band)
    s.add(f'<path d="{arc_rrect(8, 8, w - 16, h - 16, 23)}" fill="{lo}"/>')
    g = s.lin([(0, hi), (1, mid)])
    s.add(f'<path d="{arc_rrect(8, 8, w - 16, h - 26, 23)}" fill="{g}"/>')
    # glossy top line
    s.add(f'<path d="M 30 18 H {w - 30}" stroke="#fff" stroke-opacity="0.45" stroke-width="5" stroke-linecap="round"/>')
    return s


def btn_round():
    s = Svg(140, 140)
    s.add(f'<circle cx="70" cy="72" r="66" fill="#000" opacity="0.3"/>')
    s.add(f'<circle cx="70" cy="70" r="66" fill="{INK}"/>')
    s.add(f'<circle cx="70" cy="74" r="60" fill="{STEEL_LO}"/>')
    g = s.lin([(0, STEEL_HI), (1, STEEL)])
    s.add(f'<circle cx="70" cy="68" r="58" fill="{g}"/>')
    s.add(f'<circle cx="70" cy="68" r="52" fill="none" stroke="{AMBER}" stroke-width="4" stroke-opacity="0.9"/>')
    s.add(f'<path d="M 38 40 A 46 46 0 0 1 102 40" stroke="#fff" stroke-opacity="0.35" stroke-width="5" fill="none" stroke-linecap="round"/>')
    return s


def loading_frame():
    s = Svg(640, 56)
    s.add(f'<path d="{arc_rrect(2, 2, 636, 52, 26)}" fill="{INK}"/>')
    s.add(f'<path d="{arc_rrect(5, 5, 630, 46, 23)}" fill="{PANEL_EDGE}"/>')
    s.add(f'<path d="{arc_rrect(8, 8, 624, 40, 20)}" fill="#11151a"/>')
    s.add(f'<path d="M 28 14 H 612" stroke="#000" stroke-opacity="0.5" stroke-width="4" stroke-linecap="round"/>')
    return s


def loading_fill():
    s = Svg(624, 40)
    cid = s.uid("c")
    s.d(f'<clipPath id="{cid}"><path d="{arc_rrect(0, 0, 624, 40, 20)}"/></clipPath>')
    g = s.lin([(0, AMBER_HI), (0.6, AMBER), (1, AMBER_LO)])
    s.add(f'<path d="{arc_rrect(0, 0, 624, 40, 20)}" fill="{g}"/>')
    stripes = "".join(f"M {x} 40 L {x + 20} 0 L {x + 34} 0 L {x + 14} 40 Z " for x in range(-20, 640, 28))
    s.add(f'<path d="{stripes}" fill="#fff" fill-opacity="0.16" clip-path="url(#{cid})"/>')
    s.add(f'<path d="M 18 8 H 606" stroke="#fff" stroke-opacity="0.5" stroke-width="4" stroke-linecap="round"/>')
    return s


# ------------------------------------------------------------------ icons

def glyph(s, d, fill=WHITE, sw=10, fill_rule="nonzero"):
    """A glyph with a thick ink outline (drawn under the fill)."""
    s.add(f'<path d="{d}" fill="{INK}" stroke="{INK}" stroke-width="{sw}" stroke-linejoin="round" fill-rule="{fill_rule}"/>')
    s.add(f'<path d="{d}" fill="{fill}" fill-rule="{fill_rule}"/>')


def stroke_glyph(s, d, color=WHITE, w=12, sw=6):
    s.add(f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="{w + 2 * sw}" stroke-linecap="round" stroke-linejoin="round"/>')
    s.add(f'<path d="{d}" fill="none" stroke="{color}" stroke-width="{w}" stroke-linecap="round" stroke-linejoin="round"/>')


def icon_coin():
    s = Svg(128, 128)
    s.add(f'<circle cx="64" cy="68" r="56" fill="{INK}"/>')
    s.add(f'<circle cx="64" cy="70" r="50" fill="#b7770e"/>')
    g = s.lin([(0, "#ffe27a"), (1, "#f0a81e")])
    s.add(f'<circle cx="64" cy="64" r="50" fill="{g}"/>')
    s.add(f'<circle cx="64" cy="64" r="38" fill="none" stroke="#c9830f" stroke-width="5"/>')
    # an embossed star
    pts = []
    for i in range(10):
        r = 26 if i % 2 == 0 else 11
        a = -math.pi / 2 + i * math.pi / 5
        pts.append(f"{64 + r * math.cos(a):.1f} {64 + r * math.sin(a):.1f}")
    star = "M " + " L ".join(pts) + " Z"
    s.add(f'<path d="{star}" fill="#c9830f" transform="translate(0 3)"/>')
    s.add(f'<path d="{star}" fill="#fff3b8"/>')
    s.add(f'<path d="M 30 44 A 40 40 0 0 1 70 22" stroke="#fff" stroke-opacity="0.7" stroke-width="6" fill="none" stroke-linecap="round"/>')
    return s


def icon_video():
    s = Svg(128, 128)
    body = arc_rrect(10, 24, 108, 80, 18)
    s.add(f'<path d="{body}" fill="{INK}" stroke="{INK}" stroke-width="10"/>')
    g = s.lin([(0, "#ff6a5a"), (1, "#d9342b")])
    s.add(f'<path d="{body}" fill="{g}"/>')
    s.add(f'<path d="M 22 34 H 106" stroke="#fff" stroke-opacity="0.4" stroke-width="5" stroke-linecap="round"/>')
    glyph(s, "M 52 44 L 88 64 L 52 84 Z", WHITE, 8)
    return s


def icon_settings():
    s = Svg(128, 128)
    teeth = 8
    pts = []
    for i in range(teeth * 4):
        a = i * 2 * math.pi / (teeth * 4)
        r = 50 if (i % 4) in (0, 1) else 38
        pts.append(f"{64 + r * math.cos(a + 0.2):.1f} {64 + r * math.sin(a + 0.2):.1f}")
    gear = "M " + " L ".join(pts) + " Z " + \
        "M 64 46 A 18 18 0 1 0 64 82 A 18 18 0 1 0 64 46 Z"
    glyph(s, gear, WHITE, 12, "evenodd")
    s.add('<circle cx="64" cy="64" r="24" fill="none" stroke="#c9d0d8" stroke-width="4"/>')
    return s


def icon_close():
    s = Svg(128, 128)
    stroke_glyph(s, "M 36 36 L 92 92 M 92 36 L 36 92", WHITE, 18, 7)
    return s


def speaker(s):
    glyph(s, "M 16 48 L 38 48 L 64 24 L 64 104 L 38 80 L 16 80 Z", WHITE, 10)


def icon_sound_on():
    s = Svg(128, 128)
    speaker(s)
    stroke_glyph(s, "M 80 48 Q 92 64 80 80", WHITE, 9, 5)
    stroke_glyph(s, "M 94 34 Q 118 64 94 94", WHITE, 9, 5)
    return s


def icon_sound_off():
    s = Svg(128, 128)
    speaker(s)
    stroke_glyph(s, "M 80 46 L 114 82 M 114 46 L 80 82", "#ff6a5a", 10, 5)
    return s


def note(s):
    glyph(s, "M 44 30 L 104 18 L 104 84 A 16 13 0 1 1 92 72 L 92 44 L 56 51 L 56 94 "
             "A 16 13 0 1 1 44 82 Z", WHITE, 10)


def icon_music_on():
    s = Svg(128, 128)
    note(s)
    return s


def icon_music_off():
    s = Svg(128, 128)
    note(s)
    stroke_glyph(s, "M 22 22 L 106 106", "#ff6a5a", 11, 5)
    return s


def arrow(direction):
    s = Svg(120, 160)
    d = "M 78 24 L 30 80 L 78 136" if direction < 0 else "M 42 24 L 90 80 L 42 136"
    s.add(f'<path d="{d}" transform="translate(0 5)" fill="none" stroke="#000" stroke-opacity="0.35" '
          f'stroke-width="40" stroke-linecap="round" stroke-linejoin="round"/>')
    s.add(f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="40" stroke-linecap="round" stroke-linejoin="round"/>')
    g = s.lin([(0, AMBER_HI), (1, AMBER)], 0, 0, 0, 1)
    s.add(f'<path d="{d}" fill="none" stroke="{g}" stroke-width="26" stroke-linecap="round" stroke-linejoin="round"/>')
    return s


# ------------------------------------------------------------------ menu background

def menu_bg():
    W, H = 1920, 1080
    s = Svg(W, H)
    import random
    rnd = random.Random(7)
    sky = s.lin([(0, "#0d1420"), (0.45, "#1d2638"), (0.72, "#4a3a44"), (0.86, "#a0553a"), (1, "#d27a3e")],
                0, 0, 0, 1)
    s.add(f'<rect width="{W}" height="{H}" fill="{sky}"/>')
    # a low sun glow behind the skyline, left of centre
    glow = s.rad([(0, "#ffb060", 0.55), (0.4, "#ff8040", 0.18), (1, "#ff8040", 0)], 0.5, 0.5, 0.5)
    s.add(f'<ellipse cx="620" cy="760" rx="820" ry="420" fill="{glow}"/>')
    # a few faint stars high up
    for _ in range(70):
        x, y = rnd.uniform(0, W), rnd.uniform(0, 380)
        s.add(f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{rnd.uniform(0.8, 2.0):.1f}" fill="#dfe8ff" opacity="{rnd.uniform(0.15, 0.5):.2f}"/>')
    # thin clouds
    for y, op in ((300, 0.10), (420, 0.12), (560, 0.10)):
        for _ in range(3):
            x = rnd.uniform(-200, W)
            s.add(f'<ellipse cx="{x:.0f}" cy="{y + rnd.uniform(-30, 30):.0f}" rx="{rnd.uniform(260, 520):.0f}" '
                  f'ry="{rnd.uniform(10, 22):.0f}" fill="#e8a07a" opacity="{op}"/>')

    # far skyline: refinery, cranes, chimneys (flat silhouettes)
    far = "#2a2530"
    base = 800
    x = 0
    parts = []
    while x < W:
        w = rnd.uniform(60, 180)
        h = rnd.uniform(40, 150)
        parts.append(f"M {x:.0f} {base} V {base - h:.0f} H {x + w:.0f} V {base} Z")
        x += w + rnd.uniform(-20, 30)
    s.add(f'<path d="{" ".join(parts)}" fill="{far}"/>')
    for cx, h in ((300, 330), (350, 280), (1500, 360), (1560, 300)):
        s.add(f'<path d="M {cx - 16} {base} L {cx - 10} {base - h} L {cx + 10} {base - h} L {cx + 16} {base} Z" fill="{far}"/>')
        s.add(f'<circle cx="{cx}" cy="{base - h - 6}" r="4" fill="#ff4a3a" opacity="0.9"/>')
    # chimney smoke
    for cx, h in ((300, 330), (1500, 360)):
        for i in range(6):
            s.add(f'<ellipse cx="{cx + 30 + i * 38}" cy="{base - h - 30 - i * 22}" rx="{34 + i * 12}" ry="{16 + i * 5}" '
                  f'fill="#6a5a66" opacity="{0.22 - i * 0.03:.2f}"/>')
    # water tower and a gantry crane
    s.add(f'<path d="M 1100 {base} L 1115 600 L 1125 600 L 1140 {base} Z M 1165 {base} L 1150 600 L 1160 600 L 1175 {base} Z" fill="{far}"/>')
    s.add(f'<path d="M 1090 600 Q 1137 560 1185 600 L 1185 530 Q 1137 500 1090 530 Z" fill="{far}"/>')
    crane = "#221e28"
    s.add(f'<path d="M 760 {base} L 770 420 L 790 420 L 800 {base} Z M 640 430 L 1040 430 L 1040 446 L 640 446 Z '
          f'M 770 420 L 780 370 L 790 420 Z M 780 372 L 1030 430 M 780 372 L 660 430" fill="{crane}" stroke="{crane}" stroke-width="5"/>')
    s.add(f'<path d="M 980 446 L 980 560" stroke="{crane}" stroke-width="3"/><rect x="960" y="560" width="40" height="22" fill="{crane}"/>')
    s.add('<circle cx="1040" cy="430" r="4" fill="#ff4a3a"/>')
    # haze over the far layer
    haze = s.lin([(0, "#c86a44", 0), (1, "#8a4a40", 0.55)], 0, 0, 0, 1)
    s.add(f'<rect x="0" y="640" width="{W}" height="200" fill="{haze}"/>')

    # mid layer: stacked shipping containers (muted colours, lit rims)
    def container(x, y, w, h, col):
        s.add(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="{col}"/>')
        ribs = " ".join(f"M {x + i} {y + 6} V {y + h - 6}" for i in range(14, w - 6, 16))
        s.add(f'<path d="{ribs}" stroke="#000" stroke-opacity="0.25" stroke-width="4"/>')
        s.add(f'<rect x="{x}" y="{y}" width="{w}" height="5" fill="#ffb070" opacity="0.25"/>')
        s.add(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="none" stroke="#0b0d12" stroke-width="4"/>')

    ground = 900
    cols = ["#3a2a2c", "#2c3438", "#3a3226", "#243036", "#34282e"]
    # left stack
    for (x, y, w, h, c) in ((0, ground - 130, 330, 130, 0), (330, ground - 130, 260, 130, 1),
                            (60, ground - 260, 330, 130, 2), (-40, ground - 390, 260, 130, 3),
                            (1380, ground - 130, 330, 130, 4), (1700, ground - 130, 300, 130, 1),
                            (1560, ground - 260, 330, 130, 0), (1750, ground - 390, 260, 130, 2)):
        container(x, y, w, h, cols[c])
    # ground
    gnd = s.lin([(0, "#17161b"), (1, "#0b0b0e")], 0, 0, 0, 1)
    s.add(f'<rect x="0" y="{ground}" width="{W}" height="{H - ground}" fill="{gnd}"/>')
    s.add(f'<rect x="0" y="{ground}" width="{W}" height="3" fill="#ff9a5a" opacity="0.25"/>')
    # floodlight poles with soft cones
    for px in (520, 1400):
        cone = s.lin([(0, "#ffe0a0", 0.22), (1, "#ffe0a0", 0)], 0, 0, 0, 1)
        s.add(f'<path d="M {px - 20} 470 L {px - 220} {ground} L {px + 180} {ground} L {px + 20} 470 Z" fill="{cone}"/>')
        s.add(f'<rect x="{px - 5}" y="470" width="10" height="{ground - 470}" fill="#0e0f13"/>')
        s.add(f'<rect x="{px - 34}" y="456" width="68" height="18" rx="4" fill="#0e0f13"/>')
        for i in range(3):
            s.add(f'<circle cx="{px - 20 + i * 20}" cy="468" r="6" fill="#fff2c8"/>')
        lg = s.rad([(0, "#fff0c0", 0.6), (1, "#fff0c0", 0)])
        s.add(f'<circle cx="{px}" cy="466" r="70" fill="{lg}"/>')

    # foreground chain-link fence with posts and razor wire
    fence_top, fence_bot = 820, 1080
    posts = list(range(-40, W + 200, 330))
    fg = "#07080a"
    mesh = []
    for x in range(-300, W + 300, 26):
        mesh.append(f"M {x} {fence_bot} L {x + 260} {fence_top}")
        mesh.append(f"M {x} {fence_top} L {x + 260} {fence_bot}")
    cid = s.uid("c")
    s.d(f'<clipPath id="{cid}"><rect x="0" y="{fence_top}" width="{W}" height="{fence_bot - fence_top}"/></clipPath>')
    s.add(f'<path d="{" ".join(mesh)}" stroke="{fg}" stroke-width="2.2" opacity="0.75" clip-path="url(#{cid})"/>')
    s.add(f'<rect x="0" y="{fence_top - 6}" width="{W}" height="8" fill="{fg}"/>')
    for px in posts:
        s.add(f'<rect x="{px - 7}" y="{fence_top - 60}" width="14" height="{fence_bot - fence_top + 60}" fill="{fg}"/>')
        s.add(f'<path d="M {px} {fence_top - 60} L {px + 40} {fence_top - 96}" stroke="{fg}" stroke-width="8"/>')
    # concertina wire: overlapping, slightly tilted coils
    wire = " ".join(f"M {x} {fence_top - 36} a 22 17 -20 1 1 0.1 0" for x in range(0, W + 40, 17))
    s.add(f'<path d="{wire}" stroke="{fg}" stroke-width="2" fill="none" opacity="0.8"/>')
    # vignette and a darker floor so menu panels read on top
    vig = s.rad([(0, "#000", 0), (0.65, "#000", 0.1), (1, "#000", 0.7)], 0.5, 0.5, 0.75)
    s.add(f'<rect width="{W}" height="{H}" fill="{vig}"/>')
    floor = s.lin([(0, "#000", 0), (1, "#000", 0.55)], 0, 0, 0, 1)
    s.add(f'<rect x="0" y="760" width="{W}" height="320" fill="{floor}"/>')
    return s


PIECES = {
    "panel": panel, "panel_title": panel_title,
    "btn_primary": lambda: button(AMBER_HI, AMBER, AMBER_LO),
    "btn_secondary": lambda: button(STEEL_HI, STEEL, STEEL_LO),
    "btn_round": btn_round, "loading_frame": loading_frame, "loading_fill": loading_fill,
    "icon_coin": icon_coin, "icon_video": icon_video, "icon_settings": icon_settings, "icon_close": icon_close,
    "icon_sound_on": icon_sound_on, "icon_sound_off": icon_sound_off,
    "icon_music_on": icon_music_on, "icon_music_off": icon_music_off,
    "arrow_left": lambda: arrow(-1), "arrow_right": lambda: arrow(1),
}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--preview", help="write a sheet of every piece over the background to this PNG")
    ap.add_argument("--only", help="comma-separated names to draw")
    args = ap.parse_args()
    only = set(args.only.split(",")) if args.only else None
    for name, fn in list(PIECES.items()) + [("menu_bg", menu_bg)]:
        if only and name not in only:
            continue
        out = os.path.join(OUT, name + ".png")
        render(fn(), out)
        print(f"{name:16s} {os.path.getsize(out) // 1024:5d} KiB")
    if args.preview:
        from PIL import Image
        bg = Image.open(os.path.join(OUT, "menu_bg.png")).convert("RGBA")
        x, y = 40, 40
        for name in PIECES:
            im = Image.open(os.path.join(OUT, name + ".png")).convert("RGBA")
            if x + im.width > 1900:
                x, y = 40, y + 300
            bg.alpha_composite(im, (x, y))
            x += im.width + 30
        bg.save(args.preview)


if __name__ == "__main__":
    main()
