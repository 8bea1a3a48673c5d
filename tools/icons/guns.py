"""Side views of firearms, muzzle to the right (the in-hand sprite points along +x)."""

from svgkit import Icon, rect, poly, path, circle, ellipse, shade, OUTLINE

BLACK = "#2e3036"
GUNMETAL = "#4a4f58"
STEEL = "#7d848f"
WOOD = "#9a5b2e"
DARKWOOD = "#6e3d1d"
TAN = "#b89a6a"
OLIVE = "#5f6b3a"
GOLD = "#e2b43c"
BRASS = "#d6a542"


def _band(ic, shape, colour, x, w, opacity=1.0):
    """A vertical accent band clipped to `shape`."""
    cid = ic.clip([shape])
    ic.clipped(cid, [(rect(x, 0, w, 128), colour)])


def _camo(ic, shapes, colours, seed):
    """Irregular blotches clipped to the union of `shapes`."""
    import random
    rnd = random.Random(seed)
    cid = ic.clip(shapes)
    blobs = []
    for i in range(26):
        cx, cy = rnd.uniform(0, 130), rnd.uniform(30, 100)
        rx, ry = rnd.uniform(4, 10), rnd.uniform(2.5, 6)
        blobs.append((ellipse(cx, cy, rx, ry), colours[i % len(colours)]))
    ic.clipped(cid, blobs)


