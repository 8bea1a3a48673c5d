#!/usr/bin/python3
"""Screenshots of the test arena with chosen loadouts and skins, cropped round the player and put
on one contact sheet, for looking at the fighters' art in the game itself.

    /usr/bin/python3 tools/art/arena_shots.py [--game build/default/src/app/raidline] [--out /tmp/arena.png]
        [--frames 90] [--weapons AKM M870 ...] [--skin 0..4] [--head 1106] [--body 1205]

Each shot runs the game headless on a fresh data folder whose save equips the weapon (a handgun
in the handgun slot, anything else as the main weapon) and the armour given.
"""

import argparse
import json
import os
import shutil
import subprocess
import tempfile

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEFAULT = ["AKM", "M870", "AWM", "SKS", "MP5", "M249", "MK14", "格洛克17", "沙漠之鹰"]


def table():
    rows = {}
    with open(os.path.join(ROOT, "assets", "Resources", "Data", "ItemDataDic.txt"), encoding="utf-8") as f:
        for line in f.read().replace("\r\n", "\n").split("\n"):
            if line:
                x = line.split(":")
                rows[x[1]] = x
                rows[x[0]] = x
    return rows


def gun(x):
    if x is None:
        return {"bulletType": -1, "damage": 0, "durability": 0, "itemIndex": -1, "itemName": "无武器",
                "itemType": -1, "price": 0, "saveBulletsNum": 0, "shotDis": 0, "shotSpeed": 0}
    return {"bulletType": int(x[7]), "damage": int(x[4]), "durability": 400, "itemIndex": int(x[0]),
            "itemName": x[1], "itemType": int(x[2]), "price": int(x[3]), "saveBulletsNum": int(x[8]),
            "shotDis": int(x[6]), "shotSpeed": int(x[5])}


def armour(x):
    if x is None:
        return {"defendLevel": 0, "durability": 0, "itemIndex": -1, "itemName": "无护甲", "itemType": -1, "price": 0}
    return {"defendLevel": int(x[4]), "durability": 400, "itemIndex": int(x[0]), "itemName": x[1],
            "itemType": int(x[2]), "price": int(x[3])}


def shot(game, weapon, skin, head, body, frames, seed, out):
    rows = table()
    w = rows[weapon]
    pistol = w[7] == "1"
    equip = [gun(None if pistol else w), gun(None), gun(w if pistol else None),
             armour(rows.get(body)), armour(rows.get(head))]  # body armour first
    prefs = {"ARBulletNum": 500, "HGBulletNum": 500, "RFBulletNum": 500, "SGBulletNum": 500, "SMGBulletNum": 500,
             "BPData": json.dumps(equip, ensure_ascii=False), "WHData": "[]", "coinNum": 0, "lang": "zh",
             "playerSkin": skin, "soundSwtich": 0, "voiceSwtich": 0}
    data = tempfile.mkdtemp()
    try:
        with open(os.path.join(data, "prefs.json"), "w", encoding="utf-8") as f:
            json.dump(prefs, f, ensure_ascii=False)
        subprocess.run([game, "--headless", "--test-arena", "--frames", str(frames), "--seed", str(seed),
                        "--screenshot", out, "--data-dir", data], check=True, capture_output=True)
    finally:
        shutil.rmtree(data)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", default=os.path.join(ROOT, "build", "default", "src", "app", "raidline"))
    ap.add_argument("--out", default="/tmp/arena.png")
    ap.add_argument("--frames", type=int, default=90)
    ap.add_argument("--weapons", nargs="*", default=DEFAULT)
    ap.add_argument("--skin", type=int, default=-1, help="one skin for all (default: one after another)")
    ap.add_argument("--head", default="1106")
    ap.add_argument("--body", default="1205")
    ap.add_argument("--crop", type=int, default=560)
    a = ap.parse_args()
    tiles = []
    tmp = tempfile.mkdtemp()
    for i, weapon in enumerate(a.weapons):
        path = os.path.join(tmp, "%d.png" % i)
        skin = a.skin if a.skin >= 0 else i % 5
        shot(a.game, weapon, skin, a.head if i % 2 == 0 else None, a.body if i % 3 != 2 else None, a.frames,
             7 + i, path)
        im = Image.open(path).convert("RGBA")
        c = a.crop
        tiles.append(im.crop((im.width // 2 - c // 2, im.height // 2 - c // 2 - 60,
                              im.width // 2 + c // 2, im.height // 2 + c // 2 - 60)))
    cols = min(3, len(tiles))
    rows = (len(tiles) + cols - 1) // cols
    sheet = Image.new("RGBA", (cols * a.crop, rows * a.crop), "#000")
    for i, t in enumerate(tiles):
        sheet.alpha_composite(t, ((i % cols) * a.crop, (i // cols) * a.crop))
    sheet.save(a.out)
    shutil.rmtree(tmp)
    print(a.out)


if __name__ == "__main__":
    main()
