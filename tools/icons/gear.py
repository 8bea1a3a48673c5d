"""Helmets, body armour, ammunition, medicine, valuables and the two melee weapons."""

import math

from svgkit import Icon, rect, poly, path, circle, ellipse, shade, OUTLINE, el

BRASS = "#d8a640"
COPPER = "#c0703a"
STEEL = "#a9b1bb"


# ---------------------------------------------------------------- helmets (side view, front right)
def helmet(s):
    ic = Icon(outline_width=3)
    c = s["colour"]
    kind = s["kind"]
    dome = path("M22 84 Q20 30 64 26 Q106 28 108 78 L108 84 Z")
    if kind == "moto":
        shell = ic.part(path("M20 90 Q16 28 66 24 Q110 26 112 80 L108 104 L84 106 Q70 96 50 104 L24 102 Z"), c)
        ic.part(path("M70 46 Q100 44 110 60 L108 80 Q90 86 72 78 Z"), "#37455a")
        ic.detail(path("M76 52 Q96 50 104 60"), stroke="#ffffff", width=3, opacity=0.35)
        ic.clipped(ic.clip([shell]), [(rect(0, 36, 128, 7), s.get("accent", "#f2f2f2"))])
        ic.detail(path("M30 40 Q44 28 62 28"), stroke="#ffffff", width=4, opacity=0.3)
        return ic
    if kind == "steel":
        ic.part(ellipse(64, 84, 52, 9), shade(c, -0.15))
        shell = ic.part(dome, c)
        ic.detail(path("M30 88 Q48 104 64 104 Q80 104 98 88"), stroke="#6b4a2a", width=3)
    elif kind == "pasgt":
        shell = ic.part(path("M18 96 Q16 30 64 24 Q108 28 110 74 L110 84 L96 84 Q90 92 80 92 L78 84 L56 88 Q40 96 18 96 Z"), c)
    elif kind == "swat":
        shell = ic.part(path("M22 88 Q20 30 64 26 Q106 28 108 74 L106 86 L80 86 L74 92 L22 92 Z"), c)
        ic.part(path("M60 28 Q100 26 112 52 L116 60 L104 64 Q96 40 60 38 Z"), "#9fc8dd", opacity=0.85)
    elif kind in ("mich", "fast"):
        if kind == "mich":
            shell = ic.part(path("M22 88 Q20 30 64 26 Q106 28 108 76 L104 86 L84 86 Q80 70 66 70 Q58 70 56 88 Z"), c)
        else:
            shell = ic.part(path("M24 80 Q22 30 64 26 Q106 28 106 70 L100 76 L84 76 Q80 62 66 62 Q56 62 52 80 Z"), c)
            ic.part(rect(66, 50, 26, 7, 1), shade(c, -0.35))
            for i in range(6):
                ic.detail(rect(68 + i * 4, 51, 2, 5), fill=OUTLINE)
        ic.part(poly((98, 40), (110, 44), (110, 54), (100, 54)), shade(c, -0.4))
    elif kind == "heavy":
        shell = ic.part(path("M20 92 Q18 28 64 24 Q108 28 110 76 L110 92 Z"), c)
        ic.part(path("M86 48 L116 52 L116 104 L84 106 Z"), shade(c, -0.2))
        ic.detail(rect(92, 62, 22, 6, 2), fill=OUTLINE)
        for i in range(3):
            ic.detail(circle(96 + i * 7, 88, 2), fill=OUTLINE)
    elif kind == "altyn":
        shell = ic.part(path("M20 92 Q18 28 64 24 Q108 28 110 76 L110 92 Z"), c)
        ic.part(path("M84 44 L114 46 L116 98 L86 100 Z"), shade(c, -0.15))
        ic.detail(rect(94, 58, 18, 16, 2), fill="#2f4c5e")
        ic.detail(path("M96 60 L104 60"), stroke="#ffffff", width=2, opacity=0.4)
        ic.part(rect(80, 44, 8, 8, 2), shade(c, -0.35))
    else:
        shell = ic.part(dome, c)
    if s.get("camo"):
        import random
        rnd = random.Random(s.get("seed", 3))
        blobs = [(ellipse(rnd.uniform(20, 110), rnd.uniform(24, 96), rnd.uniform(6, 13), rnd.uniform(4, 8)),
                  s["camo"][i % len(s["camo"])]) for i in range(18)]
        ic.clipped(ic.clip([shell]), blobs)
    if s.get("band"):
        ic.clipped(ic.clip([shell]), [(rect(0, 70, 128, 6), s["band"])])
    ic.detail(path("M32 50 Q42 34 60 32"), stroke="#ffffff", width=5, opacity=0.25)
    if s.get("strap", True) and kind not in ("heavy", "altyn"):
        ic.detail(path("M58 88 Q66 108 84 100"), stroke="#2a2a2a", width=3)
    return ic


