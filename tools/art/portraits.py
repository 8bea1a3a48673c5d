#!/usr/bin/python3
"""Draws the five character skins (portraits, 600 x 800, transparent background).

    /usr/bin/python3 tools/art/portraits.py [--preview FILE]

Writes assets/Resources/PlayerSkin/{猴,狗,猫,卡嘉,奥八嘎}.png. All five share one body layout, so
the equipment overlays of the main menu (square 128 x 128 item icons drawn over the portrait) sit on
every skin at the same portrait pixels. Squares, as centre and side, in pixels of the 600 x 800
portrait (scale them with the portrait):

    helmet          centre (300, 150), side 250   (top-left 175, 25: the dome from the crown to the brows)
    body armour     centre (300, 500), side 250   (top-left 175, 375: the vest shape, chest and belly)
    body armour 400 centre (300, 510), side 290   (top-left 155, 365: the heavier shape of 1204, 1207, 1209)
    main weapon     centre (300, 560), side 400   (top-left 100, 360: held across the body)

Draw order: portrait, body armour, helmet, weapon. The game's top-down body sprite reuses these
pictures, so the same squares serve the player's headSprite and bodySprite when the skin is drawn
at another scale.

With --preview the same sheet is drawn with those boxes outlined, for checking.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svgkit import INK, RES, Svg, render  # noqa: E402

W, H = 600, 800

OVERLAYS = {
    "helmet": (300, 160, 300, 180),
    "body300": (300, 500, 236, 220),
    "body400": (300, 512, 270, 262),
    "weapon": (300, 560, 440, 170),
}


def mirror(d):
    """Mirrors an absolute path with only M/L/Q/C/Z commands about x = 300."""
    out = []
    toks = d.replace(",", " ").split()
    i = 0
    while i < len(toks):
        t = toks[i]
        if t.isalpha():
            out.append(t)
            i += 1
            continue
        x, y = float(toks[i]), float(toks[i + 1])
        out.append(f"{600 - x:g} {y:g}")
        i += 2
    return " ".join(out)


def union(svg, parts, sw=6):
    """Filled shapes sharing one outline: all strokes first, then all fills."""
    for d, fill in parts:
        svg.add(f'<path d="{d}" fill="{INK}" stroke="{INK}" stroke-width="{2 * sw}" stroke-linejoin="round"/>')
    for d, fill in parts:
        svg.add(f'<path d="{d}" fill="{fill}"/>')


def circle(cx, cy, r):
    return f"M {cx - r} {cy} A {r} {r} 0 1 0 {cx + r} {cy} A {r} {r} 0 1 0 {cx - r} {cy} Z"


def ellipse(cx, cy, rx, ry):
    return f"M {cx - rx} {cy} A {rx} {ry} 0 1 0 {cx + rx} {cy} A {rx} {ry} 0 1 0 {cx - rx} {cy} Z"


def rrect(x, y, w, h, r):
    return (f"M {x + r} {y} L {x + w - r} {y} Q {x + w} {y} {x + w} {y + r} L {x + w} {y + h - r} "
            f"Q {x + w} {y + h} {x + w - r} {y + h} L {x + r} {y + h} Q {x} {y + h} {x} {y + h - r} "
            f"L {x} {y + r} Q {x} {y} {x + r} {y} Z")


# ------------------------------------------------------------------ body

def body(svg, p, broad=0, tail=None):
    """The shared operator body. `p` is the palette, `broad` widens the shoulders (pixels)."""
    # ground shadow
    svg.add(f'<ellipse cx="300" cy="786" rx="150" ry="14" fill="{INK}" fill-opacity="0.28"/>')
    if tail:
        tail(svg)
    # legs
    for side in (1, -1):
        leg = "M 216 590 L 298 590 L 292 742 L 224 742 Z"
        d = leg if side == 1 else mirror(leg)
        svg.shape(d, p["pants"], shade=("M 260 590 L 298 590 L 292 742 L 262 742 Z" if side == 1
                                        else mirror("M 216 590 L 250 590 L 250 742 L 224 742 Z")), shade_op=0.18)
        # cargo pocket and knee pad
        pocket = rrect(226, 624, 40, 34, 6) if side == 1 else mirror(rrect(226, 624, 40, 34, 6))
        svg.shape(pocket, p["pants"], shade=pocket, shade_op=0.15, sw=4)
        pad = rrect(230, 672, 58, 44, 14) if side == 1 else mirror(rrect(230, 672, 58, 44, 14))
        svg.shape(pad, p["gear"], light=rrect(236, 676, 46, 12, 6) if side == 1 else mirror(rrect(236, 676, 46, 12, 6)),
                  light_op=0.18, sw=5)
    # boots
    boot = "M 222 734 L 294 734 L 298 770 Q 298 790 278 790 L 196 790 Q 182 790 186 774 Q 192 754 222 748 Z"
    for d in (boot, mirror(boot)):
        svg.shape(d, p["boots"], light="M 180 770 L 300 770 L 300 776 L 180 776 Z", light_op=0.12)
        svg.path(d.split(" Q 298 790")[0].replace("M 222 734", "M 222 748") if False else "", stroke=None)
    svg.add(f'<path d="M 190 778 L 296 778 M 304 778 L 410 778" stroke="{INK}" stroke-width="4" opacity="0.6"/>')
    b = broad
    # torso
    torso = (f"M {194 - b} 432 Q {194 - b} 396 {238 - b / 2} 390 L {362 + b / 2} 390 Q {406 + b} 396 {406 + b} 432 "
             f"L 400 600 L 200 600 Z")
    svg.shape(torso, p["shirt"], shade=f"M 330 380 L 420 380 L 420 610 L 330 610 Z", shade_op=0.16,
              light="M 200 400 L 250 400 L 240 600 L 200 600 Z", light_op=0.08)
    # arms, over the torso's sides: sleeve, elbow pad, cuff
    for side in (1, -1):
        x = (lambda v: v - b) if side == 1 else (lambda v: 600 - v + b)
        arm = f"M {x(218)} 414 Q {x(170)} 456 {x(168)} 516 Q {x(168)} 560 {x(178)} 588"
        svg.limb(arm, p["shirt"], 54)
        svg.add(f'<path d="M {x(206)} 420 Q {x(178)} 456 {x(176)} 500" stroke="#fff" stroke-opacity="0.12" '
                f'stroke-width="12" fill="none" stroke-linecap="round"/>')
        svg.shape(rrect(min(x(146), x(192)), 500, 46, 40, 12), p["gear"],
                  light=rrect(min(x(146), x(192)) + 5, 504, 36, 10, 5), light_op=0.18, sw=5)
        svg.shape(rrect(min(x(152), x(204)), 560, 52, 20, 6), p["gear"], sw=5)
    # shoulder patches
    svg.shape(rrect(170 - b, 430, 32, 28, 6), p["accent"], sw=4)
    svg.shape(rrect(398 + b, 430, 32, 28, 6), p["gear"], sw=4)
    # light chest rig: two straps and three magazine pouches (the armour overlay sits on top)
    for x0 in (240, 360):
        svg.add(f'<path d="M {x0} 392 L {x0 + (6 if x0 < 300 else -6)} 470" stroke="{INK}" stroke-width="30" stroke-linecap="round"/>')
        svg.add(f'<path d="M {x0} 392 L {x0 + (6 if x0 < 300 else -6)} 470" stroke="{p["gear"]}" stroke-width="20" stroke-linecap="round"/>')
    rig = rrect(222, 468, 156, 30, 8)
    svg.shape(rig, p["gear"], shade="M 222 488 L 378 488 L 378 500 L 222 500 Z", shade_op=0.2, sw=5)
    for i in range(3):
        pouch = rrect(228 + i * 50, 494, 44, 62, 8)
        svg.shape(pouch, p["gear"], shade=rrect(228 + i * 50, 540, 44, 16, 6), shade_op=0.2,
                  light=rrect(232 + i * 50, 498, 36, 10, 4), light_op=0.15, sw=5)
        svg.add(f'<rect x="{244 + i * 50}" y="506" width="12" height="6" rx="2" fill="{INK}" opacity="0.55"/>')
    # belt with buckle
    svg.shape(rrect(194, 578, 212, 32, 8), p["belt"], light=rrect(198, 580, 204, 8, 4), light_op=0.15, sw=5)
    svg.shape(rrect(282, 574, 36, 40, 6), "#c9ccd1", shade=rrect(282, 598, 36, 16, 4), shade_op=0.25, sw=4)
    svg.shape(rrect(206, 580, 30, 44, 6), p["gear"], sw=4)  # holster-side pouch
    svg.shape(rrect(364, 580, 30, 44, 6), p["gear"], sw=4)
    # gloves
    for cx in (178 - b, 422 + b):
        svg.shape(circle(cx, 598, 29), p["gloves"], light=circle(cx - 8, 590, 14), light_op=0.18)
        svg.add(f'<path d="M {cx - 16} 612 Q {cx} 620 {cx + 16} 612" stroke="{INK}" stroke-width="4" fill="none" opacity="0.6"/>')


def neck(svg, skin, collar):
    svg.shape("M 266 350 L 334 350 L 332 402 L 268 402 Z", skin, shade="M 266 350 L 334 350 L 334 372 L 266 372 Z",
              shade_op=0.25)
    # collar
    svg.shape("M 236 392 Q 300 372 364 392 L 350 414 Q 300 398 250 414 Z", collar, sw=5)


def eye_round(svg, cx, cy, rx=17, ry=21, iris="#2a1c14", look=2):
    svg.shape(ellipse(cx, cy, rx, ry), iris, sw=4)
    svg.add(f'<ellipse cx="{cx - 5 + look}" cy="{cy - 7}" rx="{rx * 0.36:.1f}" ry="{ry * 0.36:.1f}" fill="#fff"/>')
    svg.add(f'<circle cx="{cx + 6 + look}" cy="{cy + 7}" r="{rx * 0.16:.1f}" fill="#fff" opacity="0.8"/>')


def eye_big(svg, cx, cy, iris, rx=22, ry=26, look=2, lid=None):
    svg.shape(ellipse(cx, cy, rx, ry), "#fbfbf8", sw=4)
    svg.add(f'<ellipse cx="{cx + look}" cy="{cy + 2}" rx="{rx * 0.7:.1f}" ry="{ry * 0.74:.1f}" fill="{iris}"/>')
    svg.add(f'<ellipse cx="{cx + look}" cy="{cy + 3}" rx="{rx * 0.34:.1f}" ry="{ry * 0.4:.1f}" fill="{INK}"/>')
    svg.add(f'<ellipse cx="{cx - 5 + look}" cy="{cy - 6}" rx="{rx * 0.24:.1f}" ry="{ry * 0.24:.1f}" fill="#fff"/>')
    svg.add(f'<path d="{ellipse(cx, cy, rx, ry)}" fill="none" stroke="{INK}" stroke-width="4"/>')
    if lid:
        svg.add(f'<path d="M {cx - rx - 3} {cy - ry + 6} Q {cx} {cy - ry - 8} {cx + rx + 3} {cy - ry + 6}" '
                f'stroke="{INK}" stroke-width="7" fill="none" stroke-linecap="round"/>')


# ------------------------------------------------------------------ characters

def monkey(svg):
    p = dict(shirt="#a2362b", pants="#4e4a44", gear="#3a3d42", belt="#2a2c30", boots="#2e2721",
             gloves="#2d2f33", accent="#e6b422")

    def tail(s):
        s.limb("M 380 700 Q 470 720 480 640 Q 488 580 450 560 Q 430 552 432 575", "#7a4a2a", 24)

    body(svg, p, tail=tail)
    neck(svg, "#c9a07a", p["shirt"])
    # flowing golden scarf
    svg.shape("M 232 396 Q 300 430 368 396 L 372 420 Q 300 452 228 420 Z", "#e6b422",
              shade="M 300 400 L 380 400 L 380 460 L 300 460 Z", shade_op=0.15, sw=5)
    svg.shape("M 340 420 Q 372 460 360 500 L 336 492 Q 342 462 322 430 Z", "#e6b422", sw=5)
    fur, face = "#7a4a2a", "#efc9a0"
    # ears
    for cx in (163, 437):
        svg.shape(circle(cx, 262, 40), fur)
        svg.add(f'<circle cx="{cx}" cy="{262}" r="22" fill="{face}"/>')
    # head with a tuft of fur
    union(svg, [(circle(300, 245, 128), fur),
                ("M 262 128 Q 280 92 300 118 Q 318 88 340 128 Z", fur)])
    svg.add(f'<path d="M 208 170 Q 300 120 392 170 L 392 200 Q 300 160 208 200 Z" fill="#000" opacity="0.12"/>')
    # heart-shaped face
    union(svg, [(ellipse(258, 250, 54, 58), face), (ellipse(342, 250, 54, 58), face),
                (ellipse(300, 318, 92, 62), face)], sw=4)
    # golden circlet
    svg.shape("M 186 200 Q 300 150 414 200 L 410 222 Q 300 174 190 222 Z", "#f0c030",
              shade="M 180 212 L 420 212 L 420 230 L 180 230 Z", shade_op=0.2,
              light="M 190 200 Q 300 154 410 200 L 410 206 Q 300 160 190 206 Z", light_op=0.4, sw=5)
    svg.shape(ellipse(300, 172, 16, 12), "#d8402c", light=ellipse(296, 168, 6, 4), light_op=0.5, sw=4)
    # eyes and cheeky brows
    eye_round(svg, 260, 252, 18, 22)
    eye_round(svg, 340, 252, 18, 22)
    svg.path("M 232 218 Q 256 204 284 220", stroke=INK, sw=7)
    svg.path("M 316 214 Q 346 198 370 212", stroke=INK, sw=7)
    # nose and grin
    svg.add(f'<ellipse cx="290" cy="300" rx="5" ry="7" fill="{INK}"/><ellipse cx="310" cy="300" rx="5" ry="7" fill="{INK}"/>')
    svg.shape("M 246 322 Q 300 334 354 322 Q 346 370 300 372 Q 254 370 246 322 Z", "#8c2f2f", sw=5)
    svg.add('<path d="M 252 326 Q 300 338 348 326 L 344 340 Q 300 350 256 340 Z" fill="#fff"/>')
    svg.add('<path d="M 276 362 Q 300 350 324 362 Q 300 372 276 362 Z" fill="#e0706a"/>')
    svg.add(f'<path d="M 246 322 Q 300 334 354 322 Q 346 370 300 372 Q 254 370 246 322 Z" fill="none" stroke="{INK}" stroke-width="5"/>')
    # blush
    for cx in (226, 374):
        svg.add(f'<ellipse cx="{cx}" cy="296" rx="16" ry="9" fill="#e8806a" opacity="0.45"/>')
    return p


def dog(svg):
    p = dict(shirt="#b08a5a", pants="#5c6a40", gear="#4a5232", belt="#2f3124", boots="#3a2f24",
             gloves="#3a3328", accent="#d94f3b")
    body(svg, p)
    neck(svg, "#f3e3c6", p["shirt"])
    # dog tag on a chain
    svg.path("M 262 396 Q 300 440 338 396", stroke="#c9ccd1", sw=3)
    svg.shape(rrect(290, 430, 20, 26, 4), "#c9ccd1", sw=3)
    fur, cream = "#df8a3e", "#f6e7cc"
    # ears (pointy, inner pink)
    for side in (1, -1):
        e = "M 186 196 L 196 96 Q 204 82 216 92 L 274 150 Z"
        inner = "M 204 174 L 208 118 L 252 154 Z"
        svg.shape(e if side == 1 else mirror(e), fur, sw=6)
        svg.add(f'<path d="{inner if side == 1 else mirror(inner)}" fill="#f2b7a8"/>')
    # head: wide with cheek fluff
    head = ("M 176 250 Q 172 150 300 128 Q 428 150 424 250 Q 444 300 418 320 Q 430 350 398 352 "
            "Q 360 388 300 390 Q 240 388 202 352 Q 170 350 182 320 Q 156 300 176 250 Z")
    svg.shape(head, fur, shade="M 160 120 L 440 120 Q 380 170 300 168 Q 220 170 160 120 Z", shade_op=0.08)
    # cream cheeks and muzzle (urajiro)
    union(svg, [("M 196 300 Q 222 262 266 276 Q 300 250 334 276 Q 378 262 404 300 Q 412 338 380 350 "
                 "Q 350 384 300 386 Q 250 384 220 350 Q 188 338 196 300 Z", cream)], sw=0.1)
    svg.add(f'<path d="{head}" fill="none" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>')
    # eyebrow dots
    for cx in (254, 346):
        svg.add(f'<ellipse cx="{cx}" cy="212" rx="14" ry="9" fill="{cream}"/>')
    eye_round(svg, 254, 252, 16, 19)
    eye_round(svg, 346, 252, 16, 19)
    # nose and smile with tongue
    svg.shape("M 280 292 Q 300 284 320 292 Q 322 306 300 314 Q 278 306 280 292 Z", INK, sw=3)
    svg.add('<ellipse cx="294" cy="293" rx="6" ry="3" fill="#fff" opacity="0.6"/>')
    svg.shape("M 284 338 Q 300 348 316 338 Q 318 364 300 366 Q 282 364 284 338 Z", "#e36a6a", sw=4)
    svg.path("M 300 314 L 300 332 M 266 326 Q 282 344 300 332 Q 318 344 334 326", stroke=INK, sw=5)
    for cx in (222, 378):
        svg.add(f'<ellipse cx="{cx}" cy="300" rx="16" ry="9" fill="#f08a7a" opacity="0.45"/>')
    # radio headset earpiece and mic boom on one side
    svg.shape(rrect(164, 236, 30, 60, 10), "#2d3035", light=rrect(168, 240, 10, 40, 4), light_op=0.2, sw=5)
    svg.path("M 186 290 Q 206 340 252 346", stroke=INK, sw=9)
    svg.path("M 186 290 Q 206 340 252 346", stroke="#3a3d42", sw=4)
    svg.shape(ellipse(256, 346, 9, 7), "#2d3035", sw=3)
    return p


def cat(svg):
    p = dict(shirt="#2f3d56", pants="#2b2f37", gear="#3c4658", belt="#1f2228", boots="#22252b",
             gloves="#23262c", accent="#36c2d6")

    def tail(s):
        s.limb("M 214 700 Q 120 700 118 620 Q 116 560 160 548", "#8b9099", 26)
        s.add('<path d="M 132 588 L 152 596 M 120 636 L 142 638 M 130 680 L 150 668" stroke="#5d626b" stroke-width="8" stroke-linecap="round"/>')

    body(svg, p, tail=tail)
    neck(svg, "#eef0f2", p["shirt"])
    fur, light = "#8b9099", "#eef0f2"
    # ears
    for side in (1, -1):
        e = "M 182 214 L 190 96 Q 196 84 208 92 L 282 148 Z"
        inner = "M 200 190 L 204 118 L 256 152 Z"
        svg.shape(e if side == 1 else mirror(e), fur)
        svg.add(f'<path d="{inner if side == 1 else mirror(inner)}" fill="#f0b3b8"/>')
    # notch in the right ear
    svg.add(f'<path d="M 398 112 L 386 104 L 392 122 Z" fill="{INK}"/>')
    head = ("M 172 258 Q 170 150 300 134 Q 430 150 428 258 Q 452 290 430 306 Q 440 330 410 334 "
            "Q 370 382 300 384 Q 230 382 190 334 Q 160 330 170 306 Q 148 290 172 258 Z")
    svg.shape(head, fur)
    # tabby stripes on the forehead and cheeks
    svg.add('<path d="M 300 140 L 300 196 M 270 146 L 278 190 M 330 146 L 322 190" stroke="#5d626b" stroke-width="12" stroke-linecap="round"/>')
    svg.add('<path d="M 178 268 L 214 274 M 176 294 L 210 292 M 422 268 L 386 274 M 424 294 L 390 292" stroke="#5d626b" stroke-width="9" stroke-linecap="round"/>')
    svg.add(f'<path d="M 226 312 Q 262 276 300 292 Q 338 276 374 312 Q 360 372 300 378 Q 240 372 226 312 Z" fill="{light}"/>')
    svg.add(f'<path d="{head}" fill="none" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>')
    # green eyes with slit pupils, a confident half-lid
    for cx in (252, 348):
        svg.shape(ellipse(cx, 252, 24, 22), "#8fd14f", shade=ellipse(cx, 232, 30, 12), shade_op=0.3, sw=4)
        svg.add(f'<ellipse cx="{cx + 2}" cy="254" rx="6" ry="17" fill="{INK}"/>')
        svg.add(f'<circle cx="{cx - 7}" cy="246" r="5" fill="#fff"/>')
        svg.path(f"M {cx - 28} 240 Q {cx} 226 {cx + 28} 240", stroke=INK, sw=8)
    # scar over the left eye
    svg.path("M 232 206 L 246 236 M 226 222 L 244 214", stroke="#c97b7b", sw=5)
    # nose, mouth, whiskers
    svg.shape("M 288 296 L 312 296 L 300 310 Z", "#e98a96", sw=4)
    svg.path("M 300 310 L 300 322 M 280 326 Q 290 336 300 322 Q 312 338 326 324", stroke=INK, sw=5)
    svg.add(f'<path d="M 232 306 L 164 296 M 232 318 L 166 324 M 368 306 L 436 296 M 368 318 L 434 324" stroke="{INK}" stroke-width="3" stroke-linecap="round"/>')
    # comms earpiece with a cyan light
    svg.shape(rrect(410, 240, 28, 48, 10), "#2a2f38", sw=5)
    svg.add('<circle cx="424" cy="254" r="5" fill="#36c2d6"/>')
    return p


def kaja(svg):
    p = dict(shirt="#5f6b78", pants="#3b424c", gear="#2f3540", belt="#22262d", boots="#24272d",
             gloves="#2a2e35", accent="#2fb3a8")
    hair, hair_d = "#b4472c", "#8a3320"

    def ponytail(s):
        s.shape("M 392 196 Q 486 220 474 330 Q 466 410 508 452 Q 430 446 424 366 Q 420 296 372 260 Z", hair,
                shade="M 430 260 Q 470 330 460 420 L 520 460 L 520 240 Z", shade_fill=hair_d, shade_op=0.6)
        s.shape(rrect(382, 200, 34, 30, 10), p["accent"], sw=5)

    ponytail(svg)
    body(svg, p)
    neck(svg, "#f0c6a4", p["shirt"])
    skin = "#f3c9a6"
    # back hair
    svg.shape("M 176 250 Q 170 120 300 116 Q 430 120 424 250 L 420 330 Q 400 300 392 260 L 208 260 Q 200 300 180 330 Z",
              hair, shade="M 170 250 L 430 250 L 430 340 L 170 340 Z", shade_fill=hair_d, shade_op=0.5)
    # ears
    for cx in (184, 416):
        svg.shape(ellipse(cx, 268, 18, 26), skin, sw=5)
    # face
    svg.shape("M 190 230 Q 190 150 300 148 Q 410 150 410 230 Q 412 316 372 356 Q 340 384 300 384 "
              "Q 260 384 228 356 Q 188 316 190 230 Z", skin,
              shade="M 360 160 Q 420 240 380 370 L 440 370 L 440 160 Z", shade_op=0.1)
    # bangs
    svg.shape("M 180 244 Q 176 124 300 118 Q 428 124 420 240 Q 400 196 372 182 Q 364 214 330 226 "
              "Q 342 196 330 178 Q 290 214 236 214 Q 262 196 262 178 Q 216 196 180 244 Z", hair,
              light="M 220 150 Q 280 126 340 136 L 336 146 Q 280 138 224 160 Z", light_op=0.3)
    # eyes, brows
    eye_big(svg, 256, 262, "#1f8f96", 22, 25, lid=True)
    eye_big(svg, 344, 262, "#1f8f96", 22, 25, lid=True)
    svg.path("M 228 222 Q 254 212 280 222", stroke=hair_d, sw=7)
    svg.path("M 320 222 Q 346 212 372 222", stroke=hair_d, sw=7)
    # face paint stripes and a small plaster
    svg.add(f'<path d="M 214 300 L 240 296 M 216 314 L 242 310" stroke="{INK}" stroke-width="6" stroke-linecap="round" opacity="0.7"/>')
    svg.shape("M 350 300 L 384 292 L 388 306 L 354 314 Z", "#f1e2c8", sw=3)
    # nose and smile
    svg.path("M 300 292 Q 294 306 304 310", stroke="#c58a6a", sw=4)
    svg.shape("M 272 334 Q 300 346 328 334 Q 322 358 300 360 Q 278 358 272 334 Z", "#b6453f", sw=4)
    svg.add('<path d="M 276 336 Q 300 346 324 336 L 322 342 Q 300 350 278 342 Z" fill="#fff"/>')
    for cx in (230, 370):
        svg.add(f'<ellipse cx="{cx}" cy="326" rx="16" ry="8" fill="#ef8f7f" opacity="0.4"/>')
    # headset on one ear with mic boom
    svg.shape(rrect(168, 240, 32, 58, 12), "#2a2e35", light=rrect(172, 244, 10, 36, 4), light_op=0.2, sw=5)
    svg.add(f'<circle cx="184" cy="269" r="6" fill="{p["accent"]}"/>')
    svg.path("M 186 292 Q 200 346 256 350", stroke=INK, sw=9)
    svg.path("M 186 292 Q 200 346 256 350", stroke="#3a3f48", sw=4)
    svg.shape(ellipse(260, 350, 9, 7), "#2a2e35", sw=3)
    return p


def obaga(svg):
    p = dict(shirt="#6b7a48", pants="#4b5138", gear="#8a7550", belt="#2f2c24", boots="#2f2820",
             gloves="#3b3326", accent="#e0672c")
    body(svg, p, broad=10)
    neck(svg, "#d49a72", p["shirt"])
    skin, beard = "#dca07a", "#3b2a22"
    # ears
    for cx in (176, 424):
        svg.shape(ellipse(cx, 262, 20, 28), skin, sw=5)
    # broad square face
    svg.shape("M 184 220 Q 186 140 300 136 Q 414 140 416 220 L 414 320 Q 410 372 300 380 Q 190 372 186 320 Z", skin,
              shade="M 360 140 L 430 140 L 430 380 L 372 380 Q 404 300 360 140 Z", shade_op=0.1)
    # beanie with a folded cuff
    svg.shape("M 180 210 Q 176 110 300 100 Q 424 110 420 210 Z", p["accent"],
              shade="M 330 100 L 430 100 L 430 220 L 350 220 Z", shade_op=0.15,
              light="M 210 150 Q 260 114 320 112 L 318 122 Q 262 126 218 158 Z", light_op=0.3)
    for x in range(214, 400, 24):
        svg.add(f'<path d="M {x} 136 L {x} 190" stroke="{INK}" stroke-width="3" opacity="0.25"/>')
    svg.shape(rrect(172, 192, 256, 40, 16), "#c8552a", light=rrect(178, 196, 244, 10, 5), light_op=0.22)
    # beard
    svg.shape("M 186 280 Q 196 306 226 306 Q 260 292 300 300 Q 340 292 374 306 Q 404 306 414 280 "
              "L 414 320 Q 420 402 300 420 Q 180 402 186 320 Z", beard,
              shade="M 340 300 L 420 300 L 420 420 L 330 420 Z", shade_op=0.2)
    # mouth in the beard: a big friendly grin
    svg.shape("M 258 334 Q 300 346 342 334 Q 336 372 300 374 Q 264 372 258 334 Z", "#8c3a30", sw=4)
    svg.add('<path d="M 262 336 Q 300 348 338 336 L 334 348 Q 300 356 266 348 Z" fill="#fff"/>')
    # nose
    svg.shape("M 288 270 Q 300 252 312 270 Q 322 296 300 300 Q 278 296 288 270 Z", "#c98a64", sw=4)
    # aviator sunglasses
    for cx in (250, 350):
        lens = f"M {cx - 42} 244 Q {cx} 234 {cx + 42} 244 Q {cx + 40} 288 {cx} 290 Q {cx - 40} 288 {cx - 42} 244 Z"
        g = svg.lin([(0, "#3a4a5e"), (0.55, "#141a22"), (1, "#3b2f28")])
        svg.shape(lens, g, light=f"M {cx - 34} 246 L {cx - 6} 242 L {cx - 30} 276 Z", light_op=0.35, sw=5)
    svg.path("M 292 248 Q 300 242 308 248", stroke=INK, sw=6)
    svg.path("M 208 246 L 186 240 M 392 246 L 414 240", stroke=INK, sw=5)
    # thick brows
    svg.path("M 212 226 Q 248 212 284 228", stroke=beard, sw=11)
    svg.path("M 316 228 Q 352 212 388 226", stroke=beard, sw=11)
    # cheeks
    for cx in (220, 380):
        svg.add(f'<ellipse cx="{cx}" cy="300" rx="14" ry="7" fill="#e07a60" opacity="0.35"/>')
    return p


SKINS = [("猴", monkey), ("狗", dog), ("猫", cat), ("卡嘉", kaja), ("奥八嘎", obaga)]


def draw(fn, boxes=False):
    svg = Svg(W, H)
    fn(svg)
    if boxes:
        for name, (cx, cy, w, h) in OVERLAYS.items():
            col = {"helmet": "#ff3b3b", "body300": "#3bff6b", "body400": "#3bb0ff", "weapon": "#ffd23b"}[name]
            svg.add(f'<rect x="{cx - w / 2}" y="{cy - h / 2}" width="{w}" height="{h}" fill="none" '
                    f'stroke="{col}" stroke-width="3" stroke-dasharray="10 6"/>')
    return svg


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--preview", help="write a contact sheet with the overlay boxes to this PNG")
    args = ap.parse_args()
    for name, fn in SKINS:
        out = os.path.join(RES, "PlayerSkin", name + ".png")
        render(draw(fn), out)
        print(out, os.path.getsize(out) // 1024, "KiB")
    if args.preview:
        import tempfile
        from PIL import Image
        sheet = Image.new("RGBA", (W * 5, H), (70, 78, 90, 255))
        with tempfile.TemporaryDirectory() as tmp:
            for i, (name, fn) in enumerate(SKINS):
                f = os.path.join(tmp, f"{i}.png")
                render(draw(fn, boxes=True), f, quantize=False)
                im = Image.open(f)
                sheet.alpha_composite(im, (i * W, 0))
        sheet.save(args.preview)


if __name__ == "__main__":
    main()
