"""The raid tileset: top-down ground, cover and floor marks, 64 x 64 pixels a tile.

Every tile is drawn here at four times its size with PIL and scaled down (smooth edges), on
seamless noise where it is ground, so neighbouring tiles join without seams. Cover tiles (walls,
crates, sandbags, fences, ice) have a dark outline, a lit top and a shaded front, so a wall reads as
a wall on a small screen. Deterministic: fixed seeds.

Run through make_maps.py, which also writes the tileset JSON and the maps.
"""

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

TILE = 64
S = 4  # supersampling
BIG = TILE * S
COLUMNS = 8
INK = (27, 30, 36)

# Tile names in sheet order; index = local tile id in the tileset.
NAMES = [
    # ground
    "concrete", "concrete_cracked", "dirt", "dirt_pebbles", "grass", "grass_tufts", "snow", "snow_drift",
    "ice", "ice_cracked", "sand", "sand_ripples", "arena_floor", "arena_plate", "asphalt", "trench_floor",
    # cover (blocks movement and bullets)
    "concrete_block", "crate", "sandbag_h", "sandbag_v", "fence_h", "fence_v", "steel_box", "ice_block",
    "snow_block", "barrier_red", "rock", "tire_stack",
    # floor marks (walkable; warning_sign is cover on its plinth, see COVER)
    "exit_pad", "hazard_stripes", "crater", "barbed_wire", "rubble", "footprints", "floodlight", "arena_line_h",
    "arena_line_v", "duckboard_h", "duckboard_v", "warning_sign", "blood_snow", "oil_stain",
    # added for the rogue maps (appended, so the tiles above keep their ids): a ruined town and a
    # forest clearing
    "paving", "wood_floor", "forest_floor", "brick_wall", "tree", "log_h", "log_v", "car_l", "car_r",
    "road_line_h", "road_line_v", "beacon_pad", "leaves", "canopy", "pine", "flowers",
]
INDEX = {n: i for i, n in enumerate(NAMES)}
COVER = {
    "concrete_block", "crate", "sandbag_h", "sandbag_v", "fence_h", "fence_v", "steel_box", "ice_block",
    "snow_block", "barrier_red", "rock", "tire_stack", "warning_sign",
    "brick_wall", "tree", "log_h", "log_v", "car_l", "car_r", "canopy", "pine",
}


def _noise(seed, scale, size=BIG):
    """Seamless noise in 0..1: white noise low-passed in frequency space (wraps at the edges)."""
    rng = np.random.default_rng(seed)
    white = rng.standard_normal((size, size))
    f = np.fft.fft2(white)
    ky = np.fft.fftfreq(size)[:, None]
    kx = np.fft.fftfreq(size)[None, :]
    k = np.sqrt(kx * kx + ky * ky)
    f *= np.exp(-(k * size / scale) ** 2)
    n = np.real(np.fft.ifft2(f))
    n -= n.min()
    return n / max(n.max(), 1e-9)


def _ground(seed, base, dark, light, scale=6, grain=0.25):
    """A seamless ground texture between `dark` and `light` around `base`."""
    coarse = _noise(seed, scale)
    fine = _noise(seed + 1, 40)
    # Inside one tile the blobs repeat tile after tile: kept faint around the middle, so a field
    # of one ground reads as one surface and not as a grid.
    t = np.clip(0.5 + 0.45 * (coarse - 0.5) + grain * (fine - 0.5), 0, 1)[..., None]
    base = np.array(base, float)
    dark = np.array(dark, float)
    light = np.array(light, float)
    col = np.where(t < 0.5, dark + (base - dark) * (t / 0.5), base + (light - base) * ((t - 0.5) / 0.5))
    img = np.concatenate([col, np.full((BIG, BIG, 1), 255.0)], axis=2)
    return Image.fromarray(np.clip(img, 0, 255).astype(np.uint8), "RGBA")


def _blank():
    return Image.new("RGBA", (BIG, BIG), (0, 0, 0, 0))


def _rng(seed):
    return np.random.default_rng(seed)


def _speckle(img, seed, count, colors, rmin=2, rmax=6, margin=8):
    d = ImageDraw.Draw(img)
    r = _rng(seed)
    for _ in range(count):
        x, y = r.integers(margin, BIG - margin, 2)
        rad = int(r.integers(rmin, rmax + 1)) * S // 2
        c = colors[int(r.integers(0, len(colors)))]
        d.ellipse([x - rad, y - rad, x + rad, y + rad], fill=c)
    return img