# ---------------------------------------------------------------- body armour (front view)
VEST = "M38 14 L52 14 Q64 30 76 14 L90 14 L92 38 Q104 44 104 56 L104 106 Q64 114 24 106 L24 56 Q24 44 36 38 Z"


def vest(s):
    ic = Icon(outline_width=3)
    c = s["colour"]
    heavy = s.get("heavy", False)
    if heavy:
        # shoulder guards and collar: the second, broader silhouette
        ic.part(path("M34 18 Q14 20 10 44 L22 52 L34 40 Z"), shade(c, -0.15))
        ic.part(path("M94 18 Q114 20 118 44 L106 52 L94 40 Z"), shade(c, -0.15))
    if s.get("groin"):
        ic.part(path("M46 104 L82 104 L78 124 L50 124 Z"), shade(c, -0.1))
    body = ic.part(path(VEST), c)
    if heavy:
        ic.part(path("M40 12 Q64 32 88 12 L92 20 Q64 42 36 20 Z"), shade(c, -0.25))
    if s.get("camo"):
        import random
        rnd = random.Random(s.get("seed", 5))
        blobs = [(ellipse(rnd.uniform(20, 108), rnd.uniform(14, 112), rnd.uniform(6, 12), rnd.uniform(4, 8)),
                  s["camo"][i % len(s["camo"])]) for i in range(20)]
        ic.clipped(ic.clip([body]), blobs)
    if s.get("plate"):
        ic.detail(path("M42 40 L86 40 L86 80 Q64 88 42 80 Z"), fill=shade(c, -0.22), stroke=shade(c, -0.5), width=1.5)
    if s.get("molle"):
        for i in range(s["molle"]):
            ic.detail(path("M30 %d L98 %d" % (52 + i * 8, 52 + i * 8)), stroke=shade(c, -0.45), width=1.5)
    if s.get("band"):
        ic.clipped(ic.clip([body]), [(rect(0, 48, 128, 9), s["band"])])
    pouches = s.get("pouches", 0)
    if pouches:
        w = 60.0 / pouches
        for i in range(pouches):
            x = 34 + i * w
            ic.part(rect(x + 1, 84, w - 3, 20, 2), shade(c, -0.12))
            ic.detail(rect(x + 1, 84, w - 3, 6, 2), fill=shade(c, -0.3))
    if s.get("radio"):
        ic.part(rect(80, 34, 10, 18, 2), "#2b2b2b")
        ic.part(rect(84, 24, 2, 10), "#2b2b2b")
    if s.get("patch"):
        ic.detail(rect(40, 62, 18, 9, 1), fill=s["patch"])
    ic.detail(path("M30 54 Q30 46 38 42"), stroke="#ffffff", width=4, opacity=0.22)
    return ic


