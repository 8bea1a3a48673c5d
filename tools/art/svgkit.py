"""Small helpers shared by the art generators: SVG assembly and PNG output.

Every picture is written as SVG text, rasterised with rsvg-convert (Debian librsvg2-bin) and,
when they are installed, squeezed with pngquant and optipng. Run the generators with
/usr/bin/python3 (they need python3-pil and python3-numpy only for post-processing).
"""

import os
import shutil
import subprocess
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
RES = os.path.join(ROOT, "assets", "Resources")

INK = "#1b1e24"  # the outline colour of every picture


class Svg:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self._id = 0

    def uid(self, prefix="i"):
        self._id += 1
        return f"{prefix}{self._id}"

    def add(self, s):
        self.body.append(s)

    def d(self, s):
        self.defs.append(s)

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1, units=None):
        gid = self.uid("g")
        st = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in _stops(stops))
        u = f' gradientUnits="{units}"' if units else ""
        self.d(f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}"{u}>{st}</linearGradient>')
        return f"url(#{gid})"

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, units=None, fx=None, fy=None):
        gid = self.uid("g")
        st = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in _stops(stops))
        u = f' gradientUnits="{units}"' if units else ""
        f = f' fx="{fx}" fy="{fy}"' if fx is not None else ""
        self.d(f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}"{f}{u}>{st}</radialGradient>')
        return f"url(#{gid})"

    def path(self, d, fill="none", stroke=INK, sw=6, extra=""):
        s = f' stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round" stroke-linecap="round"' if stroke else ""
        self.add(f'<path d="{d}" fill="{fill}"{s} {extra}/>')

    def shape(self, d, fill, shade=None, shade_fill="#000", shade_op=0.22, light=None, light_op=0.25,
              sw=6, stroke=INK):
        """A filled outline with optional shade and light areas clipped to it."""
        cid = self.uid("c")
        self.d(f'<clipPath id="{cid}"><path d="{d}"/></clipPath>')
        self.add(f'<path d="{d}" fill="{fill}"/>')
        if shade:
            self.add(f'<path d="{shade}" fill="{shade_fill}" fill-opacity="{shade_op}" clip-path="url(#{cid})"/>')
        if light:
            self.add(f'<path d="{light}" fill="#fff" fill-opacity="{light_op}" clip-path="url(#{cid})"/>')
        if stroke:
            self.add(f'<path d="{d}" fill="none" stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round"/>')
        return cid

    def limb(self, d, color, width, sw=6, shade_op=0.0):
        """A thick stroked path drawn as an outlined tube."""
        self.add(f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="{width + 2 * sw}" stroke-linecap="round" stroke-linejoin="round"/>')
        self.add(f'<path d="{d}" fill="none" stroke="{color}" stroke-width="{width}" stroke-linecap="round" stroke-linejoin="round"/>')

    def text(self, x, y, s, size, fill="#fff", anchor="middle", weight="bold", extra=""):
        self.add(f'<text x="{x}" y="{y}" font-family="WenQuanYi Micro Hei" font-size="{size}" '
                 f'font-weight="{weight}" fill="{fill}" text-anchor="{anchor}" {extra}>{s}</text>')

    def svg(self):
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
                f'viewBox="0 0 {self.w} {self.h}"><defs>{"".join(self.defs)}</defs>{"".join(self.body)}</svg>')


def _stops(stops):
    out = []
    for s in stops:
        if len(s) == 2:
            out.append((s[0], s[1], 1))
        else:
            out.append(s)
    return out


def render(svg, out_png, quantize=True, colors=256):
    """Rasterises `svg` (an Svg or text) to `out_png` and optimises the file."""
    text = svg.svg() if isinstance(svg, Svg) else svg
    os.makedirs(os.path.dirname(out_png), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "a.svg")
        with open(src, "w", encoding="utf-8") as f:
            f.write(text)
        raw = os.path.join(tmp, "a.png")
        subprocess.run(["rsvg-convert", "-o", raw, src], check=True)
        finish(raw, out_png, quantize, colors)


def finish(raw_png, out_png, quantize=True, colors=256):
    os.makedirs(os.path.dirname(out_png), exist_ok=True)
    if quantize and shutil.which("pngquant"):
        subprocess.run(["pngquant", "--force", "--skip-if-larger", "--quality", "70-95", "--speed", "1",
                        str(colors), "--output", out_png, raw_png], check=False)
        if not os.path.exists(out_png) or os.path.getmtime(out_png) < os.path.getmtime(raw_png):
            shutil.copyfile(raw_png, out_png)
    else:
        shutil.copyfile(raw_png, out_png)
    if shutil.which("optipng"):
        subprocess.run(["optipng", "-quiet", "-o2", out_png], check=False)
