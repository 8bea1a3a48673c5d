#!/usr/bin/python3
"""Draws every item icon of the item table, the four empty-slot icons and the two knife icons.

    tools/icons/generate.py [--assets assets] [--sheet /tmp/icons.png]

Reads assets/Resources/Data/ItemDataDic.txt, draws one 128 x 128 RGBA PNG per row at
assets/Resources/物品Icon/<kind folder>/<name>.png (SVG built here, rasterised by rsvg-convert),
and fails if a row has no drawing. Needs rsvg-convert (librsvg2-bin) and python3-pil.
"""

import argparse
import io
import os
import subprocess
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import guns  # noqa: E402
import gear  # noqa: E402
from guns import BLACK, GUNMETAL, STEEL, WOOD, DARKWOOD, TAN, OLIVE, GOLD  # noqa: E402
from svgkit import poly, rect, path, OUTLINE  # noqa: E402

FOLDERS = {1: "突击步枪", 2: "霰弹枪", 3: "手枪", 4: "栓动步枪", 5: "卡宾枪", 6: "冲锋枪", 7: "轻机枪",
           8: "射手步枪", 11: "头盔", 12: "防弹衣", 13: "子弹", 14: "药品", 21: "换金道具"}

# Share of the icon width a weapon takes, so that the held sprites keep their relative lengths.
KIND_WIDTH = {1: 0.95, 2: 0.95, 4: 1.0, 5: 0.96, 6: 0.8, 7: 1.0, 8: 1.0}

AR = dict(ry=52, rh=14, rx0=34, rx1=72, hl=24, bl=20)
SMG = dict(ry=52, rh=15, rx0=38, rx1=72, hl=14, bl=10)
SNIPER = dict(ry=54, rh=13, rx0=32, rx1=62, hl=28, bl=34, stock="sniper", mag="none", optic="scope",
              ox=36, scope_len=40, front="none", extras=("bolt",))


def vector_body(ic):
    ic.part(poly((44, 66), (70, 66), (66, 84), (50, 84)), BLACK)
    ic.detail(poly((48, 70), (64, 70), (62, 78), (52, 78)), fill="#44474e")


def p90_top(ic):
    ic.part(rect(30, 44, 46, 8, 2), "#b9c4b0", opacity=0.9)
    ic.detail(rect(34, 46, 38, 3), fill="#d9a548")


def gold_engrave(ic):
    ic.detail(path("M40 48 Q48 42 56 48 Q64 54 72 48"), stroke="#8a5f12", width=1.6)


def _gun(base, **kw):
    d = dict(base)
    d.update(kw)
    return ("long", d)


FLAME = ["#ff7a1a", "#ffc93c", "#7a120e"]
BOLT = ["#4aa8ff", "#a6e6ff", "#1d2c57"]
GHOST = ["#e8ecf2", "#9aa3b0", "#6d5a9c"]
ICE = ["#d6f1ff", "#ffffff", "#6fc3ea"]
JADE = ["#2fae78", "#d9b23a", "#15573b"]
WOODLAND = ["#4b5b33", "#6d5a3a", "#2c3324"]

