#!/usr/bin/python3
"""Draws the desktop icon of the installed game from the game's own pictures.

    /usr/bin/python3 tools/art/app_icon.py [--preview FILE]

Reads Body/猴.png (the first skin, seen as in the raid) and 物品Icon/突击步枪/AKM.png from
assets/Resources/ and writes packaging/icons/raidline-<size>.png for 256, 128, 64 and 48 pixels:
the rifle across an amber rounded square (the rogue cards' frame colours), the monkey king in
front. Every size is made from the 256-pixel drawing. Needs python3-pil; optipng squeezes the
files when it is installed. The output is the same on every run.
"""

import argparse
import os
import shutil
import subprocess

from PIL import Image, ImageDraw, ImageFilter

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
RES = os.path.join(ROOT, "assets", "Resources")
OUT = os.path.join(ROOT, "packaging", "icons")
SIZES = (256, 128, 64, 48)
BIG = 256
SCALE = 4  # drawn at 4x and shrunk, for smooth edges


def rounded_square(size, inset, radius, colour):
    layer = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    ImageDraw.Draw(layer).rounded_rectangle(
        (inset, inset, size - 1 - inset, size - 1 - inset), radius=radius, fill=colour)
    return layer


def background():
    s = BIG * SCALE
    icon = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    shadow = rounded_square(s, 10 * SCALE, 44 * SCALE, (0, 0, 0, 150))
    icon.alpha_composite(shadow.filter(ImageFilter.GaussianBlur(5 * SCALE)), (0, 3 * SCALE))
    icon.alpha_composite(rounded_square(s, 8 * SCALE, 46 * SCALE, (38, 32, 28, 255)))
    icon.alpha_composite(rounded_square(s, 16 * SCALE, 38 * SCALE, (226, 128, 30, 255)))
    # A lighter disc behind the figure, like the cards' sunburst.
    glow = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    ImageDraw.Draw(glow).ellipse((40 * SCALE, 34 * SCALE, 216 * SCALE, 210 * SCALE),
                                 fill=(250, 178, 70, 255))
    mask = rounded_square(s, 16 * SCALE, 38 * SCALE, (255, 255, 255, 255)).getchannel("A")
    inner = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    inner.paste(glow.filter(ImageFilter.GaussianBlur(14 * SCALE)), (0, 0), mask)
    icon.alpha_composite(inner)
    return icon.resize((BIG, BIG), Image.LANCZOS)


def draw():
    art = background()
    rifle = Image.open(os.path.join(RES, "物品Icon", "突击步枪", "AKM.png")).convert("RGBA")
    rifle = rifle.resize((236, 236), Image.LANCZOS).rotate(28, resample=Image.BICUBIC, expand=True)
    art.alpha_composite(rifle, ((BIG - rifle.width) // 2 + 6, (BIG - rifle.height) // 2 - 22))
    body = Image.open(os.path.join(RES, "Body", "猴.png")).convert("RGBA")
    body = body.resize((212, 212), Image.LANCZOS)
    art.alpha_composite(body, ((BIG - body.width) // 2 - 4, BIG - body.height - 14))
    # The pictures stay inside the frame's outline; the frame's shadow stays outside it.
    frame = rounded_square(BIG, 8, 46, (255, 255, 255, 255)).getchannel("A")
    inside = Image.new("RGBA", (BIG, BIG), (0, 0, 0, 0))
    inside.paste(art, (0, 0), frame)
    icon = background()
    icon.alpha_composite(inside)
    return icon


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--preview", help="also write every size side by side to this file")
    args = parser.parse_args()
    os.makedirs(OUT, exist_ok=True)
    big = draw()
    written = []
    for size in SIZES:
        picture = big if size == BIG else big.resize((size, size), Image.LANCZOS)
        path = os.path.join(OUT, f"raidline-{size}.png")
        picture.save(path, optimize=True)
        written.append((size, picture))
        if shutil.which("optipng"):
            subprocess.run(["optipng", "-quiet", "-o5", "-strip", "all", path], check=True)
        print(path)
    if args.preview:
        sheet = Image.new("RGBA", (sum(s for s, _ in written) + 10 * len(written), BIG),
                          (70, 70, 70, 255))
        x = 0
        for size, picture in written:
            sheet.alpha_composite(picture, (x, 0))
            x += size + 10
        sheet.save(args.preview)


if __name__ == "__main__":
    main()