# ---------------------------------------------------------------- ammunition
def cartridge(ic, x, yb, w, h, case=BRASS, tip=COPPER, neck=0.62, shell=False, angle=0):
    tr = "rotate(%s %s %s)" % (angle, x + w / 2.0, yb) if angle else None
    if shell:
        ic.part(rect(x, yb - h, w, h, 2), tip, transform=tr)
        ic.part(rect(x - 1, yb - h * 0.28, w + 2, h * 0.28, 1), case, transform=tr)
        ic.detail(rect(x + 2, yb - h + 3, 2.5, h * 0.6), fill="#ffffff", opacity=0.3, transform=tr)
        return
    body = h * neck
    ic.part(path("M%s %s L%s %s L%s %s L%s %s Q%s %s %s %s Q%s %s %s %s L%s %s L%s %s L%s %s Z" %
                 (x, yb, x, yb - body, x + w * 0.2, yb - body - h * 0.08, x + w * 0.2, yb - body - h * 0.12,
                  x + w * 0.2, yb - h * 0.98, x + w / 2.0, yb - h, x + w * 0.8, yb - h * 0.98, x + w * 0.8,
                  yb - body - h * 0.12, x + w * 0.8, yb - body - h * 0.08, x + w, yb - body, x + w, yb)),
            case, transform=tr)
    cid = ic.clip([path("M%s %s L%s %s Q%s %s %s %s Q%s %s %s %s L%s %s Z" %
                        (x, yb - body - h * 0.14, x + w * 0.2, yb - body - h * 0.14, x + w * 0.2, yb - h * 0.98,
                         x + w / 2.0, yb - h, x + w * 0.8, yb - h * 0.98, x + w * 0.8, yb - body - h * 0.14,
                         x + w, yb - body - h * 0.14))])
    inner = [(rect(x - 2, yb - h - 2, w + 4, h - body - h * 0.1), tip)]
    g = "".join(el(t, **dict(a, fill=f)) for (t, a), f in inner)
    ic.details.append('<g clip-path="url(#%s)"%s>%s</g>' % (cid, ' transform="%s"' % tr if tr else "", g))
    ic.detail(rect(x + w * 0.18, yb - body + 2, w * 0.18, body - 4), fill="#ffffff", opacity=0.35, transform=tr)
    ic.detail(path("M%s %s L%s %s" % (x, yb - 3, x + w, yb - 3)), stroke=shade(case, -0.4), width=1.2, transform=tr)


def ammo(s):
    ic = Icon(outline_width=3)
    k = s["kind"]
    box = s.get("box")
    if k == "pistol":
        ic.part(rect(16, 64, 70, 44, 3), box)
        ic.part(poly((16, 64), (30, 50), (100, 50), (86, 64)), shade(box, 0.25))
        ic.part(rect(86, 50, 14, 58), shade(box, -0.25))
        ic.detail(rect(16, 80, 70, 12), fill=s["label"])
        cartridge(ic, 92, 114, 12, 26)
        cartridge(ic, 106, 116, 12, 26)
        for i in range(5):
            ic.detail(circle(34 + i * 12, 57, 4), fill=COPPER, stroke=OUTLINE, width=1.5)
    elif k == "shell":
        for i, (x, a) in enumerate(((28, -12), (52, 0), (76, 12))):
            cartridge(ic, x, 110, 22, 70, case=BRASS, tip=s["shell"], shell=True, angle=a)
    elif k == "rifle":
        ic.part(rect(14, 74, 100, 36, 4), box)
        ic.part(rect(20, 66, 88, 10, 2), shade(box, -0.25))
        ic.detail(rect(14, 86, 100, 8), fill=s["label"])
        for i in range(5):
            cartridge(ic, 26 + i * 16, 72, 11, 56)
    elif k == "sniper":
        ic.part(rect(10, 88, 108, 24, 4), box)
        ic.detail(rect(10, 96, 108, 6), fill=s["label"])
        cartridge(ic, 30, 92, 16, 84, tip="#3a3a3a", angle=-30, neck=0.66)
        cartridge(ic, 62, 92, 16, 84, tip="#3a3a3a", angle=-30, neck=0.66)
    elif k == "slim":
        ic.part(rect(18, 70, 92, 40, 4), box)
        ic.part(poly((18, 70), (30, 58), (122, 58), (110, 70)), shade(box, 0.2))
        ic.detail(rect(18, 84, 92, 10), fill=s["label"])
        for i in range(4):
            cartridge(ic, 36 + i * 16, 68, 9, 52, tip=s.get("tip", COPPER))
    return ic