SPECS = {
    # assault rifles
    "AKM": _gun(AR, stock="ak", furn=WOOD, hgc=WOOD, hg="wood", metal=BLACK, mag="curved", magc="#3a3c40",
                muzzle="brake", optic="rear"),
    "M4A1": _gun(AR, stock="tube", furn=BLACK, hg="rail", mag="straight", front="gas", optic="reddot",
                 extras=("foregrip",)),
    "AK-74": _gun(AR, stock="skeleton", furn="#5b3a2a", hgc="#5b3a2a", hg="ribbed", mag="curved", magc="#b5652a",
                  muzzle="brake", optic="rear"),
    "SCAR-H": _gun(AR, stock="solid", furn=BLACK, metal=TAN, hg="rail", hgc=TAN, mag="straight", ml=17, magc=BLACK,
                   optic="acog", muzzle="brake", front="none"),
    "AUG": _gun(AR, rx0=22, gx=60, mx=36, stock="bullpup", sx=8, furn="#55633d", metal="#55633d", hg="none",
                mag="straight", magc="#8d937f", optic="scope", ox=40, scope_len=30, opticc="#3c4430",
                extras=("foregrip",), front="none", bl=30, hl=14),
    "QBZ-95": _gun(AR, rx0=22, gx=62, mx=38, stock="bullpup", sx=8, furn="#31352c", metal="#31352c", hg="vent",
                   hl=18, bl=26, mag="straight", optic="carry", opticc="#31352c", front="none"),
    "赤焰AK": _gun(AR, stock="ak", furn="#b8231f", hgc="#b8231f", hg="wood", metal="#2a1b1b", mag="curved",
                  magc="#2a1b1b", muzzle="brake", optic="reddot", camo=FLAME, seed=7, stripe=("stock", GOLD)),
    "黄金M4": _gun(AR, stock="tube", furn="#b5871c", metal=GOLD, hg="rail", hgc=GOLD, mag="straight", magc="#b5871c",
                  front="gas", optic="reddot", extras=("foregrip",), stripe=("hg", BLACK), marks=(gold_engrave,)),
    "雷霆416": _gun(AR, stock="tube", furn="#26305a", metal="#26305a", hg="rail", mag="straight", magc="#1b2140",
                   optic="acog", muzzle="suppressor", bl=24, camo=BOLT, seed=11, stripe=("stock", "#ffe14a"),
                   extras=("foregrip",), front="none"),
    "幽灵SCAR": _gun(AR, stock="solid", furn="#c7ccd6", metal="#c7ccd6", hg="rail", mag="straight", ml=17,
                    magc="#4a3f6b", optic="reddot", muzzle="suppressor", bl=24, camo=GHOST, seed=5,
                    stripe=("hg", "#7a4fd0"), front="none"),
    "寒冰AUG": _gun(AR, rx0=22, gx=60, mx=36, stock="bullpup", sx=8, furn="#9fdcf7", metal="#3c5a78", hg="none",
                   mag="straight", magc="#cdefff", optic="scope", ox=40, scope_len=30, opticc="#3c5a78",
                   extras=("foregrip",), front="none", bl=30, hl=14, camo=ICE, seed=9),
    "麒麟95式": _gun(AR, rx0=22, gx=62, mx=38, stock="bullpup", sx=8, furn="#1f7a55", metal="#1f7a55", hg="vent",
                    hl=18, bl=26, mag="straight", magc="#15573b", optic="carry", opticc=GOLD, front="none",
                    camo=JADE, seed=4, stripe=("rec", GOLD)),
    "G36C": _gun(AR, stock="skeleton", furn="#2d3035", hg="vent", hl=18, bl=12, mag="straight", magc="#6c7885",
                 optic="carry", opticc="#2d3035", front="none"),
    "FAL": _gun(AR, stock="solid", furn="#3b3328", hg="ribbed", hgc="#3b3328", bl=26, mag="straight", ml=16,
                optic="rear", muzzle="flash"),
    "加利尔": _gun(AR, stock="folding", furn="#3d3a33", hg="wood", hgc="#8a5a34", mag="curved", magc="#2f2f2f",
                 muzzle="brake", optic="rear"),
    "FAMAS": _gun(AR, rx0=22, gx=62, mx=40, stock="bullpup", sx=8, furn="#2f3338", metal="#2f3338", hg="vent",
                  hl=16, bl=22, mag="straight", ml=16, optic="carry", opticc="#2f3338", front="none"),
    "ACR": _gun(AR, stock="solid", furn=TAN, metal=BLACK, hg="rail", hgc=TAN, mag="straight", magc=TAN,
                optic="reddot", front="none", stripe=("stock", BLACK)),
    "AK-12": _gun(AR, stock="tube", furn=BLACK, hg="rail", mag="curved", magc="#24262a", muzzle="brake",
                  optic="reddot", front="post"),
    "81式步枪": _gun(AR, stock="wood", furn="#a0602f", hgc="#a0602f", hg="wood", mag="curved", magc="#2f3032",
                   muzzle="flash", extras=("bayonet_lug",), optic="rear"),
    "G3A3": _gun(AR, stock="solid", furn="#39432f", hg="vent", hgc="#39432f", hl=26, bl=22, mag="straight", ml=16,
                 magc="#2f3032", optic="rear", muzzle="flash"),
    # shotguns
    "S686": _gun(AR, rh=12, rx0=34, rx1=52, hl=26, bl=40, bth=7, stock="wood", furn=WOOD, hgc=WOOD, hg="wood",
                 metal=STEEL, barrelc="#3b3e45", mag="none", front="none", muzzle="none", extras=("double",)),
    "M870": _gun(AR, rx0=34, rx1=62, hl=0, bl=52, bth=5, stock="solid", furn=BLACK, hg="none", mag="none",
                 front="post", muzzle="none", extras=("tube", "pump"), pump_x=70, pump_w=24, pumpc=DARKWOOD),
    "S12K": _gun(AR, stock="skeleton", furn=BLACK, hg="vent", hl=18, bl=14, mag="straight", mw=14, ml=18,
                 magc="#2b2c30", muzzle="brake", front="post", optic="rear", stripe=("mag", "#d03a2a")),
    "SPAS-12": _gun(AR, rx0=34, rx1=62, hl=0, bl=48, bth=5, stock="folding", metal=BLACK, hg="none", mag="none",
                    front="none", muzzle="none", extras=("tube", "pump", "shield"), pump_x=66, pump_w=26,
                    pumpc="#3a3c40"),
    # handguns
    "P92": ("hand", dict(slide="#3a3d43", frame="#2b2b2b", port=True, hammer=True)),
    "格洛克17": ("hand", dict(slide="#2b2d31", frame="#3d4046", serrations=6)),
    "M1911": ("hand", dict(slide="#4a5160", frame="#4a5160", hammer=True, grip_panel=WOOD, serrations=7)),
    "USP": ("hand", dict(slide=BLACK, frame="#4f5b3e", gripc="#4f5b3e", hammer=True)),
    "P226": ("hand", dict(slide="#c0c6cf", frame=BLACK, hammer=True, serrations=5)),
    "92式手枪": ("hand", dict(slide="#3b4232", frame="#2a2a2a", serrations=3, stripe="#c23030")),
    "黄金沙鹰": ("hand", dict(kind="deagle", slide=GOLD, frame="#c89a2c", gripc="#1d1d1d", hammer=True,
                         marks=(gold_engrave,))),
    "R1895": ("hand", dict(kind="revolver", frame="#3d4048", gripc=WOOD)),
    "沙漠之鹰": ("hand", dict(kind="deagle", slide="#9aa2ac", frame="#8a919b", gripc=BLACK, hammer=True)),
    # sniper rifles
    "龙狙AWM": _gun(SNIPER, furn="#b3261c", metal="#d9a93a", mag="short", ml=10, muzzle="brake", opticc="#2b1a14",
                  camo=["#e8b43a", "#6e120c"], seed=13, stripe=("stock", GOLD), extras=("bolt", "bipod")),
    "Kar98k": _gun(SNIPER, stock="wood", furn=WOOD, hgc=WOOD, hg="wood", hl=40, bl=22, metal=GUNMETAL,
                   muzzle="none", front="post"),
    "M24": _gun(SNIPER, furn="#5a6140", hgc="#5a6140", hg="plain", metal=BLACK, muzzle="none"),
    "AWM": _gun(SNIPER, furn="#55603a", hgc="#55603a", hg="plain", metal=BLACK, mag="short", ml=10,
                muzzle="suppressor", bl=40, supc="#3a3d42", extras=("bolt", "bipod")),
    "莫辛纳甘": _gun(SNIPER, stock="wood", furn="#7a4424", hgc="#7a4424", hg="wood", hl=44, bl=24, metal=GUNMETAL,
                 optic="none", front="post", muzzle="none"),
    "巴雷特M82A1": _gun(SNIPER, rh=18, stock="solid", furn="#3a3d42", metal="#3a3d42", hg="vent", hgc="#3a3d42",
                    mag="short", ml=14, mw=12, muzzle="bigbrake", bth=6, extras=("bipod",), ox=34, scope_len=38),
    # carbines
    "SKS": _gun(AR, stock="wood", furn="#8f532a", hgc="#8f532a", hg="wood", hl=30, bl=18, mag="short", ml=9,
                metal=GUNMETAL, front="post", muzzle="none", extras=("bayonet_lug",), optic="rear"),
    "Mini-14": _gun(AR, stock="wood", furn="#b07a3e", hgc="#b07a3e", hg="wood", hl=28, bl=18, mag="straight",
                    ml=14, metal=STEEL, optic="scope", ox=38, scope_len=30, front="post", muzzle="flash"),
    # submachine guns
    "MP5": _gun(SMG, stock="solid", furn=BLACK, hg="ribbed", hth=13, mag="curved", mw=7, ml=22, front="gas",
                optic="rear"),
    "UMP45": _gun(SMG, rh=16, stock="skeleton", furn="#34363b", hg="rail", mag="straight", mw=10, ml=20,
                  optic="reddot", front="none"),
    "Vector": _gun(SMG, stock="tube", furn=BLACK, hg="rail", hl=12, mag="straight", mx=50, ml=26, optic="reddot",
                   front="none", muzzle="suppressor", bl=18, marks=(vector_body,), grip="pistol", gx=40,
                   stripe=("rec", "#e0e0e0")),
    "汤姆逊": _gun(SMG, stock="wood", furn=WOOD, metal=GUNMETAL, hg="none", mag="drum", mx=54, ml=26,
                 extras=("fins", "foregrip"), foregripc=WOOD, muzzle="brake", front="post", bl=14),
    "UZI": _gun(SMG, rx0=38, rx1=76, rh=16, stock="folding", metal="#3c3f44", hg="none", hl=4, bl=12,
                grip="none", gx=50, mag="straight", mx=50, mw=10, ml=30, front="post"),
    "P90": _gun(SMG, rx0=26, rx1=76, rh=18, stock="bullpup", sx=8, furn="#2f3a2c", metal="#2f3a2c", hg="none",
                hl=4, bl=10, mag="none", gx=58, front="none", marks=(p90_top,)),
    "MP7": _gun(SMG, stock="tube", furn=BLACK, hg="rail", hl=12, bl=8, grip="none", gx=46, mag="straight", mx=46,
                mw=9, ml=28, optic="reddot", front="none", extras=("foregrip",)),
    # light machine gun
    "M249": _gun(AR, rx0=30, rx1=72, rh=16, stock="solid", furn=BLACK, hg="vent", bl=24, mag="box", mx=56, ml=22,
                 magc="#5a6140", extras=("belt", "bipod"), optic="rear", muzzle="flash", front="post"),
    # marksman rifles
    "MK14": _gun(AR, stock="solid", furn="#2e3036", hg="rail", hl=28, bl=22, mag="straight", ml=16, optic="scope",
                 ox=36, scope_len=34, muzzle="brake", front="none", extras=("bipod",), stripe=("stock", TAN)),
    "SVD": _gun(AR, stock="skeleton", furn=WOOD, hg="ribbed", hgc=WOOD, hl=30, bl=30, mag="straight", ml=14,
                magc="#2f3032", optic="scope", ox=40, scope_len=28, muzzle="flash", front="post"),
    # helmets
    "摩托头盔": ("helmet", dict(kind="moto", colour="#c83a32", accent="#f2f2f2")),
    "军用钢盔": ("helmet", dict(kind="steel", colour="#5e6b3d")),
    "M88头盔": ("helmet", dict(kind="pasgt", colour="#7b8a4f", camo=WOODLAND)),
    "特警头盔": ("helmet", dict(kind="swat", colour="#26282d")),
    "MICH头盔": ("helmet", dict(kind="mich", colour="#b79b6b")),
    "FAST战术头盔": ("helmet", dict(kind="fast", colour="#8a7555")),
    "重型防弹头盔": ("helmet", dict(kind="heavy", colour="#4a4e55")),
    "阿尔金头盔": ("helmet", dict(kind="altyn", colour="#566044", band="#3f472f")),
    # body armour (1204, 1207 and 1209 are the broad shape the main menu draws differently)
    "警用防弹背心": ("vest", dict(colour="#23304a", band="#e8d23a")),
    "软质防弹衣": ("vest", dict(colour="#6a6d72", molle=0)),
    "战术背心": ("vest", dict(colour="#5d6a3b", pouches=3, molle=2)),
    "重型防弹甲": ("vest", dict(colour="#3c4047", heavy=True, plate=True, pouches=2)),
    "插板防弹衣": ("vest", dict(colour="#b39a6b", plate=True, molle=3)),
    "特警防弹衣": ("vest", dict(colour="#232529", band="#dfe3ea", radio=True, pouches=4)),
    "突击防弹甲": ("vest", dict(colour="#7b8a4f", camo=WOODLAND, heavy=True, pouches=3)),
    "轻型插板甲": ("vest", dict(colour="#8a7555", plate=True, molle=2, patch="#c23030")),
    "重装防爆服": ("vest", dict(colour="#2f4a33", heavy=True, groin=True, plate=True, radio=True)),
    # ammunition
    "手枪子弹": ("ammo", dict(kind="pistol", box="#3866b8", label="#f2d23a")),
    "霰弹枪子弹": ("ammo", dict(kind="shell", shell="#c8302b")),
    "7.62子弹": ("ammo", dict(kind="rifle", box="#4f5d36", label="#e8d23a")),
    "狙击枪子弹": ("ammo", dict(kind="sniper", box="#2c2f35", label="#d8343a")),
    "5.56子弹": ("ammo", dict(kind="slim", box="#b89a6a", label="#2f6f3a", tip="#2e9e48")),
    # medicine
    "绷带": ("med", dict(kind="bandage")),
    "止痛药": ("med", dict(kind="pills")),
    "能量饮料": ("med", dict(kind="drink")),
    "急救包": ("med", dict(kind="kit")),
    "军用医疗箱": ("med", dict(kind="case")),
    "肾上腺素针": ("med", dict(kind="injector")),
    # valuables
    "金条": ("val", "gold"), "名贵手表": ("val", "watch"), "钻石": ("val", "diamond"),
    "机密文件": ("val", "documents"), "古董花瓶": ("val", "vase"), "翡翠手镯": ("val", "jade"),
    "金项链": ("val", "necklace"), "显卡": ("val", "gpu"), "加密硬盘": ("val", "drive"),
    "红宝石": ("val", "ruby"), "银质打火机": ("val", "lighter"), "老式相机": ("val", "camera"),
}