def _block(img, top, side, inset=6, front=28, outline=10, radius=14, lines=None):
    """A raised block seen from above and a little from the front: lit top, shaded front, outline."""
    d = ImageDraw.Draw(img)
    a = inset * S // 4
    d.rounded_rectangle([a, a, BIG - a, BIG - a], radius=radius, fill=INK)
    o = a + outline
    d.rounded_rectangle([o, o, BIG - o, BIG - o], radius=max(radius - 6, 2), fill=side)
    d.rounded_rectangle([o, o, BIG - o, BIG - o - front], radius=max(radius - 6, 2), fill=top)
    # a thin highlight along the top edge
    d.line([o + 10, o + 8, BIG - o - 10, o + 8], fill=tuple(min(255, c + 40) for c in top[:3]) + (255,), width=6)
    if lines:
        lines(d, o, BIG - o, BIG - o - front)
    return img


def _shadowed(img):
    """A soft drop shadow under a tile's drawn part (down-right), inside the tile."""
    alpha = img.split()[3]
    shadow = Image.new("RGBA", img.size, (0, 0, 0, 0))
    sh = Image.new("RGBA", img.size, (10, 12, 16, 120))
    shadow.paste(sh, (10, 14), alpha)
    shadow = shadow.filter(ImageFilter.GaussianBlur(8))
    return Image.alpha_composite(shadow, img)


