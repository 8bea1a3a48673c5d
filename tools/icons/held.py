#!/usr/bin/python3
"""Draws every weapon of the item table (and the two melee weapons) as it is held in the hands.

    tools/icons/held.py [--assets assets] [--sheet /tmp/held.png]

The held sprite is the item's own side view (the drawings of generate.py, muzzle to the right)
with two gloved hands on it, rendered at one fixed pixel density so that a weapon's length in
the world follows its drawing: a pistol is short, a sniper rifle long. Writes
assets/Resources/Held/<name>.png and assets/config/held_weapons.json, which tells the character
rig, in the sprite's pixels (origin top-left, y down):
  "grip"    the rear hand: the point the rig puts at the character's hands,
  "muzzle"  the end of the barrel: where the rig puts the muzzle (for a melee weapon, its tip),
  "barrelY" the height of the bore line; the rig turns the weapon about it, so the muzzle stays
            on the aim line whichever way the sprite is mirrored.
"""

import argparse
import io
import json
import os
import subprocess
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import gear  # noqa: E402
import generate  # noqa: E402
from svgkit import circle, ellipse, shade  # noqa: E402

# Pixels per world unit of the held sprites (a body is one unit across).
PPU = 220
# World length of a weapon per icon unit of its drawing, by item kind: the drawings of one kind
# share a scale, so a long barrel stays long. Chosen so that a rifle is a little shorter than the
# body is wide plus the reach of the arms, and a pistol fits in the two hands.
WORLD_PER_UNIT = {1: 0.0078, 2: 0.0078, 3: 0.0042, 4: 0.0086, 5: 0.0078, 6: 0.0074, 7: 0.0080,
                  8: 0.0082, "knife": 0.0046, "staff": 0.0088}
GLOVE = "#4a3c30"
GLOVE_LIGHT = "#6b5744"


def long_anchors(s):
    """(grip, fore hand, muzzle, bore y) of a long gun in icon units, from its drawing spec."""
    ry = s.get("ry", 52)
    rh = s.get("rh", 14)
    rx0 = s.get("rx0", 34)
    rx1 = s.get("rx1", 72)
    hl = s.get("hl", 24)
    bl = s.get("bl", 20)
    hth = s.get("hth", rh - 4)
    cy = ry + rh / 2.0
    bx1 = rx1 + hl + bl
    gx = s.get("gx", rx0 + 8)
    if s.get("grip", "pistol") == "pistol":
        grip = (gx + 2.5, ry + rh + 6)
    else:  # the magazine well is the grip (UZI, MP7)
        grip = (gx + 5, ry + rh + 8)
    ex = s.get("extras", ())
    if "pump" in ex:
        px, pw = s.get("pump_x", rx1 + 8), s.get("pump_w", 20)
        fore = (px + pw / 2.0, cy + 6)
    elif "foregrip" in ex:
        fore = (rx1 + hl * 0.45 + 3.5, cy + hth / 2.0 + 6)
    elif hl >= 10:
        fore = (rx1 + hl * 0.5, cy + hth / 2.0)
    else:  # nothing to hold in front: the barrel itself
        fore = (rx1 + 2 + bl * 0.3, cy + 3)
    return grip, fore, (bx1 + 2, cy), cy


def hand_anchors(s):
    kind = s.get("kind", "pistol")
    if kind == "revolver":
        return (33, 74), (76 + s.get("barrel", 38), 49.5), 49.5
    big = kind == "deagle"
    top, sh, x0 = 40, (17 if big else 14), 20
    length = s.get("length", 88 if big else 82)
    fb = top + sh + 8
    return (x0 + 10, fb + 12), (x0 + length + (2 if big else 0), top + sh / 2.0), top + sh / 2.0


def glove(ic, x, y, r):
    ic.part(ellipse(x, y, r * 1.1, r), GLOVE)
    ic.part(ellipse(x - r * 0.25, y - r * 0.35, r * 0.45, r * 0.3), GLOVE_LIGHT, outline=False)


def held_icon(name, kind):
    """(icon with hands, grip, muzzle, bore y, world per icon unit)."""
    if name == "M3军刀":
        ic = gear.combat_knife()
        ic.new_layer()
        glove(ic, 32, 64, 11)
        return ic, (32, 64), (122, 64), 64, WORLD_PER_UNIT["knife"]
    if name == "金箍棒":
        ic = gear.staff()
        ic.new_layer()
        glove(ic, 44, 64, 8)
        glove(ic, 70, 64, 8)
        return ic, (44, 64), (124, 64), 64, WORLD_PER_UNIT["staff"]
    spec_kind, s = generate.SPECS[name]
    ic = generate.build(generate.SPECS[name])
    ic.new_layer()
    if spec_kind == "hand":
        grip, muzzle, bore = hand_anchors(s)
        # Both hands round the grip, the support hand a little lower and in front.
        glove(ic, grip[0] + 5, grip[1] + 7, 11)
        glove(ic, grip[0], grip[1], 12)
        return ic, grip, muzzle, bore, WORLD_PER_UNIT[kind]
    grip, fore, muzzle, bore = long_anchors(s)
    glove(ic, fore[0], fore[1], 7.5)
    glove(ic, grip[0], grip[1], 8)
    return ic, grip, muzzle, bore, WORLD_PER_UNIT[kind]