# ---------------------------------------------------------------- medicine
def medicine(s):
    ic = Icon(outline_width=3)
    k = s["kind"]
    if k == "bandage":
        ic.part(path("M70 78 L118 96 L112 112 L62 96 Z"), "#f1eee6")
        ic.part(ellipse(50, 70, 34, 34), "#f4f1ea")
        ic.detail(circle(50, 70, 12), fill="#d9d3c5", stroke=shade("#d9d3c5", -0.3), width=2)
        for r in (20, 27):
            ic.detail(circle(50, 70, r), stroke="#d9d3c5", width=1.5)
        ic.detail(rect(90, 94, 12, 4), fill="#d8343a", transform="rotate(20 96 96)")
        ic.detail(rect(94, 90, 4, 12), fill="#d8343a", transform="rotate(20 96 96)")
    elif k == "pills":
        ic.part(rect(34, 30, 52, 16, 3), "#f5f5f5")
        ic.part(rect(30, 44, 60, 70, 8), "#e9822b", opacity=1)
        ic.detail(rect(30, 62, 60, 30), fill="#ffffff")
        ic.detail(rect(52, 66, 6, 22), fill="#2f7bd6")
        ic.detail(rect(44, 74, 22, 6), fill="#2f7bd6")
        ic.part(ellipse(104, 104, 10, 6), "#ffffff")
        ic.part(ellipse(100, 90, 6, 6), "#7cc4f0")
    elif k == "drink":
        ic.part(rect(38, 22, 52, 92, 8), "#1e1f24")
        ic.part(ellipse(64, 22, 26, 6), STEEL)
        ic.detail(path("M68 36 L52 72 L64 72 L56 104 L80 62 L66 62 L74 36 Z"), fill="#8fe33b")
        ic.detail(rect(38, 100, 52, 5), fill="#8fe33b")
    elif k == "kit":
        ic.part(rect(16, 38, 96, 70, 12), "#c7352f")
        ic.part(rect(46, 26, 36, 16, 6), "#8f2520")
        ic.detail(rect(56, 52, 16, 44, 2), fill="#ffffff")
        ic.detail(rect(42, 66, 44, 16, 2), fill="#ffffff")
        ic.detail(path("M22 46 L106 46"), stroke="#8f2520", width=2)
    elif k == "case":
        ic.part(path("M40 30 L40 14 L88 14 L88 30 L80 30 L80 22 L48 22 L48 30 Z"), "#3d4429")
        ic.part(rect(10, 28, 108, 84, 8), "#5d6a3b")
        ic.detail(circle(64, 70, 24), fill="#f4f4f4")
        ic.detail(rect(58, 52, 12, 36, 2), fill="#d8343a")
        ic.detail(rect(46, 64, 36, 12, 2), fill="#d8343a")
        ic.detail(rect(10, 40, 108, 4), fill=shade("#5d6a3b", -0.35))
    elif k == "injector":
        tr = "rotate(-40 64 64)"
        ic.part(rect(20, 52, 18, 24, 4), "#f18b1c", transform=tr)
        ic.part(rect(36, 50, 60, 28, 6), "#f2d21b", transform=tr)
        ic.part(rect(94, 58, 10, 12, 2), "#7e8791", transform=tr)
        ic.part(rect(103, 62, 16, 4), "#c9ced4", transform=tr)
        ic.detail(rect(48, 58, 36, 12, 2), fill="#ffffff", transform=tr)
        ic.detail(rect(62, 60, 8, 8), fill="#d8343a", transform=tr)
    return ic