def draw(name):
    if name == "concrete":
        img = _ground(11, (132, 136, 138), (108, 112, 116), (150, 153, 154), scale=5)
        d = ImageDraw.Draw(img)
        d.line([0, 2, BIG, 2], fill=(96, 100, 104), width=6)
        d.line([2, 0, 2, BIG], fill=(96, 100, 104), width=6)
        return img
    if name == "concrete_cracked":
        img = draw("concrete")
        d = ImageDraw.Draw(img)
        d.line([40, 60, 110, 120, 100, 170, 160, 220], fill=(78, 80, 84), width=6)
        d.line([110, 120, 170, 110], fill=(78, 80, 84), width=4)
        return img
    if name == "dirt":
        return _ground(21, (112, 92, 66), (88, 70, 50), (134, 112, 82), scale=7)
    if name == "dirt_pebbles":
        img = draw("dirt")
        return _speckle(img, 22, 14, [(150, 140, 120, 255), (80, 66, 50, 255), (126, 118, 100, 255)])
    if name == "grass":
        return _ground(31, (92, 112, 58), (70, 88, 44), (112, 132, 70), scale=8)
    if name == "grass_tufts":
        img = draw("grass")
        d = ImageDraw.Draw(img)
        r = _rng(32)
        for _ in range(9):
            x, y = r.integers(30, BIG - 30, 2)
            for k in (-1, 0, 1):
                d.line([x + k * 10, y, x + k * 16, y - 26], fill=(132, 150, 80, 255), width=5)
        return img
    if name == "snow":
        return _ground(41, (226, 234, 242), (200, 212, 226), (244, 248, 252), scale=6, grain=0.15)
    if name == "snow_drift":
        img = draw("snow")
        d = ImageDraw.Draw(img)
        for y0 in (60, 150):
            d.arc([20, y0, 200, y0 + 70], 200, 330, fill=(186, 200, 218), width=8)
        return img
    if name == "ice":
        img = _ground(51, (150, 196, 222), (118, 168, 204), (196, 226, 240), scale=4, grain=0.1)
        d = ImageDraw.Draw(img)
        d.line([30, 200, 90, 140], fill=(222, 240, 250), width=6)
        d.line([150, 90, 200, 40], fill=(222, 240, 250), width=4)
        return img
    if name == "ice_cracked":
        img = draw("ice")
        d = ImageDraw.Draw(img)
        d.line([0, 120, 60, 110, 110, 150, 170, 120, 256, 140], fill=(70, 112, 150), width=5)
        d.line([110, 150, 120, 220], fill=(70, 112, 150), width=4)
        return img
    if name == "sand":
        return _ground(61, (206, 178, 128), (184, 154, 104), (224, 200, 150), scale=6, grain=0.2)
    if name == "sand_ripples":
        img = draw("sand")
        d = ImageDraw.Draw(img)
        for y0 in (40, 110, 180):
            d.arc([-40, y0, 140, y0 + 40], 200, 340, fill=(176, 146, 100), width=5)
            d.arc([120, y0 + 20, 300, y0 + 60], 200, 340, fill=(176, 146, 100), width=5)
        return img
    if name == "arena_floor":
        img = _ground(71, (64, 70, 82), (52, 58, 68), (78, 84, 96), scale=4, grain=0.15)
        d = ImageDraw.Draw(img)
        d.rectangle([0, 0, BIG - 1, BIG - 1], outline=(44, 48, 58), width=6)
        return img
    if name == "arena_plate":
        img = draw("arena_floor")
        d = ImageDraw.Draw(img)
        d.rectangle([24, 24, BIG - 24, BIG - 24], outline=(92, 98, 112), width=6)
        for x, y in ((40, 40), (BIG - 40, 40), (40, BIG - 40), (BIG - 40, BIG - 40)):
            d.ellipse([x - 8, y - 8, x + 8, y + 8], fill=(110, 116, 128))
        return img
    if name == "asphalt":
        img = _ground(81, (70, 72, 76), (56, 58, 62), (86, 88, 92), scale=30, grain=0.5)
        return img
    if name == "trench_floor":
        img = _ground(91, (74, 60, 44), (56, 44, 32), (90, 74, 54), scale=5)
        return img

    # ---- cover ----
    if name == "concrete_block":
        def seams(d, x0, x1, yb):
            d.line([x0 + 8, (x0 + yb) // 2, x1 - 8, (x0 + yb) // 2], fill=(140, 144, 150), width=4)
        return _block(_blank(), (176, 180, 186, 255), (104, 108, 116, 255), lines=seams)
    if name == "snow_block":
        img = _block(_blank(), (176, 180, 186, 255), (104, 108, 116, 255))
        d = ImageDraw.Draw(img)
        d.rounded_rectangle([16, 16, BIG - 16, 120], radius=30, fill=(240, 246, 252, 255))
        d.ellipse([60, 90, 130, 140], fill=(240, 246, 252, 255))
        return img
    if name == "ice_block":
        img = _block(_blank(), (170, 214, 236, 255), (96, 146, 186, 255), radius=8)
        d = ImageDraw.Draw(img)
        d.line([50, 60, 120, 40], fill=(236, 248, 255, 255), width=8)
        d.line([70, 120, 160, 90], fill=(214, 238, 250, 255), width=6)
        return img
    if name == "crate":
        def planks(d, x0, x1, yb):
            w = (128, 90, 50, 255)
            d.rectangle([x0 + 6, x0 + 6, x1 - 6, yb - 6], outline=w, width=10)
            d.line([x0 + 10, x0 + 10, x1 - 10, yb - 10], fill=w, width=12)
            d.line([x1 - 10, x0 + 10, x0 + 10, yb - 10], fill=w, width=12)
        return _block(_blank(), (178, 132, 78, 255), (118, 82, 46, 255), radius=6, lines=planks)
    if name == "steel_box":
        def ribs(d, x0, x1, yb):
            for k in range(1, 5):
                x = x0 + (x1 - x0) * k // 5
                d.line([x, x0 + 8, x, yb - 8], fill=(60, 86, 110, 255), width=6)
        return _block(_blank(), (84, 118, 146, 255), (48, 68, 88, 255), radius=6, lines=ribs)
    if name == "barrier_red":
        def stripes(d, x0, x1, yb):
            for k in range(-2, 6):
                x = x0 + k * 50
                d.polygon([(x, yb), (x + 25, yb), (x + 75, x0), (x + 50, x0)], fill=(236, 232, 224, 255))
        img = _block(_blank(), (186, 52, 46, 255), (120, 30, 28, 255), radius=10, lines=stripes)
        return img
    if name in ("sandbag_h", "sandbag_v"):
        img = _blank()
        d = ImageDraw.Draw(img)
        bag, shade = (184, 164, 116, 255), (138, 118, 78, 255)
        rows = [(14, 120), (128, 238)]
        for ri, (y0, y1) in enumerate(rows):
            off = 0 if ri == 0 else -64  # the rows overlap like laid bricks; two bags per tile
            for k in range(-1, 3):
                x0 = off + k * 128 + 4
                d.rounded_rectangle([x0, y0, x0 + 120, y1], radius=40, fill=INK)
                d.rounded_rectangle([x0 + 8, y0 + 8, x0 + 112, y1 - 8], radius=34, fill=shade)
                d.rounded_rectangle([x0 + 8, y0 + 8, x0 + 112, y1 - 30], radius=34, fill=bag)
                d.line([x0 + 32, (y0 + y1) // 2 - 10, x0 + 88, (y0 + y1) // 2 - 10], fill=shade, width=4)
        if name == "sandbag_v":
            img = img.transpose(Image.Transpose.ROTATE_90)
        return img
    if name in ("fence_h", "fence_v"):
        img = _blank()
        d = ImageDraw.Draw(img)
        mid = BIG // 2
        # chain-link band between two rails
        d.rectangle([0, mid - 40, BIG, mid + 40], fill=(70, 76, 80, 150))
        for x in range(-80, BIG + 80, 24):
            d.line([x, mid - 40, x + 80, mid + 40], fill=(150, 156, 160, 255), width=3)
            d.line([x + 80, mid - 40, x, mid + 40], fill=(150, 156, 160, 255), width=3)
        for y in (mid - 42, mid + 42):
            d.line([0, y, BIG, y], fill=INK, width=14)
            d.line([0, y - 2, BIG, y - 2], fill=(168, 172, 176, 255), width=5)
        for x in (20, BIG - 20):
            d.ellipse([x - 22, mid - 22, x + 22, mid + 22], fill=INK)
            d.ellipse([x - 14, mid - 16, x + 14, mid + 12], fill=(180, 184, 188, 255))
        if name == "fence_v":
            img = img.transpose(Image.Transpose.ROTATE_90)
        return img
    if name == "rock":
        img = _blank()
        d = ImageDraw.Draw(img)
        pts = [(30, 150), (50, 60), (120, 22), (200, 50), (232, 140), (196, 226), (90, 236)]
        d.polygon(pts, fill=INK)
        inner = [(x + (128 - x) * 0.08, y + (128 - y) * 0.08) for x, y in pts]
        d.polygon(inner, fill=(96, 102, 112, 255))
        d.polygon([(56, 140), (70, 70), (124, 40), (190, 64), (204, 130), (130, 150)], fill=(140, 146, 156, 255))
        d.polygon([(80, 86), (126, 56), (170, 72)], fill=(226, 234, 244, 255))
        return img
    if name == "tire_stack":
        img = _blank()
        d = ImageDraw.Draw(img)
        for cx, cy in ((80, 80), (176, 80), (80, 176), (176, 176)):
            d.ellipse([cx - 56, cy - 56, cx + 56, cy + 56], fill=INK)
            d.ellipse([cx - 48, cy - 48, cx + 48, cy + 48], fill=(52, 54, 58, 255))
            d.ellipse([cx - 22, cy - 22, cx + 22, cy + 22], fill=INK)
            d.arc([cx - 42, cy - 42, cx + 42, cy + 42], 200, 290, fill=(96, 98, 104, 255), width=6)
        return img
    if name == "warning_sign":
        # The sign stands on a concrete plinth as big as the tile, so what blocks the way is seen
        # whole (a bare sign on the snow would look walkable around it).
        img = _block(_blank(), (150, 156, 164, 255), (96, 100, 108, 255))
        d = ImageDraw.Draw(img)
        tri = [(128, 14), (238, 196), (18, 196)]
        d.polygon(tri, fill=INK)
        d.polygon([(128, 44), (212, 182), (44, 182)], fill=(236, 184, 48, 255))
        d.rectangle([120, 84, 136, 144], fill=INK)
        d.ellipse([118, 152, 138, 172], fill=INK)
        return img

    # ---- floor marks ----
    if name == "exit_pad":
        img = _blank()
        d = ImageDraw.Draw(img)
        # No frame per tile: the pad reads as one surface inside its hazard ring.
        d.rectangle([0, 0, BIG, BIG], fill=(40, 150, 90, 235))
        for y0 in (40, 130):
            d.line([60, y0 + 60, 128, y0, 196, y0 + 60], fill=(200, 255, 210, 255), width=18)
        return img
    if name == "hazard_stripes":
        img = _blank()
        d = ImageDraw.Draw(img)
        d.rectangle([0, 0, BIG, BIG], fill=(236, 184, 48, 255))
        for k in range(-4, 6):
            x = k * 64
            d.polygon([(x, BIG), (x + 32, BIG), (x + 32 + BIG, 0), (x + BIG, 0)], fill=(30, 30, 30, 255))
        return img
    if name == "crater":
        img = _blank()
        d = ImageDraw.Draw(img)
        d.ellipse([20, 30, 236, 230], fill=(70, 56, 40, 200))
        d.ellipse([50, 60, 206, 200], fill=(52, 40, 28, 230))
        d.ellipse([80, 90, 170, 160], fill=(40, 30, 22, 240))
        return _speckle(img, 301, 10, [(120, 104, 80, 255)], margin=30)
    if name == "barbed_wire":
        img = _blank()
        d = ImageDraw.Draw(img)
        for k in range(4):
            x0 = k * 64 - 10
            d.arc([x0, 70, x0 + 84, 186], 0, 360, fill=(60, 60, 64, 255), width=5)
        for x in range(10, BIG, 32):
            d.line([x - 8, 120, x + 8, 136], fill=(40, 40, 44, 255), width=4)
            d.line([x + 8, 120, x - 8, 136], fill=(40, 40, 44, 255), width=4)
        return img
    if name == "rubble":
        img = _blank()
        return _speckle(img, 321, 26, [(120, 122, 126, 255), (92, 94, 98, 255), (150, 150, 150, 255)], 3, 9)
    if name == "footprints":
        img = _blank()
        d = ImageDraw.Draw(img)
        for k in range(4):
            y = 30 + k * 60
            x = 96 if k % 2 == 0 else 150
            d.ellipse([x - 12, y - 20, x + 12, y + 20], fill=(176, 192, 214, 200))
        return img
    if name == "floodlight":
        img = _blank()
        arr = np.zeros((BIG, BIG, 4), np.uint8)
        yy, xx = np.mgrid[0:BIG, 0:BIG]
        r = np.sqrt((xx - 128) ** 2 + (yy - 128) ** 2) / 128
        arr[..., 0] = 255
        arr[..., 1] = 244
        arr[..., 2] = 200
        arr[..., 3] = (np.clip(1 - r, 0, 1) ** 1.5 * 90).astype(np.uint8)
        return Image.fromarray(arr, "RGBA")
    if name in ("arena_line_h", "arena_line_v"):
        img = _blank()
        d = ImageDraw.Draw(img)
        d.rectangle([0, 112, BIG, 144], fill=(200, 60, 52, 230))
        if name == "arena_line_v":
            img = img.transpose(Image.Transpose.ROTATE_90)
        return img
    if name in ("duckboard_h", "duckboard_v"):
        img = _blank()
        d = ImageDraw.Draw(img)
        d.rectangle([0, 60, BIG, 196], fill=(62, 46, 30, 255))
        for x in range(6, BIG, 42):
            d.rectangle([x, 66, x + 32, 190], fill=(132, 100, 62, 255))
        if name == "duckboard_v":
            img = img.transpose(Image.Transpose.ROTATE_90)
        return img
    if name == "blood_snow":
        img = _blank()
        return _speckle(img, 331, 7, [(150, 40, 40, 180), (120, 30, 30, 160)], 3, 10, margin=40)
    if name == "oil_stain":
        img = _blank()
        d = ImageDraw.Draw(img)
        d.ellipse([40, 60, 200, 190], fill=(20, 22, 28, 120))
        d.ellipse([120, 120, 230, 220], fill=(20, 22, 28, 100))
        return img

    # ---- the rogue maps' tiles ----
    if name == "paving":
        # pavement slabs, two by two a tile, the joints on the tile's edges and middle
        img = _ground(111, (158, 150, 136), (136, 128, 116), (176, 168, 154), scale=5, grain=0.2)
        d = ImageDraw.Draw(img)
        for k in (0, BIG // 2):
            d.line([0, k + 2, BIG, k + 2], fill=(112, 106, 96), width=6)
            d.line([k + 2, 0, k + 2, BIG], fill=(112, 106, 96), width=6)
        return img
    if name == "wood_floor":
        img = _ground(121, (126, 92, 58), (104, 74, 46), (146, 110, 72), scale=20, grain=0.35)
        d = ImageDraw.Draw(img)
        for k in range(4):
            y = k * 64
            d.line([0, y + 2, BIG, y + 2], fill=(74, 52, 32), width=5)
            x = 40 + (k * 97) % 180
            d.line([x, y, x, y + 64], fill=(74, 52, 32), width=5)
        return img
    if name == "forest_floor":
        img = _ground(131, (74, 84, 48), (56, 62, 36), (92, 98, 60), scale=7, grain=0.35)
        return _speckle(img, 132, 12, [(96, 78, 50, 255), (60, 70, 38, 255), (108, 116, 66, 255)], 2, 5)
    if name == "leaves":
        img = _blank()
        d = ImageDraw.Draw(img)
        r = _rng(141)
        for _ in range(14):
            x, y = r.integers(24, BIG - 24, 2)
            c = [(176, 110, 40, 230), (150, 70, 34, 230), (196, 158, 58, 230)][int(r.integers(0, 3))]
            a = int(r.integers(10, 18))
            d.ellipse([x - a, y - a // 2, x + a, y + a // 2], fill=c)
        return img
    if name == "brick_wall":
        def bricks(d, x0, x1, yb):
            mortar = (96, 58, 44, 255)
            rows = 4
            for k in range(1, rows):
                y = x0 + (yb - x0) * k // rows
                d.line([x0 + 4, y, x1 - 4, y], fill=mortar, width=5)
            for k in range(rows):
                ya, yb2 = x0 + (yb - x0) * k // rows, x0 + (yb - x0) * (k + 1) // rows
                for x in ((x0 + x1) // 2,) if k % 2 == 0 else (x0 + (x1 - x0) // 4, x0 + 3 * (x1 - x0) // 4):
                    d.line([x, ya + 3, x, yb2 - 3], fill=mortar, width=5)
        return _block(_blank(), (164, 84, 60, 255), (104, 50, 38, 255), radius=6, lines=bricks)
    if name == "tree":
        # a crown seen from above, filling its tile: what blocks is the whole round crown
        img = _blank()
        d = ImageDraw.Draw(img)
        lobes = [(128, 128, 116), (84, 96, 62), (172, 96, 62), (86, 166, 62), (170, 166, 62), (128, 70, 56)]
        for cx, cy, rad in lobes:
            d.ellipse([cx - rad, cy - rad, cx + rad, cy + rad], fill=INK)
        for cx, cy, rad in lobes:
            rad -= 10
            d.ellipse([cx - rad, cy - rad, cx + rad, cy + rad], fill=(46, 92, 44, 255))
        for cx, cy, rad in ((112, 108, 54), (150, 96, 34), (96, 150, 30), (156, 150, 26)):
            d.ellipse([cx - rad, cy - rad, cx + rad, cy + rad], fill=(74, 128, 60, 255))
        for cx, cy, rad in ((104, 96, 20), (146, 88, 12)):
            d.ellipse([cx - rad, cy - rad, cx + rad, cy + rad], fill=(110, 160, 82, 255))
        return img
    if name == "canopy":
        # the inside of a stand of trees: crowns merging into one roof of leaves, seamless
        img = _ground(151, (44, 86, 42), (26, 56, 30), (70, 118, 56), scale=9, grain=0.4)
        d = ImageDraw.Draw(img)
        r = _rng(152)
        for _ in range(7):
            x, y = r.integers(30, BIG - 30, 2)
            rad = int(r.integers(18, 34))
            d.ellipse([x - rad, y - rad, x + rad, y + rad], fill=(78, 126, 62, 255))
            d.ellipse([x - rad // 2 - 4, y - rad // 2 - 6, x + rad // 3, y + rad // 3 - 6], fill=(104, 152, 80, 255))
        for _ in range(5):
            x, y = r.integers(20, BIG - 20, 2)
            d.ellipse([x - 10, y - 10, x + 10, y + 10], fill=(22, 44, 26, 255))
        return img
    if name == "pine":
        # a conifer from above: a dark star of branches round its tip
        img = _blank()
        d = ImageDraw.Draw(img)
        import math
        for rad, col in ((124, INK), (112, (30, 74, 52, 255)), (78, (44, 98, 66, 255)), (40, (66, 126, 84, 255))):
            pts = []
            for k in range(16):
                a = k * math.pi / 8
                rr = rad if k % 2 == 0 else rad * 0.72
                pts.append((128 + rr * math.cos(a), 128 + rr * math.sin(a)))
            d.polygon(pts, fill=col)
        d.ellipse([118, 118, 138, 138], fill=(96, 70, 44, 255))
        return img
    if name == "flowers":
        img = _blank()
        d = ImageDraw.Draw(img)
        r = _rng(161)
        for _ in range(9):
            x, y = r.integers(28, BIG - 28, 2)
            c = [(236, 226, 120, 255), (240, 240, 236, 255), (200, 120, 200, 255)][int(r.integers(0, 3))]
            for dx, dy in ((-7, 0), (7, 0), (0, -7), (0, 7)):
                d.ellipse([x + dx - 6, y + dy - 6, x + dx + 6, y + dy + 6], fill=c)
            d.ellipse([x - 4, y - 4, x + 4, y + 4], fill=(236, 170, 40, 255))
        return img
    if name in ("log_h", "log_v"):
        # a woodpile: two felled trunks side by side across the tile
        img = _blank()
        d = ImageDraw.Draw(img)
        for y0, y1 in ((14, 128), (128, 242)):
            d.rectangle([0, y0, BIG, y1], fill=INK)
            d.rectangle([0, y0 + 8, BIG, y1 - 8], fill=(98, 66, 40, 255))
            d.rectangle([0, y0 + 14, BIG, (y0 + y1) // 2 - 6], fill=(132, 94, 58, 255))
            for x in (40, 120, 200):
                d.line([x, y0 + 24, x + 30, y0 + 24], fill=(70, 46, 28, 255), width=5)
                d.line([x + 20, y1 - 30, x + 56, y1 - 30], fill=(70, 46, 28, 255), width=5)
        if name == "log_v":
            img = img.transpose(Image.Transpose.ROTATE_90)
        return img
    if name in ("car_l", "car_r"):
        # a burnt-out car across two tiles, its left and right halves
        car = Image.new("RGBA", (2 * BIG, BIG), (0, 0, 0, 0))
        d = ImageDraw.Draw(car)
        d.rounded_rectangle([14, 26, 2 * BIG - 14, BIG - 26], radius=60, fill=INK)
        d.rounded_rectangle([24, 36, 2 * BIG - 24, BIG - 36], radius=52, fill=(84, 70, 62, 255))
        d.rounded_rectangle([24, 36, 2 * BIG - 24, BIG - 70], radius=52, fill=(110, 88, 72, 255))
        # windscreen, roof and rear window, burnt black
        d.rounded_rectangle([150, 62, 220, BIG - 62], radius=18, fill=(30, 30, 34, 255))
        d.rounded_rectangle([230, 58, 330, BIG - 58], radius=16, fill=(70, 62, 58, 255))
        d.rounded_rectangle([340, 66, 392, BIG - 66], radius=16, fill=(30, 30, 34, 255))
        for x, y, rr in ((80, 80, 18), (420, 170, 22), (280, 190, 14), (460, 90, 12)):
            d.ellipse([x - rr, y - rr, x + rr, y + rr], fill=(150, 78, 40, 255))
        half = car.crop((0, 0, BIG, BIG)) if name == "car_l" else car.crop((BIG, 0, 2 * BIG, BIG))
        return half
    if name in ("road_line_h", "road_line_v"):
        img = _blank()
        d = ImageDraw.Draw(img)
        d.rectangle([28, 116, 228, 140], fill=(226, 214, 168, 220))
        if name == "road_line_v":
            img = img.transpose(Image.Transpose.ROTATE_90)
        return img
    if name == "beacon_pad":
        # where a squad can be called in: a round signal pad, cyan rings round a white mast
        img = _blank()
        d = ImageDraw.Draw(img)
        d.ellipse([8, 8, BIG - 8, BIG - 8], fill=INK)
        d.ellipse([18, 18, BIG - 18, BIG - 18], fill=(40, 64, 84, 255))
        for rad, width in ((96, 10), (64, 8)):
            d.ellipse([128 - rad, 128 - rad, 128 + rad, 128 + rad], outline=(80, 220, 240, 255), width=width)
        d.polygon([(128, 84), (156, 172), (100, 172)], fill=(236, 244, 250, 255))
        d.ellipse([114, 70, 142, 98], fill=(255, 120, 80, 255))
        return img
    raise KeyError(name)


def sheet():
    """The whole sheet as a PIL image, COLUMNS tiles wide."""
    rows = (len(NAMES) + COLUMNS - 1) // COLUMNS
    out = Image.new("RGBA", (COLUMNS * TILE, rows * TILE), (0, 0, 0, 0))
    for i, name in enumerate(NAMES):
        img = draw(name)
        if name in COVER:
            img = _shadowed(img)
        small = img.resize((TILE, TILE), Image.Resampling.LANCZOS)
        out.paste(small, ((i % COLUMNS) * TILE, (i // COLUMNS) * TILE))
    return out