def long_gun(s):
    """A rifle-like weapon from a spec dict (see the tables in items.py)."""
    ic = Icon(outline_width=2.6)
    ry = s.get("ry", 52)          # receiver top
    rh = s.get("rh", 14)          # receiver height
    rx0 = s.get("rx0", 34)        # receiver rear
    rx1 = s.get("rx1", 72)        # receiver front
    hl = s.get("hl", 24)          # handguard length
    bl = s.get("bl", 20)          # barrel length beyond the handguard
    metal = s.get("metal", BLACK)
    furn = s.get("furn", BLACK)
    magc = s.get("magc", shade(metal, -0.1))
    cy = ry + rh / 2.0
    hx1 = rx1 + hl
    bx1 = hx1 + bl
    shapes = {}

    # --- stock ---
    st = s.get("stock", "solid")
    sx = s.get("sx", 6)  # butt position
    if st == "solid":
        shapes["stock"] = ic.part(poly((rx0 + 2, ry + 1), (sx + 4, ry + 2), (sx, ry + 3), (sx, ry + 22),
                                       (sx + 6, ry + 22), (rx0 + 2, ry + rh)), furn)
    elif st == "ak":
        shapes["stock"] = ic.part(poly((rx0 + 2, ry + 2), (sx + 3, ry + 7), (sx, ry + 8), (sx, ry + 24),
                                       (sx + 7, ry + 24), (rx0 + 2, ry + rh)), furn)
    elif st == "sniper":
        shapes["stock"] = ic.part(path(
            "M%s %s L%s %s L%s %s L%s %s L%s %s Q%s %s %s %s Z" %
            (rx0 + 2, ry + 1, sx + 2, ry, sx, ry + 1, sx, ry + 24, sx + 10, ry + 24,
             rx0 - 8, ry + 16, rx0 + 2, ry + rh + 5)), furn)
        ic.detail(ellipse(sx + 18, ry + 11, 6, 3.2), fill=OUTLINE)
    elif st == "wood":
        shapes["stock"] = ic.part(path(
            "M%s %s L%s %s L%s %s L%s %s L%s %s Q%s %s %s %s Z" %
            (rx0 + 2, ry + 1, sx + 2, ry + 3, sx, ry + 4, sx, ry + 21, sx + 8, ry + 21,
             rx0 - 10, ry + 15, rx0 + 2, ry + rh)), furn)
    elif st == "tube":
        ic.part(rect(sx + 10, ry + 3, rx0 - sx - 8, 6, 1), metal)
        shapes["stock"] = ic.part(poly((sx, ry - 1), (sx + 16, ry + 1), (sx + 16, ry + 12), (sx + 4, ry + 20),
                                       (sx, ry + 20)), furn)
    elif st == "skeleton":
        shapes["stock"] = ic.part(path(
            "M%s %s L%s %s L%s %s L%s %s Z M%s %s L%s %s L%s %s L%s %s Z" %
            (rx0 + 2, ry, sx, ry + 1, sx, ry + 21, rx0 + 2, ry + rh,
             rx0 - 4, ry + 5, sx + 6, ry + 6, sx + 6, ry + 15, rx0 - 4, ry + 10)), furn)
        ic.parts[-1][0][1]["fill-rule"] = "evenodd"
    elif st == "folding":
        ic.part(rect(sx + 3, ry + 2, rx0 - sx, 3), metal)
        ic.part(poly((rx0 + 1, ry + rh - 4), (rx0 + 2, ry + rh - 1), (sx + 5, ry + 19), (sx + 4, ry + 16)), metal)
        shapes["stock"] = ic.part(rect(sx, ry, 5, 21, 1), metal)
    elif st == "bullpup":
        shapes["stock"] = ic.part(poly((rx0 + 2, ry), (sx + 2, ry + 1), (sx, ry + 3), (sx, ry + 22),
                                       (sx + 22, ry + 22), (rx0 + 2, ry + rh + 4)), furn)

    # --- grip and trigger guard ---
    gx = s.get("gx", rx0 + 8)
    grip_c = s.get("gripc", furn)
    if s.get("grip", "pistol") == "pistol":
        shapes["grip"] = ic.part(poly((gx, ry + rh - 1), (gx + 9, ry + rh - 1), (gx + 5, ry + rh + 18),
                                      (gx - 5, ry + rh + 17)), grip_c)
    ic.part(path("M%s %s Q%s %s %s %s L%s %s Q%s %s %s %s Z" %
                 (gx + 8, ry + rh, gx + 13, ry + rh + 9, gx + 20, ry + rh, gx + 18, ry + rh,
                  gx + 13, ry + rh + 6, gx + 10, ry + rh)), metal)

    # --- magazine ---
    mt = s.get("mag", "curved")
    mx = s.get("mx", rx1 - 16)
    mw = s.get("mw", 9)
    ml = s.get("ml", 22)
    y0 = ry + rh - 1
    if mt == "curved":
        shapes["mag"] = ic.part(path("M%s %s L%s %s Q%s %s %s %s L%s %s Q%s %s %s %s Z" %
                                     (mx, y0, mx + mw, y0, mx + mw + 2, y0 + ml * 0.6, mx + mw + 11, y0 + ml,
                                      mx + 11, y0 + ml + 3, mx + 2, y0 + ml * 0.7, mx, y0)), magc)
    elif mt == "straight":
        shapes["mag"] = ic.part(poly((mx, y0), (mx + mw, y0), (mx + mw + 2, y0 + ml), (mx + 2, y0 + ml)), magc)
    elif mt == "drum":
        ic.part(rect(mx, y0, mw, 8), magc)
        shapes["mag"] = ic.part(circle(mx + mw / 2.0, y0 + ml * 0.55, ml * 0.48), magc)
        ic.detail(circle(mx + mw / 2.0, y0 + ml * 0.55, ml * 0.2), fill=shade(magc, -0.35))
    elif mt == "box":
        shapes["mag"] = ic.part(rect(mx - 6, y0, 22, ml, 2), magc)
        ic.detail(rect(mx - 3, y0 + 4, 16, 3), fill=shade(magc, 0.25))
    elif mt == "short":
        shapes["mag"] = ic.part(rect(mx, y0, mw + 2, ml, 1), magc)

    # --- receiver ---
    shapes["rec"] = ic.part(rect(rx0, ry, rx1 - rx0, rh, 2), metal)
    ic.detail(rect(rx0 + 2, ry + 1.5, rx1 - rx0 - 4, 2.5), fill="#ffffff", opacity=0.18)

    # --- handguard, barrel, muzzle ---
    hs = s.get("hg", "vent")
    hgc = s.get("hgc", furn)
    hth = s.get("hth", rh - 4)
    if hs != "none":
        shapes["hg"] = ic.part(rect(rx1 - 1, cy - hth / 2.0, hl + 1, hth, 2), hgc)
    bth = s.get("bth", 4)
    ic.part(rect(hx1 - 1, cy - bth / 2.0, bl + 1, bth), s.get("barrelc", metal))
    if hs == "vent":
        for i in range(3):
            ic.detail(rect(rx1 + 4 + i * (hl - 6) / 3.0, cy - 1.5, (hl - 6) / 3.0 - 3, 3, 1.5), fill=OUTLINE)
    elif hs == "rail":
        for i in range(int(hl / 4)):
            ic.detail(rect(rx1 + 1 + i * 4, cy - hth / 2.0 - 1.6, 2.4, 2), fill=OUTLINE)
        ic.detail(path("M%s %s L%s %s" % (rx1 + 2, cy + 1, hx1 - 2, cy + 1)), stroke=OUTLINE, width=1.2)
    elif hs == "ribbed":
        for i in range(int(hl / 4)):
            ic.detail(path("M%s %s L%s %s" % (rx1 + 3 + i * 4, cy - hth / 2.0 + 2, rx1 + 3 + i * 4, cy + hth / 2.0 - 2)),
                      stroke=shade(hgc, -0.4), width=1.3)
    elif hs == "wood":
        ic.detail(path("M%s %s L%s %s" % (rx1 + 2, cy + 1.5, hx1 - 3, cy + 1.5)), stroke=shade(hgc, -0.35), width=1.2)

    mz = s.get("muzzle", "flash")
    if mz == "brake":
        ic.part(rect(bx1 - 6, cy - 3.5, 8, 7, 1), metal)
    elif mz == "flash":
        ic.part(rect(bx1 - 4, cy - 3, 6, 6, 1), metal)
    elif mz == "suppressor":
        ic.part(rect(bx1 - 20, cy - 4.5, 22, 9, 3), s.get("supc", BLACK))
    elif mz == "bigbrake":
        ic.part(rect(bx1 - 9, cy - 5, 11, 10, 1), metal)
        ic.detail(rect(bx1 - 6, cy - 3.5, 2, 7), fill=OUTLINE)
        ic.detail(rect(bx1 - 2.5, cy - 3.5, 2, 7), fill=OUTLINE)

    # --- sights and optics ---
    fs = s.get("front", "post")
    if fs == "post":
        ic.part(poly((hx1 + bl * 0.55, cy - 2), (hx1 + bl * 0.55 + 2, cy - 8), (hx1 + bl * 0.55 + 5, cy - 8),
                     (hx1 + bl * 0.55 + 6, cy - 2)), metal)
    elif fs == "gas":
        ic.part(rect(hx1 - 2, cy - 7, 5, 6), metal)
    opt = s.get("optic", "none")
    ox = s.get("ox", rx0 + 8)
    if opt == "reddot":
        ic.part(rect(ox + 2, ry - 4, 10, 4), BLACK)
        ic.part(rect(ox, ry - 11, 14, 8, 2), s.get("opticc", BLACK))
        ic.detail(rect(ox + 11, ry - 9, 2, 4), fill="#e03b3b")
    elif opt == "scope":
        ln = s.get("scope_len", 42)
        sc = s.get("opticc", BLACK)
        ic.part(rect(ox + 8, ry - 5, 5, 6), BLACK)
        ic.part(rect(ox + ln - 14, ry - 5, 5, 6), BLACK)
        ic.part(rect(ox, ry - 13, ln, 7, 3), sc)
        ic.part(rect(ox - 2, ry - 15, 9, 11, 2), sc)
        ic.part(rect(ox + ln - 8, ry - 16, 11, 13, 2), sc)
        ic.part(rect(ox + ln / 2.0 - 3, ry - 17, 6, 5), sc)
        ic.detail(rect(ox + ln + 1, ry - 14, 2, 9), fill="#6ec3ff")
        ic.detail(rect(ox + 2, ry - 11.5, ln - 6, 1.8), fill="#ffffff", opacity=0.25)
    elif opt == "carry":
        ic.part(path("M%s %s L%s %s L%s %s L%s %s L%s %s L%s %s L%s %s L%s %s Z" %
                     (rx0 + 2, ry, rx0 + 4, ry - 9, rx1 + 6, ry - 9, rx1 + 8, ry, rx1 + 3, ry,
                      rx1 + 2, ry - 5, rx0 + 8, ry - 5, rx0 + 7, ry)), s.get("opticc", metal))
    elif opt == "acog":
        ic.part(rect(ox + 4, ry - 4, 12, 4), BLACK)
        ic.part(path("M%s %s L%s %s L%s %s L%s %s Z" % (ox, ry - 11, ox + 16, ry - 12, ox + 20, ry - 4, ox, ry - 4)),
                s.get("opticc", BLACK))
        ic.detail(rect(ox + 17, ry - 10, 2, 5), fill="#6ec3ff")
    elif opt == "rear":
        ic.part(rect(rx0 + 4, ry - 4, 6, 4), metal)

    # --- extras ---
    ex = s.get("extras", ())
    if "foregrip" in ex:
        fx = rx1 + hl * 0.45
        ic.part(poly((fx, cy + hth / 2.0 - 1), (fx + 7, cy + hth / 2.0 - 1), (fx + 6, cy + hth / 2.0 + 13),
                     (fx + 1, cy + hth / 2.0 + 13)), s.get("foregripc", BLACK))
    if "bipod" in ex:
        bx = hx1 - 4
        ic.part(poly((bx, cy + 2), (bx + 3, cy + 2), (bx - 4, cy + 24), (bx - 7, cy + 24)), BLACK)
        ic.part(poly((bx + 1, cy + 2), (bx + 4, cy + 2), (bx + 10, cy + 24), (bx + 7, cy + 24)), BLACK)
    if "bolt" in ex:
        bx = rx0 + 4
        ic.part(rect(bx, cy, 2.5, 8), STEEL)
        ic.part(circle(bx + 1, cy + 9, 3), STEEL)
    if "belt" in ex:
        for i in range(4):
            ic.part(rect(mx - 10 - i * 5, y0 + 4 + i * 3, 4, 8, 1), BRASS)
    if "tube" in ex:
        ic.part(rect(rx1, cy + hth / 2.0, hl + bl * 0.7, 4), metal)
    if "pump" in ex:
        px = s.get("pump_x", rx1 + 8)
        pw = s.get("pump_w", 20)
        ic.part(rect(px, cy - 1, pw, 10, 2), s.get("pumpc", furn))
        for i in range(int(pw / 4)):
            ic.detail(path("M%s %s L%s %s" % (px + 3 + i * 4, cy + 1, px + 3 + i * 4, cy + 7)),
                      stroke=shade(s.get("pumpc", furn), -0.45), width=1.3)
    if "double" in ex:
        ic.detail(path("M%s %s L%s %s" % (rx1 + 2, cy, bx1 - 1, cy)), stroke=OUTLINE, width=1.4)
    if "shield" in ex:
        ic.part(rect(rx1 + 2, cy - 5, hl + bl - 6, 5, 1), GUNMETAL)
        for i in range(int((hl + bl - 10) / 5)):
            ic.detail(circle(rx1 + 6 + i * 5, cy - 2.5, 1.2), fill=OUTLINE)
    if "fins" in ex:
        for i in range(5):
            ic.detail(path("M%s %s L%s %s" % (hx1 + 2 + i * 3, cy - 3, hx1 + 2 + i * 3, cy + 3)),
                      stroke=OUTLINE, width=1.2)
    if "bayonet_lug" in ex:
        ic.part(rect(hx1, cy + 2, 6, 4), metal)

    # --- decoration ---
    if s.get("camo"):
        keys = [k for k in ("stock", "rec", "hg", "grip") if k in shapes]
        _camo(ic, [shapes[k] for k in keys], s["camo"], s.get("seed", 1))
    stripe = s.get("stripe")
    if stripe:
        where, colour = stripe
        target = shapes.get(where) or shapes.get("rec")
        if where == "stock" and "stock" in shapes:
            _band(ic, target, colour, sx + 9, 5)
        elif where == "hg" and "hg" in shapes:
            _band(ic, target, colour, rx1 + hl - 9, 4)
        elif where == "mag" and "mag" in shapes:
            ic.clipped(ic.clip([target]), [(rect(0, y0 + ml * 0.5, 128, 4), colour)])
        else:
            ic.clipped(ic.clip([shapes["rec"]]), [(rect(0, cy + 1, 128, 3), colour)])
    for d in s.get("marks", ()):
        d(ic)
    return ic