def build(spec):
    kind, s = spec
    if kind == "long":
        return guns.long_gun(s)
    if kind == "hand":
        return guns.handgun(s)
    if kind == "helmet":
        return gear.helmet(s)
    if kind == "vest":
        return gear.vest(s)
    if kind == "ammo":
        return gear.ammo(s)
    if kind == "med":
        return gear.medicine(s)
    if kind == "val":
        return gear.valuable(s)
    raise ValueError(kind)


def rasterise(svg, size):
    out = subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-f", "png"], input=svg.encode(),
                         capture_output=True, check=True).stdout
    return Image.open(io.BytesIO(out)).convert("RGBA")


PAD = 40  # drawing space around the 128 x 128 box, for the measuring pass


def fitted_png(ic, width_share=None, margin=5, opacity=None):
    """Renders `ic` so that its drawing is centred and fills the 128 x 128 box (keeping its shape)."""
    big = 128 + 2 * PAD
    probe = ic.svg(big, big).replace('viewBox="0 0 128 128"', 'viewBox="%d %d %d %d"' % (-PAD, -PAD, big, big))
    img = rasterise(probe, big)
    x0, y0, x1, y1 = img.getchannel("A").point(lambda a: 255 if a > 8 else 0).getbbox()
    x0, y0, x1, y1 = x0 - PAD, y0 - PAD, x1 - PAD, y1 - PAD
    w, h = x1 - x0, y1 - y0
    side = max(w, h) + 2 * margin
    if width_share and w >= h:
        side = (w / width_share) * (128.0 / (128 - 2 * margin))
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    svg = ic.svg().replace('viewBox="0 0 128 128"',
                           'viewBox="%.2f %.2f %.2f %.2f"' % (cx - side / 2, cy - side / 2, side, side))
    if opacity is not None:
        svg = svg.replace("<defs>", '<g opacity="%s"><defs>' % opacity, 1).replace("</svg>", "</g></svg>")
    return rasterise(svg, 128)