# ---------------------------------------------------------------- valuables
def valuable(kind):
    ic = Icon(outline_width=3)
    if kind == "gold":
        for i, (x, y) in enumerate(((18, 84), (66, 84), (42, 58))):
            ic.part(poly((x, y + 26), (x + 44, y + 26), (x + 38, y + 8), (x + 6, y + 8)), "#d79a1e")
            ic.part(poly((x + 6, y + 8), (x + 38, y + 8), (x + 34, y), (x + 10, y)), "#f6cf52")
            ic.detail(path("M%s %s L%s %s" % (x + 10, y + 16, x + 30, y + 16)), stroke="#fff1b0", width=2.5)
        ic.detail(path("M100 30 L104 40 L114 44 L104 48 L100 58 L96 48 L86 44 L96 40 Z"), fill="#ffffff")
    elif kind == "watch":
        ic.part(rect(50, 6, 28, 116, 6), "#6b3f22")
        ic.part(circle(64, 64, 34), "#d6a73a")
        ic.part(circle(64, 64, 27), "#f7f3e8", outline=False)
        ic.part(rect(96, 58, 8, 12, 2), "#d6a73a")
        for i in range(12):
            a = i * math.pi / 6
            ic.detail(circle(64 + 22 * math.cos(a), 64 + 22 * math.sin(a), 1.8 if i % 3 else 2.8), fill=OUTLINE)
        ic.detail(path("M64 64 L64 46"), stroke=OUTLINE, width=3)
        ic.detail(path("M64 64 L78 70"), stroke=OUTLINE, width=2.5)
        ic.detail(circle(64, 64, 3), fill="#c23030")
    elif kind == "diamond":
        ic.part(poly((30, 44), (44, 26), (84, 26), (98, 44), (64, 104)), "#7fe0f4")
        ic.detail(path("M30 44 L98 44 M44 26 L54 44 L64 26 L74 44 L84 26 M54 44 L64 104 L74 44"),
                  stroke="#3a9fc2", width=2)
        ic.detail(poly((44, 28), (52, 28), (46, 42), (34, 42)), fill="#ffffff", opacity=0.6)
        ic.detail(path("M104 20 L107 28 L115 31 L107 34 L104 42 L101 34 L93 31 L101 28 Z"), fill="#ffffff")
    elif kind == "documents":
        ic.part(path("M14 36 L46 36 L52 28 L90 28 L90 36 L114 36 L114 108 L14 108 Z"), "#d9b36a")
        ic.part(rect(24, 20, 76, 80, 2), "#fbfbf7")
        for i in range(6):
            ic.detail(path("M32 %d L%d %d" % (34 + i * 9, 92 - (i % 2) * 14, 34 + i * 9)), stroke="#9aa0a8", width=2)
        ic.part(rect(14, 52, 100, 56, 3), "#e6c27a")
        ic.detail(rect(38, 66, 52, 22, 3), stroke="#c8222a", width=3, transform="rotate(-8 64 77)")
        ic.raw('<text x="64" y="84" font-family="WenQuanYi Micro Hei" font-size="17" font-weight="bold" '
               'fill="#c8222a" text-anchor="middle" transform="rotate(-8 64 77)">机密</text>')
    elif kind == "vase":
        v = ic.part(path("M50 14 L78 14 L76 24 Q72 30 76 40 Q108 60 100 90 Q94 112 76 118 L52 118 "
                         "Q34 112 28 90 Q20 60 52 40 Q56 30 52 24 Z"), "#f3f6fb")
        cid = ic.clip([v])
        ic.clipped(cid, [(rect(0, 24, 128, 6), "#2d5fb0"), (rect(0, 60, 128, 5), "#2d5fb0"),
                         (rect(0, 104, 128, 5), "#2d5fb0")])
        ic.detail(path("M44 82 Q54 70 64 82 Q74 94 84 82"), stroke="#2d5fb0", width=4)
        ic.detail(circle(64, 82, 5), fill="#2d5fb0")
        ic.detail(path("M38 74 Q36 90 44 102"), stroke="#ffffff", width=4, opacity=0.7)
    elif kind == "jade":
        ic.part(path("M64 22 A44 40 0 1 0 64.1 22 Z M64 38 A28 24 0 1 1 63.9 38 Z"), "#2fa36b")
        ic.parts[-1][0][1]["fill-rule"] = "evenodd"
        ic.detail(path("M30 54 Q36 36 56 30"), stroke="#c9f5dc", width=4, opacity=0.8)
        ic.detail(path("M90 92 Q98 84 100 74"), stroke="#1d7a4d", width=3)
    elif kind == "necklace":
        for i in range(17):
            a = math.pi * (0.05 + 0.9 * i / 16.0)
            ic.part(circle(64 + 46 * math.cos(a), 30 + 50 * math.sin(a), 4.2), "#e8b53a")
        ic.part(path("M64 84 L80 100 L64 118 L48 100 Z"), "#e8b53a")
        ic.part(path("M64 90 L74 100 L64 112 L54 100 Z"), "#d33a5a", outline=False)
    elif kind == "gpu":
        ic.part(rect(10, 36, 108, 56, 4), "#2b2e35")
        ic.part(rect(8, 30, 6, 70), STEEL)
        ic.part(rect(30, 92, 70, 8), "#2a7a3a")
        for i in range(10):
            ic.detail(rect(33 + i * 6.6, 94, 4, 6), fill="#e3b341")
        for cx in (42, 88):
            ic.detail(circle(cx, 64, 20), fill="#151619", stroke="#6f7682", width=2)
            for j in range(6):
                ic.detail(path("M%s 64 L%s %s" % (cx, cx + 16 * math.cos(j), 64 + 16 * math.sin(j))),
                          stroke="#6f7682", width=3)
            ic.detail(circle(cx, 64, 5), fill="#c23030")
        ic.detail(rect(14, 38, 104, 4), fill="#c23030")
    elif kind == "drive":
        ic.part(rect(22, 16, 84, 100, 8), "#8c939d")
        ic.part(rect(32, 26, 64, 22, 3), "#1f2a33", outline=False)
        ic.detail(rect(36, 32, 30, 4), fill="#5fe08a")
        for r in range(3):
            for c in range(3):
                ic.detail(rect(38 + c * 18, 56 + r * 16, 14, 11, 2), fill="#dde2e8", stroke="#4d535b", width=1.5)
        ic.detail(circle(64, 104, 4), fill="#d8343a")
    elif kind == "ruby":
        ic.part(ellipse(64, 66, 44, 34), "#d2203e")
        ic.detail(ellipse(64, 66, 26, 18), fill="#ee4a66", stroke="#8e1028", width=2)
        ic.detail(path("M20 66 L38 66 M90 66 L108 66 M64 32 L64 48 M64 84 L64 100 M33 42 L46 53 M95 42 L82 53 "
                       "M33 90 L46 79 M95 90 L82 79"), stroke="#8e1028", width=2)
        ic.detail(poly((50, 54), (60, 52), (52, 62)), fill="#ffffff", opacity=0.8)
    elif kind == "lighter":
        ic.part(path("M60 34 Q48 18 62 4 Q64 16 72 20 Q80 26 70 34 Z"), "#ff9d2e")
        ic.part(path("M62 32 Q58 22 64 16 Q66 24 68 32 Z"), "#ffe27a", outline=False)
        ic.part(rect(40, 32, 48, 28, 4), "#b7bec7")
        ic.part(rect(40, 60, 48, 58, 5), "#cdd3da")
        ic.detail(path("M40 60 L88 60"), stroke="#6d747d", width=2)
        ic.detail(rect(46, 66, 6, 46, 3), fill="#ffffff", opacity=0.6)
        for i in range(4):
            ic.detail(circle(50 + i * 9, 44, 2.5), fill="#6d747d")
    elif kind == "camera":
        ic.part(rect(14, 40, 100, 64, 6), "#26272c")
        ic.part(rect(14, 32, 100, 20, 4), "#c2c8d0")
        ic.part(rect(48, 20, 32, 16, 3), "#c2c8d0")
        ic.part(circle(64, 74, 26), "#3b3d44")
        ic.detail(circle(64, 74, 17), fill="#18324a", stroke="#8a96a4", width=3)
        ic.detail(circle(58, 68, 5), fill="#ffffff", opacity=0.5)
        ic.part(rect(94, 24, 12, 8, 2), "#d8343a")
    return ic


