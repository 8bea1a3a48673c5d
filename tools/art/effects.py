"""Combat effects, written as SVG (the game reads SVG, at 100 pixels per world unit):

- 特效/枪口火焰1..3: the muzzle flash. Each frame points along +x from the muzzle at the left
  edge: a white-hot bloom, the full star of flame with its glow, then the flame breaking up into a
  smoke puff, so three frames read as a flash even at a tenth of a second.
- 特效/子弹_<kind>: one tracer per bullet kind, pointing along +x with the bullet at the right
  end (the bullet sprite's pivot): 手枪 a short warm streak, 霰弹 a pellet, 步枪 a long orange
  tracer, 狙击 a long white-blue bolt, 冲锋 a short thin yellow dash. 特效/子弹 is the streak of a
  bullet of no known kind.
- 特效/视频护航: the rogue maps' video pick-up, 1.4 units across: a glowing golden ring on the
  ground round a dark disc with a play button, and two small figures standing guard at its rim.

    /usr/bin/python3 tools/art/effects.py
"""

import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets", "Resources", "特效")

W, H = 64, 32  # 0.64 x 0.32 world units


def star(length, width, spikes, phase, cx=4):
    """Points of a flame star: a long tongue along +x and shorter side spikes."""
    pts = []
    n = spikes * 2
    for i in range(n):
        a = -math.pi / 2 + math.pi * i / (n - 1)
        tip = i % 2 == 0
        r = (length if abs(a) < 0.35 else length * (0.5 + 0.22 * math.sin(i * 1.7 + phase))) if tip else width
        pts.append((cx + r * math.cos(a), H / 2 + r * math.sin(a) * 0.6))
    return " ".join(f"{x:.1f},{y:.1f}" for x, y in pts)


GLOW = """<radialGradient id="glow" cx="0.25" cy="0.5" r="0.6">
    <stop offset="0" stop-color="#fff2b0" stop-opacity="0.85"/>
    <stop offset="0.45" stop-color="#ff9a1f" stop-opacity="0.35"/>
    <stop offset="1" stop-color="#ff6a00" stop-opacity="0"/>
  </radialGradient>"""


def frame(i):
    head = f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}"><defs>{GLOW}</defs>'
    if i == 0:  # the bloom: small, white hot
        body = (f'<ellipse cx="12" cy="{H / 2}" rx="16" ry="11" fill="url(#glow)"/>'
                f'<polygon points="{star(20, 6, 4, 0)}" fill="#ffb02e"/>'
                f'<polygon points="{star(13, 4, 4, 1)}" fill="#fff7d0"/>'
                f'<circle cx="5" cy="{H / 2}" r="5" fill="#ffffff"/>')
    elif i == 1:  # the full flame
        body = (f'<ellipse cx="22" cy="{H / 2}" rx="30" ry="15" fill="url(#glow)"/>'
                f'<polygon points="{star(58, 11, 5, 2)}" fill="#ff7a12"/>'
                f'<polygon points="{star(44, 8, 5, 3)}" fill="#ffc23a"/>'
                f'<polygon points="{star(26, 5, 5, 4)}" fill="#fff7d0"/>'
                f'<circle cx="5" cy="{H / 2}" r="6" fill="#ffffff"/>')
    else:  # breaking up: ragged tongues and a grey puff
        body = (f'<ellipse cx="18" cy="{H / 2}" rx="22" ry="12" fill="url(#glow)" opacity="0.6"/>'
                f'<circle cx="20" cy="{H / 2 - 3}" r="7" fill="#9aa0a6" fill-opacity="0.45"/>'
                f'<circle cx="30" cy="{H / 2 + 3}" r="6" fill="#9aa0a6" fill-opacity="0.35"/>'
                f'<circle cx="40" cy="{H / 2 - 1}" r="5" fill="#9aa0a6" fill-opacity="0.25"/>'
                f'<polygon points="{star(40, 7, 5, 5)}" fill="#ff8a1a" fill-opacity="0.8"/>'
                f'<polygon points="{star(22, 4, 5, 6)}" fill="#ffe28a" fill-opacity="0.85"/>')
    return head + body + "</svg>\n"