def rasterise(svg, w, h):
    out = subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-f", "png"], input=svg.encode(),
                         capture_output=True, check=True).stdout
    return Image.open(io.BytesIO(out)).convert("RGBA")


PAD = 40


def render(ic, world_per_unit):
    """The drawing cropped to its silhouette at PPU; returns (image, left, top, px per icon unit)."""
    big = 128 + 2 * PAD
    probe = ic.svg(big * 2, big * 2).replace('viewBox="0 0 128 128"',
                                             'viewBox="%d %d %d %d"' % (-PAD, -PAD, big, big))
    img = rasterise(probe, big * 2, big * 2)
    x0, y0, x1, y1 = img.getchannel("A").point(lambda a: 255 if a > 8 else 0).getbbox()
    x0, y0, x1, y1 = x0 / 2.0 - PAD - 1, y0 / 2.0 - PAD - 1, x1 / 2.0 - PAD + 1, y1 / 2.0 - PAD + 1
    k = world_per_unit * PPU  # pixels per icon unit
    w, h = int(round((x1 - x0) * k)), int(round((y1 - y0) * k))
    svg = ic.svg(w, h).replace('viewBox="0 0 128 128"',
                               'viewBox="%.3f %.3f %.3f %.3f"' % (x0, y0, w / k, h / k))
    return rasterise(svg, w, h), x0, y0, k


def finish(img, out):
    img.save(out)
    if subprocess.run(["which", "pngquant"], capture_output=True).returncode == 0:
        subprocess.run(["pngquant", "--force", "--skip-if-larger", "--quality", "70-95", "--output", out, out],
                       capture_output=True)


def contact_sheet(entries, out):
    cell_w, cell_h = 300, 130
    cols = 5
    rows = (len(entries) + cols - 1) // cols
    sheet = Image.new("RGBA", (cols * cell_w, rows * cell_h), "#3a4250")
    d = ImageDraw.Draw(sheet)
    try:
        font = ImageFont.truetype("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 14)
    except OSError:
        font = ImageFont.load_default()
    for i, (name, img, meta) in enumerate(entries):
        x, y = (i % cols) * cell_w + 10, (i // cols) * cell_h + 10
        sheet.alpha_composite(img, (x, y))
        gx, gy = meta["grip"]
        mx, my = meta["muzzle"]
        d.ellipse([x + gx - 3, y + gy - 3, x + gx + 3, y + gy + 3], outline="#00ff66")
        d.ellipse([x + mx - 3, y + my - 3, x + mx + 3, y + my + 3], outline="#ff3355")
        d.line([x, y + meta["barrelY"], x + img.width, y + meta["barrelY"]], fill="#ffff0060")
        d.text((x, y + cell_h - 28), name, fill="#ffffff", font=font)
    sheet.save(out)


def main():
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    ap = argparse.ArgumentParser()
    ap.add_argument("--assets", default=os.path.join(root, "assets"))
    ap.add_argument("--sheet")
    a = ap.parse_args()
    res = os.path.join(a.assets, "Resources")
    out_dir = os.path.join(res, "Held")
    os.makedirs(out_dir, exist_ok=True)
    rows = generate.read_table(os.path.join(res, "Data", "ItemDataDic.txt"))
    names = [(n, k) for _, n, k in rows if 1 <= k <= 8] + [("M3军刀", "knife"), ("金箍棒", "staff")]
    table = {}
    entries = []
    for name, kind in names:
        ic, grip, muzzle, bore, wpu = held_icon(name, kind)
        img, left, top, k = render(ic, wpu)

        def px(p):
            return [round((p[0] - left) * k, 1), round((p[1] - top) * k, 1)]

        meta = {"sprite": "Held/" + name, "grip": px(grip), "muzzle": px(muzzle),
                "barrelY": round((bore - top) * k, 1), "size": [img.width, img.height]}
        table[name] = meta
        finish(img, os.path.join(out_dir, name + ".png"))
        entries.append((name, img, meta))
    doc = {"comment": "Written by tools/icons/held.py: the held weapon sprites, their hands and muzzles "
                      "in sprite pixels (origin top-left, y down).",
           "pixelsPerUnit": PPU, "weapons": table}
    with open(os.path.join(a.assets, "config", "held_weapons.json"), "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=1, sort_keys=True)
        f.write("\n")
    if a.sheet:
        contact_sheet(entries, a.sheet)
    print("%d held weapons" % len(entries))


if __name__ == "__main__":
    main()