# ---------------------------------------------------------------- melee
def staff():
    ic = Icon(outline_width=3)
    ic.part(rect(20, 58, 88, 12, 4), "#c92c2c")
    for x in (4, 96):
        ic.part(rect(x, 55, 28, 18, 4), "#efc23f")
        ic.detail(path("M%s 59 L%s 69 M%s 59 L%s 69" % (x + 8, x + 8, x + 20, x + 20)), stroke="#a8781a", width=2.5)
        ic.detail(path("M%s 64 Q%s 58 %s 64 Q%s 70 %s 64" % (x + 10, x + 14, x + 14, x + 16, x + 18)),
                  stroke="#a8781a", width=1.8)
    ic.detail(rect(22, 60, 84, 3), fill="#ffffff", opacity=0.3)
    return ic


def combat_knife():
    ic = Icon(outline_width=3)
    ic.part(rect(12, 56, 40, 16, 6), "#2c2e33")
    ic.part(rect(8, 58, 8, 12, 3), "#8d949d")
    ic.part(rect(50, 46, 7, 36, 2), "#8d949d")
    ic.part(path("M57 54 L104 54 Q116 56 122 64 Q112 72 92 74 L57 74 Z"), "#c9d0d8")
    ic.detail(path("M60 62 L100 62"), stroke="#8d949d", width=2.5)
    ic.detail(path("M60 57 L104 57"), stroke="#ffffff", width=2, opacity=0.6)
    for i in range(4):
        ic.detail(path("M%s 58 L%s 70" % (20 + i * 8, 20 + i * 8)), stroke="#55585f", width=2)
    return ic