# name: (length px, core thickness px, glow colour, core colour, head colour, head radius)
TRACERS = {
    "手枪": (26, 3.0, "#ffb347", "#ffe0a0", "#fffbe8", 2.2),
    "霰弹": (12, 3.2, "#ff8a3a", "#ffc27a", "#fff1d6", 2.6),
    "步枪": (44, 3.6, "#ff6a1f", "#ffb46a", "#fff3dc", 2.6),
    "狙击": (90, 3.6, "#6ad2ff", "#d8f4ff", "#ffffff", 3.0),
    "冲锋": (30, 2.4, "#e8e84a", "#fbf7a8", "#fffff0", 1.9),
}


def tracer(length, thick, glow, core, head, head_r):
    w, h = length + 6, 12
    cy = h / 2
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">
  <defs>
    <linearGradient id="g" x1="0" y1="0" x2="1" y2="0">
      <stop offset="0" stop-color="{glow}" stop-opacity="0"/>
      <stop offset="0.7" stop-color="{glow}" stop-opacity="0.35"/>
      <stop offset="1" stop-color="{glow}" stop-opacity="0.6"/>
    </linearGradient>
    <linearGradient id="c" x1="0" y1="0" x2="1" y2="0">
      <stop offset="0" stop-color="{core}" stop-opacity="0"/>
      <stop offset="0.55" stop-color="{core}" stop-opacity="0.9"/>
      <stop offset="1" stop-color="{core}" stop-opacity="1"/>
    </linearGradient>
  </defs>
  <rect x="0" y="{cy - thick * 1.4:.1f}" width="{w - 1}" height="{thick * 2.8:.1f}" rx="{thick * 1.4:.1f}" fill="url(#g)"/>
  <rect x="0" y="{cy - thick / 2:.1f}" width="{w - 3}" height="{thick:.1f}" rx="{thick / 2:.1f}" fill="url(#c)"/>
  <circle cx="{w - 3 - head_r / 2:.1f}" cy="{cy}" r="{head_r}" fill="{head}"/>
</svg>
"""


def vedio_pickup():
    size = 140
    c = size / 2
    figures = ""
    for dx in (-34, 34):  # two guards at the rim
        x = c + dx
        figures += (f'<circle cx="{x}" cy="{c + 20}" r="9" fill="#2b3440" stroke="#ffd36a" stroke-width="2"/>'
                    f'<rect x="{x - 8}" y="{c + 28}" width="16" height="20" rx="6" fill="#2b3440" stroke="#ffd36a" stroke-width="2"/>')
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="0 0 {size} {size}">
  <defs>
    <radialGradient id="halo" cx="0.5" cy="0.5" r="0.5">
      <stop offset="0.55" stop-color="#ffc23a" stop-opacity="0"/>
      <stop offset="0.8" stop-color="#ffc23a" stop-opacity="0.55"/>
      <stop offset="1" stop-color="#ff9a1f" stop-opacity="0"/>
    </radialGradient>
  </defs>
  <circle cx="{c}" cy="{c}" r="{c}" fill="url(#halo)"/>
  <circle cx="{c}" cy="{c}" r="46" fill="#141a22" fill-opacity="0.9" stroke="#ffd36a" stroke-width="6"/>
  <circle cx="{c}" cy="{c}" r="38" fill="none" stroke="#ffe9a8" stroke-opacity="0.5" stroke-width="2" stroke-dasharray="6 5"/>
  <polygon points="{c - 13},{c - 22} {c - 13},{c + 12} {c + 17},{c - 5}" fill="#ffe28a"/>
  {figures}
</svg>
"""


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "子弹.svg"), "w", encoding="utf-8") as f:
        f.write(tracer(*TRACERS["步枪"]))
    for name, t in TRACERS.items():
        with open(os.path.join(OUT, f"子弹_{name}.svg"), "w", encoding="utf-8") as f:
            f.write(tracer(*t))
    for i in range(3):
        with open(os.path.join(OUT, f"枪口火焰{i + 1}.svg"), "w", encoding="utf-8") as f:
            f.write(frame(i))
    with open(os.path.join(OUT, "视频护航.svg"), "w", encoding="utf-8") as f:
        f.write(vedio_pickup())


if __name__ == "__main__":
    main()
