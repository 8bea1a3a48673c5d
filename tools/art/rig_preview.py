#!/usr/bin/python3
"""A close look at a fighter holding weapons, drawn the way CharacterRig places them (body box 1.2
units, the arm turning at kArmPivot, the grip kHandReach along the aim on the bore line), at a
few aim angles, without running the game.

    /usr/bin/python3 tools/art/rig_preview.py [--body 狗] [--weapons M1911 M3军刀 AKM] [--out /tmp/rig.png]
"""

import argparse
import json
import math
import os

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
RES = os.path.join(ROOT, "assets", "Resources")
PX = 300  # preview pixels per world unit
BODY_BOX, ARM_Y, REACH = 1.2, -0.06, 0.2


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--body", default="狗")
    ap.add_argument("--weapons", nargs="*", default=["M1911", "M3军刀", "金箍棒", "AKM", "AWM"])
    ap.add_argument("--angles", nargs="*", type=float, default=[0, 60, 150, -120])
    ap.add_argument("--out", default="/tmp/rig.png")
    a = ap.parse_args()
    table = json.load(open(os.path.join(ROOT, "assets", "config", "held_weapons.json"), encoding="utf-8"))
    ppu = table["pixelsPerUnit"]
    body = Image.open(os.path.join(RES, "Body", a.body + ".png")).convert("RGBA")
    bs = int(BODY_BOX * PX)
    body = body.resize((bs, bs), Image.LANCZOS)
    cell = int(2.6 * PX)
    sheet = Image.new("RGBA", (cell * len(a.angles), cell * len(a.weapons)), "#5a5f55")
    for r, name in enumerate(a.weapons):
        w = table["weapons"][name]
        gun = Image.open(os.path.join(RES, w["sprite"] + ".png")).convert("RGBA")
        k = PX / ppu
        gun = gun.resize((max(1, int(gun.width * k)), max(1, int(gun.height * k))), Image.LANCZOS)
        gx, by = w["grip"][0] * k, w["barrelY"] * k
        for c, ang in enumerate(a.angles):
            left = math.cos(math.radians(ang)) < 0
            g = gun.transpose(Image.FLIP_TOP_BOTTOM) if left else gun
            pby = g.height - by if left else by
            # the sprite turned about its grip point on the bore line
            pad = int(max(g.size) * 2.2)
            canvas = Image.new("RGBA", (pad, pad))
            ox, oy = pad // 2 - int(gx), pad // 2 - int(pby)
            canvas.alpha_composite(g, (ox, oy))
            rot = canvas.rotate(ang, resample=Image.BICUBIC, center=(pad // 2, pad // 2))
            cx, cy = cell // 2, cell // 2
            hx = cx + REACH * PX * math.cos(math.radians(ang))
            hy = cy - ARM_Y * PX - REACH * PX * math.sin(math.radians(ang))
            tile = Image.new("RGBA", (cell, cell))
            behind = 25 < ang < 155
            if behind:
                tile.alpha_composite(rot, (int(hx - pad // 2), int(hy - pad // 2)))
            tile.alpha_composite(body, (cx - bs // 2, cy - bs // 2))
            if not behind:
                tile.alpha_composite(rot, (int(hx - pad // 2), int(hy - pad // 2)))
            sheet.alpha_composite(tile, (c * cell, r * cell))
    sheet.save(a.out)
    print(a.out)


if __name__ == "__main__":
    main()