def handgun(s):
    """A pistol or revolver side view from a spec dict."""
    ic = Icon(outline_width=3)
    kind = s.get("kind", "pistol")
    frame = s.get("frame", BLACK)
    slide = s.get("slide", frame)
    gripc = s.get("gripc", frame)
    if kind == "revolver":
        ic.part(path("M30 58 Q24 80 16 96 Q18 104 28 104 L38 104 Q42 84 50 62 Z"), gripc)
        ic.part(path("M46 62 L46 70 Q48 78 56 78 L66 78 L68 62 L64 62 L62 74 L56 74 Q50 72 50 62 Z"), frame)
        ic.part(rect(28, 44, 30, 20, 4), frame)
        ic.part(poly((30, 46), (24, 36), (30, 34), (38, 44)), frame)  # hammer
        ic.part(rect(76, 45, s.get("barrel", 38), 9, 1), frame)
        ic.part(rect(76, 54, 24, 5, 1), shade(frame, -0.15))
        ic.part(poly((106, 45), (108, 39), (112, 39), (113, 45)), frame)
        ic.part(rect(54, 40, 26, 26, 6), shade(frame, 0.12))  # cylinder
        for i in range(3):
            ic.detail(rect(57 + i * 7, 44, 4, 18, 2), fill=shade(frame, -0.45))
        ic.detail(rect(30, 47, 24, 2.5), fill="#ffffff", opacity=0.2)
        if s.get("grip_panel"):
            ic.detail(circle(32, 78, 2.5), fill="#d9b36a")
    else:
        big = kind == "deagle"
        top = 40
        sh = 17 if big else 14
        length = s.get("length", 88 if big else 82)
        x0 = 20
        fb = top + sh + 8  # bottom of the frame
        # grip, raked back
        ic.part(path("M%s %s L%s %s Q%s %s %s %s L%s %s Q%s %s %s %s Z" %
                     (x0 + 4, fb - 4, x0 - 4, fb + 34, x0 - 4, fb + 40, x0 + 4, fb + 40, x0 + 18, fb + 40,
                      x0 + 22, fb + 36, x0 + 28, fb - 4)), gripc)
        # frame and dust cover
        ic.part(rect(x0 + 4, top + sh - 3, length - 14, 11, 2), frame)
        # trigger guard
        ic.part(path("M%s %s L%s %s Q%s %s %s %s L%s %s L%s %s L%s %s Q%s %s %s %s L%s %s Z" %
                     (x0 + 26, fb - 1, x0 + 26, fb + 8, x0 + 27, fb + 14, x0 + 34, fb + 14, x0 + 44, fb + 14,
                      x0 + 48, fb - 1, x0 + 44, fb - 1, x0 + 42, fb + 10, x0 + 30, fb + 11, x0 + 30, fb - 1)),
                frame)
        ic.part(rect(x0 + 32, fb - 2, 3, 8, 1), frame)
        ic.part(rect(x0, top, length, sh, 3), slide)
        if big:
            ic.part(rect(x0 + length - 3, top + 4, 5, sh - 6, 1), slide)
        ic.part(rect(x0 + length - 7, top - 4, 4, 5), slide)
        ic.part(rect(x0 + 3, top - 3, 7, 4), slide)
        for i in range(s.get("serrations", 4)):
            ic.detail(path("M%s %s L%s %s" % (x0 + 6 + i * 3.5, top + 4, x0 + 6 + i * 3.5, top + sh - 4)),
                      stroke=shade(slide, -0.45), width=1.4)
        ic.detail(rect(x0 + 3, top + 2, length - 6, 3), fill="#ffffff", opacity=0.2)
        if s.get("port"):
            ic.detail(rect(x0 + length * 0.45, top + 3, 16, 6, 2), fill=OUTLINE)
        if s.get("hammer"):
            ic.part(poly((x0 - 2, top + 6), (x0 - 7, top - 1), (x0 - 2, top - 3), (x0 + 3, top + 6)), frame)
        if s.get("grip_panel"):
            ic.detail(path("M%s %s L%s %s" % (x0 + 14, fb + 2, x0 + 7, fb + 32)), stroke=s["grip_panel"],
                      width=8)
        if s.get("stripe"):
            ic.detail(rect(x0 + 14, top + sh - 1, length - 26, 3), fill=s["stripe"])
    for d in s.get("marks", ()):
        d(ic)
    return ic