def default_icons():
    grey = dict(metal="#c3c8cf", furn="#c3c8cf", hgc="#c3c8cf", magc="#c3c8cf")
    rifle = guns.long_gun(dict(AR, stock="solid", hg="plain", mag="curved", muzzle="flash", optic="rear", **grey))
    pistol = guns.handgun(dict(slide="#c3c8cf", frame="#c3c8cf", serrations=0))
    helm = gear.helmet(dict(kind="steel", colour="#c3c8cf", strap=False))
    vest = gear.vest(dict(colour="#c3c8cf"))
    out = {}
    for name, ic in (("无武器", rifle), ("无手枪", pistol), ("无头盔", helm), ("无护甲", vest)):
        ic.outline = "#7d838c"
        for layer in [(ic.parts, ic.details)]:
            layer[1].clear()
        out[name] = fitted_png(ic, width_share=0.9 if name == "无武器" else None, margin=10, opacity=0.7)
    return out


def read_table(path_):
    rows = []
    with open(path_, encoding="utf-8") as f:
        for line in f.read().replace("\r\n", "\n").split("\n"):
            if not line:
                continue
            fields = line.split(":")
            rows.append((int(fields[0]), fields[1], int(fields[2])))
    return rows


def contact_sheet(entries, out):
    cols = 10
    cell = 148
    rows = (len(entries) + cols - 1) // cols
    sheet = Image.new("RGBA", (cols * cell, rows * (cell + 22)), "#5b6270")
    try:
        font = ImageFont.truetype("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 14)
    except OSError:
        font = ImageFont.load_default()
    d = ImageDraw.Draw(sheet)
    for i, (label, img) in enumerate(entries):
        x, y = (i % cols) * cell, (i // cols) * (cell + 22)
        d.rectangle([x + 9, y + 9, x + 138, y + 138], fill="#46505e" if (i // cols) % 2 else "#4c5566")
        sheet.alpha_composite(img, (x + 10, y + 10))
        d.text((x + 10, y + 140), label, fill="#ffffff", font=font)
    sheet.save(out)


def main():
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    ap = argparse.ArgumentParser()
    ap.add_argument("--assets", default=os.path.join(root, "assets"))
    ap.add_argument("--sheet")
    ap.add_argument("--only", nargs="*")
    a = ap.parse_args()
    res = os.path.join(a.assets, "Resources")
    icon_root = os.path.join(res, "物品Icon")
    rows = read_table(os.path.join(res, "Data", "ItemDataDic.txt"))
    missing = [n for _, n, k in rows if k in FOLDERS and n not in SPECS]
    if missing:
        sys.exit("no drawing for: " + ", ".join(missing))
    entries = []
    for index, name, kind in rows:
        if kind not in FOLDERS or (a.only and name not in a.only):
            continue
        img = fitted_png(build(SPECS[name]), width_share=KIND_WIDTH.get(kind))
        folder = os.path.join(icon_root, FOLDERS[kind])
        os.makedirs(folder, exist_ok=True)
        img.save(os.path.join(folder, name + ".png"))
        entries.append(("%d %s" % (index, name), img))
    if not a.only:
        os.makedirs(os.path.join(icon_root, "默认"), exist_ok=True)
        for name, img in default_icons().items():
            img.save(os.path.join(icon_root, "默认", name + ".png"))
            entries.append(("默认/" + name, img))
        os.makedirs(os.path.join(icon_root, "刀"), exist_ok=True)
        for name, ic in (("金箍棒", gear.staff()), ("M3军刀", gear.combat_knife())):
            img = fitted_png(ic, width_share=0.96)
            img.save(os.path.join(icon_root, "刀", name + ".png"))
            entries.append(("刀/" + name, img))
    if a.sheet:
        contact_sheet(entries, a.sheet)
    print("%d icons" % len(entries))


if __name__ == "__main__":
    main()
